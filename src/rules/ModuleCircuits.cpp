#include "rules/ModuleCircuits.h"

#include "catalogue/PartEntry.h"
#include "model/CatalogueLookup.h"

#include <array>
#include <utility>

namespace bvst {

namespace {

constexpr const char *FourWire = "(4-Wire/Dry Contact)";

const std::array<std::pair<const char *, ModuleCircuits::Rule>, 13> Rules{{
    {"PX700-MIM", {"IDC", 1, false, 0.04, FourWire}},
    {"PX700-AIM", {"IDC", 1, false, 0.04, FourWire}},
    {"QV-MONITOR", {"IDC", 1, false, 0.04, FourWire}},
    {"QV-MINIMON", {"IDC", 1, false, 0.04, FourWire}},
    {"ZRM-MM", {"IDC", 1, false, 0.04, FourWire}},
    {"QV-MONITOR-2", {"IDC", 2, false, 0.04, FourWire}},
    {"QV-RELAYMON-2", {"IDC", 2, false, 0.04, FourWire}},
    {"QV-MON-10", {"IDC", 10, false, 0.04, FourWire}},
    {"4457", {"SLC", 1, true, 0.15, ""}},
    {"3157XL", {"SLC", 1, true, 0.15, ""}},
    {"QV-FFT", {"QV-FFT", 1, false, 0.0, "(SLC)"}},
    {"ANX-S/PG", {"EIA-232", 1, false, 0.0, ""}},
    {"QV-2713", {"IDC", 10, false, 0.003, ""}},
}};

} // namespace

const ModuleCircuits::Rule *ModuleCircuits::ruleFor(const QString &partNumber)
{
    for (const auto &[number, rule] : Rules)
        if (partNumber == QLatin1String(number))
            return &rule;
    return nullptr;
}

bool ModuleCircuits::bringsCircuits(const CatalogueLookup *catalogue, const QString &partNumber,
                                    const QString &categoryCode)
{
    if (categoryCode == QLatin1String("VSVOICESYSTM") || categoryCode == QLatin1String("PSMAINPWRSPY")
        || categoryCode == QLatin1String("VSINTRNALAMP") || ruleFor(partNumber))
        return true;
    // A module whose catalogue rules ask for circuits of its own.
    if (!catalogue)
        return false;
    for (const pugi::xml_node rule : PartEntry(catalogue->partNode(partNumber)).errorCheckElement().children())
        if (QLatin1String(rule.first_attribute().name()) == QLatin1String("AdditionalCircuits"))
            return true;
    return false;
}

} // namespace bvst
