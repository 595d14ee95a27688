#pragma once

#include "datasheet/DataSheetActions.h"

#include <QList>
#include <QStringList>

namespace bvst {

// The data sheets of several parts gathered for one print run (the bill of
// materials prints all its ticked lines this way): where each one prints
// from, and which must be downloaded first.
struct DataSheetPrintSet {
    QStringList filesToPrint;               // in the given order, each path once
    QList<DataSheetDownloadItem> downloads; // the missing ones, named as filesToPrint expects them
    QStringList unusableNames;              // catalogue names that cannot be file names; left out

    // The download window's request: it fetches the missing files and then
    // prints the whole set.
    DataSheetDownloadRequest downloadRequest() const;
};

// Each part's data sheet prints from the first CD that holds its hyphenated
// name, else from the cache, whether it is there yet or not.
DataSheetPrintSet planDataSheetPrintSet(const DataSheetLocator &locator, const QList<DataSheetFacts> &parts);

} // namespace bvst
