/*
 * Keeps pairing records in one vector, in insertion order, and answers which circuits and units
 * they tie together. Key lookups go through positionOf, a linear search, and a failed key or
 * position check throws before anything is changed. The free functions at the end choose which
 * half of a record to compare from the prefix of the circuit name alone.
 */
#include "model/PairingCollection.h"

#include <QSet>

namespace bvst {

// The first entry with the part number decides. An option that is not listed gives 0 whatever
// optionsKnown says, so a caller that must tell "none" from "not known" has to look at the flag
// too.
qint32 SpeakerStrobeRecord::optionQuantity(const QString &option) const
{
    for (const PairingOption &carried : options)
        if (carried.partNumber == option)
            return carried.quantity;
    return 0;
}

const SpeakerStrobeRecord &PairingCollection::add(const SpeakerStrobeRecord &record)
{
    if (contains(record.keyId))
        throw PairingCollectionError("The key " + record.keyId.toStdString() + " is already in the collection");
    // The returned reference points into the vector, so a later add or remove can invalidate it.
    records_.push_back(record);
    return records_.back();
}

const SpeakerStrobeRecord &PairingCollection::item(const QString &key) const
{
    const int at = positionOf(key);
    if (at < 0)
        throw PairingCollectionError("No pairing record has the key " + key.toStdString());
    return records_[static_cast<size_t>(at)];
}

const SpeakerStrobeRecord &PairingCollection::item(int position) const
{
    if (position < 1 || position > count())
        throw PairingCollectionError("No pairing record at position " + std::to_string(position));
    // Positions count from 1 and the vector from 0: position 1 is records_[0].
    return records_[static_cast<size_t>(position - 1)];
}

void PairingCollection::remove(const QString &key)
{
    const int at = positionOf(key);
    if (at < 0)
        throw PairingCollectionError("No pairing record has the key " + key.toStdString());
    // Later records move down one place, so a position held from before may now mean another
    // record, while keys still fit.
    records_.erase(records_.begin() + at);
}

void PairingCollection::setOptions(const QString &key, std::vector<PairingOption> options, bool known)
{
    const int at = positionOf(key);
    if (at < 0)
        throw PairingCollectionError("No pairing record has the key " + key.toStdString());
    SpeakerStrobeRecord &record = records_[static_cast<size_t>(at)];
    record.options = std::move(options);
    record.optionsKnown = known;
}

void PairingCollection::setOptions(const QHash<QString, RecordOptions> &byKey)
{
    // Keys in the map that no record has are ignored, where the single-key form throws.
    for (SpeakerStrobeRecord &record : records_) {
        const auto found = byKey.constFind(record.keyId);
        if (found == byKey.constEnd())
            continue;
        record.options = found->options;
        record.optionsKnown = found->known;
    }
}

PairingCollection PairingCollection::of(std::vector<SpeakerStrobeRecord> records)
{
    // The set spares the search through earlier records that add makes for each new one, which
    // grows quadratically over a large file. The check runs before the records are moved, so a
    // duplicate throws with no collection built.
    QSet<QString> keys;
    keys.reserve(static_cast<qsizetype>(records.size()));
    for (const SpeakerStrobeRecord &record : records) {
        if (keys.contains(record.keyId))
            throw PairingCollectionError("The key " + record.keyId.toStdString() + " is already in the collection");
        keys.insert(record.keyId);
    }
    PairingCollection collection;
    collection.records_ = std::move(records);
    return collection;
}

void PairingCollection::remove(int position)
{
    if (position < 1 || position > count())
        throw PairingCollectionError("No pairing record at position " + std::to_string(position));
    records_.erase(records_.begin() + (position - 1));
}

void PairingCollection::renameCircuits(const QHash<int, std::pair<QString, QString>> &renamed,
                                       const std::function<int(int partId)> &lineCircuit)
{
    // Gives one half of a record its new circuit name. The circuit id of the line decides; the old
    // name is consulted only when the line gives no id. A name is set at most once per call, so a
    // swap of "NAC 1" and "NAC 2" does not turn a name back again.
    const auto follow = [&](QString &name, int partId) {
        if (const int circuitId = lineCircuit(partId); circuitId > 0) {
            if (const auto found = renamed.constFind(circuitId); found != renamed.cend())
                name = found->second;
            // A line found on a circuit that was not renamed keeps its name, even if a renamed
            // circuit had the same old name.
            return;
        }
        const QString *only = nullptr;
        for (const auto &[oldName, newName] : renamed)
            if (oldName == name) {
                if (only)
                    return; // two circuits had the name: whose it was cannot be told
                // Points into the map's own pair, so it stays valid after the loop ends.
                only = &newName;
            }
        if (only)
            name = *only;
    };
    for (SpeakerStrobeRecord &record : records_) {
        follow(record.nac, record.strobeId);
        follow(record.speaker, record.speakerId);
    }
}

qint64 PairingCollection::largestKey() const
{
    qint64 largest = -1;
    for (const SpeakerStrobeRecord &record : records_) {
        bool ok = false;
        const qint64 key = record.keyId.toLongLong(&ok);
        // Keys that are not whole numbers are passed over: "4", "x" and "12" give 12.
        if (ok && key > largest)
            largest = key;
    }
    return largest;
}

int PairingCollection::positionOf(const QString &key) const
{
    for (size_t i = 0; i < records_.size(); ++i) {
        if (records_[i].keyId == key)
            return static_cast<int>(i);
    }
    return -1;
}

bool isStrobeSideCircuit(const QString &circuitName) { return circuitName.startsWith(QLatin1String("NAC")); }

namespace {

const QString &ownSide(const SpeakerStrobeRecord &record, bool strobeSide)
{
    return strobeSide ? record.nac : record.speaker;
}

} // namespace

// The record is not checked against the name: for a name beginning with "NAC" the speaker circuit
// comes back, even if the record names another NAC.
QString otherSideCircuit(const SpeakerStrobeRecord &record, const QString &circuitName)
{
    return isStrobeSideCircuit(circuitName) ? record.speaker : record.nac;
}

PairingCollection getLinkedCircuits(const PairingCollection &records, const QString &circuitName,
                                    const QString &partNumber, QStringList &otherCircuits)
{
    otherCircuits.clear();
    const bool strobeSide = isStrobeSideCircuit(circuitName);
    PairingCollection linked;
    for (const SpeakerStrobeRecord &record : records) {
        if (record.partNumber != partNumber || ownSide(record, strobeSide) != circuitName)
            continue;
        const QString other = strobeSide ? record.speaker : record.nac;
        if (!otherCircuits.contains(other))
            otherCircuits << other;
        // add throws on a repeated key, but keys are unique in the source collection, so the
        // copies keep theirs without a clash.
        linked.add(record);
    }
    return linked;
}

// Counts across part numbers, unlike getLinkedCircuits, which keeps to one.
qint32 linkedQuantityOnCircuit(const PairingCollection &records, const QString &circuitName)
{
    const bool strobeSide = isStrobeSideCircuit(circuitName);
    qint32 sum = 0;
    for (const SpeakerStrobeRecord &record : records)
        if (ownSide(record, strobeSide) == circuitName)
            sum += record.qty;
    return sum;
}

} // namespace bvst
