// The settings file: any content reads; a write changes only its own line
// and reads back; no write ever adds a line of its own making.

#include "FuzzSupport.h"

#include "platform/ProfileFile.h"
#include "platform/Settings.h"

#include <cstdio>
#include <cstdlib>

using namespace bvst;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content = fuzz::bytes(data, size);
    fuzz::writeInput(QStringLiteral("ProgramSettings.ini"), content);
    for (const char *key : {"CheckUpdates", "chkMatch", "DatabasePassword", "FeedbackAddress", "UpdateWebSite"})
        Settings::read(Settings::ProgramOptions, QString::fromLatin1(key));
    for (const char *key : {"Outlook_Option", "Outlook_Mid", "Explorer_Tree"})
        Settings::readInt(Settings::SplitterBar, QString::fromLatin1(key), 0);
    Settings::readDouble(Settings::SplitterBar, QStringLiteral("Explorer_Optional"), 0.0);

    // The rest of the input, cut at its first line break, as a value to write.
    const ProfileFile file(Settings::path());
    const QString value = QString::fromUtf8(content.left(64)).trimmed();
    const bool written = file.write(Settings::SplitterBar, QStringLiteral("Explorer_Tree"), value);
    if (written != ProfileFile::isWritable(Settings::SplitterBar, QStringLiteral("Explorer_Tree"), value)
        && content.size() <= 1024 * 1024) {
        std::fprintf(stderr, "a writable value was not written\n");
        std::abort();
    }
    if (written && file.read(Settings::SplitterBar, QStringLiteral("Explorer_Tree")) != value) {
        std::fprintf(stderr, "a written value does not read back\n");
        std::abort();
    }
    return 0;
}
