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
#include "model/Circuits.h"
#include "model/Project.h"
#include "model/ownership/Ownership.h"
#include "rules/RuleContext.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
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

// The lines a refusal's advice names, in its order ("... Delete the
// QV-CONTROL on SLC 1 first, then the 4457 on NAC 7. Nothing was
// deleted."), each as the message names it; nothing where it advises none.
inline std::optional<QStringList> adviceOf(const QString &message)
{
    static const QRegularExpression advice(
        QStringLiteral("(?:^| )Delete (the .+?) first(, then .+)?\\. Nothing was deleted\\.$"));
    const QRegularExpressionMatch found = advice.match(message);
    if (!found.hasMatch())
        return std::nullopt;
    QStringList lines{found.captured(1)};
    if (const QString rest = found.captured(2); !rest.isEmpty())
        lines += rest.mid(QStringLiteral(", then ").size()).split(QStringLiteral(", then "));
    return lines;
}

// One step of advice as the user reads it: a line by its part number and
// the circuit it stands on ("the 2871 on NAC 9"), or one unit of a line by
// what that unit brought ("the unit of the QV-CONTROL on SLC 1 that brought
// NAC 9 (QV-CONTROL) and NAC 10 (QV-CONTROL)"), or by its place ("unit 2 of
// the QV-CONTROL on SLC 1"), which does not tell the user what to tick.
struct AdvisedStep {
    QString partNumber;
    QString circuit;
    bool unit = false;
    QStringList brought; // the unit's circuits or power sources, as named
};
inline std::optional<AdvisedStep> readStep(const QString &step)
{
    static const QRegularExpression unitNamed(QStringLiteral("^the unit of the (\\S+) on (.+?) that brought (.+)$"));
    static const QRegularExpression placeNamed(QStringLiteral("^unit [0-9]+ of the (\\S+) on (.+)$"));
    static const QRegularExpression lineNamed(QStringLiteral("^the (\\S+) on (.+)$"));
    if (const QRegularExpressionMatch unit = unitNamed.match(step); unit.hasMatch())
        return AdvisedStep{unit.captured(1), unit.captured(2), true,
                           unit.captured(3).split(QRegularExpression(QStringLiteral(", | and ")))};
    if (const QRegularExpressionMatch place = placeNamed.match(step); place.hasMatch())
        return AdvisedStep{place.captured(1), place.captured(2), true, {}};
    if (const QRegularExpressionMatch line = lineNamed.match(step); line.hasMatch())
        return AdvisedStep{line.captured(1), line.captured(2), false, {}};
    return std::nullopt;
}

// A user carrying out a step of advice that names one unit of a line by
// what it brought: in the line's picker exactly those circuits or power
// sources are ticked, and the questions are answered as DeletingUser
// answers them. What the advice named that the picker does not list is
// kept (`unlisted`); then nothing is ticked.
class UnitTickingUser final : public DeletePickers {
public:
    UnitTickingUser(const RuleContext &context, QStringList brought) : unlisted(std::move(brought)), context_(context)
    {
    }

    QStringList unlisted;

    void deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input) override
    {
        PowerSupplyDeletion deletion(context_, row, input);
        if (deletion.load())
            return;
        deletion.setChooser(DeletingUser::answer);
        std::vector<int> ticks;
        const Ownership ownership(context_.project());
        for (const PowerSupplyDeletion::Source &source : deletion.sources())
            if (unlisted.removeAll(ownership.powerSourceLabel(source.powerSourceId)) > 0)
                ticks.push_back(source.powerSourceId);
        if (unlisted.isEmpty())
            deletion.commit(ticks);
    }
    void deleteAddedCircuits(const PartRowSnapshot &row, const AddedCircuitPickerInput &input) override
    {
        AddedCircuitDeletion deletion(context_, row, input);
        if (deletion.load())
            return;
        deletion.setChooser(DeletingUser::answer);
        std::vector<int> ticks;
        for (const AddedCircuitDeletion::Circuit &circuit : deletion.circuits())
            if (unlisted.removeAll(circuit.name) > 0)
                ticks.push_back(circuit.circuitId);
        if (unlisted.isEmpty())
            deletion.commit(ticks);
    }
    std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &circuits, const QString &prompt) override
    {
        return DeletingUser::answer(circuits, prompt);
    }

private:
    const RuleContext &context_;
};

// What the line's picker refuses to tick, as the user ticking it is told:
// each circuit or power supply listed with its refusal; none for a line
// without a picker.
inline QStringList pickerRefusals(const RuleContext &context, const PartRowSnapshot &row)
{
    QStringList refused;
    const PartLine &line = row.line;
    Project &project = context.project();
    DeletingUser nobody(context);
    switch (RowDeletion(context, nobody).routeOf(line)) {
    case DeleteRoute::PowerSupplyPicker: {
        PowerSupplyDeletion deletion(context, row, DeleteRules::powerSupplyPicker(line.partNumber, line.quantity));
        if (!deletion.load())
            for (const PowerSupplyDeletion::Source &source : deletion.sources())
                if (const QString refusal = deletion.tickRefusal(source.powerSourceId); !refusal.isEmpty())
                    refused << source.name + QStringLiteral(": ") + refusal;
        break;
    }
    case DeleteRoute::AddedCircuitPicker:
    case DeleteRoute::ZoneExpander:
        if (const auto input = DeleteRules::addedCircuitPicker(
                line.vType, line.partNumber, line.quantity, Circuits(project).circuitPowerSourceId(line.circuitId))) {
            AddedCircuitDeletion deletion(context, row, *input);
            if (!deletion.load())
                for (const AddedCircuitDeletion::Circuit &circuit : deletion.circuits())
                    if (const QString refusal = deletion.tickRefusal(circuit.circuitId); !refusal.isEmpty())
                        refused << circuit.name + QStringLiteral(": ") + refusal;
        }
        break;
    default:
        break;
    }
    return refused;
}

// Where a failure came about, for its message: `where` heads it (which
// configuration, which click), `story` ends it (how it came to the click).
struct FailureContext {
    std::string where;
    std::string story;
};

// A failure's message: where, the kind of fault, what was seen (a line
// each), and how it came about.
inline std::string failureAt(const FailureContext &context, const std::string &kind, const QStringList &seen)
{
    std::string text = context.where + ": " + kind;
    for (const QString &line : seen)
        text += "\n  " + line.toStdString();
    if (!context.story.empty())
        text += "\n  how it came about: " + context.story;
    return text;
}

// What was said, for a failure's message.
inline QString saidIn(const ScriptedPrompter::Log &prompts)
{
    QStringList texts;
    for (const MessagePrompt &message : prompts.messages)
        texts << message.title + QStringLiteral(": ") + message.text;
    return texts.isEmpty() ? QStringLiteral("nothing") : texts.join(QStringLiteral(" / "));
}

// The further advice among what was said, where there is any.
inline std::optional<QStringList> furtherAdvice(const ScriptedPrompter::Log &prompts)
{
    for (const MessagePrompt &message : prompts.messages)
        if (std::optional<QStringList> lines = adviceOf(message.text))
            return lines;
    return std::nullopt;
}

// Carries out a refusal's advice (`refusal`, shown for the click on line
// `refused`) as the user told so does: Delete on each line it names, in its
// order, `steps` answering the pickers and questions (the offers to delete
// lines together or whole answered as by default), or on the line of a unit
// it names with what that unit brought ticked (UnitTickingUser), each step
// read in the configuration as the steps before it left it, the invariant checks
// clean after each; then Delete on the refused line again, `again`
// answering. Every line named must be there and go, and then the refused
// line (or units of it, as `again` ticks). A failure's message says where
// (`context`), the step, and the kind of fault: a line named that is not
// there, advice that leads back to a line it named or to the refused one
// (a circle), advice that names too few lines (a step, or the click again,
// refused with further advice), a line named that does not go. The last
// line advised may be the refused one: it goes by the click again. Gives
// whether every step and the click again went.
inline bool followAdvice(Project &project, const RuleContext &context, DeletePickers &steps, DeletePickers &again,
                         ConfigurationInvariants &invariants, ScriptedPrompter::Log &prompts, int refused,
                         const QString &refusal, const FailureContext &failure)
{
    const std::optional<QStringList> advised = adviceOf(refusal);
    if (!advised)
        return true;
    const std::optional<PartRowSnapshot> clicked = findLineRow(project, refused);
    if (!clicked)
        return true;
    const QString clickedName = QStringLiteral("the %1 on %2").arg(clicked->line.partNumber, clicked->circuit.name);
    const QString advice = QStringLiteral("the advice: \"%1\"").arg(refusal);
    const auto stepNamed = [&advised](qsizetype at) {
        return "carrying out step " + std::to_string(at + 1) + " of " + std::to_string(advised->size())
            + " of its advice, Delete on " + advised->at(at).toStdString();
    };
    // Each step is read as the user reads it when taking it, in the
    // configuration as the steps before left it. What it named when the
    // advice was given tells a step that went with one before it (its line
    // or circuits are gone) from one named otherwise than the configuration
    // names it then (an earlier step renamed it).
    std::vector<AdvisedStep> read;
    std::vector<std::optional<int>> namedFirst;  // the line each step named when given
    std::vector<std::vector<int>> circuitsFirst; // the circuits a unit step named when given
    for (qsizetype at = 0; at < advised->size(); ++at) {
        const std::optional<AdvisedStep> step = readStep(advised->at(at));
        if (!step) {
            ADD_FAILURE() << failureAt({failure.where + ", " + stepNamed(at), failure.story},
                                       "the advice names a step the user cannot read", {advice});
            return false;
        }
        const std::optional<PartRowSnapshot> row = findPartRow(project, step->partNumber, step->circuit);
        namedFirst.push_back(row ? std::optional<int>(row->line.partId) : std::nullopt);
        std::vector<int> circuits;
        for (const QString &name : step->brought)
            if (const int id = Circuits(project).circuitId(name); id != 0)
                circuits.push_back(id);
        circuitsFirst.push_back(circuits);
        read.push_back(*step);
    }
    const auto circuitGone = [&project](int id) { return Circuits(project).circuitName(id).isEmpty(); };
    auto answering = std::exchange(prompts.answering, nullptr);
    const auto failed = [&](qsizetype at, const std::string &kind, const QStringList &seen) {
        ADD_FAILURE() << failureAt({failure.where + ", " + stepNamed(at), failure.story}, kind, seen);
        prompts.answering = std::move(answering);
        return false;
    };
    for (qsizetype at = 0; at < advised->size(); ++at) {
        const AdvisedStep &step = read[static_cast<size_t>(at)];
        const std::optional<int> first = namedFirst[static_cast<size_t>(at)];
        const std::vector<int> &unitCircuits = circuitsFirst[static_cast<size_t>(at)];
        const std::optional<PartRowSnapshot> row = findPartRow(project, step.partNumber, step.circuit);
        const bool wentBefore = first && !findLineRow(project, *first);
        if (!row && at > 0 && wentBefore)
            continue; // it went with a step before it
        if (!row) {
            const bool renamed = first && findLineRow(project, *first);
            return failed(at,
                          renamed ? "the advice names a line otherwise than the configuration names it once the "
                                    "steps before it were taken"
                                  : "the advice names a line that is not in the configuration",
                          {advice});
        }
        // The refused line last, whole, is the click again.
        if (!step.unit && row->line.partId == refused && at + 1 == advised->size())
            break;
        prompts.messages.clear();
        QStringList unlisted;
        if (step.unit && !step.brought.isEmpty()) {
            UnitTickingUser user(context, step.brought);
            RowDeletion(context, user).run(*row);
            unlisted = user.unlisted;
        } else if (step.unit) {
            return failed(at, "the advice names a unit without saying what it brought, so the user cannot tick it",
                          {advice});
        } else {
            RowDeletion(context, steps).run(*row);
        }
        invariants.expectAll();
        // Named circuits the picker no longer lists that went with a step
        // before it: the unit went with that step.
        if (!unlisted.isEmpty() && at > 0 && row->line.partId == first.value_or(0) && !unitCircuits.empty()
            && std::ranges::all_of(unitCircuits, circuitGone))
            continue;
        if (!unlisted.isEmpty()) {
            const bool renamed = at > 0 && !unitCircuits.empty() && std::ranges::none_of(unitCircuits, circuitGone);
            return failed(at,
                          renamed ? "the advice names a unit by circuits the configuration names otherwise once the "
                                    "steps before it were taken"
                                  : "the advice names a unit by what its line's picker does not list",
                          {advice, QStringLiteral("not listed: ") + unlisted.join(QStringLiteral(", "))});
        }
        if (const std::optional<PartRowSnapshot> after = findLineRow(project, row->line.partId);
            after && after->line.quantity >= row->line.quantity) {
            const QStringList ticks = pickerRefusals(context, *row);
            // Further advice that names the refused line, or a line this
            // advice named before, leads back where it started.
            std::string kind = ticks.isEmpty() ? "a line the advice names does not go"
                                               : "a line the advice names does not go: its picker refuses";
            if (const std::optional<QStringList> further = furtherAdvice(prompts)) {
                const bool back = std::any_of(further->begin(), further->end(), [&](const QString &line) {
                    return line == clickedName || advised->mid(0, at).contains(line);
                });
                kind = back ? "the advice leads in a circle: a line it names is refused with advice back to "
                              "the refused line or a line named before"
                            : "the advice names too few lines: a line it names is refused with further advice";
            }
            QStringList seen{advice, QStringLiteral("the step said: ") + saidIn(prompts)};
            if (!ticks.isEmpty())
                seen << QStringLiteral("its picker refuses: ") + ticks.join(QStringLiteral(" / "));
            return failed(at, kind, seen);
        }
    }
    prompts.answering = std::move(answering);
    prompts.messages.clear();
    const std::optional<PartRowSnapshot> row = findLineRow(project, refused);
    if (!row)
        return true; // it went with a line the advice named
    RowDeletion(context, again).run(*row);
    invariants.expectAll();
    if (const std::optional<PartRowSnapshot> after = findLineRow(project, refused);
        after && after->line.quantity >= row->line.quantity) {
        const QStringList ticks = pickerRefusals(context, *after);
        const std::optional<QStringList> further = furtherAdvice(prompts);
        // The refused line itself comes last in any advice of its own.
        const bool back = further && std::any_of(further->begin(), further->end(), [&](const QString &line) {
                              return line != clickedName && advised->contains(line);
                          });
        const std::string kind = !further ? "the click is still refused after its advice was carried out"
            : back ? "the advice leads in a circle: after it was carried out, the click advises a line it named"
                   : "the advice names too few lines: after it was carried out, the click advises others";
        QStringList seen{advice, QStringLiteral("the click again said: ") + saidIn(prompts)};
        if (!ticks.isEmpty())
            seen << QStringLiteral("its picker refuses: ") + ticks.join(QStringLiteral(" / "));
        ADD_FAILURE() << failureAt(
            {failure.where + ", the click again after its advice was carried out", failure.story}, kind, seen);
        return false;
    }
    return true;
}

// Where a click is refused with advice, deleting every line carries it out
// (followAdvice) instead of trying the line again later; `failure` says
// where, in a failure's message.
struct FollowAdvice {
    FailureContext failure;
};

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
// deleted at all fails the test, with what was said. With `advice`, a click
// refused with advice has it carried out at once, and where it cannot be,
// nothing more is deleted. Gives the number of offers accepted.
inline int expectEveryLineDeletes(Project &project, const RuleContext &context, ConfigurationInvariants &invariants,
                                  ScriptedPrompter::Log &prompts, bool mayMove = true,
                                  DeadEnds deadEnds = DeadEnds::NoneExpected,
                                  const std::optional<FollowAdvice> &advice = std::nullopt)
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
    bool adviceFailed = false;
    // Each line left deleted once; gives whether any line or unit went. On
    // accepting, it stops at the first offer taken.
    const auto deleteEach = [&](const std::vector<int> &left) {
        bool went = false;
        for (const int partId : left) {
            if (adviceFailed)
                break;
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
            // Advice is carried out where the click changed nothing: after
            // units went, what it named may be named otherwise.
            if (const std::optional<PartRowSnapshot> same = rowOf(partId);
                advice && same && same->line.quantity == quantity) {
                const QList<MessagePrompt> refusals = prompts.messages;
                for (const MessagePrompt &refusal : refusals)
                    if (adviceOf(refusal.text)) {
                        const FailureContext failure{
                            advice->failure.where + ", then deleting every line, the click on the "
                                + row->line.partNumber.toStdString() + " on " + row->circuit.name.toStdString()
                                + " (line " + std::to_string(partId) + ")",
                            advice->failure.story};
                        adviceFailed = !followAdvice(project, context, user, user, invariants, prompts, partId,
                                                     refusal.text, failure);
                        break;
                    }
            }
            // Units that went count as well: what waited on them may go now.
            const std::optional<PartRowSnapshot> after = rowOf(partId);
            went = went || !after || after->line.quantity < quantity;
            if (accepted > acceptedBefore)
                break;
        }
        return went;
    };
    const FailureContext failure = advice
        ? FailureContext{advice->failure.where + ", then deleting every line", advice->failure.story}
        : FailureContext{"deleting every line", {}};
    std::set<int> movedLines;
    for (std::vector<int> left = linesLeft(); !left.empty(); left = linesLeft()) {
        said.clear();
        const bool wentAny = deleteEach(left);
        if (adviceFailed)
            return accepted;
        if (wentAny)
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
        if (accepted > acceptedBefore && !went) {
            ADD_FAILURE() << failureAt(failure, "Yes to the offer to delete lines together or whole, then refused",
                                       said);
            return accepted;
        }
        if (accepted > acceptedBefore && deadEnds == DeadEnds::NoneExpected) {
            ADD_FAILURE() << failureAt(failure,
                                       "lines of a configuration the program built stand in each other's way: "
                                       "only the offer to delete them together or whole leads out",
                                       said);
            return accepted;
        }
        if (!went) {
            ADD_FAILURE() << failureAt(failure, std::to_string(linesLeft().size()) + " lines cannot be deleted", said);
            return accepted;
        }
    }
    return accepted;
}

} // namespace bvst::test::griddelete
