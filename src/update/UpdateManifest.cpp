/*
 * Works out from two XML manifests which files the updater has to fetch, and looks up the hash a
 * manifest lists for a file. compareManifests() loads both, lets the program version decide
 * whether an update in place is possible, and then builds one comma-separated text from the new
 * files and those with a higher version. Each entry of that text has passed the checks in
 * appendEntry(). The first error ends the comparison with CheckFailed and a reason, so a
 * half-built list is not handed out. listedSha256() works on a single manifest.
 */
#include "update/UpdateManifest.h"

#include "platform/Xml.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace bvst {

namespace {

UpdateComparison failed(const QString &reason)
{
    UpdateComparison result;
    result.decision = UpdateDecision::CheckFailed;
    result.reason = reason;
    return result;
}

bool loadManifest(pugi::xml_document &doc, const QString &path, QString &error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        error = QStringLiteral("The update information file %1 was not found.").arg(info.fileName());
        return false;
    }
    // Measured before parsing, so a file over the limit is not parsed at all; one of exactly the
    // limit is accepted.
    if (info.size() > InputLimits::MaxManifestBytes) {
        error = InputLimits::tooLarge(QStringLiteral("The update information file %1").arg(info.fileName()),
                                      InputLimits::MaxManifestBytes);
        return false;
    }
    if (!xml::load(doc, path, &error))
        return false;
    // compareManifests() relies on this test: it takes child("Update") later without checking it
    // for null.
    if (!doc.child("Update")) {
        error = QStringLiteral("The update information file %1 has no Update element.").arg(info.fileName());
        return false;
    }
    return true;
}

// A version number in the C locale: digits with at most one ".".
std::optional<double> versionNumber(const QString &text)
{
    // Takes "2", "2." and " 2.10 ", and refuses an empty text, ".5", "-1", "1e5" and "1.2.3".
    static const QRegularExpression form(QStringLiteral(R"(^\s*\d+(\.\d*)?\s*$)"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The text is read as one decimal number, not part by part: "2.10" equals "2.1" and is lower
    // than "2.9".
    const double value = text.trimmed().toDouble(&ok); // QString::toDouble always reads the C locale
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // The numbers are compared at single precision, as the manifests were always read.
    return static_cast<double>(static_cast<float>(value));
}

std::optional<double> versionAttribute(const pugi::xml_node &node, const char *name, const char *what, QString &error)
{
    const QString text = xml::attr(node, name);
    std::optional<double> value = versionNumber(text);
    if (!value)
        error = QStringLiteral("The %1 \"%2\" is not a version number.").arg(QString::fromLatin1(what), text.left(40));
    return value;
}

// The file an entry puts in place as file systems see it: letter case
// ignored and trailing dots and blanks dropped, as some file systems do, so
// two spellings of one file are one file wherever the updater writes.
QString fileKey(const QString &folder, const QString &name)
{
    // Folder "Data." and name "Tool.EXE " give "data/tool.exe", the same key as "data" and
    // "tool.exe".
    const auto bare = [](QString text) {
        while (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text.toCaseFolded();
    };
    return bare(folder) + QLatin1Char('/') + bare(name);
}

// Appends "name(folder):appData," after checking each piece is plain and
// that no earlier entry puts the same file in place.
bool appendEntry(QString &list, QSet<QString> &files, const QString &name, const QString &folder,
                 const QString &appData, QString &error)
{
    // Brackets, colon and comma are not among the plain characters, so no piece can be mistaken
    // for a separator of the list. Folder and appData may be empty: "Tool.exe" alone gives
    // "Tool.exe():,".
    if (!isUpdateFileName(name, false) || !isUpdateFileName(folder, true) || !isPlainUpdateName(appData, true)) {
        error = QStringLiteral("The update information names a file or folder that is not a plain name: \"%1\".")
                    .arg((name + QLatin1Char('(') + folder + QStringLiteral("):") + appData).left(80));
        return false;
    }
    const QString key = fileKey(folder, name);
    if (files.contains(key)) {
        error = QStringLiteral("The update information lists \"%1\" twice.")
                    .arg((folder.isEmpty() ? name : folder + QLatin1Char('/') + name).left(80));
        return false;
    }
    files.insert(key);
    list += name + QLatin1Char('(') + folder + QStringLiteral("):") + appData + QLatin1Char(',');
    return true;
}

} // namespace

bool isPlainUpdateName(const QString &text, bool emptyAllowed)
{
    if (text.isEmpty())
        return emptyAllowed;
    static const QRegularExpression plain(QStringLiteral(R"(^[A-Za-z0-9 ._-]+$)"));
    return text.size() <= 255 && plain.match(text).hasMatch() && !text.contains(QStringLiteral(".."));
}

bool isUpdateFileName(const QString &text, bool emptyAllowed)
{
    if (text.isEmpty())
        return emptyAllowed;
    // The name starts the updater's one argument: an option there ("-rf",
    // "--config") would be read as one; "." would be the folder itself.
    return isPlainUpdateName(text, emptyAllowed) && !text.startsWith(QLatin1Char('-')) && text != QStringLiteral(".")
        && text.trimmed() != QString();
}

UpdateComparison compareManifests(const QString &installedPath, const QString &publishedPath)
{
    pugi::xml_document installed;
    pugi::xml_document published;
    QString error;
    if (!loadManifest(installed, installedPath, error) || !loadManifest(published, publishedPath, error))
        return failed(error);

    const pugi::xml_node installedRoot = installed.child("Update");
    const pugi::xml_node publishedRoot = published.child("Update");
    const std::optional<double> installedVersion =
        versionAttribute(installedRoot, "ProgramVersion", "installed program version", error);
    if (!installedVersion)
        return failed(error);
    // This only has to be a version number; its value plays no part in the decision, which rests
    // on UpdateFromVersion and on the entries themselves.
    if (!versionAttribute(publishedRoot, "ProgramVersion", "published program version", error))
        return failed(error);
    const std::optional<double> updateFrom =
        versionAttribute(publishedRoot, "UpdateFromVersion", "lowest version that can be updated", error);
    if (!updateFrom)
        return failed(error);
    // Installed 2.0 against UpdateFromVersion 2.5 means a full download, and no file entry is
    // looked at; installed 2.5 goes on.
    if (*installedVersion < *updateFrom) {
        UpdateComparison result;
        result.decision = UpdateDecision::FullDownload;
        return result;
    }

    // Versions stay text here and are parsed only when a published entry has the same name, so a
    // malformed one fails the check only then. Names match exactly, letter case included.
    QHash<QString, QString> installedFiles; // file name → version text
    for (const pugi::xpath_node &item : xml::select(installed, "//Update/Files/FileObject")) {
        const QString name = xml::text(item.node().text().get());
        // A second entry would overwrite the first, and the version compared would then depend on
        // their order.
        if (installedFiles.contains(name))
            return failed(QStringLiteral("The installed update information lists \"%1\" twice.").arg(name.left(80)));
        installedFiles.insert(name, xml::attr(item.node(), "Version"));
    }

    QString list;
    // Shared by both loops below, so a file under New and again among the listed Files counts as
    // listed twice.
    QSet<QString> listedFiles;
    // Entries under New have no version test: they go into the list as they come, ahead of the
    // files to replace.
    for (const pugi::xpath_node &item : xml::select(published, "//Update/New/FileName")) {
        const pugi::xml_node node = item.node();
        if (!appendEntry(list, listedFiles, xml::text(node.text().get()), xml::attr(node, "NewFolder"),
                         xml::attr(node, "NewAppData"), error))
            return failed(error);
    }
    for (const pugi::xpath_node &item : xml::select(published, "//Update/Files/FileObject")) {
        const pugi::xml_node node = item.node();
        const QString name = xml::text(node.text().get());
        const std::optional<double> publishedVersion =
            versionAttribute(node, "Version", "published file version", error);
        if (!publishedVersion)
            return failed(error);
        const auto known = installedFiles.constFind(name);
        if (known != installedFiles.constEnd()) {
            const std::optional<double> installedFileVersion = versionNumber(known.value());
            if (!installedFileVersion)
                return failed(QStringLiteral("The installed file version \"%1\" is not a version number.")
                                  .arg(known.value().left(40)));
            // Installed 1.3 against published 1.3 is skipped, while installed 1.2 is listed. A
            // file the installed manifest does not name bypasses this test and is listed too.
            if (*installedFileVersion >= *publishedVersion)
                continue;
        }
        if (!appendEntry(list, listedFiles, name, xml::attr(node, "Folder"), xml::attr(node, "AppData"), error))
            return failed(error);
    }
    // Each entry was added with a comma behind it, so "a.txt():,b.txt():," becomes
    // "a.txt():,b.txt():".
    if (list.endsWith(QLatin1Char(',')))
        list.chop(1);

    UpdateComparison result;
    result.decision = list.isEmpty() ? UpdateDecision::UpToDate : UpdateDecision::FilesToInstall;
    result.fileList = list;
    return result;
}

std::optional<QString> listedSha256(const QString &manifestPath, const QString &fileName, QString *error)
{
    pugi::xml_document doc;
    QString reason;
    if (!loadManifest(doc, manifestPath, reason)) {
        if (error)
            *error = reason;
        return std::nullopt;
    }
    // New is searched before Files, and an entry without a usable hash does not end the search.
    // The name goes in as an XPath variable, so quotes in it cannot alter the query.
    for (const char *query : {"//Update/New/FileName[text() = $name]", "//Update/Files/FileObject[text() = $name]"}) {
        const pugi::xml_node node = xml::selectNode(doc, query, {{"name", fileName}});
        const QString hash = xml::attr(node, "SHA256").trimmed().toLower();
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
        if (node && hex.match(hash).hasMatch())
            return hash;
    }
    if (error)
        *error = QStringLiteral("The update information lists no SHA-256 for %1.").arg(fileName);
    return std::nullopt;
}

} // namespace bvst
