#pragma once

#include <QString>

namespace bvst {

// One data sheet to fetch: its web address and the cache name it is saved
// under. An empty name means the address's own file name.
struct DataSheetDownloadItem {
    QString address;
    QString fileName;
};

enum class DataSheetDownloadOutcome {
    Saved,
    UnusableAddress, // not an http or https address
    UnusableName,    // no plain file name to save it under
    HttpError,       // the server answered with a status outside 2xx
    NotPdf,          // the body does not start with "%PDF-"
    Incomplete,      // the body does not end as a PDF does (a server cut it short)
    TooLarge,
    Cancelled,
    TransferError, // connection, time-out or protocol failure
    WriteError,    // the cache could not take the file
};

struct DataSheetDownloadResult {
    DataSheetDownloadOutcome outcome = DataSheetDownloadOutcome::TransferError;
    QString savedPath; // set only when saved
    long httpStatus = 0;
    QString detail; // what went wrong, for the log

    bool saved() const { return outcome == DataSheetDownloadOutcome::Saved; }
};

} // namespace bvst
