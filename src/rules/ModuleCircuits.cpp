/*
 * Tells which parts bring circuits of their own and what those circuits look like. The answer
 * comes from a fixed table by part number, from the category code, or from the rules in the part's
 * catalogue entry, and lookOf tries them in that order. tiedToItsCircuit and the ownership
 * derivation both build on lookOf, so a change there reaches them as well. Nothing is kept between
 * calls.
 */
#include "rules/ModuleCircuits.h"

#include "catalogue/PartEntry.h"
#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/PanelChangingParts.h"
#include "model/Project.h"
#include "platform/Xml.h"

#include <array>
#include <utility>

namespace bvst {

namespace {

constexpr const char *FourWire = "(4-Wire/Dry Contact)";

// Each row gives kind, circuits per unit, whether they go on the chosen circuit's power source,
// capacity and name suffix. One QV-MON-10 brings ten IDC circuits of 0.04 each, so two units bring
// twenty. A further row needs the array size raised with it.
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

// Matches the whole part number, case included. The pointer leads into the static table, so it
// stays valid and must not be deleted.
const ModuleCircuits::Rule *ModuleCircuits::ruleFor(const QString &partNumber)
{
    for (const auto &[number, rule] : Rules)
        if (partNumber == QLatin1String(number))
            return &rule;
    return nullptr;
}

// The result is true even when the "AdditionalPower" rule has no text, so callers cannot replace
// it by a test of powerCircuitText.
bool ModuleCircuits::readAddedCircuitRules(const PartEntry &entry, AddedCircuitRules &rules)
{
    bool power = false;
    for (const pugi::xml_node rule : entry.errorCheckElement().children()) {
        // The name of the first attribute alone decides which rule an element is. Further
        // attributes are not read, and an unknown name is passed over.
        const pugi::xml_attribute first = rule.first_attribute();
        const QString name = xml::text(first.name());
        const QString text = xml::text(rule.child_value());
        if (name == QLatin1String("AdditionalPower")) {
            rules.powerCircuitText = text;
            power = true;
        } else if (name == QLatin1String("AdditionalCircuits")) {
            rules.addedCircuitType = text;
            rules.configureAddedCircuits = xml::text(first.value()) == QLatin1String("True");
        } else if (name == QLatin1String("AdditionalClassA")) {
            // The attribute's value is the count and the element's text the capacity: "2" with the
            // text "1.5" gives two circuits of 1.5. Text that is no number reads as 0.
            rules.classACount = static_cast<qint16>(xml::text(first.value()).toInt());
            rules.classACapacity = text.toFloat();
        } else if (name == QLatin1String("AdditionalClassB")) {
            rules.classBCount = static_cast<qint16>(xml::text(first.value()).toInt());
            rules.classBCapacity = text.toFloat();
        }
    }
    return power;
}

// "IDC (4-Wire/Dry Contact)" gives "IDC" and "(4-Wire/Dry Contact)". Only the first blank splits,
// so the one inside the suffix survives.
std::pair<QString, QString> ModuleCircuits::splitCircuitType(const QString &type)
{
    const qsizetype blank = type.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {type, QString()};
    return {type.left(blank), type.mid(blank + 1)};
}

// The category and table tests need no catalogue, so they still answer when it is null.
bool ModuleCircuits::bringsCircuits(const CatalogueLookup *catalogue, const QString &partNumber,
                                    const QString &categoryCode)
{
    if (category::isSupply(categoryCode) || category::isInternalAmplifier(categoryCode) || ruleFor(partNumber))
        return true;
    // A module whose catalogue rules ask for circuits of its own.
    if (!catalogue)
        return false;
    AddedCircuitRules rules;
    // The returned power flag is ignored on purpose: drawing second-circuit power does not by
    // itself bring a circuit.
    readAddedCircuitRules(PartEntry(catalogue->partNode(partNumber)), rules);
    return !rules.addedCircuitType.isEmpty();
}

std::optional<BroughtCircuitsLook> ModuleCircuits::lookOf(const CatalogueLookup *catalogue, const QString &partNumber,
                                                          const QString &categoryCode)
{
    BroughtCircuitsLook look;
    if (const Rule *rule = ruleFor(partNumber)) {
        look.kind = QLatin1String(rule->kind);
        look.suffix = QLatin1String(rule->suffix);
        look.capacities = {rule->capacity};
        look.place = rule->onChosenCircuitsSource ? BroughtCircuitsLook::Place::LinesPowerSource
                                                  : BroughtCircuitsLook::Place::Panel;
        // The table does not tell the wirings apart, so both get the same count.
        look.classA = look.classB = rule->perUnit;
        return look;
    }
    if (category::isInternalAmplifier(categoryCode)) {
        // A speaker circuit per unit, fed by the circuit the amplifiers stand on.
        look.kind = QStringLiteral("Speaker");
        look.capacities = {InternalAmplifierCircuitWatts};
        look.place = BroughtCircuitsLook::Place::LinesPowerSource;
        look.feed = BroughtCircuitsLook::Feed::LinesCircuit;
        return look;
    }
    // Supplies bring power sources, not circuits, and have no look, although bringsCircuits
    // answers true for them.
    if (category::isSupply(categoryCode) || !catalogue)
        return std::nullopt;
    AddedCircuitRules rules;
    const bool power = readAddedCircuitRules(PartEntry(catalogue->partNode(partNumber)), rules);
    if (rules.addedCircuitType.isEmpty())
        return std::nullopt;
    // On the panel, each fed by a circuit chosen for it (its unit's second
    // circuit unless the user chooses for each).
    std::tie(look.kind, look.suffix) = splitCircuitType(rules.addedCircuitType);
    // Class A comes first and class B second, unlike the single capacity of the branches above.
    look.capacities = {rules.classACapacity, rules.classBCapacity};
    look.feed = BroughtCircuitsLook::Feed::AnyCircuit;
    look.classA = rules.classACount;
    look.classB = rules.classBCount;
    look.unitsDrawSecondCircuit = power;
    // Holds only if the entry asks for second-circuit power and does not let the user choose each
    // feed. With "AdditionalCircuits" set to "True" it is false.
    look.fedBySecondCircuit = power && !rules.configureAddedCircuits;
    return look;
}

// The second-loop option is recognised by its number before any look is built. For other parts,
// either a place on the line's power source or a feed from the line's circuit is enough.
bool ModuleCircuits::tiedToItsCircuit(const CatalogueLookup *catalogue, const QString &partNumber,
                                      const QString &categoryCode)
{
    if (PanelChangingParts::isSecondLoopOption(partNumber))
        return true;
    const std::optional<BroughtCircuitsLook> look = lookOf(catalogue, partNumber, categoryCode);
    return look
        && (look->place == BroughtCircuitsLook::Place::LinesPowerSource
            || look->feed == BroughtCircuitsLook::Feed::LinesCircuit);
}

OwnershipDerivation::Looks ModuleCircuits::looks(const CatalogueLookup *catalogue)
{
    // The function keeps the bare pointer, so the catalogue must outlive every use of it.
    return [catalogue](const QString &partNumber, const QString &categoryCode) {
        return lookOf(catalogue, partNumber, categoryCode);
    };
}

QStringList ModuleCircuits::deriveOwnership(Project &project)
{
    return OwnershipDerivation::derive(project, looks(project.catalogue()));
}

} // namespace bvst
