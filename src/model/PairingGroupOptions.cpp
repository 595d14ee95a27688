/*
 * Works out the options of pairing records that do not know their own, by subtraction on one of
 * their lines. told takes a line's option rows from the database, subtracts what the records with
 * known options carry, and hands the remainder to share, which divides it among the unknown ones.
 * It works on a copy of the group, so neither the project's records nor the database change;
 * storing the result is up to the caller.
 */
#include "model/PairingGroupOptions.h"

#include "model/Project.h"
#include "platform/Database.h"

#include <algorithm>
#include <limits>
#include <set>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// True for an empty group as well, so told returns such a group as it is.
bool allKnown(const std::vector<SpeakerStrobeRecord> &records)
{
    return std::all_of(records.begin(), records.end(),
                       [](const SpeakerStrobeRecord &record) { return record.optionsKnown; });
}

} // namespace

std::vector<std::vector<PairingOption>> PairingGroupOptions::share(const std::map<QString, qint32> &options,
                                                                   const std::vector<qint32> &units)
{
    std::vector<std::vector<PairingOption>> shares(units.size());
    if (units.empty())
        return shares;
    for (const auto &[option, quantity] : options) {
        qint64 left = quantity;
        for (size_t i = 0; i < units.size() && left > 0; ++i) {
            // Each record takes up to its units, and the last takes what is left: 5 of an option
            // over records of 2 and 2 units gives 2 and 3, while 1 of it goes to the first record
            // alone.
            const qint64 carried = i + 1 == units.size() ? left : std::min<qint64>(left, units[i]);
            if (carried > 0)
                shares[i].push_back({option, static_cast<qint32>(carried)});
            left -= carried;
        }
    }
    return shares;
}

std::optional<std::vector<SpeakerStrobeRecord>> PairingGroupOptions::told(
    const std::vector<SpeakerStrobeRecord> &group) const
{
    if (allKnown(group))
        return group;
    std::set<QString> keys;
    // Both halves of a record carry the same options, so either line may serve. They are tried in
    // ascending id order, and the first whose numbers work out gives the answer.
    std::set<int> lines;
    for (const SpeakerStrobeRecord &record : group) {
        keys.insert(record.keyId);
        lines.insert(record.strobeId);
        lines.insert(record.speakerId);
    }
    const PairingCollection &entries = project_.speakerStrobeEntries();
    for (const int line : lines) {
        // Every other record on the line must know its options.
        std::map<QString, qint64> rest;
        bool others = true;
        for (const SpeakerStrobeRecord &record : entries) {
            // Group records are left out here by key; the known ones among them are subtracted
            // further down, after the rows are read.
            if (keys.count(record.keyId) || (record.strobeId != line && record.speakerId != line))
                continue;
            if (!record.optionsKnown) {
                others = false;
                break;
            }
            for (const PairingOption &option : record.options)
                rest[option.partNumber] -= option.quantity;
        }
        if (!others)
            continue;
        // The subtractions above may have left negative counts, which the rows now offset: 10 in
        // the row less 6 on other records leaves 4. Names beginning with "@" are rating rows, not
        // options.
        project_.database().forEachRow(
            u"SELECT Accessory, Quantity FROM Accessory WHERE PartID = ? AND Accessory NOT LIKE '@%' ORDER BY rowid"_s,
            {line}, [&rest](const RowReader &row) { rest[row.text(0)] += row.integer(1); });
        // The group's own known records carry theirs; the others share the rest.
        std::vector<qint32> units;
        for (const SpeakerStrobeRecord &record : group) {
            if (record.optionsKnown) {
                for (const PairingOption &option : record.options)
                    rest[option.partNumber] -= option.quantity;
            } else {
                units.push_back(record.qty);
            }
        }
        std::map<QString, qint32> open;
        bool fits = true;
        for (const auto &[option, quantity] : rest) {
            // A count below zero means that the records claim more than the line's rows hold, so
            // this line cannot tell and the next is tried. A count of exactly zero fits but leaves
            // nothing to share.
            fits = fits && quantity >= 0 && quantity <= std::numeric_limits<qint32>::max();
            if (quantity > 0)
                open[option] = static_cast<qint32>(quantity);
        }
        if (!fits)
            continue;
        const std::vector<std::vector<PairingOption>> shares = share(open, units);
        std::vector<SpeakerStrobeRecord> result = group;
        // Counts the unknown records only, in the same order in which units was filled, so that
        // each gets the share worked out for its own quantity.
        size_t next = 0;
        for (SpeakerStrobeRecord &record : result) {
            if (record.optionsKnown)
                continue;
            record.options = shares[next++];
            record.optionsKnown = true;
        }
        return result;
    }
    return std::nullopt;
}

} // namespace bvst
