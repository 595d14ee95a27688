// The update manifests ("Version.xml" installed, "Update.xml" published):
// any pair is compared to a decision, and whatever list reaches the updater
// holds only plain names, none of them an option or a way out of its folder.

#include "FuzzSupport.h"

#include "update/UpdateManifest.h"

#include <QStringList>

#include <cstdio>

using namespace bvst;

namespace {

// The input is compared as the published manifest with a fixed installed
// one, and as the installed manifest with the fixed one published.
const QByteArray Installed = "<?xml version=\"1.0\"?>\n<Update ProgramVersion=\"1.5\" UpdateFromVersion=\"1\">"
                             "<Files><FileObject Version=\"1.5\">BVST</FileObject>"
                             "<FileObject Version=\"2\" Folder=\"Data\">Database.xml</FileObject></Files>"
                             "<New/></Update>";

void checkList(const UpdateComparison &result)
{
    if (result.decision == UpdateDecision::CheckFailed && result.reason.isEmpty()) {
        std::fprintf(stderr, "a failed comparison gives no reason\n");
        std::abort();
    }
    if (result.decision != UpdateDecision::FilesToInstall)
        return;
    // "Name(Folder):Folder,..." – every piece a plain name.
    for (const QString &entry : result.fileList.split(QLatin1Char(','))) {
        const qsizetype open = entry.indexOf(QLatin1Char('('));
        const qsizetype close = entry.indexOf(QStringLiteral("):"));
        if (open < 0 || close < open) {
            std::fprintf(stderr, "an updater list entry out of form: %s\n", qPrintable(entry));
            std::abort();
        }
        const QString name = entry.left(open);
        const QString folder = entry.mid(open + 1, close - open - 1);
        const QString target = entry.mid(close + 2);
        if (!isUpdateFileName(name, false) || !isUpdateFileName(folder, true) || !isPlainUpdateName(target, true)) {
            std::fprintf(stderr, "an unsafe name reaches the updater: %s\n", qPrintable(entry));
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString fixed = fuzz::writeInput(QStringLiteral("Version.xml"), Installed);
    const QString published = fuzz::writeInput(QStringLiteral("Update.xml"), fuzz::bytes(data, size));
    checkList(compareManifests(fixed, published));
    listedSha256(published, QStringLiteral("Update.exe"));
    checkList(compareManifests(published, fixed));
    return 0;
}
