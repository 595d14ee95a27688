// A server's directory listing: every line, in the machine (MLSD) form and
// the LIST forms (Unix "ls -l", MS-DOS), is read to an entry or to nothing;
// the first line also serves as a name pattern against the others.

#include "FuzzSupport.h"

#include "update/FtpListing.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <cstdio>

using namespace bvst;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QDateTime now(QDate(2015, 3, 2), QTime(14, 5), QTimeZone::utc());
    FtpFiles files;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        for (const auto &entry : {parseMachineListingLine(line), parseListLine(line, now)}) {
            if (!entry)
                continue;
            if (entry->name.isEmpty()) {
                std::fprintf(stderr, "a listing entry without a name: %s\n", qPrintable(line));
                std::abort();
            }
            const quint32 attributes = entry->directory ? FtpAttributeDirectory : FtpAttributeNormal;
            const FtpFile &file = files.add(entry->modified, static_cast<quint32>(entry->size >> 32),
                                            static_cast<quint32>(entry->size & 0xffffffffU), entry->name, attributes);
            file.fileSizeText();
            formatByteSize(entry->size);
            ftpPatternMatches(lines.front(), entry->name);
        }
    }
    for (int position = 1; position <= files.count(); ++position)
        files.item(position);
    return 0;
}
