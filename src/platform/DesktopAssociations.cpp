/*
 * Finds out whether the desktop has a program for a file or an address by reading its association
 * files and desktop entries. The environment gives the folders to search. The wanted type is
 * widened to its aliases and broader types, and both sources are then searched for that whole set
 * of names. Entry ids found this way count when a matching file exists in an applications folder.
 * Results are not kept between calls, so a change on disk or in the environment shows up in the
 * next call.
 */
#include "platform/DesktopAssociations.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

namespace bvst::DesktopAssociations {

namespace {

// Splits a colon-separated folder list, keeping its order. A variable that is set but empty counts
// as unset and takes the fallback; empty parts, as in "/a::/b", are dropped.
QStringList folders(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    QStringList list;
    for (const QString &folder : (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        list << folder;
    return list;
}

// Unlike folders(), the value is taken whole as one folder, so a colon in it does not split it.
QString homeFolder(const char *variable, const QString &belowHome)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QDir::home().filePath(belowHome) : value;
}

// The user's own folder comes first, then the system folders. applicationFolders() and the
// searches built on it keep this order.
QStringList dataFolders()
{
    return QStringList{homeFolder("XDG_DATA_HOME", QStringLiteral(".local/share"))}
    + folders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
}

QStringList applicationFolders()
{
    QStringList list;
    for (const QString &folder : dataFolders())
        list << QDir(folder).filePath(QStringLiteral("applications"));
    return list;
}

// The order decides which programs programsFor() lists first: the config folders, user before
// system, then the applications folders.
QStringList associationFiles()
{
    QStringList files;
    for (const QString &folder : QStringList{homeFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))}
             + folders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        files << QDir(folder).filePath(QStringLiteral("mimeapps.list"));
    for (const QString &folder : applicationFolders())
        files << QDir(folder).filePath(QStringLiteral("mimeapps.list"))
              << QDir(folder).filePath(QStringLiteral("defaults.list"));
    return files;
}

QStringList entries(const QString &value) { return value.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

// A desktop entry's id names its file below an applications folder; a dash
// may stand for a subfolder ("kde-okular.desktop" in "kde/okular.desktop").
bool entryExists(const QString &id)
{
    for (const QString &folder : applicationFolders()) {
        const QDir dir(folder);
        // The id is first tried as a plain file name, so a file whose own name holds a dash is
        // found without reading the dash as a folder.
        if (QFileInfo(dir.filePath(id)).isFile())
            return true;
        // An id that begins with a dash has no folder name in front of it, hence the test for a
        // position above 0.
        const qsizetype dash = id.indexOf(QLatin1Char('-'));
        if (dash > 0 && QFileInfo(dir.filePath(id.left(dash) + QLatin1Char('/') + id.mid(dash + 1))).isFile())
            return true;
    }
    return false;
}

// The entries the association files name for any of the types.
QStringList namedInAssociationFiles(const QSet<QString> &types)
{
    QStringList found;
    for (const QString &path : associationFiles()) {
        QFile file(path);
        // The list holds candidate paths, and many systems lack some of them, so a file that does
        // not open is passed over.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&file);
        // Starts false for each file, so lines before the first group header are ignored and no
        // group carries over from the previous file.
        bool associating = false;
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            // A header of any other group, such as "[Removed Associations]", switches collecting
            // off again. Without that, programs the user has removed would be counted as
            // registered.
            if (line.startsWith(QLatin1Char('['))) {
                associating =
                    line == QLatin1String("[Default Applications]") || line == QLatin1String("[Added Associations]");
                continue;
            }
            // A line needs a non-empty key before the "=". "text/csv=a.desktop;b.desktop;" has the
            // key "text/csv" and gives two ids, the empty end after the last semicolon being
            // dropped.
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (associating && equals > 0 && types.contains(line.left(equals).trimmed()))
                found << entries(line.mid(equals + 1));
        }
    }
    return found;
}

// The desktop entries whose "MimeType" list names any of the types.
QStringList declaringEntries(const QSet<QString> &types)
{
    QStringList found;
    for (const QString &folder : applicationFolders()) {
        // Subfolders are searched too, since an entry may lie in one and carry the folder in its
        // id.
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            QTextStream in(&file);
            while (!in.atEnd()) {
                const QString line = in.readLine().trimmed();
                if (!line.startsWith(QLatin1String("MimeType=")))
                    continue;
                // The 9 is the length of "MimeType=", so the rest of the line is the list of
                // types.
                for (const QString &type : entries(line.mid(9)))
                    if (types.contains(type)) {
                        // Builds the id from the path below the applications folder, so
                        // "kde/okular.desktop" becomes "kde-okular.desktop". This is the form the
                        // association files use, which lets programsFor() drop duplicates from
                        // both sources by comparing texts.
                        found << QDir(folder)
                                     .relativeFilePath(file.fileName())
                                     .replace(QLatin1Char('/'), QLatin1Char('-'));
                        // One matching type is enough; going on would add the same entry once more
                        // for each further match.
                        break;
                    }
                // Reading stops at the first "MimeType" line, which spares the rest of the file.
                break;
            }
        }
    }
    return found;
}

// The browsers the desktop's opener tries by name when nothing is registered.
const char *const FallbackBrowsers[] = {
    "x-www-browser",    "firefox",       "iceweasel",   "seamonkey", "mozilla", "epiphany", "konqueror", "chromium",
    "chromium-browser", "google-chrome", "www-browser", "links2",    "elinks",  "links",    "lynx",      "w3m"};

// Any non-blank $BROWSER counts, without a check that the program it names exists. The names in
// the table must be found on PATH.
bool hasFallbackBrowser()
{
    if (!qEnvironmentVariable("BROWSER").trimmed().isEmpty())
        return true;
    for (const char *browser : FallbackBrowsers)
        if (!QStandardPaths::findExecutable(QString::fromLatin1(browser)).isEmpty())
            return true;
    return false;
}

// Gives the name programsFor() looks up. An address is judged by its scheme alone, put in lower
// case because the types are compared exactly: "https" gives "x-scheme-handler/https".
QString contentTypeOf(const QUrl &url)
{
    if (url.isLocalFile())
        return QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
    return QStringLiteral("x-scheme-handler/") + url.scheme().toLower();
}

} // namespace

QStringList programsFor(const QString &mimeType)
{
    // A desktop's own opener also takes a program of a broader type (a text
    // editor for a CSV file): failing fast where it would have opened the
    // file is worse than the wait this saves.
    QSet<QString> types;
    const QMimeDatabase database;
    // A work list of names still to widen. For a CSV file it starts with "text/csv" and later
    // takes up the parent "text/plain", whose own aliases and parents are followed in turn.
    QStringList pending{mimeType};
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        // Types can share a parent, so a name already handled is skipped; this also ends the loop
        // if parents ever form a circle.
        if (types.contains(name))
            continue;
        types.insert(name);
        const QMimeType known = database.mimeTypeForName(name);
        // A name the MIME database does not know stays in the set by itself, so it can still match
        // an association file literally.
        if (!known.isValid())
            continue;
        // The asked name may be an alias, so the type's main name is added beside it.
        types.insert(known.name());
        for (const QString &alias : known.aliases())
            types.insert(alias);
        pending << known.parentMimeTypes();
    }
    QStringList programs;
    // Programs named in association files come before those that merely declare the type. The
    // existence check drops ids left behind by programs since removed.
    for (const QString &id : namedInAssociationFiles(types) + declaringEntries(types))
        if (!programs.contains(id) && entryExists(id))
            programs << id;
    return programs;
}

// The browsers are searched for only when no registered program was found, which saves the walk
// along PATH.
bool hasProgramFor(const QUrl &url) { return !programsFor(contentTypeOf(url)).isEmpty() || hasFallbackBrowser(); }

} // namespace bvst::DesktopAssociations
