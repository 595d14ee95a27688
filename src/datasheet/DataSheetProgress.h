#pragma once

#include <QByteArray>

namespace bvst {

// How far a data-sheet download has come, in whole percent.
namespace DataSheetProgress {

// The file length that a linearized PDF announces near its start (the value
// after "/L " in its first bytes), or 0 when none is found.
qint64 announcedPdfLength(const QByteArray &firstBytes);

} // namespace DataSheetProgress
} // namespace bvst
