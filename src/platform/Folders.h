#pragma once

#include <QString>

#include <stdexcept>

namespace bvst {

// The program's two places on disk: the read-only program folder (catalogue,
// panels, templates, images) and the per-user data folder (settings, working
// database, contacts, downloaded data sheets).
class Folders {
public:
    // The read-only data root: $BVST_PROGRAM_DIR, else the installed share
    // folder beside the executable, else the source tree's data/ folder.
    static QString programFolder();

    // "$XDG_DATA_HOME/BVST" (or ~/.local/share/BVST), without a trailing slash.
    static QString userDataFolder();

    // Creates the per-user folder, its "Documents" subfolder and the template
    // databases the program expects there. Returns false when the folder cannot be made.
    static bool ensureUserDataFolder();

    // Resolves a path inside the program folder written in any letter case and
    // with "\" or "/" separators ("\Data\Database.xml", "/template/QV-2.xml").
    // Each name is matched case-insensitively against what is on disk. Returns
    // the path of the existing entry, or, when none exists, the path as written
    // below the folder. A path that would leave the folder (".." or absolute
    // escapes) gives an empty text.
    static QString resolveProgramPath(const QString &relative);

    // The same lookup below any base folder (a CD's "datasheets" folder, the data folder).
    static QString resolveIn(const QString &base, const QString &relative);

    // Special folders by their Windows shell numbers: 28 local application
    // data, 5 documents. Throws SpecialFolderError when the folder is unknown.
    static QString specialFolder(int folderNumber);

    // Test hook: overrides programFolder() (empty text restores the default).
    static void setProgramFolderOverride(const QString &path);
};

class SpecialFolderError : public std::runtime_error {
public:
    SpecialFolderError() : std::runtime_error("The folder path could not be detected") { }
    int number() const { return 513; }
    QString source() const { return QStringLiteral("SpecialFolder"); }
};

} // namespace bvst
