#include "setup/CircuitTypeChange.h"

#include "model/CategoryCodes.h"
#include "model/Circuits.h"
#include "model/ConfigurationDeletion.h"
#include "model/ConfigurationTree.h"
#include "model/LoadBook.h"
#include "model/PartQueries.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/ProjectWork.h"
#include "platform/Prompter.h"
#include "setup/CircuitOptionTable.h"

namespace bvst {

namespace {

// The panel's own power source, which holds every configurable circuit.
constexpr int PanelPowerSource = 1;

QString noDependants(Project &, int) { return QString(); }

void refuse(const QString &text, const QString &title) { showMessage(text, PromptIcon::Exclamation, title); }

// The first part line on the circuit of that name, from a fresh look at the
// tables rather than a requery of the whole tree.
std::optional<PartLine> firstLineOn(Project &project, const QString &circuitName)
{
    const std::optional<int> partId = PartQueries(project.database()).firstLineOnCircuitNamed(circuitName);
    if (!partId)
        return std::nullopt;
    return ConfigurationTree::loadPart(project.database(), *partId);
}

} // namespace

const QString CircuitTypeChange::RefusalTitle = QStringLiteral("Cannot Change Circuit Type");

CircuitTypeChange::CircuitTypeChange(Project &project)
    : project_(project), secondCircuitUse_(noDependants), addedCircuits_(noDependants)
{
}

bool CircuitTypeChange::circuitHasPowerSupply(const QString &circuitName)
{
    return PartQueries(project_.database()).lineCountOnCircuitNamed(circuitName, category::supplyCodes()) > 0;
}

QStringList CircuitTypeChange::linkedCircuitsOf(int circuitNumber)
{
    return Circuits(project_).circuitsSuppliedBy(circuitNumber);
}

int CircuitTypeChange::partLineCount(const QString &circuitName)
{
    return PartQueries(project_.database()).lineCountOnCircuitNamed(circuitName);
}

bool CircuitTypeChange::refusedByChecks(int circuitNumber, const QString &oldName, const QString &circuitName)
{
    // A supply hangs off an NAC only; on any other kind it cannot be there.
    if (oldName.startsWith(QLatin1String("NAC")) && circuitHasPowerSupply(circuitName)) {
        refuse(QStringLiteral("Cannot change circuit type there are power supplies on %1. If you wish to change "
                              "this circuit type remove all power supplies from %1.")
                   .arg(circuitName),
               RefusalTitle);
        return true;
    }
    const QString drawing = secondCircuitUse_(project_, circuitNumber);
    if (!drawing.isEmpty()) {
        refuse(QStringLiteral("Cannot change cicuit type there are parts that are drawing power on %1 located on "
                              "other circuits. If you wish to change the circuit type of this circuit you will need "
                              "to remove %2 from the configuration.")
                   .arg(circuitName, drawing),
               RefusalTitle);
        return true;
    }
    // A circuit that feeds linked circuits carries their loads; under another
    // kind they would lose their supply and their loads would leave the panel.
    const QStringList powered = linkedCircuitsOf(circuitNumber);
    if (!powered.isEmpty()) {
        refuse(QStringLiteral("Cannot change circuit type! %1 powers %2. You will have to remove the parts that "
                              "brought these circuits in order to change the circuit type.")
                   .arg(circuitName, powered.join(QStringLiteral(", "))),
               RefusalTitle);
        return true;
    }
    const QString adding = addedCircuits_(project_, circuitNumber);
    if (!adding.isEmpty()) {
        refuse(QStringLiteral("Cannot change circuit type! This circuit currently has parts that add additional "
                              "circuits to the configuration connected to it. You will have to remove %1 from this "
                              "circuit in order to change the circuit type.")
                   .arg(adding),
               QStringLiteral("Cannot Delete"));
        return true;
    }
    return false;
}

CircuitTypeChange::Outcome CircuitTypeChange::change(int circuitNumber, int oldIndex, int newIndex)
{
    const CircuitKind *oldKind = CircuitOptionTable::kind(oldIndex);
    const CircuitKind *newKind = CircuitOptionTable::kind(newIndex);
    if (!oldKind || !newKind || !project_.isOpen())
        return Outcome::Refused;
    const QString circuitName = Circuits(project_).circuitName(circuitNumber);
    if (refusedByChecks(circuitNumber, oldKind->firstName, circuitName))
        return Outcome::Refused;

    const bool holdsParts = partLineCount(circuitName) > 0;
    if (holdsParts) {
        const PromptAnswer answer = showMessage(
            QStringLiteral("Warning. All devices that are currently located on %1 will be removed. Do you wish to "
                           "continue?")
                .arg(circuitName),
            PromptIcon::Exclamation, QStringLiteral("Warning"), PromptButtons::OkCancel);
        if (answer != PromptAnswer::Ok)
            return Outcome::Refused;
    }
    QString failure;
    const bool done = runProjectOperation(
        project_,
        [&] {
            if (holdsParts)
                emptyAndRename(circuitNumber, circuitName, newKind->firstName);
            else
                rename(circuitNumber, newKind->firstName);
            finish(oldKind->word(), newKind->word());
        },
        &failure);
    // A rollback has put the names back and requeried already.
    if (!done) {
        showError(failure);
        return Outcome::Refused;
    }
    project_.state().configurationChanged = true;
    return Outcome::Changed;
}

void CircuitTypeChange::rename(int circuitNumber, const QString &newName)
{
    Circuits(project_).renameCircuit(PanelPowerSource, circuitNumber, newName);
}

void CircuitTypeChange::emptyAndRename(int circuitNumber, const QString &circuitName, const QString &newName)
{
    // One line at a time, each from a fresh look: taking a line off can take
    // its speaker-strobe partner on this same circuit with it.
    ConfigurationDeletion deletion(project_);
    for (std::optional<PartLine> line = firstLineOn(project_, circuitName); line;
         line = firstLineOn(project_, circuitName))
        deletion.deletePartLine(*line, line->partNumber, line->quantity);
    // The cascade gives the loads back by the road they were booked, so the
    // circuit normally stands at 0; whatever is left still leaves the panel.
    LoadBook(project_).clearCircuit(circuitNumber);
    rename(circuitNumber, newName);
}

void CircuitTypeChange::finish(const QString &oldWord, const QString &newWord)
{
    // Both kinds in one reading of the circuits.
    QStringList kinds{oldWord};
    if (newWord != oldWord)
        kinds << newWord;
    Circuits(project_).renumberCircuits(kinds);
    project_.loadCircuitNames();
}

} // namespace bvst
