#pragma once

#include "edit/EditOperation.h"

namespace bvst {

class RuleContext;

// The commit of an edit of a speaker-strobe: its strobe side on a NAC, its
// speaker side on a speaker circuit and the pairing records between them.
class SpeakerStrobeEdit {
public:
    explicit SpeakerStrobeEdit(const RuleContext &context) : context_(context) { }

    EditOutcome commit(const EditRequest &request, qint32 quantity) const;

private:
    const RuleContext &context_;
};

} // namespace bvst
