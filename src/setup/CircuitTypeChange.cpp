#include "setup/CircuitTypeChange.h"

#include "model/Circuits.h"
#include "model/ConfigurationDeletion.h"
#include "model/ConfigurationTree.h"
#include "model/LoadBook.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/ProjectWork.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "setup/CircuitOptionTable.h"

namespace bvst {

namespace {

// The panel's own power source, which holds every configurable circuit.
constexpr int PanelPowerSource = 1;

QString noDependants(Project &, int) { return QString(); }

void refuse(const QString &text, const QString &title) { showMessage(text, PromptIcon::Exclamation, title); }

// The first part line on the circuit of that name, from a fresh look at the
// tables: the circuit where the tree shows it (the first of that name under
// an existing power source, by power source and circuit id), its line with
// the lowest id. Read directly, not through a requery of the whole tree.
std::optional<PartLine> firstLineOn(Project &project, const QString &circuitName)
{
    Database &db = project.database();
    const QVariant partId =
        db.scalar(QStringLiteral("SELECT PartID FROM Parts WHERE CircuitID = "
                                 "(SELECT CircuitID FROM Circuit WHERE Circuit = ? AND PowerSourceID IN "
                                 "(SELECT PowerSourceID FROM PowerSource) ORDER BY PowerSourceID, CircuitID LIMIT 1) "
                                 "ORDER BY PartID LIMIT 1"),
                  {circuitName});
    if (partId.isNull())
        return std::nullopt;
    return ConfigurationTree::loadPart(db, partId.toInt());
}

} // namespace

const QString CircuitTypeChange::RefusalTitle = QStringLiteral("Cannot Change Circuit Type");

CircuitTypeChange::CircuitTypeChange(Project &project)
    : project_(project), secondCircuitUse_(noDependants), addedCircuits_(noDependants)
{
}

bool CircuitTypeChange::circuitHasPowerSupply(const QString &circuitName)
{
    return project_.database()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit INNER JOIN Parts ON Circuit.CircuitID = "
                                      "Parts.CircuitID WHERE Circuit.Circuit = ? AND Parts.VType IN (?, ?)"),
                       {circuitName, QStringLiteral("PSMAINPWRSPY"), QStringLiteral("VSVOICESYSTM")})
               .toInt()
        > 0;
}

QStringList CircuitTypeChange::linkedCircuitsOf(int circuitNumber)
{
    QStringList names;
    for (const Row &row : project_.database().rows(
             QStringLiteral("SELECT Circuit FROM Circuit WHERE LinkedCircuitID = ? ORDER BY CircuitID"),
             {circuitNumber}))
        names << row.value(QStringLiteral("Circuit")).toString();
    return names;
}

int CircuitTypeChange::partLineCount(const QString &circuitName)
{
    return project_.database()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit INNER JOIN Parts ON Circuit.CircuitID = "
                               "Parts.CircuitID WHERE Circuit.Circuit = ?"),
                {circuitName})
        .toInt();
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
    const bool done = runProjectOperation(project_, [&] {
        if (holdsParts)
            emptyAndRename(circuitNumber, circuitName, newKind->firstName);
        else
            rename(circuitNumber, newKind->firstName);
        finish(oldKind->word(), newKind->word());
    });
    // A rollback has put the names back and requeried already.
    if (!done)
        return Outcome::Refused;
    project_.state().configurationChanged = true;
    return Outcome::Changed;
}

void CircuitTypeChange::rename(int circuitNumber, const QString &newName)
{
    project_.database().exec(QStringLiteral("UPDATE Circuit SET Circuit = ? WHERE PowerSourceID = ? AND CircuitID = ?"),
                             {newName, PanelPowerSource, circuitNumber});
}

void CircuitTypeChange::emptyAndRename(int circuitNumber, const QString &circuitName, const QString &newName)
{
    // One line at a time, each from a fresh look: taking a line off can take
    // its speaker-strobe partner on this same circuit with it.
    ConfigurationDeletion deletion(project_);
    for (std::optional<PartLine> line = firstLineOn(project_, circuitName); line;
         line = firstLineOn(project_, circuitName))
        deletion.deletePartLine(*line, line->partNumber, line->quantity);
    Database &db = project_.database();
    // The cascade gives the loads back by the road they were booked, so the
    // circuit normally stands at 0; whatever is left still leaves the panel.
    const float left = db.scalar(QStringLiteral("SELECT Used FROM Circuit WHERE PowerSourceID = ? AND CircuitID = ?"),
                                 {PanelPowerSource, circuitNumber})
                           .toFloat();
    if (left != 0.0f)
        LoadBook(project_).addDrawToPowerSource(PanelPowerSource, -left);
    db.exec(QStringLiteral("UPDATE Circuit SET Circuit = ?, Used = 0, ProgressBar = 0 "
                           "WHERE PowerSourceID = ? AND CircuitID = ?"),
            {newName, PanelPowerSource, circuitNumber});
}

void CircuitTypeChange::finish(const QString &oldWord, const QString &newWord)
{
    Circuits circuits(project_);
    circuits.renumberCircuits(oldWord);
    circuits.renumberCircuits(newWord);
    project_.loadCircuitNames();
}

} // namespace bvst
