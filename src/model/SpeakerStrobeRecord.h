#pragma once

#include <QString>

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

} // namespace bvst
