/*
 * Fixed lists of toolbar keys and menu control names that the frame switches together, built anew
 * on each call so callers share no state.
 */
#include "app/ProjectCommands.h"

namespace bvst::ProjectCommands {

QStringList toolbarKeys()
{
    return {QStringLiteral("Save"), QStringLiteral("Print"), QStringLiteral("Current"), QStringLiteral("Battery")};
}

QStringList menuNames()
{
    return {QStringLiteral("mnuExport"), QStringLiteral("mnuPrint"),  QStringLiteral("mnuPrintPreview"),
            QStringLiteral("mnuSave"),   QStringLiteral("mnuSaveAs"), QStringLiteral("mnuView")};
}

} // namespace bvst::ProjectCommands
