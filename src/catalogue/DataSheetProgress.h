#pragma once

#include <QByteArray>

namespace bvst {

// How far a data-sheet download has come, in whole percent.
namespace DataSheetProgress {

// The file length that a linearized PDF announces near its start (the value
// after "/L " in its first bytes), or 0 when none is found.
qint64 announcedPdfLength(const QByteArray &firstBytes);

// received ÷ expected as a percentage; 100 when the length is unknown (0 or
// less) or already exceeded.
int percent(qint64 received, qint64 expected);

} // namespace DataSheetProgress
} // namespace bvst
