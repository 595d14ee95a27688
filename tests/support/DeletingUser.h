#pragma once

#include "ConfigurationInvariants.h"
#include "DeletingUserPickers.h"
#include "PartRowLookup.h"
#include "ScriptedPrompter.h"

#include "delete/AddedCircuitDeletion.h"
#include "delete/PowerSupplyDeletion.h"
#include "delete/RowDeletion.h"
#include "edit/EditButton.h"
#include "edit/EditLoad.h"
#include "edit/EditOperation.h"
#include "model/Project.h"
#include "rules/RuleContext.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace bvst::test::griddelete {

// What the Edit dialog of a line shows, or nothing where it does not open.
inline std::optional<EditRequest> editDialogOf(Project &project, const RuleContext &context, const PartRowSnapshot &row)
{
    const EditButton button(project);
    const EditStart start = button.start(row);
    if (start.kind != EditStart::Kind::Open)
        return std::nullopt;
    EditRequest request;
    request.snapshot = start.snapshot;
    request.edited = EditLoad(context).load(request.snapshot);
    request.initialCircuit = request.edited.circuit;
    request.initialSpeakerCircuit = request.edited.speakerCircuit;
    return request;
}

// The other circuits the Edit dialog offers the line to move to.
inline QStringList movesOffered(Project &project, const RuleContext &context, const PartRowSnapshot &row)
{
    const std::optional<EditRequest> request = editDialogOf(project, context, row);
    if (!request || !request->edited.choices.circuitListEnabled.value_or(true))
        return {};
    QStringList offered = request->edited.choices.circuits;
    offered.removeAll(row.circuit.name);
    return offered;
}

// Chooses the circuit in the line's Edit dialog and presses OK; gives
// whether the line moved there.
inline bool moveTo(Project &project, const RuleContext &context, const PartRowSnapshot &row, const QString &circuit)
{
    std::optional<EditRequest> request = editDialogOf(project, context, row);
    if (!request)
        return false;
    request->edited.circuit = circuit;
    request->quantityText = QString::number(request->edited.quantity);
    EditOperation(context).run(*request);
    project.requery();
    for (const PowerSourceNode &source : project.tree().powerSources())
        for (const CircuitNode &node : source.circuits)
            if (node.name == circuit)
                for (const PartLine &line : node.parts)
                    if (line.partNumber == row.line.partNumber)
                        return row.circuit.name != circuit;
    return false;
}

// Moves a line to the first other circuit the Edit dialog offers it, as a
// user told to remove it from a circuit may; gives whether it moved.
inline bool moveElsewhere(Project &project, const RuleContext &context, const PartRowSnapshot &row)
{
    for (const QString &circuit : movesOffered(project, context, row))
        if (moveTo(project, context, row, circuit))
            return true;
    return false;
}

// Where a configuration leaves lines that no deletion leads out of, the
// Delete click offers to delete them together, or whole a line holding more
// than its units bring or none of it. Only a file another program changed
// may hold such lines: in one the program built, an offer the user had to
// accept is a fault of the program.
enum class DeadEnds { NoneExpected, MayComeFromTheFile };

// Whether the message is such an offer.
inline bool isDeadEndOffer(const MessagePrompt &message)
{
    return message.title == QStringLiteral("Delete Part")
        && (message.text.endsWith(QStringLiteral("Delete them together?"))
            || message.text.endsWith(QStringLiteral("Delete it whole, with all of them?"))
            || message.text.endsWith(QStringLiteral("Delete it whole?")));
}

// Deletes every line of the project through the Delete button as the user
// above does, one line at a time in tree order, the invariant checks clean
// after each. A line that waits for others (a supply whose power sources
// still feed other parts) is tried again once they are gone, or once units
// of a line it waits on went; where each of
// the lines left waits for another, one is moved to another circuit, as the
// refusals ask ("remove ... from this circuit"), unless `mayMove` is false.
// Only where neither leads on does the user accept an offer to delete lines
// together or whole (answered No until then), one at a time; with
// `deadEnds` NoneExpected that fails the test. A line that cannot be
// deleted at all fails the test, with what was said. Gives the number of
// offers accepted.
inline int expectEveryLineDeletes(Project &project, const RuleContext &context, ConfigurationInvariants &invariants,
                                  ScriptedPrompter::Log &prompts, bool mayMove = true,
                                  DeadEnds deadEnds = DeadEnds::NoneExpected)
{
    DeletingUser user(context);
    const auto linesLeft = [&project] {
        std::vector<int> ids;
        project.requery();
        for (const PowerSourceNode &source : project.tree().powerSources())
            for (const CircuitNode &circuit : source.circuits)
                for (const PartLine &line : circuit.parts)
                    ids.push_back(line.partId);
        return ids;
    };
    const auto rowOf = [&project](int partId) { return findLineRow(project, partId); };
    int accepted = 0;
    bool accepting = false;
    prompts.answering = [&](const MessagePrompt &message) -> std::optional<PromptAnswer> {
        if (!isDeadEndOffer(message))
            return std::nullopt;
        accepted += accepting ? 1 : 0;
        return accepting ? PromptAnswer::Yes : PromptAnswer::No;
    };
    struct Answering {
        ScriptedPrompter::Log &prompts;
        ~Answering() { prompts.answering = nullptr; }
    } const answering{prompts};
    QStringList said;
    // Each line left deleted once; gives whether any line or unit went. On
    // accepting, it stops at the first offer taken.
    const auto deleteEach = [&](const std::vector<int> &left) {
        bool went = false;
        for (const int partId : left) {
            const std::optional<PartRowSnapshot> row = rowOf(partId);
            if (!row)
                continue; // it went with another
            prompts.messages.clear();
            SCOPED_TRACE("deleting the " + row->line.partNumber.toStdString() + " on " + row->circuit.name.toStdString()
                         + " (line " + std::to_string(partId) + ")");
            const qint32 quantity = row->line.quantity;
            const int acceptedBefore = accepted;
            RowDeletion(context, user).run(*row);
            for (const MessagePrompt &message : prompts.messages)
                said << row->line.partNumber + QStringLiteral(" on ") + row->circuit.name + QStringLiteral(": ")
                        + message.title + QStringLiteral(": ") + message.text;
            invariants.expectAll();
            project.requery();
            // Units that went count as well: what waited on them may go now.
            const std::optional<PartRowSnapshot> after = rowOf(partId);
            went = went || !after || after->line.quantity < quantity;
            if (accepted > acceptedBefore)
                break;
        }
        return went;
    };
    std::set<int> movedLines;
    for (std::vector<int> left = linesLeft(); !left.empty(); left = linesLeft()) {
        said.clear();
        if (deleteEach(left))
            continue;
        // Each line is moved once at the most.
        bool moved = false;
        for (const int partId : linesLeft())
            if (const std::optional<PartRowSnapshot> row = rowOf(partId);
                mayMove && row && !moved && movedLines.insert(partId).second) {
                prompts.messages.clear();
                moved = moveElsewhere(project, context, *row);
                invariants.expectAll();
            }
        if (moved)
            continue;
        const int acceptedBefore = accepted;
        accepting = true;
        const bool went = deleteEach(linesLeft());
        accepting = false;
        if (accepted > acceptedBefore && deadEnds == DeadEnds::NoneExpected) {
            ADD_FAILURE() << "lines of a configuration the program built stand in each other's way:\n"
                          << said.join(u'\n').toStdString();
            return accepted;
        }
        if (!went) {
            ADD_FAILURE() << linesLeft().size() << " lines cannot be deleted:\n" << said.join(u'\n').toStdString();
            return accepted;
        }
    }
    return accepted;
}

} // namespace bvst::test::griddelete
