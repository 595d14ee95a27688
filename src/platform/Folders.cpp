/*
 * Works out where the program's read-only data and the user's own data lie, and resolves loosely
 * written paths below such a folder. Environment variables come before the usual places, and
 * folders are looked up again on each call. The one piece of shared state is the program folder
 * override, which programFolder() consults first and resolveProgramPath() therefore follows too.
 * Path lookup goes down one name at a time, taking the spelling found on disk as long as the names
 * exist.
 */
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace bvst {

namespace {

// Held in a function so that it is made on first use, whatever the order in which other static
// objects are set up. Access is not locked, so set it before other threads ask for the folder.
QString &programFolderOverride()
{
    static QString path;
    return path;
}

QString xdgDataHome()
{
    const QString fromEnv = qEnvironmentVariable("XDG_DATA_HOME");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(fromEnv);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString documentsFolder()
{
    const QString fromEnv = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(fromEnv);
    const QString standard = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt gives an empty text when it cannot determine the folder; the home folder then stands in.
    return standard.isEmpty() ? QDir::homePath() : standard;
}

// Finds the entry of a folder whose name matches without regard to case,
// preferring an exact match.
QString matchEntry(const QDir &dir, const QString &name)
{
    if (dir.exists(name))
        return name;
    // Hidden entries are listed too, so a name such as ".Config" can be matched. When several
    // entries differ only in case, the first in listing order is taken.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace

QString Folders::programFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    const QString fromEnv = qEnvironmentVariable("BVST_PROGRAM_DIR");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(QDir(fromEnv).absolutePath());
    // applicationDirPath() needs a living application object, so this place is skipped when the
    // folder is asked for before one exists.
    if (QCoreApplication::instance()) {
        QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/bvst"));
        if (QFileInfo(installed).isDir())
            return installed;
    }
    if (QFileInfo(QStringLiteral(BVST_INSTALL_DATA_DIR)).isDir())
        return QStringLiteral(BVST_INSTALL_DATA_DIR);
    // The last resort is returned without a check that it exists, so a caller may get a folder
    // that is not there.
    return QStringLiteral(BVST_SOURCE_DATA_DIR);
}

void Folders::setProgramFolderOverride(const QString &path) { programFolderOverride() = path; }

QString Folders::userDataFolder() { return xdgDataHome() + QStringLiteral("/BVST"); }

bool Folders::ensureUserDataFolder()
{
    // mkpath(".") makes the folder itself along with missing parents, and succeeds when it is
    // already there, so repeated calls do no harm.
    QDir dir(userDataFolder());
    if (!dir.mkpath(QStringLiteral(".")) || !dir.mkpath(QStringLiteral("Documents")))
        return false;
    // Leaves the folder open to its owner alone; the execute right is what lets the owner enter
    // it.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

QString Folders::resolveProgramPath(const QString &relative) { return resolveIn(programFolder(), relative); }

QString Folders::resolveIn(const QString &base, const QString &relative)
{
    QString path = relative;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Dropping empty parts removes leading and doubled separators, so "\Data\Database.xml" is read
    // as below the base and not as an absolute path.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved = QDir::cleanPath(base);
    // True while everything resolved so far exists.
    bool onDisk = true;
    for (const QString &part : parts) {
        // Refused wherever it stands, so even "a/../b" gives an empty text although it would end
        // up inside the base.
        if (part == QStringLiteral(".."))
            return {};
        if (part == QStringLiteral("."))
            continue;
        QString name = part;
        if (onDisk) {
            const QString match = matchEntry(QDir(resolved), part);
            // Below a missing name nothing can be matched, so from here on the remaining names are
            // added as written and the disk is not asked again.
            if (match.isEmpty())
                onDisk = false;
            else
                name = match;
        }
        resolved += QLatin1Char('/') + name;
    }
    return resolved;
}

QString Folders::specialFolder(int folderNumber)
{
    switch (folderNumber) {
    case 28:
        return xdgDataHome();
    case 5:
        return documentsFolder();
    default:
        throw SpecialFolderError();
    }
}

} // namespace bvst
