#include "delete/RowDeletion.h"

#include "delete/AddedCircuitDeletion.h"
#include "delete/SpeakerStrobeDeletion.h"
#include "model/BomLines.h"
#include "model/Circuits.h"
#include "model/Project.h"
#include "platform/Prompter.h"
#include "rules/CatalogueRules.h"
#include "rules/ModuleCircuits.h"
#include "rules/QuantityChange.h"
#include "rules/RuleContext.h"

#include <algorithm>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

} // namespace

DeleteRoute RowDeletion::routeOf(const PartLine &line) const
{
    return DeleteRules::route(
        line.vType, line.partNumber,
        ModuleCircuits::bringsCircuits(context_.project().catalogue(), line.partNumber, line.vType));
}

void RowDeletion::run(const PartRowSnapshot &row)
{
    const PartLine &line = row.line;
    const QString &circuitName = row.circuit.name;
    if (prompter().message(DeleteRules::confirmation(line.vType, line.partNumber, circuitName)) != PromptAnswer::Ok)
        return;

    if (const Refusal refusal =
            CatalogueRules(context_).errorRules(QuantityChange::removal(line.partNumber, line.quantity, circuitName))) {
        showMessage(refusal.message, PromptIcon::Information, u"Error"_s);
        return;
    }

    Project &project = context_.project();
    PartDeletion deletion(project, redraw_);
    deletion.setChooser([this](const QStringList &circuits, const QString &prompt) {
        return pickers_.chooseSpeakerStrobeCircuits(circuits, prompt);
    });
    // A line that waits, through others, for itself has no route of its own.
    if (deletion.offerToDeleteTogether(line))
        return;
    switch (routeOf(line)) {
    case DeleteRoute::SpeakerStrobe:
        SpeakerStrobeDeletion(project, redraw_).run(row, [this](const QStringList &circuits, const QString &prompt) {
            return pickers_.chooseSpeakerStrobeCircuits(circuits, prompt);
        });
        return;
    case DeleteRoute::PowerSupplyPicker: {
        // A supply line whose power sources are all gone (a file that kept
        // the line alone) has nothing to pick: it goes as a line.
        if (!hasPowerSources(line.partNumber))
            break;
        const quint64 requeries = project.requeryCount();
        pickers_.deletePowerSupply(row, DeleteRules::powerSupplyPicker(line.partNumber, line.quantity));
        // Whatever the picker did, the names and the loops shown follow the
        // tables: from the picker's own requery when it made one.
        if (project.requeryCount() == requeries)
            project.loadCircuitNames();
        else
            project.rebuildCircuitNames();
        return;
    }
    case DeleteRoute::AddedCircuitPicker:
    case DeleteRoute::ZoneExpander: {
        if (deletion.offerToDeleteWhole(line))
            return;
        const int powerSourceId = Circuits(project).circuitPowerSourceId(line.circuitId);
        if (const auto input =
                DeleteRules::addedCircuitPicker(line.vType, line.partNumber, line.quantity, powerSourceId)) {
            // A picker with nothing to tick could never delete the line: it
            // goes whole, after asking.
            if (AddedCircuitDeletion(context_, row, *input).listsNothing())
                deletion.offerToDeleteEmptied(line);
            else
                pickers_.deleteAddedCircuits(row, *input);
        }
        // The 4-wire detectors on the SBUS need a zone expander: they go with the last one.
        if (routeOf(line) == DeleteRoute::ZoneExpander && BomLines(project).quantityOf(line.partNumber) == 0)
            deletion.deleteSbusDetectors();
        return;
    }
    case DeleteRoute::AnnunciatorGateway:
        deletion.deleteAnnunciatorGateway(line);
        return;
    case DeleteRoute::WirelessGateway:
    case DeleteRoute::NetworkCard:
        if (refusedForOthers(line.vType, line.partNumber))
            return;
        break;
    case DeleteRoute::Ordinary:
        break;
    }
    deletion.deletePart(line);
}

bool RowDeletion::hasPowerSources(const QString &partNumber) const
{
    const SharedRows<PowerSourceNode> &sources = context_.project().tree().powerSources();
    return std::any_of(sources.begin(), sources.end(),
                       [&partNumber](const PowerSourceNode &source) { return source.name == partNumber; });
}

// A gateway or network card stays while other devices of its kind remain
// (other gateways and cards do not count); the box names them.
bool RowDeletion::refusedForOthers(const QString &vType, const QString &partNumber) const
{
    const bool wireless = DeleteRules::isWirelessGateway(partNumber);
    const QStringList &exempt = wireless ? DeleteRules::wirelessGateways() : DeleteRules::networkCards();
    const QStringList others = otherPartNumbers(vType, exempt);
    const QString refusal = wireless ? DeleteRules::wirelessRefusal(others) : DeleteRules::networkRefusal(others);
    if (refusal.isEmpty())
        return false;
    prompter().message(DeleteRules::refusalPrompt(refusal));
    return true;
}

QStringList RowDeletion::otherPartNumbers(const QString &vType, const QStringList &exempt) const
{
    std::vector<std::pair<int, QString>> lines; // in line order
    for (const PowerSourceNode &source : context_.project().tree().powerSources())
        for (const CircuitNode &circuit : source.circuits)
            for (const PartLine &line : circuit.parts)
                if (line.vType == vType && !exempt.contains(line.partNumber))
                    lines.emplace_back(line.partId, line.partNumber);
    std::sort(lines.begin(), lines.end());
    QStringList parts;
    for (const auto &[partId, partNumber] : lines)
        parts << partNumber;
    return parts;
}

} // namespace bvst
