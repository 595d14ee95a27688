/*
 * Backs the picker that deletes whole power sources of one supply part number. load() lists the
 * candidates, tickRefusal() and countValid() judge the caller's ticks, and commit() repeats both
 * checks before deleting the ticked sources in one project deletion. The list from load() is kept
 * and sets both the maximum count and which ids commit() accepts, so load() must run first. The
 * refusals are weighed against the project's current tree, not against that list.
 */
#include "delete/PowerSupplyDeletion.h"

#include "model/ConfigurationDeletion.h"
#include "model/PickerCount.h"
#include "model/Project.h"
#include "model/ProjectWork.h"
#include "model/ownership/DeletionOrder.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "platform/Prompter.h"
#include "rules/RuleContext.h"

#include <algorithm>
#include <set>
#include <vector>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// The list is joined on directly, so each front text has to end with a space.
QString refusalText(const QString &front, const QString &list)
{
    return front + list + u" in order to delete this power supply."_s;
}

} // namespace

// The context is kept by reference and must outlive this object; the row and the picker input are
// owned copies.
PowerSupplyDeletion::PowerSupplyDeletion(const RuleContext &context, PartRowSnapshot row, PowerSupplyPickerInput input)
    : context_(context), row_(std::move(row)), input_(std::move(input))
{
}

QString PowerSupplyDeletion::emptyListTitle() { return u"No Power Supply to Delete"_s; }

QString PowerSupplyDeletion::emptyListMessage(const QString &partNumber)
{
    return u"No power supplies can be deleted. In order to delete any "_s + partNumber
        + u" power supplies you must remove connections to other power supplies that are on the "_s + partNumber
        + u" power supplies in the configuration."_s;
}

QString PowerSupplyDeletion::chainRefusal(const QString &list)
{
    return refusalText(u"Cannot Delete Power Supply! This power supply currently has other power supplies connected to "
                       "it. You will have to remove "_s,
                       list);
}

QString PowerSupplyDeletion::linkedRefusal(const QString &list)
{
    return refusalText(u"Cannot Delete Power Supply! This power supply currently has other circuits from intelligent "
                       "devices getting power from this power supply. You will have to remove "_s,
                       list);
}

QString PowerSupplyDeletion::secondCircuitRefusal(const QString &list)
{
    return refusalText(
        u"Cannot Delete Power Supply! This power supply currently has parts or accessories from "
        "another power source drawing power from this power supplies circuits. You will have to remove "_s,
        list);
}

QString PowerSupplyDeletion::notListedMessage()
{
    return u"A power supply selected is no longer in the configuration as it was listed. Nothing was deleted."_s;
}

QString PowerSupplyDeletion::countMessage(int factor, int maximum)
{
    // The factor is raised to at least 1 for the wording: maximum 4 with factor 2 gives "up to 4
    // power supplies, in multiples of 2", and factor 0 reads as multiples of 1.
    return u"Select up to %1 power supplies, in multiples of %2."_s.arg(maximum).arg(std::max(factor, 1));
}

// Starts from an empty list, so it can be called again for a fresh one. A source belongs to the
// picker when its name equals the input's power source name, the same text that tickRefusal
// compares with part numbers.
std::optional<QString> PowerSupplyDeletion::load()
{
    sources_.clear();
    for (const PowerSourceNode &source : context_.project().tree().powerSources())
        if (source.name == input_.powerSourceName)
            sources_.push_back({source.powerSourceId, source.name, source.max, source.used, source.progressBar});
    if (sources_.empty())
        return emptyListMessage(input_.powerSourceName);
    return std::nullopt;
}

// What must go first, as the deletion weighs it before it writes, in
// order: supplies of other part numbers fed from it, circuits of other
// power sources fed from it (or others it powers that lines that stay
// brought), lines drawing power from it. A line is named by its circuit too
// where its part number stands on several lines.
QString PowerSupplyDeletion::tickRefusal(int powerSourceId) const
{
    Project &project = context_.project();
    const Ownership ownership(project);
    // Describes the deletion as if this one power source were going, without writing anything. The
    // members are filled by position, so this list must follow the order in which
    // HangingRelation::Deletion declares them.
    HangingRelation::Deletion deletion{
        HangingRelation::Deletion::By::SupplyPicker, {}, {}, {}, {powerSourceId}, {}, {}, 0};
    // The supplies of its part keep their power sources: their units go back onto a line that stays.
    for (const PowerSourceNode &source : project.tree().powerSources())
        for (const CircuitNode &circuit : source.circuits)
            for (const PartLine &line : circuit.parts)
                if (line.partNumber == input_.powerSourceName)
                    deletion.keepingPowerSources.insert(line.partId);
    // Only the first kind of obstacle found is reported, so a source with several is refused again
    // for the next kind once the first has been cleared. Each tick is judged alone, without regard
    // to the other ticked sources.
    const TickInTheWay inTheWay = tickInTheWay(project, deletion);
    if (!inTheWay.standing.empty())
        return chainRefusal(ownership.linesInList(inTheWay.standing).join(u", "_s));
    if (!inTheWay.fed.isEmpty())
        return linkedRefusal(inTheWay.fed.join(u", "_s));
    if (!inTheWay.drawing.isEmpty())
        return secondCircuitRefusal(inTheWay.drawing.join(u", "_s));
    return {};
}

bool PowerSupplyDeletion::countValid(int ticked) const
{
    return PickerCount::isValid(ticked, input_.factor, maximum());
}

bool PowerSupplyDeletion::commit(const std::vector<int> &ticked)
{
    Project &project = context_.project();
    // Checked again against the configuration as it is now.
    const std::set<int> distinct(ticked.begin(), ticked.end());
    for (const int id : ticked) {
        const bool listed =
            std::any_of(sources_.begin(), sources_.end(), [id](const Source &s) { return s.powerSourceId == id; });
        // The obstacles are weighed only for a listed id. The first refusal ends commit() before
        // anything is written.
        const QString refusal = listed && distinct.size() == ticked.size() ? tickRefusal(id) : notListedMessage();
        if (!refusal.isEmpty()) {
            showMessage(refusal, PromptIcon::Exclamation, u"Cannot Delete"_s);
            return false;
        }
    }
    if (!countValid(static_cast<int>(ticked.size()))) {
        showMessage(countMessage(input_.factor, maximum()), PromptIcon::Exclamation, u"Cannot Delete"_s);
        return false;
    }
    // Reached only when the count rule accepts zero ticks. It counts as success, with a reread in
    // place of a unit of work.
    if (ticked.empty()) {
        project.requery();
        return true;
    }
    // Declared outside the deletion so that cancelled() can still be asked after it has ended. No
    // question is put beforehand, so there are no answers to apply first; they all come up as the
    // deletion reaches the lines.
    OwnershipQuestions questions(project, chooser_);
    QString failure;
    if (!runProjectDeletion(
            project,
            [&] {
                ConfigurationDeletion deletion(project);
                deletion.setBroughtQuestion(questions.duringDeletion());
                // The clicked line's id goes along with the ticked sources and their part number,
                // as the units these stood for are taken off the supply's lines.
                deletion.deletePowerSources(ticked, input_.powerSourceName, row_.line.partId);
            },
            ReadAfterWrites::TreeAndCircuitNames, &failure)) {
        // A closed question also makes the deletion fail, but the user knows why, so no error box
        // follows. The result is false either way.
        if (!questions.cancelled())
            showError(failure);
        return false;
    }
    return true;
}

} // namespace bvst
