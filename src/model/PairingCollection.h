#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bvst {

// One option the units of a pairing record carry: its part number and how
// many of the record's units have it.
struct PairingOption {
    QString partNumber;
    qint32 quantity = 0;
    bool operator==(const PairingOption &) const = default;
};

// Which strobe line (on a NAC circuit) and which speaker line (on a speaker
// circuit) form one group of speaker-strobe units, with their candela rating
// and watt tap, and the options those units carry (on both halves). A record
// is never changed in place, except that renumbering renames the circuits it
// names (those of its two lines).
struct SpeakerStrobeRecord {
    SpeakerStrobeRecord() = default;
    // The nine values a record is saved with; its options start empty.
    SpeakerStrobeRecord(QString key, qint32 units, QString part, QString nacCircuit, QString candelaRating,
                        QString speakerCircuit, QString tap, qint32 strobeLine, qint32 speakerLine)
        : keyId(std::move(key)), qty(units), partNumber(std::move(part)), nac(std::move(nacCircuit)),
          candela(std::move(candelaRating)), speaker(std::move(speakerCircuit)), wattTap(std::move(tap)),
          strobeId(strobeLine), speakerId(speakerLine)
    {
    }

    QString keyId; // decimal text of the running key counter
    qint32 qty = 0;
    QString partNumber;
    QString nac;          // name of the strobe's NAC circuit
    QString candela;      // "15/75 Candela"
    QString speaker;      // name of the speaker circuit
    QString wattTap;      // "1/4 Watt Tap"
    qint32 strobeId = 0;  // PartID of the strobe line
    qint32 speakerId = 0; // PartID of the speaker line
    // The save file does not keep the options: a record opened from one has
    // what its two lines tell, or none and `optionsKnown` false when they
    // cannot tell how the lines' options divide among their records.
    std::vector<PairingOption> options;
    bool optionsKnown = true;

    // How many of the record's units carry the option.
    qint32 optionQuantity(const QString &option) const;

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
    // The options of the record with the key (a missing key throws).
    void setOptions(const QString &key, std::vector<PairingOption> options, bool known);
    // The options of many records at once, by key, in one walk over the
    // records: a record whose key is not among them keeps its own.
    struct RecordOptions {
        std::vector<PairingOption> options;
        bool known = true;
    };
    void setOptions(const QHash<QString, RecordOptions> &byKey);
    // A collection read whole, in order (a file's), its keys checked with one
    // look each; two records under one key throw.
    static PairingCollection of(std::vector<SpeakerStrobeRecord> records);
    void clear() { records_.clear(); }

    // The records in collection order. Iterate a copy (records()) to remove
    // while walking: removing the current record does not disturb the walk.
    const std::vector<SpeakerStrobeRecord> &records() const { return records_; }
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

    // Renamed circuits (by id: old and new name): a record whose strobe line
    // (speaker line) stands on one takes its new name. `lineCircuit` gives
    // the circuit a line stands on (0 for none); a record whose line is
    // missing follows the name it holds, when one circuit alone had it.
    void renameCircuits(const QHash<int, std::pair<QString, QString>> &renamed,
                        const std::function<int(int partId)> &lineCircuit);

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
