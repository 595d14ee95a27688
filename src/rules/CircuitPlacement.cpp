/*
 * Decides whether a part can be placed on the configuration's circuits, first by kind and then by
 * load. circuitAvailable needs no quantity and tests which circuit kinds and modules exist;
 * circuitMax adds the units being placed to those already on the chosen circuit and compares the
 * sum with the lowest limit met there. Both look to the chosen options of a base-dependent part,
 * so callers must pass options that belong to the part being placed.
 */
#include "rules/CircuitPlacement.h"

#include "catalogue/CatalogueText.h"
#include "model/CategoryCodes.h"
#include "model/Project.h"
#include "rules/RuleContext.h"

#include <algorithm>

namespace bvst {

namespace {

// On an intelligent panel a module from the matching list stands in for an IDC circuit.
// idcModuleMessage names the same modules in its texts, so a change to either list needs one there
// too.
const QStringList TwoWireModules = {QStringLiteral("PX700-ZDM"), QStringLiteral("QV-ZONE"),
                                    QStringLiteral("QV-ZONE-6")};
const QStringList FourWireModules = {QStringLiteral("PX700-AIM"),     QStringLiteral("PX700-MIM"),
                                     QStringLiteral("QV-MONITOR"),    QStringLiteral("QV-MONITOR-2"),
                                     QStringLiteral("QV-RELAYMON-2"), QStringLiteral("QV-MON-10"),
                                     QStringLiteral("QV-MINIMON"),    QStringLiteral("ZRM-MM")};

enum FlagPosition { ResettablePower = 4, TwoWire = 7, FourWire = 8 };

} // namespace

bool CircuitPlacement::circuitExists(const QString &kind) const { return context_.circuitExists(kind); }

bool CircuitPlacement::isBaseDependant(const QString &partNumber) const
{
    return context_.entry(partNumber).isBaseDependant();
}

qint16 CircuitPlacement::circuitMaxLimit(const QString &partNumber) const
{
    const PartEntry entry = context_.entry(partNumber);
    // The catalogue keeps a separate limit for each panel family, so one part can be limited on
    // one family and free on the other.
    const QString text = context_.isIntelligentPanel() ? entry.maxPerCircuitIntelligent() : entry.maxPerCircuit();
    return static_cast<qint16>(CatalogueText::wholeNumber(text));
}

QString CircuitPlacement::idcModuleMessage(bool twoWire) const
{
    const QString panel = context_.panelPartNumber();
    // The last letter of the panel's part number picks the family of modules the message suggests.
    const bool pxProtocol = panel.endsWith(QLatin1Char('H'));
    const QString remedy = panel.contains(QLatin1String("4460"))
        ? QStringLiteral("configure a Swaplex Circuit as an IDC (2-wire) circuit.")
        : QStringLiteral("add a 3135XL with an IDC (2-wire) configured Swaplex circuit.");
    QString module;
    if (twoWire)
        module = pxProtocol ? QStringLiteral("add a PX700-ZDM") : QStringLiteral("add either a QV-ZONE or QV-ZONE-6");
    else if (pxProtocol)
        module = QStringLiteral("add either a PX700-AIM or PX700-MIM");
    else if (panel == QLatin1String("RN3180"))
        return QStringLiteral("Cannot add Device. You must add a ZRM-MM Addressable Module to the control panel.");
    else
        module = QStringLiteral("add a QV-MONITOR, QV-MONITOR-2, QV-RELAYMON-2, QV-MON-10, or QV-MINIMON");
    return QStringLiteral("Cannot add Device. You must %1 Addressable Module to the control panel or %2")
        .arg(module, remedy);
}

Refusal CircuitPlacement::circuitAvailable(const QString &partNumber, const QList<PartEntry> &partNodes) const
{
    const PartEntry entry = context_.entry(partNumber);
    QString refusal;
    if (context_.isIntelligentPanel() && entry.category() == QLatin1String("IDC")) {
        // The flags are read from the entries that decide the wiring: the other selected entries
        // for a base, the part itself otherwise. A base with no option ticked leaves this list
        // empty, and the block then refuses nothing.
        QList<PartEntry> flagSources;
        if (entry.isBaseDependant()) {
            for (const PartEntry &node : partNodes)
                if (node.partNumber() != partNumber)
                    flagSources.append(node);
        } else {
            flagSources.append(entry);
        }
        const bool idcCircuit = circuitExists(QStringLiteral("IDC"));
        for (const PartEntry &source : flagSources) {
            // Two-wire is tested first, so a source with both flags is held to the two-wire list
            // alone. When several sources fail, the last one's message stands.
            if (source.circuitFlag(TwoWire)) {
                if (!idcCircuit && !context_.anyPartPresent(TwoWireModules))
                    refusal = idcModuleMessage(true);
            } else if (source.circuitFlag(ResettablePower) || source.circuitFlag(FourWire)) {
                if (!idcCircuit && !context_.anyPartPresent(FourWireModules))
                    refusal = idcModuleMessage(false);
            }
        }
    }
    // The tests from here on write to the same string, so a later refusal replaces an earlier one.
    if (!context_.isIntelligentPanel() && entry.typeDescription() == QLatin1String("Printer")
        && !circuitExists(QStringLiteral("EIA-232"))) {
        const QString panel = context_.panelPartNumber();
        refusal = panel == QLatin1String("KL-7RT-3") || panel == QLatin1String("KL-12RT-7")
            ? QStringLiteral("Cannot add Printer. You must add an ANX-S/PG to the control panel.")
            : QStringLiteral("Cannot add Printer. This panel does not have an EIA-232 connection.");
    }
    const QString code = entry.typeCode();
    // Types that use a watt tap are treated as speakers and need a Speaker circuit; the other
    // types of the Notification group need a NAC circuit.
    const bool speakerType = category::usesWattTap(code);
    if (category::groupOf(code) == category::Group::Notification && !speakerType
        && !circuitExists(QStringLiteral("NAC"))) {
        refusal = context_.panelPartNumber() == QLatin1String("KL-7030RT")
            ? QStringLiteral("Cannot add Notification Appliance. Reconfigure one of the 2 circuits on the "
                             "KL-7030RT to be a NAC circuit or add an Auxiliary power supply like the "
                             "GRPS-24QS6 or GRPS-24QS8.")
            : QStringLiteral("Cannot add Notification Appliance. There are no available NAC circuits add "
                             "an Auxiliary power supply like the 2871 or 2879.");
    } else if (speakerType && !circuitExists(QStringLiteral("Speaker"))) {
        refusal = context_.panelPartNumber().contains(QLatin1String("EVS"), Qt::CaseInsensitive)
            ? QStringLiteral("Cannot add Speaker or Speaker/Strobe. Add an EVS Amplifier to add Speaker "
                             "Circuits.")
            : QStringLiteral("Cannot add Speaker or Speaker/Strobe. Add a Voice System like a QVE-260 to "
                             "add Speaker Circuits.");
    } else if (category::groupOf(code) == category::Group::Annunciator && !circuitExists(QStringLiteral("EIA-485"))
               && !circuitExists(QStringLiteral("Constant-Power")) && !circuitExists(QStringLiteral("SBUS"))) {
        // Reached only when all three circuit kinds are absent; one EIA-485, Constant-Power or
        // SBUS circuit is enough to let an annunciator in.
        refusal = QStringLiteral("Cannot add Annunciator. There are no available EIA-485 circuits or Constant-Power "
                                 "circuits add an Auxiliary power supply like the 2871 or 2879.");
    }
    return refusal.isEmpty() ? Refusal{} : Refusal::because(refusal);
}

Refusal CircuitPlacement::circuitMax(const QuantityChange &change, const QStringList &chosenOptions,
                                     int editedPartId) const
{
    const QString &partNumber = change.partNumber;
    const qint32 quantity = change.newQuantity;
    const auto refusal = [](qint16 limit) {
        return Refusal::because(circuitMaxMessage(limit), Refusal::Field::Quantity);
    };
    qint16 governing = 0;
    qint32 units = 0;
    if (isBaseDependant(partNumber)) {
        // Each option with a limit adds the full quantity, because every base placed carries one
        // of each: 5 bases with two limited options make 10 units. If no option has a limit, the
        // base is not limited either.
        for (const QString &option : chosenOptions) {
            const qint16 optionLimit = circuitMaxLimit(option);
            if (optionLimit <= 0)
                continue;
            governing = std::max(governing, optionLimit);
            units += quantity;
        }
        if (governing == 0)
            return {};
    } else {
        // A part without a limit passes at once, however many limited devices the circuit already
        // holds.
        governing = circuitMaxLimit(partNumber);
        if (governing == 0)
            return {};
        units = quantity;
    }
    // Units that break the part's own limit are refused before the circuit is looked at: 16 units
    // against a limit of 15 fail even on an empty circuit.
    if (units > governing)
        return refusal(governing);
    // Existing lines can lower the limit as well as use it up. Placing 5 units with a limit of 15
    // beside a line of 8 limited to 10 gives 13 units against 10, so the refusal names 10.
    // Reaching the limit exactly is allowed.
    const LimitedUnits onCircuit = limitedUnitsOn(change.circuit, editedPartId, {units, governing});
    return onCircuit.units <= onCircuit.limit ? Refusal{} : refusal(onCircuit.limit);
}

QString CircuitPlacement::circuitMaxMessage(qint16 limit)
{
    return QStringLiteral("You have exceeded the maximum quantity allowed for this part on this circuit. You are "
                          "only allowed %1 2-wire device(s) on this Circuit. Select another IDC Circuit or reduce "
                          "the quantity.")
        .arg(limit);
}

CircuitPlacement::LimitedUnits CircuitPlacement::limitedUnitsOn(const QString &circuit, int editedPartId,
                                                                LimitedUnits placed) const
{
    // The change carries the circuit's name, while the lines are looked up by ID.
    const int circuitId = context_.project().circuitNames().key(circuit);
    const PartQueries parts = context_.parts();
    LimitedUnits total = placed;
    for (const PartQueries::LineQuantity &line : parts.linesOnCircuit(circuitId, editedPartId)) {
        // A base already on the circuit counts through its stored accessories, as circuitMax does
        // for a new one: a line of 4 with two limited accessories adds 8 units.
        const QStringList limitedBy =
            isBaseDependant(line.partNumber) ? parts.accessoriesOf(line.partId) : QStringList{line.partNumber};
        for (const QString &part : limitedBy) {
            const qint16 partLimit = circuitMaxLimit(part);
            // Parts without a limit must be skipped, since a 0 taken into the minimum would become
            // the circuit's limit and refuse the change.
            if (partLimit == 0)
                continue;
            total.limit = std::min(total.limit, partLimit);
            total.units += line.quantity;
        }
    }
    return total;
}

} // namespace bvst
