/*
 * Deletes part lines from the configuration: the clicked line, rings of lines that block each
 * other, lines that can only go whole, and the detectors on the panel's SBUS circuits. The entry
 * points first settle gates and ownership questions with the user, while nothing has been written.
 * They then hand their writes to run(), which carries them out as one project deletion with the
 * grid's drawing frozen. Inside the writes the order matters: the answers are applied to the
 * ownership records, the line is checked against the tables, and only then does
 * ConfigurationDeletion remove it. Lines reached on the way raise their questions through the same
 * OwnershipQuestions object, so run() can tell a closed question from a failure.
 */
#include "delete/PartDeletion.h"

#include "model/CategoryCodes.h"
#include "model/Circuits.h"
#include "model/ConfigurationDeletion.h"
#include "model/PanelChangingParts.h"
#include "model/Project.h"
#include "model/ProjectWork.h"
#include "model/ownership/DeletionOrder.h"
#include "model/ownership/Ownership.h"
#include "platform/Prompter.h"
#include "rules/CatalogueRules.h"
#include "rules/ModuleCircuits.h"

#include <algorithm>
#include <stdexcept>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// Holds the grid's drawing frozen for as long as it lives.
class FrozenRedraw {
public:
    // Keeps a reference to the hook, not a copy, so the hook must outlive this object; run()
    // passes a member of PartDeletion, which does. An unset hook is skipped both here and in the
    // destructor.
    explicit FrozenRedraw(const PartDeletion::RedrawHook &hook) : hook_(hook)
    {
        if (hook_)
            hook_(true);
    }
    ~FrozenRedraw()
    {
        if (hook_)
            hook_(false);
    }
    // A copy would release the drawing a second time, possibly while the first holder still needs
    // it frozen.
    FrozenRedraw(const FrozenRedraw &) = delete;
    FrozenRedraw &operator=(const FrozenRedraw &) = delete;

private:
    const PartDeletion::RedrawHook &hook_;
};

// Thrown by freshLine inside the writes, so that a line that no longer matches ends the whole unit
// of work and its text reaches the user as the failure.
class LineChanged : public std::runtime_error {
public:
    LineChanged()
        : std::runtime_error("The part line is no longer in the configuration as it was shown. Nothing was deleted.")
    {
    }
};

} // namespace

// Common road of the deletions here: freezes the drawing, runs the writes, and gives whether they
// went through. The freeze also covers the rereading of the tree and the error box, and ends with
// the inner block.
bool PartDeletion::run(const std::function<void()> &writes, const OwnershipQuestions &questions)
{
    bool done = false;
    {
        FrozenRedraw frozen(redraw_);
        QString failure;
        done = runProjectDeletion(project_, writes, ReadAfterWrites::TreeAndCircuitNames, &failure);
        // A question the user closed stopped it: nothing more is said.
        if (!done && !questions.cancelled())
            showError(failure);
    }
    return done;
}

// The clicked line as the tables hold it now, or a refusal when it is not
// the line that was shown.
PartLine PartDeletion::freshLine(const PartLine &row)
{
    // Part number, circuit and quantity must all match what was shown. A line clicked with
    // quantity 4 that now stands at 3 is refused, since the user agreed to a different deletion.
    // The caller goes on with the loaded line, so its other fields are the current ones.
    std::optional<PartLine> line = ConfigurationTree::loadPart(project_.database(), row.partId);
    if (!line || line->partNumber != row.partNumber || line->circuitId != row.circuitId
        || line->quantity != row.quantity || line->quantity < 1)
        throw LineChanged();
    return std::move(*line);
}

// Runs before any question or write. A transformer is settled by its refusal check alone and never
// reaches the loop question.
PartDeletion::Gate PartDeletion::panelOptionGate(const PartLine &row)
{
    if (PanelChangingParts::isTransformer(row.partNumber)) {
        if (const std::optional<QString> refusal = PanelChangingParts::transformerRemovalRefusal(project_)) {
            showMessage(*refusal, PromptIcon::Exclamation, u"Delete Error"_s);
            return Gate::Stop;
        }
        return Gate::Go;
    }
    // The option's loop goes with every line on it: asked first when it holds any.
    if (const std::optional<int> loop = PanelChangingParts::secondLoopOf(project_, row.partId)) {
        // An empty loop goes without a question. Any answer but Yes, including a closed box, stops
        // the deletion.
        const CircuitNode *circuit = project_.tree().findCircuit(*loop);
        if (circuit && !circuit->parts.empty()
            && showMessage(PanelChangingParts::secondLoopQuestion(circuit->name), PromptIcon::Exclamation,
                           u"Delete LXM-7"_s, PromptButtons::YesNo)
                != PromptAnswer::Yes)
            return Gate::Stop;
    }
    return Gate::Go;
}

// Puts the questions while no unit of work is open. The lines on the second loop are included
// because they go whole together with the option that brought the loop.
bool PartDeletion::askBroughtBy(const PartLine &row, OwnershipQuestions &questions)
{
    std::vector<PartLine> going{row};
    if (const std::optional<int> loop = PanelChangingParts::secondLoopOf(project_, row.partId)) {
        const std::vector<PartLine> onLoop = questions.linesOn(*loop);
        going.insert(going.end(), onLoop.begin(), onLoop.end());
    }
    if (questions.askBroughtBy(going) != OwnershipQuestions::Outcome::Cancelled)
        return true;
    // Nothing has been written at this point, so giving up needs no rollback, only a fresh read.
    project_.requery();
    return false;
}

bool PartDeletion::deletePart(const PartLine &row)
{
    if (panelOptionGate(row) == Gate::Stop)
        return false;
    OwnershipQuestions questions(project_, chooser_);
    if (!askBroughtBy(row, questions))
        return false;
    return run(
        [this, &row, &questions] {
            // The answers go in first, because the deletion reads the ownership records to decide
            // what the line takes along.
            questions.apply();
            const PartLine line = freshLine(row);
            // Looked up before removeLine, while the line and its loop still stand; the result
            // decides on the renumbering afterwards.
            const bool loop = PanelChangingParts::secondLoopOf(project_, line.partId).has_value();
            if (PanelChangingParts::isTransformer(line.partNumber))
                PanelChangingParts::removeTransformer(project_);
            // The line takes what it brought: the option's loop with everything on it.
            removeLine(line, questions);
            // The loop went, and with it the circuits its modules brought: the
            // kinds the circuit delete dialog renumbers close up the same way.
            if (loop)
                Circuits(project_).renumberBroughtKinds();
        },
        questions);
}

// Goes without the panel option gate and without renumbering; otherwise it takes the same steps as
// deletePart.
bool PartDeletion::deleteAnnunciatorGateway(const PartLine &row)
{
    // Its EIA-232 circuits are the ones it brought: they go with the line.
    OwnershipQuestions questions(project_, chooser_);
    if (!askBroughtBy(row, questions))
        return false;
    return run(
        [this, &row, &questions] {
            questions.apply();
            removeLine(freshLine(row), questions);
        },
        questions);
}

QString PartDeletion::inEachOthersWay(const QStringList &lines)
{
    QString text =
        CatalogueRules::joinedWithAnd(lines) + u" stand in each other's way: none can be deleted before the others."_s;
    // The fixed ending keeps the text from being empty, so there is a first character to raise;
    // the joined names may start in lower case.
    text[0] = text[0].toUpper();
    return text;
}

// The count of unnamed lines is appended to the by-value list as its last item, so that
// joinedWithAnd places the "and" correctly. With othersAlong 1 it reads "one other line", with 3
// "3 other lines", and with 0 it is left out; when the list is then still empty, the whole
// sentence is dropped.
QString PartDeletion::togetherQuestion(const QStringList &lines, QStringList alongWith, int othersAlong)
{
    QString text = inEachOthersWay(lines);
    if (othersAlong > 0)
        alongWith << (othersAlong == 1 ? u"one other line on the circuits that go"_s
                                       : u"%1 other lines on the circuits that go"_s.arg(othersAlong));
    if (!alongWith.isEmpty())
        text += u" Deleting them together also deletes "_s + CatalogueRules::joinedWithAnd(alongWith) + u"."_s;
    return text + u" Delete them together?"_s;
}

bool PartDeletion::offerToDeleteTogether(const PartLine &row)
{
    // Fewer than two lines make no ring, so false sends the caller on to the line's ordinary way
    // of deletion.
    const DeadEnd deadEnd = deadEndOf(project_, row.partId);
    if (deadEnd.lines.size() < 2)
        return false;
    // The clicked line first, the others in line order.
    std::vector<int> ring = deadEnd.lines;
    std::erase(ring, row.partId);
    ring.insert(ring.begin(), row.partId);
    const Ownership ownership(project_);
    QStringList names;
    for (const int partId : ring)
        names << ownership.lineName(partId);
    // Where Yes would be refused, the refusal is given instead, with what
    // to delete first.
    if (!deadEnd.refusal.isEmpty()) {
        showError(inEachOthersWay(names) + u" "_s + deadEnd.refusal);
        return true;
    }
    QStringList along;
    for (const int partId : deadEnd.alongWith)
        along << ownership.lineName(partId);
    if (showMessage(togetherQuestion(names, along, deadEnd.othersAlong), PromptIcon::Question, u"Delete Part"_s,
                    PromptButtons::YesNo, 1)
        == PromptAnswer::Yes)
        deleteWhole(ring);
    // True after No as well: the question was put, and the caller must not go on to another
    // deletion.
    return true;
}

QString PartDeletion::wholeLineQuestion(const QString &line, const QStringList &circuits)
{
    QString text = u"%1 holds %2, more circuits than its units bring: none of its units can be deleted on its own. "
                   "Delete it whole, with all of them?"_s.arg(line, CatalogueRules::joinedWithAnd(circuits));
    text[0] = text[0].toUpper();
    return text;
}

bool PartDeletion::offerToDeleteWhole(const PartLine &row)
{
    // Most lines share nothing of their own beyond their units: told at once.
    const Ownership ownership(project_);
    if (!ownership.bringsAnythingAlone(row.partId))
        return false;
    const std::optional<BroughtCircuitsLook> look =
        ModuleCircuits::lookOf(project_.catalogue(), row.partNumber, row.vType);
    if (!look)
        return false;
    // Counts only circuits this line brought alone and that the tree still holds; shared ones do
    // not count.
    QStringList alone;
    for (const Ownership::Owned &circuit : ownership.circuitsOf(row.partId))
        if (circuit.broughtAloneBy(row.partId))
            if (const CircuitNode *node = project_.tree().findCircuit(circuit.id))
                alone << node->name;
    // If the units can account for 4 circuits, a line holding 4 is left to its picker, and one
    // holding 5 gets the question.
    if (alone.size() <= look->mostCircuits(row.quantity))
        return false;
    if (showMessage(wholeLineQuestion(ownership.lineName(row.partId), alone), PromptIcon::Question, u"Delete Part"_s,
                    PromptButtons::YesNo, 1)
        == PromptAnswer::Yes)
        deleteWhole({row.partId});
    return true;
}

QString PartDeletion::emptiedLineQuestion(const QString &line)
{
    QString text = u"%1 holds none of the circuits its units bring: no unit of it can be picked to go. Delete it "
                   "whole?"_s.arg(line);
    text[0] = text[0].toUpper();
    return text;
}

// Does not test that the line is emptied; the caller must have found that out before calling.
void PartDeletion::offerToDeleteEmptied(const PartLine &row)
{
    if (showMessage(emptiedLineQuestion(Ownership(project_).lineName(row.partId)), PromptIcon::Question,
                    u"Delete Part"_s, PromptButtons::YesNo, 1)
        == PromptAnswer::Yes)
        deleteWhole({row.partId});
}

void PartDeletion::deleteWhole(const std::vector<int> &lines)
{
    // Read from the tables as the reference for the later check; a line already gone is left out
    // of the questions.
    std::vector<PartLine> going;
    for (const int partId : lines)
        if (std::optional<PartLine> line = ConfigurationTree::loadPart(project_.database(), partId))
            going.push_back(std::move(*line));
    OwnershipQuestions questions(project_, chooser_);
    if (questions.askBroughtBy(going) == OwnershipQuestions::Outcome::Cancelled) {
        project_.requery();
        return;
    }
    run(
        [this, &lines, &going, &questions] {
            questions.apply();
            // Called only for its refusal, and the returned line is dropped. Each line is checked
            // before the first one is deleted, since the tables may have changed while the
            // questions were open.
            for (const PartLine &line : going)
                (void)freshLine(line);
            ConfigurationDeletion deletion(project_);
            deletion.setBroughtQuestion(questions.duringDeletion());
            // The loops that go take their counters with them.
            deletion.deleteLinesTogether(lines);
            // Taken from the copies loaded earlier, because the rows themselves are gone by now.
            QStringList partNumbers;
            for (const PartLine &line : going)
                partNumbers << line.partNumber;
            Circuits(project_).renumberBroughtKinds(partNumbers);
        },
        questions);
}

bool PartDeletion::deleteSbusDetectors()
{
    OwnershipQuestions questions(project_, chooser_);
    return run(
        [this, &questions] {
            // The ids are gathered before anything is removed, because a deletion changes the tree
            // these loops walk. Without power source 1 the list stays empty and no line is
            // removed.
            std::vector<int> detectors;
            if (const PowerSourceNode *panel = project_.tree().findPowerSource(1))
                for (const CircuitNode &circuit : panel->circuits)
                    if (circuit.name.startsWith("SBUS"_L1))
                        for (const PartLine &line : circuit.parts)
                            if (category::isConventional(line.vType))
                                detectors.push_back(line.partId);
            std::sort(detectors.begin(), detectors.end());
            // Loaded again one by one: a detector that an earlier deletion took along is no longer
            // found and is passed over.
            for (const int partId : detectors)
                if (std::optional<PartLine> line = ConfigurationTree::loadPart(project_.database(), partId))
                    removeLine(*line, questions);
        },
        questions);
}

// The line with its whole quantity: loads by the road they were booked,
// bill of materials, accessory and setting rows, SLC addresses, and what it
// brought, asking about the lines that go with it where other lines may have
// brought the same.
void PartDeletion::removeLine(const PartLine &line, OwnershipQuestions &questions)
{
    ConfigurationDeletion deletion(project_);
    // Has to be set before deletePartLine, which may reach lines whose ownership only the user can
    // settle.
    deletion.setBroughtQuestion(questions.duringDeletion());
    deletion.deletePartLine(line, line.partNumber, line.quantity);
}

} // namespace bvst
