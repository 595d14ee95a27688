#include "edit/SpeakerStrobeEdit.h"

namespace bvst {

EditOutcome SpeakerStrobeEdit::commit(const EditRequest &, qint32) const
{
    return EditOutcome::refused(QStringLiteral("This feature not implemented yet."), QStringLiteral("Message"));
}

} // namespace bvst
