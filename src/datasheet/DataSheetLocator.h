#pragma once

#include "datasheet/DataSheetCache.h"

#include <QStringList>

namespace bvst {

// Finds a data sheet on this computer: first in the cache, then in the
// "datasheets" folder of each mounted CD in order. Names go through
// DataSheetNames::withPdfExtension before they reach here.
class DataSheetLocator {
public:
    // cdRomDrives: the mount points of the optical volumes, or the single
    // entry "NONE" when there is none.
    DataSheetLocator(DataSheetCache cache, QStringList cdRomDrives);

    const DataSheetCache &cache() const { return cache_; }

    // Where the data sheet prints from: the cache, else the first CD that holds
    // it under its hyphenated name. Empty when neither has it.
    QString printPath(const QString &fileName) const;

    // Every CD file of that name, in drive order (the viewer tries each).
    QStringList cdPaths(const QString &fileName) const;

private:
    QString cachedPath(const QString &fileName) const;

    DataSheetCache cache_;
    QStringList cdRomDrives_;
};

} // namespace bvst
