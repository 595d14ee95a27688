/*
 * Deletes the chosen units of a speaker-strobe line together with the same units on the partner
 * lines that hold its other half. The pairing records that name the clicked line drive everything:
 * run collects them, lets the user narrow them when they lead to more than one circuit, and hands
 * them to deleteUnits. The records are copies, so deleteUnits first compares them and the line
 * with what the project holds now. Only then do both halves, the bill of materials and the
 * project's records change, inside one runProjectDeletion call.
 */
#include "delete/SpeakerStrobeDeletion.h"

#include "model/BomLines.h"
#include "model/CatalogueLookup.h"
#include "model/ConfigurationTree.h"
#include "model/PairedDraws.h"
#include "model/PairingCollection.h"
#include "model/PairingGroupOptions.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/ProjectWork.h"
#include "model/SpeakerStrobeHalf.h"
#include "platform/Prompter.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// Holds the grid's drawing frozen for as long as it lives.
class FrozenGrid {
public:
    explicit FrozenGrid(const PartDeletion::RedrawHook &hook) : hook_(hook)
    {
        if (hook_)
            hook_(true);
    }
    ~FrozenGrid()
    {
        if (hook_)
            hook_(false);
    }
    // A copy would call the hook with false a second time for a single freeze.
    FrozenGrid(const FrozenGrid &) = delete;
    FrozenGrid &operator=(const FrozenGrid &) = delete;

private:
    // A reference, not a copy: the hook must outlive the guard, as the member redraw_ does in
    // deleteUnits.
    const PartDeletion::RedrawHook &hook_;
};

// Called only ahead of the cascade's first write, which is what makes the message's last sentence
// true.
[[noreturn]] void shownLineChanged()
{
    throw std::runtime_error("The speaker-strobe line is no longer in the configuration as it was shown. Nothing "
                             "was deleted.");
}

// A record names one line for each half; passing the opposite side gives the partner line instead.
int ownLineOf(const SpeakerStrobeRecord &record, bool strobeSide)
{
    return strobeSide ? record.strobeId : record.speakerId;
}

} // namespace

QString SpeakerStrobeDeletion::choicePrompt(const QString &partNumber, const QString &lineCircuit)
{
    // The choice is among the other half's circuits, so a line on the strobe side is asked about
    // Speakers.
    return partNumber
        + (isStrobeSideCircuit(lineCircuit)
               ? u" has Speakers connected to multiple circuits. Select the circuit(s) to Delete the device from."_s
               : u" has Strobes connected to multiple circuits. Select the circuit(s) to Delete the device from."_s);
}

QString SpeakerStrobeDeletion::noPairingMessage(const QString &partNumber, const QString &circuit)
{
    // The two-argument arg fills both places in one pass, so a percent sign and digit within a
    // part number stay as they are.
    return u"Cannot delete %1 from %2: no speaker-strobe pairing names this line, so its other half cannot be "
           "found. Nothing was deleted."_s.arg(partNumber, circuit);
}

PairingCollection SpeakerStrobeDeletion::recordsOf(const PartRowSnapshot &row, QStringList &otherCircuits) const
{
    const bool strobeSide = isStrobeSideCircuit(row.circuit.name);
    // Not read afterwards: the circuits are gathered below from just the records that pass the
    // line check.
    QStringList ignored;
    PairingCollection records;
    otherCircuits.clear();
    // A second line of the part on the same circuit has records of its own.
    for (const SpeakerStrobeRecord &record :
         getLinkedCircuits(project_.speakerStrobeEntries(), row.circuit.name, row.line.partNumber, ignored)) {
        if (ownLineOf(record, strobeSide) != row.line.partId)
            continue;
        records.add(record);
        const QString other = otherSideCircuit(record, row.circuit.name);
        // Records leading to circuits B, A and B give the list B, A, and its size of two is what
        // makes run ask.
        if (!otherCircuits.contains(other))
            otherCircuits << other;
    }
    return records;
}

PairingCollection SpeakerStrobeDeletion::narrowed(const PairingCollection &records, const QString &lineCircuit,
                                                  const QStringList &chosen)
{
    PairingCollection kept;
    for (const SpeakerStrobeRecord &record : records)
        if (chosen.contains(otherSideCircuit(record, lineCircuit)))
            kept.add(record);
    return kept;
}

bool SpeakerStrobeDeletion::run(const PartRowSnapshot &row, const ChooseCircuits &choose)
{
    QStringList others;
    PairingCollection records = recordsOf(row, others);
    if (records.empty()) {
        showMessage(noPairingMessage(row.line.partNumber, row.circuit.name), PromptIcon::Exclamation, title());
        return false;
    }
    if (others.size() > 1) {
        // A missing chooser counts as a closed one: nothing is deleted.
        const std::optional<QStringList> chosen =
            choose ? choose(others, choicePrompt(row.line.partNumber, row.circuit.name)) : std::nullopt;
        if (!chosen) {
            project_.requery();
            return false;
        }
        records = narrowed(records, row.circuit.name, *chosen);
        // An empty choice ends here, before any unit of work is opened.
        if (records.empty())
            return false;
    }
    return deleteUnits(row, records);
}

bool SpeakerStrobeDeletion::deleteUnits(const PartRowSnapshot &row, const PairingCollection &records)
{
    const PartLine &shown = row.line;
    const bool strobeSide = isStrobeSideCircuit(row.circuit.name);
    bool done = false;
    {
        // The freeze lasts to the end of this block, so it covers the whole unit of work and the
        // error box.
        FrozenGrid frozen(redraw_);
        QString failure;
        done = runProjectDeletion(
            project_,
            [&] {
                // Read from the database because the row is a snapshot from the click: a line
                // shown with 5 units that now has 4 is refused.
                const std::optional<PartLine> line = ConfigurationTree::loadPart(project_.database(), shown.partId);
                if (!line || line->partNumber != shown.partNumber || line->quantity != shown.quantity)
                    shownLineChanged();
                PairingCollection &entries = project_.speakerStrobeEntries();
                for (const SpeakerStrobeRecord &record : records)
                    if (!entries.contains(record.keyId) || !(entries.item(record.keyId) == record)
                        || ownLineOf(record, strobeSide) != shown.partId)
                        shownLineChanged();
                const CatalogueLookup *catalogue = project_.catalogue();
                if (!catalogue)
                    throw std::logic_error("The configuration has no catalogue to look draws up in");

                // The options the records carry, told from both halves' rows
                // while both still hold them (a record's options may be known
                // only from the lines).
                const std::vector<SpeakerStrobeRecord> told =
                    PairingGroupOptions(project_).told(records.records()).value_or(records.records());
                // The clicked line, then each partner line with the records it shares with it.
                SpeakerStrobeHalf half(project_);
                std::vector<SpeakerStrobeHalf::OptionUnits> strobeOptions =
                    half.removeUnits(shown.partId, strobeSide, told);
                // Options are counted from the strobe half alone: here when the clicked line is
                // that half, otherwise from the partners below. Keeping both would take them off
                // the bill of materials twice.
                if (!strobeSide)
                    strobeOptions.clear();
                // Grouped so that each partner line gives up its units in one call: records with
                // partners 7, 9 and 7 make two groups, 7 with two records and 9 with one.
                std::vector<std::pair<int, std::vector<SpeakerStrobeRecord>>> partners;
                for (const SpeakerStrobeRecord &record : told) {
                    const int partner = ownLineOf(record, !strobeSide);
                    auto it = std::find_if(partners.begin(), partners.end(),
                                           [partner](const auto &group) { return group.first == partner; });
                    if (it == partners.end())
                        it = partners.insert(partners.end(), {partner, {}});
                    it->second.push_back(record);
                }
                for (const auto &[partner, shared] : partners) {
                    // A record can name the same line for both halves; its units went with the
                    // first call.
                    if (partner == shown.partId)
                        continue;
                    const auto taken = half.removeUnits(partner, !strobeSide, shared);
                    if (!strobeSide)
                        strobeOptions.insert(strobeOptions.end(), taken.begin(), taken.end());
                }

                // The bill of materials counts a speaker-strobe and its options once
                // for both halves: the records' units, and the options their NAC
                // halves gave up.
                BomLines bom(project_);
                for (const SpeakerStrobeRecord &record : records)
                    bom.removeFromBom(record.partNumber, record.qty, speakerStrobeDraw(*catalogue, record, -1));
                // The draw passed covers all the units and is negated: 3 units give minus three
                // times the option's looked-up draw.
                for (const SpeakerStrobeHalf::OptionUnits &option : strobeOptions)
                    bom.removeFromBom(option.option, option.units,
                                      catalogue->currentDraw(option.option, QString(), QString(), false)
                                          .times(option.units)
                                          .negated());
                // The loop runs over the copies, so removing from the project's collection does
                // not disturb it.
                for (const SpeakerStrobeRecord &record : records)
                    entries.remove(record.keyId);
                project_.state().configurationChanged = true;
            },
            ReadAfterWrites::Tree, &failure);
        if (!done)
            showError(failure);
    }
    return done;
}

} // namespace bvst
