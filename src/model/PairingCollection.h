#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace bvst {

// Which strobe line (on a NAC circuit) and which speaker line (on a speaker
// circuit) form one group of speaker-strobe units, with their candela rating
// and watt tap. A record is never changed in place, except that renumbering
// renames the circuits it names.
struct SpeakerStrobeRecord {
    QString keyId; // decimal text of the running key counter
    qint32 qty = 0;
    QString partNumber;
    QString nac;          // name of the strobe's NAC circuit
    QString candela;      // "15/75 Candela"
    QString speaker;      // name of the speaker circuit
    QString wattTap;      // "1/4 Watt Tap"
    qint32 strobeId = 0;  // PartID of the strobe line
    qint32 speakerId = 0; // PartID of the speaker line

    bool operator==(const SpeakerStrobeRecord &) const = default;
};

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

// A speaker-strobe line sits on a strobe-side circuit (a name beginning with
// "NAC", letter case counting) or on a speaker-side circuit (any other name).
// Its pairing records are those of its part number that name its circuit on
// its own side.
bool isStrobeSideCircuit(const QString &circuitName);

// The pairing records of the line of `partNumber` on `circuitName`: copies
// under their own keys, in collection order. `otherCircuits` gets the
// distinct circuits on the other side of those records, in order of first
// appearance (nothing when no record matches).
PairingCollection getLinkedCircuits(const PairingCollection &records, const QString &circuitName,
                                    const QString &partNumber, QStringList &otherCircuits);

// The units the records stand for on the circuit: the sum of Qty of those
// whose NAC (strobe side) or Speaker (speaker side) names it.
qint32 linkedQuantityOnCircuit(const PairingCollection &records, const QString &circuitName);

// The circuit on the other side of one record, seen from `circuitName`'s side.
QString otherSideCircuit(const SpeakerStrobeRecord &record, const QString &circuitName);

} // namespace bvst
