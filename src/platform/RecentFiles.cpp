#include "platform/RecentFiles.h"

#include "platform/Folders.h"
#include "platform/ProfileFile.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace bvst::RecentFiles {

namespace {
QString keyFor(int position) { return QStringLiteral("File%1").arg(position + 1); }

// Paths are compared in the form the file system gives them, so the same
// file reached through "a/../a/x.bvs" is not listed twice.
QString normalised(const QString &path) { return QDir::cleanPath(path); }
} // namespace

QStringList list()
{
    QStringList paths;
    for (int i = 0; i < Capacity; ++i) {
        const QString value = Settings::read(Section, keyFor(i));
        if (value != Settings::Missing)
            paths.append(value);
    }
    return paths;
}

void add(const QString &path)
{
    // A path with a line break (legal on Linux) cannot be kept in the settings
    // file without changing its meaning; such a file is simply not listed.
    if (path.trimmed().isEmpty() || !ProfileFile::isWritable(Section, keyFor(0), path))
        return;
    const QString entry = normalised(path);
    QStringList paths = list();
    paths.removeIf([&](const QString &p) { return normalised(p) == entry; });
    paths.prepend(entry);
    for (int i = 0; i < Capacity; ++i)
        Settings::write(Section, keyFor(i), paths.value(i));
}

QString startFolder()
{
    for (const QString &path : list()) {
        const QFileInfo file(path);
        if (!path.trimmed().isEmpty() && file.absoluteDir().exists())
            return file.absolutePath();
    }
    QString documents = Folders::specialFolder(5) /* documents */;
    QDir().mkpath(documents);
    return documents;
}

} // namespace bvst::RecentFiles
