#pragma once

#include "model/CurrentDrawValues.h"

#include <QString>

namespace bvst {

class CatalogueLookup;
struct SpeakerStrobeRecord;

// The draw of the speaker-strobe units one pairing record stands for: the
// per-unit catalogue draws of its candela rating with the watts of its tap,
// times its quantity, times the factor (-1 to take the draw off).
CurrentDrawValues speakerStrobeDraw(const CatalogueLookup &catalogue, const SpeakerStrobeRecord &record, int factor);

// The catalogue's candela key of a rating caption: "15 Candela" -> "15",
// "15/75 Candela" -> "1575"; a caption without a blank is its own key.
QString candelaKey(const QString &candelaCaption);

} // namespace bvst
