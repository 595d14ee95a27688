#pragma once

#include "datasheet/DataSheetActions.h"

#include <QStringList>

class QWidget;

namespace bvst {

// Data-sheet viewing and printing wired to this desktop: files open in the
// desktop's PDF viewer, addresses in its browser, downloads in the download
// window.
namespace DataSheetDesktop {

DataSheetActions::Hooks hooks(QWidget *parent);

// cdRomDrives: the program's list of mounted optical volumes ("NONE" when none).
DataSheetActions actions(const QStringList &cdRomDrives, QWidget *parent);

} // namespace DataSheetDesktop
} // namespace bvst
