#pragma once

#include "model/CurrentDrawValues.h"
#include "model/RatingLabels.h"

#include <QString>

namespace bvst {

class CatalogueLookup;
struct SpeakerStrobeRecord;

// The draw of the speaker-strobe units one pairing record stands for: the
// per-unit catalogue draws of its candela rating with the watts of its tap,
// times its quantity, times the factor (-1 to take the draw off).
CurrentDrawValues speakerStrobeDraw(const CatalogueLookup &catalogue, const SpeakerStrobeRecord &record, int factor);

} // namespace bvst
