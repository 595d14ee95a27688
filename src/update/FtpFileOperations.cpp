// The FTP client's directory listing and its file and folder commands:
// listing, existence test, current folder, making, deleting and renaming,
// whole-file copies both ways, block-wise upload and text files. The update
// check uses none of them (it logs in, enters a folder and downloads one
// file, FtpClient.cpp); they complete the client for whoever needs more.

#include "update/FtpClient.h"
#include "update/FtpSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace bvst {

namespace {

// Server replies that mean "I do not know this command" rather than "no".
bool isUnknownCommandReply(const QString &response)
{
    // These prefixes let readListing fall back from MLSD to LIST. A refusal such as "550 ..." does
    // not match and counts as a real failure.
    return response.startsWith(QStringLiteral("500")) || response.startsWith(QStringLiteral("502"))
        || response.startsWith(QStringLiteral("504"));
}

} // namespace

// libcurl calls this whenever it wants more upload data. Each call hands over at most 1024 bytes,
// so betweenBlocks and the progress report run often: 2500 bytes leave as 1024, 1024 and 452.
size_t FtpTransfer::read(char *buffer, size_t size, size_t count, void *context)
{
    auto &transfer = *static_cast<FtpTransfer *>(context);
    FtpClient &client = *transfer.client;
    // Runs before the cancel test, so a cancel set inside the handler stops the transfer ahead of
    // this block.
    if (client.events_.betweenBlocks)
        client.events_.betweenBlocks();
    if (client.cancelTransfer_)
        return CURL_READFUNC_ABORT;
    const qint64 left = transfer.upload->size() - transfer.uploaded;
    const size_t total = size * count;
    // The smallest of what is left, 1024 and the room in libcurl's buffer. With nothing left it is
    // 0, and returning 0 tells libcurl that the data has ended.
    const qint64 block = std::min<qint64>({left, 1024, static_cast<qint64>(total)});
    if (block <= 0)
        return 0;
    std::memcpy(buffer, transfer.upload->constData() + transfer.uploaded, static_cast<size_t>(block));
    transfer.uploaded += block;
    client.reportProgress(static_cast<double>(transfer.uploaded));
    return static_cast<size_t>(block);
}

// Works from remembered values and sends no PWD for it. An absolute currentDir_ is returned as it
// stands; a relative one is joined to the log-in folder, so "pub/new" under "/home/u" gives
// "/home/u/pub/new". Without a session the result is an empty string.
QString FtpClient::currentDir()
{
    if (!requireSession())
        return QString();
    if (currentDir_.startsWith(QLatin1Char('/')))
        return currentDir_;
    const QString entry = session_->entryPath.isEmpty() ? QStringLiteral("/") : session_->entryPath;
    return currentDir_.isEmpty() ? entry : QDir::cleanPath(entry + QLatin1Char('/') + currentDir_);
}

bool FtpClient::getFile(const QString &remoteFile, const QString &localFile, bool failIfExists)
{
    if (!requireSession())
        return false;
    // The size comes from the last listDir, which fills files_; the name must match exactly, case
    // included.
    if (const FtpFile *known = files_.named(remoteFile))
        expectedSize_ = known->fileSize();
    // Tested before anything is requested, so an existing local file is left untouched. The code
    // -1 is no libcurl code, as no transfer has taken place.
    if (failIfExists && QFileInfo::exists(localFile)) {
        raise(events_.errorMessage, errorText(-1, QString()));
        return false;
    }
    state_ = TransferState::Receiving;
    const bool cancelled = cancelTransfer_;
    cancelTransfer_ = false; // a whole-file copy is not cancelled by an earlier download's flag
    const bool ok = fetch(absolutePath(remoteFile), nullptr, localFile, transferType_ == TransferType::Ascii);
    // The caller's earlier flag is put back whether or not the copy worked.
    cancelTransfer_ = cancelled;
    return ok;
}

// Shared by the three upload methods. It blocks until the transfer ends and uses session_
// unchecked, so callers must have passed requireSession first. The result is true only if libcurl
// succeeded and no cancel is set.
bool FtpClient::send(const QString &remotePath, const QByteArray &bytes, bool ascii)
{
    CURL *handle = session_->begin(*this);
    FtpTransfer transfer;
    transfer.client = this;
    // Only a pointer is kept, and read() copies from it during perform(), so the caller's bytes
    // must stay alive and unchanged until then.
    transfer.upload = &bytes;
    const QByteArray url = urlFor(remotePath, false);
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    // curl_easy_setopt is variadic and converts nothing, so the size needs the cast to curl_off_t,
    // just as the flags need to be long.
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, FtpTransfer::read);
    curl_easy_setopt(handle, CURLOPT_READDATA, &transfer);
    state_ = TransferState::Sending;
    const CURLcode code = session_->perform();
    state_ = TransferState::Idle;
    // transferCompleted means that the transfer is over, not that it worked. A connection lost
    // after 2048 of 5000 bytes raises it and then reports the failure; an upload refused before
    // its first byte raises only the error.
    if (code == CURLE_OK || code == CURLE_ABORTED_BY_CALLBACK || transfer.uploaded > 0) {
        if (events_.transferCompleted)
            events_.transferCompleted();
    }
    if (code != CURLE_OK) {
        // A cancelled upload fails without an error message, since the caller asked for it.
        if (!cancelTransfer_)
            reportFailure(code);
        return false;
    }
    // A cancel set too late to stop the transfer, for example in the transferCompleted handler,
    // still makes the result false.
    return !cancelTransfer_;
}

// Reads the whole local file into memory before sending it. The cancel flag is set aside for the
// copy and restored afterwards, which is where this differs from uploadFile.
bool FtpClient::putFile(const QString &localFile, const QString &remoteFile)
{
    if (!requireSession())
        return false;
    bytesTransferred_ = 0;
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        raise(events_.errorMessage, errorText(-1, QString()));
        return false;
    }
    expectedSize_ = static_cast<double>(file.size());
    const QByteArray bytes = file.readAll();
    const bool cancelled = cancelTransfer_;
    cancelTransfer_ = false; // a whole-file copy runs to its end
    const bool ok = send(absolutePath(remoteFile), bytes, transferType_ == TransferType::Ascii);
    cancelTransfer_ = cancelled;
    return ok;
}

// Unlike putFile, this clears the cancel flag and does not restore it, so a cancel made during the
// upload is still visible to the caller afterwards. A local file that cannot be opened is reported
// in Qt's own words.
bool FtpClient::uploadFile(const QString &localFile, const QString &remoteFile)
{
    if (!requireSession())
        return false;
    bytesTransferred_ = 0;
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        raise(events_.errorMessage, file.errorString());
        return false;
    }
    expectedSize_ = static_cast<double>(file.size());
    const QByteArray bytes = file.readAll();
    cancelTransfer_ = false;
    return send(absolutePath(remoteFile), bytes, transferType_ == TransferType::Ascii);
}

// Fetches into memory in text mode, whatever transferType_ says. buffer changes only on success,
// and both the cancel flag and state_ are put back as they were.
bool FtpClient::readAsciiFile(const QString &remoteFile, QString &buffer)
{
    if (!requireSession())
        return false;
    QByteArray bytes;
    const TransferState before = state_;
    const bool cancelled = cancelTransfer_;
    cancelTransfer_ = false;
    const bool ok = fetch(absolutePath(remoteFile), &bytes, QString(), true);
    cancelTransfer_ = cancelled;
    state_ = before;
    // Nothing is decoded as UTF-8: the two bytes C3 A9 arrive as two characters, not as one
    // accented letter.
    if (ok)
        buffer = QString::fromLatin1(bytes); // one byte per character
    return ok;
}

bool FtpClient::writeAsciiFile(const QString &remoteFile, const QString &text)
{
    if (!requireSession())
        return false;
    const bool cancelled = cancelTransfer_;
    cancelTransfer_ = false;
    // The temporary byte array lives until send returns, which its pointer to the data requires.
    // Characters above U+00FF have no Latin-1 byte and do not survive.
    const bool ok = send(absolutePath(remoteFile), text.toLatin1(), true);
    cancelTransfer_ = cancelled;
    return ok;
}

// Raises no error event itself: the libcurl code goes out through failure, and the caller decides
// whether to report it. Lines that no parser understands are left out silently, and an empty
// folder is a success with no entries.
bool FtpClient::readListing(const QString &folder, QList<FtpListingEntry> &entries, int *failure)
{
    *failure = CURLE_OK;
    // A machine listing first (exact times, unambiguous names); servers that
    // do not know it get the classic LIST.
    for (const char *command : {"MLSD", "LIST"}) {
        CURL *handle = session_->begin(*this);
        QByteArray text;
        FtpTransfer transfer;
        transfer.client = this;
        transfer.memory = &text;
        const QByteArray url = urlFor(folder.isEmpty() ? QStringLiteral(".") : folder, true);
        curl_easy_setopt(handle, CURLOPT_URL, url.size() ? url.constData() : "");
        // Replaces the command libcurl would send for a folder URL, while the data connection
        // works as for any listing.
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, command);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, FtpTransfer::write);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
        const CURLcode code = session_->perform();
        if (code != CURLE_OK) {
            // Only an unknown MLSD leads to a second round. A "550" for a missing folder ends
            // here, as LIST would fare no better.
            if (qstrcmp(command, "MLSD") == 0 && isUnknownCommandReply(lastResponse_))
                continue;
            *failure = code;
            return false;
        }
        const bool machine = qstrcmp(command, "MLSD") == 0;
        // Taken once, so that all lines of one listing have their missing years worked out from
        // the same moment.
        const QDateTime now = QDateTime::currentDateTime();
        for (const QByteArray &raw : text.split('\n')) {
            QString line = QString::fromUtf8(raw);
            // Splitting at the line feed leaves the carriage return of a CRLF ending.
            // parseMachineListingLine does not strip it, so it would become part of the file name.
            while (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.isEmpty())
                continue;
            std::optional<FtpListingEntry> entry = machine ? parseMachineListingLine(line) : parseListLine(line, now);
            if (entry && entry->name != QStringLiteral(".") && entry->name != QStringLiteral(".."))
                entries << *entry;
        }
        return true;
    }
    return false;
}

bool FtpClient::listDir(const QString &pattern, bool noCache)
{
    Q_UNUSED(noCache); // the client keeps no listing cache of its own
    if (!requireSession())
        return false;
    // Cleared before the request, so a failed listing leaves files() empty rather than showing the
    // previous folder.
    files_.clear();
    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : pattern.left(slash + 1);
    const QString namePattern = slash < 0 ? pattern : pattern.mid(slash + 1);
    QList<FtpListingEntry> entries;
    int failure = CURLE_OK;
    if (!readListing(absolutePath(folder.isEmpty() ? QStringLiteral(".") : folder), entries, &failure)) {
        reportFailure(failure);
        return false;
    }
    for (const FtpListingEntry &entry : entries) {
        if (!ftpPatternMatches(namePattern, entry.name))
            continue;
        // The size travels as two 32-bit halves: 5368709120 bytes become high 1 and low
        // 1073741824, which FtpFile::fileSize() joins again.
        files_.add(entry.modified, static_cast<quint32>(entry.size >> 32),
                   static_cast<quint32>(entry.size & 0xffffffffu), entry.name,
                   entry.directory ? FtpAttributeDirectory : FtpAttributeNormal);
    }
    return true;
}

// Lists the folder and compares names, leaving files_ alone. The last part may hold wildcards, and
// a folder of that name counts as well.
bool FtpClient::fileExist(const QString &fileName)
{
    if (!requireSession())
        return false;
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : fileName.left(slash + 1);
    const QString name = slash < 0 ? fileName : fileName.mid(slash + 1);
    QList<FtpListingEntry> entries;
    int failure = CURLE_OK;
    // No error event: a missing folder is as much "no such file" as a
    // missing name, and a failed listing proves nothing exists.
    if (!readListing(absolutePath(folder.isEmpty() ? QStringLiteral(".") : folder), entries, &failure))
        return false;
    for (const FtpListingEntry &entry : entries) {
        if (ftpPatternMatches(name, entry.name))
            return true;
    }
    return false;
}

bool FtpClient::makeDir(const QString &name)
{
    return requireSession() && runCommands({QStringLiteral("MKD ") + absolutePath(name)});
}

bool FtpClient::deleteFile(const QString &path)
{
    return requireSession() && runCommands({QStringLiteral("DELE ") + absolutePath(path)});
}

bool FtpClient::deleteDir(const QString &path)
{
    return requireSession() && runCommands({QStringLiteral("RMD ") + absolutePath(path)});
}

// FTP wants RNTO directly after RNFR, so both go into one runCommands call, old name first.
bool FtpClient::renameFile(const QString &oldName, const QString &newName)
{
    return requireSession()
        && runCommands(
               {QStringLiteral("RNFR ") + absolutePath(oldName), QStringLiteral("RNTO ") + absolutePath(newName)});
}

} // namespace bvst
