#pragma once

#include "platform/InputLimits.h"

#include <QString>

#include <optional>

namespace bvst {

// What comparing the installed manifest ("Version.xml") with the published
// one ("Update.xml") decides.
enum class UpdateDecision {
    UpToDate,       // nothing newer is published
    FullDownload,   // the installed version is too old to be updated file by file
    FilesToInstall, // `fileList` names what the updater is to fetch
    CheckFailed,    // `reason` says why; never shown as "up to date"
};

struct UpdateComparison {
    UpdateDecision decision = UpdateDecision::CheckFailed;
    QString fileList; // the updater's whole argument: "A(f1):d1,B():d2"
    QString reason;
};

// Compares the two manifests. Versions are decimal numbers written with a
// "." whatever the user's locale, compared as numbers ("1.10" is 1.1, older
// than "1.9"). Every name and folder value that reaches the updater's
// argument must be a plain name: letters, digits, blanks, ".", "_" and "-",
// never "..", never "." and never starting with "-", so nothing from the
// server can point the updater outside its folders or add arguments or
// options of its own; and no file may be listed twice (letter case and
// trailing dots and blanks ignored, as file systems may).
UpdateComparison compareManifests(const QString &installedPath, const QString &publishedPath);

// The SHA-256 (lower-case hex) that a manifest lists for a file name, in the
// `SHA256` attribute of its `Files/FileObject` or `New/FileName` entry.
std::optional<QString> listedSha256(const QString &manifestPath, const QString &fileName, QString *error = nullptr);

// True for a value the updater may be given: letters, digits, blanks, ".",
// "_" and "-", never "..".
bool isPlainUpdateName(const QString &text, bool emptyAllowed);
// True for a file or folder name the updater may be given: plain, not
// starting with "-", not "." and not only blanks.
bool isUpdateFileName(const QString &text, bool emptyAllowed);

} // namespace bvst
