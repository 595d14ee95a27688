#pragma once

#include "model/SpeakerStrobeRecord.h"

#include <QHash>

#include <stdexcept>
#include <vector>

namespace bvst {

class PairingCollectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The speaker-strobe pairing records of a configuration (or the copies of one
// line's records while it is edited or deleted): insertion-ordered, each
// under a unique text key, reachable by key and by position (from 1).
class PairingCollection {
public:
    // Appends under the record's keyId; a key already present throws.
    const SpeakerStrobeRecord &add(const SpeakerStrobeRecord &record);
    // By key; a missing key throws.
    const SpeakerStrobeRecord &item(const QString &key) const;
    // By position counted from 1; outside 1..count throws.
    const SpeakerStrobeRecord &item(int position) const;
    bool contains(const QString &key) const { return positionOf(key) >= 0; }
    int count() const { return static_cast<int>(records_.size()); }
    bool empty() const { return records_.empty(); }
    void remove(const QString &key);
    void remove(int position);
    void clear() { records_.clear(); }

    // The records in collection order. Iterate a copy (records()) to remove
    // while walking: removing the current record does not disturb the walk.
    const std::vector<SpeakerStrobeRecord> &records() const { return records_; }
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

    // Replaces the NAC and speaker circuit names a record holds by their new
    // names (old name -> new name, each record renamed at most once).
    void renameCircuits(const QHash<QString, QString> &newNames);

    // The largest numeric key, or -1 when there is none.
    qint64 largestKey() const;

    bool operator==(const PairingCollection &) const = default;

private:
    int positionOf(const QString &key) const;
    std::vector<SpeakerStrobeRecord> records_;
};

} // namespace bvst
