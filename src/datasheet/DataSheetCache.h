#pragma once

#include <QString>

namespace bvst {

// The per-user folder that keeps downloaded data sheets, so that each one is
// fetched from the web only once.
class DataSheetCache {
public:
    // The "Documents" folder of the per-user data folder.
    DataSheetCache();
    explicit DataSheetCache(const QString &folder);

    const QString &folder() const { return folder_; }

    // The path of a data sheet in the cache, or an empty text when the name
    // is not a plain file name or the path would leave the folder.
    QString pathFor(const QString &fileName) const;
    bool contains(const QString &fileName) const;

    // Creates the folder when it is missing.
    bool ensureExists() const;

private:
    QString folder_;
};

} // namespace bvst
