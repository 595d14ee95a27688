// The image list: any document gives its entries or a reason, within the limit.

#include "FuzzSupport.h"

#include "catalogue/ImageListFile.h"
#include "platform/InputLimits.h"

#include <cstdlib>

using namespace bvst;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeInput(QStringLiteral("graphics.xml"), fuzz::bytes(data, size));
    QList<ImageListEntry> entries;
    QString error;
    if (ImageListFile::read(path, entries, &error) && entries.size() > InputLimits::MaxImageListEntries)
        std::abort();
    return 0;
}
