#pragma once

#include <QList>
#include <QString>

namespace bvst {

// One picture of the part list's image list: its key and its file.
struct ImageListEntry {
    QString key;
    QString file; // path below the program folder, as "\Images\..." is written
    bool operator==(const ImageListEntry &) const = default;
};

// The image list file "\data\graphics.xml": numbered pictures of a base name
// ("B001" .. "B0nn") and single pictures with their own keys, in file order:
// every numbered picture first, then the singles.
class ImageListFile {
public:
    static constexpr int MaxNumbered = 999;

    static QString defaultPath();

    // The entries of the file; false and the reason when it does not parse or
    // names more than InputLimits::MaxImageListEntries pictures.
    static bool read(const QString &path, QList<ImageListEntry> &entries, QString *error = nullptr);
    static bool readString(const QString &content, QList<ImageListEntry> &entries, QString *error = nullptr);

    // "det" and 12 give det001 .. det012. A count above 999 stops at 999.
    static QStringList numberedKeys(const QString &base, int count);
};

} // namespace bvst
