#include "datasheet/DataSheetProgress.h"

#include "platform/Utilities.h"

#include <QString>

namespace bvst::DataSheetProgress {

namespace {

// The text after "/L " up to the next blank (or the end), found within nine
// tries of walking the "/L" marks; "/Linearized" and "/Length" are passed by.
QByteArray lengthEntry(const QByteArray &data)
{
    const QByteArray lower = data.toLower();
    qsizetype start = 0;
    for (int attempt = 0; attempt < 9; ++attempt) {
        const qsizetype mark = lower.indexOf("/l", start);
        if (mark < 0) {
            start = 0;
            continue;
        }
        const qsizetype afterMark = mark + 2;
        if (afterMark < data.size() && data.at(afterMark) == ' ') {
            const qsizetype valueStart = afterMark + 1;
            const qsizetype blank = data.indexOf(' ', valueStart);
            return data.mid(valueStart, blank < 0 ? -1 : blank - valueStart);
        }
        start = afterMark;
    }
    return {};
}

} // namespace

qint64 announcedPdfLength(const QByteArray &firstBytes)
{
    QByteArray value = lengthEntry(firstBytes);
    const qsizetype slash = value.indexOf('/');
    if (slash >= 0)
        value.truncate(slash);
    if (!Utilities::isAllDigits(QString::fromLatin1(value)))
        return 0;
    bool ok = false;
    const qint64 length = value.trimmed().toLongLong(&ok);
    return ok ? length : 0;
}

} // namespace bvst::DataSheetProgress
