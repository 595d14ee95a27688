#include "update/FtpClient.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace bvst {

namespace {

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct SlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// Server replies that mean "I do not know this command" rather than "no".
bool isUnknownCommandReply(const QString &response)
{
    return response.startsWith(QStringLiteral("500")) || response.startsWith(QStringLiteral("502"))
        || response.startsWith(QStringLiteral("504"));
}

} // namespace

struct FtpClient::Session {
    CURL *handle = nullptr;
    QString entryPath; // where the server put us at log-in
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Runs the request, then drops its options: nothing set for one request
    // (buffers, lists, callbacks on the caller's stack) outlives it, while
    // the connection itself stays open for the next.
    CURLcode perform()
    {
        errorBuffer[0] = '\0';
        const CURLcode code = curl_easy_perform(handle);
        char *entry = nullptr;
        if (entryPath.isEmpty() && curl_easy_getinfo(handle, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
            entryPath = QString::fromLatin1(entry);
        curl_easy_reset(handle);
        return code;
    }

    ~Session()
    {
        if (handle)
            curl_easy_cleanup(handle);
    }
};

// What one transfer shares with libcurl's callbacks.
struct FtpTransfer {
    FtpClient *client = nullptr;
    AtomicFile *file = nullptr;   // download target, or nullptr
    QByteArray *memory = nullptr; // in-memory download target, or nullptr
    const QByteArray *upload = nullptr;
    qint64 uploaded = 0;
    bool writeFailed = false;
    bool tooLarge = false;
    QString writeError;
    qint64 received = 0;

    static size_t write(char *data, size_t size, size_t count, void *context)
    {
        auto &transfer = *static_cast<FtpTransfer *>(context);
        const size_t total = size * count; // curl hands over at most one buffer, far below 2^63
        const auto bytes = static_cast<qint64>(total);
        const qint64 limit = transfer.client->maximumDownload_;
        if (limit > 0 && transfer.received + bytes > limit) {
            transfer.tooLarge = true;
            return 0;
        }
        if (transfer.file && !transfer.file->write(data, bytes)) {
            transfer.writeFailed = true;
            transfer.writeError = transfer.file->errorString();
            return 0;
        }
        if (transfer.memory)
            transfer.memory->append(data, bytes);
        transfer.received += bytes;
        transfer.client->reportProgress(static_cast<double>(transfer.received));
        return size * count;
    }

    // Sends the upload in blocks of at most 1024 bytes, letting the caller's
    // events run before each one.
    static size_t read(char *buffer, size_t size, size_t count, void *context)
    {
        auto &transfer = *static_cast<FtpTransfer *>(context);
        FtpClient &client = *transfer.client;
        if (client.events_.betweenBlocks)
            client.events_.betweenBlocks();
        if (client.cancelTransfer_)
            return CURL_READFUNC_ABORT;
        const qint64 left = transfer.upload->size() - transfer.uploaded;
        const qint64 block = std::min<qint64>({left, 1024, static_cast<qint64>(size * count)});
        if (block <= 0)
            return 0;
        std::memcpy(buffer, transfer.upload->constData() + transfer.uploaded, static_cast<size_t>(block));
        transfer.uploaded += block;
        client.reportProgress(static_cast<double>(transfer.uploaded));
        return static_cast<size_t>(block);
    }

    static int progress(void *context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        FtpClient &client = *static_cast<FtpTransfer *>(context)->client;
        if (client.state_ == FtpClient::TransferState::Receiving && client.events_.betweenBlocks)
            client.events_.betweenBlocks();
        return client.state_ == FtpClient::TransferState::Receiving && client.cancelTransfer_ ? 1 : 0;
    }

    // Every reply line of the server; the last complete reply is what
    // lastResponseInfo() gives and what server refusals quote.
    static size_t reply(char *data, size_t size, size_t count, void *context)
    {
        auto &client = *static_cast<FtpClient *>(context);
        const size_t total = size * count;
        QString line = QString::fromLatin1(data, static_cast<qsizetype>(total));
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A reply is complete on "123 text"; "123-text" lines continue it.
        QString &pending = client.pendingReply_;
        pending += (pending.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        if (line.size() >= 4 && line.at(3) == QLatin1Char(' ') && line.left(3).toInt() > 0) {
            client.lastResponse_ = pending;
            pending.clear();
        }
        return size * count;
    }
};

FtpClient::FtpClient() { initialiseCurlOnce(); }

FtpClient::~FtpClient()
{
    // Closing quietly: whoever listened may already be gone.
    events_ = FtpEvents();
    closeConnection();
}

quint16 FtpClient::port()
{
    if (port_ == 0)
        port_ = 21;
    return port_;
}

void FtpClient::setTimeouts(long connectSeconds, long stallSeconds)
{
    connectTimeout_ = connectSeconds;
    stallTimeout_ = stallSeconds;
}

bool FtpClient::isConnected() const { return session_ != nullptr; }

void FtpClient::raise(const std::function<void(const QString &)> &event, const QString &text) const
{
    if (event && !text.isEmpty())
        event(text);
}

QString FtpClient::errorText(int curlCode, const QString &serverResponse)
{
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK:
        return QString();
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("!No more handles could be generated at this time");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("!Request timed out");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("!Invalid URL");
    case CURLE_BAD_FUNCTION_ARGUMENT:
        return QStringLiteral("!A request specified an invalid option value");
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("!The file is larger than the client accepts");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("!URL scheme not recognized or supported");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("!Server name could not be resolved");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("!Request to connect and login failed");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("!Operation cancelled");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("!Connection attempt failed");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("!Connection has been terminated");
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_QUOTE_ERROR:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_WEIRD_SERVER_REPLY:
        // The server said no: its own reply is the most useful text.
        return serverResponse.isEmpty() ? QStringLiteral("!Extended error returned from server")
                                        : QLatin1Char('!') + serverResponse.section(QChar(u'\0'), 0, 0);
    default:
        return QStringLiteral("!Unknown error: Error details not available");
    }
}

void FtpClient::reportFailure(int code)
{
    failureDetail_ = session_ && session_->errorBuffer[0]
        ? QString::fromUtf8(session_->errorBuffer)
        : QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(code)));
    raise(events_.errorMessage, errorText(code, lastResponse_));
}

bool FtpClient::requireSession()
{
    if (session_)
        return true;
    raise(events_.errorMessage, QStringLiteral("!No session"));
    return false;
}

void FtpClient::reportProgress(double bytes)
{
    bytesTransferred_ = bytes;
    if (!events_.transferProgress)
        return;
    int percent = 0;
    if (expectedSize_ > 0) {
        const double exact = std::nearbyint(bytesTransferred_ / expectedSize_ * 100.0); // halves to even
        percent = exact > 100.0 ? 100 : static_cast<int>(exact);
    }
    events_.transferProgress(percent, bytesTransferred_, expectedSize_);
}

QString FtpClient::absolutePath(const QString &path) const
{
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    if (currentDir_.isEmpty())
        return QDir::cleanPath(path);
    return QDir::cleanPath(currentDir_ + QLatin1Char('/') + path);
}

QByteArray FtpClient::urlFor(const QString &path, bool directory) const
{
    QByteArray url = "ftp://";
    const QString host =
        remoteHost_.contains(QLatin1Char(':')) ? QLatin1Char('[') + remoteHost_ + QLatin1Char(']') : remoteHost_;
    url += QUrl::toAce(host).isEmpty() ? host.toUtf8() : QUrl::toAce(host);
    url += ':' + QByteArray::number(port_ == 0 ? 21 : port_) + '/';
    QString relative = path;
    if (relative.startsWith(QLatin1Char('/'))) {
        url += "%2F";
        relative.remove(0, 1);
    }
    if (relative == QStringLiteral("."))
        relative.clear();
    QByteArrayList segments;
    for (const QString &segment : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments << QUrl::toPercentEncoding(segment);
    url += segments.join('/');
    if (directory && !segments.isEmpty())
        url += '/';
    return url;
}

namespace {

// The options every request of a session carries.
void configureSession(CURL *handle, const FtpClient &client, const QByteArray &user, const QByteArray &password,
                      const QByteArray &proxy, bool passive, FtpSecurity security, const QByteArray &certificates,
                      long connectTimeout, long stallTimeout, void *replyContext, char *errorBuffer)
{
    Q_UNUSED(client);
    curl_easy_reset(handle);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(handle, CURLOPT_PROXY, proxy.constData()); // "" is a direct connection
    curl_easy_setopt(handle, CURLOPT_USE_SSL,
                     security == FtpSecurity::TlsRequired ? static_cast<long>(CURLUSESSL_ALL)
                                                          : static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!certificates.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, certificates.constData());
    if (!passive)
        curl_easy_setopt(handle, CURLOPT_FTPPORT, "-");
    // Every path is sent whole, relative to the log-in folder: the server's
    // own current folder never changes under the client.
    curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, connectTimeout);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallTimeout);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, FtpTransfer::reply);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, replyContext);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
}

} // namespace

bool FtpClient::connect(const QString &host, const QString &user, const QString &password, const QString &proxy)
{
    bytesTransferred_ = 0;
    if (session_)
        closeConnection();
    if (!proxy.isEmpty())
        proxyName_ = proxy.trimmed();
    if (!user.isEmpty())
        userName_ = user;
    if (!password.isEmpty())
        password_ = password;
    if (userName_.isEmpty()) {
        userName_ = QStringLiteral("anonymous");
        password_ = QStringLiteral("wilco");
    }
    if (!host.isEmpty())
        remoteHost_ = host;
    port();

    auto session = std::make_unique<Session>();
    session->handle = curl_easy_init();
    if (!session->handle) {
        raise(events_.errorMessage, errorText(CURLE_OUT_OF_MEMORY, QString()));
        return false;
    }
    session_ = std::move(session);
    currentDir_.clear();
    raise(events_.statusMessage, QStringLiteral("Connecting to '%1'").arg(remoteHost_));
    // Logging in is a request for the log-in folder without its listing.
    if (!runCommands({})) {
        session_.reset();
        return false;
    }
    raise(events_.statusMessage, QStringLiteral("Connected to '%1'").arg(remoteHost_));
    return true;
}

void FtpClient::closeConnection()
{
    if (!session_)
        return;
    raise(events_.statusMessage, QStringLiteral("Closing connection..."));
    session_.reset();
    raise(events_.statusMessage, QStringLiteral("Connection closed"));
}

bool FtpClient::runCommands(const QStringList &commands)
{
    CURL *handle = session_->handle;
    configureSession(handle, *this, userName_.toLatin1(), password_.toLatin1(), proxyName_.toLatin1(), passive_,
                     security_, QFile::encodeName(extraCertificates_), connectTimeout_, stallTimeout_, this,
                     session_->errorBuffer);
    const QByteArray url = urlFor(QString(), true);
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    curl_slist *commandList = nullptr;
    for (const QString &command : commands) {
        // A line break would let a name smuggle a command of its own.
        if (command.contains(QLatin1Char('\r')) || command.contains(QLatin1Char('\n'))
            || command.contains(QChar(u'\0'))) {
            curl_slist_free_all(commandList);
            raise(events_.errorMessage, errorText(CURLE_BAD_FUNCTION_ARGUMENT, QString()));
            return false;
        }
        commandList = curl_slist_append(commandList, command.toLatin1().constData());
    }
    const Slist quote(commandList);
    if (quote)
        curl_easy_setopt(handle, CURLOPT_QUOTE, quote.get());
    const CURLcode code = session_->perform();
    if (code != CURLE_OK) {
        reportFailure(code);
        return false;
    }
    return true;
}

bool FtpClient::changeDir(const QString &path)
{
    if (!requireSession())
        return false;
    const QString target = absolutePath(path);
    const QString back = session_->entryPath.isEmpty() ? QStringLiteral("/") : session_->entryPath;
    // Ask the server to enter the folder, then return to the log-in folder
    // that every later path is relative to.
    if (!runCommands({QStringLiteral("CWD ") + (target.isEmpty() ? QStringLiteral(".") : target),
                      QStringLiteral("CWD ") + back}))
        return false;
    currentDir_ = target == QStringLiteral(".") ? QString() : target;
    return true;
}

QString FtpClient::currentDir()
{
    if (!requireSession())
        return QString();
    if (currentDir_.startsWith(QLatin1Char('/')))
        return currentDir_;
    const QString entry = session_->entryPath.isEmpty() ? QStringLiteral("/") : session_->entryPath;
    return currentDir_.isEmpty() ? entry : QDir::cleanPath(entry + QLatin1Char('/') + currentDir_);
}

bool FtpClient::fetch(const QString &remotePath, QByteArray *memory, const QString &localFile, bool ascii)
{
    CURL *handle = session_->handle;
    configureSession(handle, *this, userName_.toLatin1(), password_.toLatin1(), proxyName_.toLatin1(), passive_,
                     security_, QFile::encodeName(extraCertificates_), connectTimeout_, stallTimeout_, this,
                     session_->errorBuffer);

    // A download lands in a temporary file beside the target and replaces it
    // only when complete, so a failed or cancelled one keeps the old copy.
    std::unique_ptr<AtomicFile> file;
    if (!localFile.isEmpty()) {
        file = std::make_unique<AtomicFile>(localFile);
        if (!file->open()) {
            state_ = TransferState::Idle;
            raise(events_.errorMessage, file->errorString());
            return false;
        }
    }
    FtpTransfer transfer;
    transfer.client = this;
    transfer.file = file.get();
    transfer.memory = memory;
    const QByteArray url = urlFor(remotePath, false);
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, FtpTransfer::write);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, FtpTransfer::progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = session_->perform();
    const bool reachedData = code == CURLE_OK || code == CURLE_ABORTED_BY_CALLBACK || transfer.received > 0;
    state_ = TransferState::Idle;
    if (reachedData && events_.transferCompleted)
        events_.transferCompleted();
    bool ok = code == CURLE_OK;
    if (transfer.tooLarge)
        raise(events_.errorMessage, errorText(CURLE_FILESIZE_EXCEEDED, QString()));
    else if (transfer.writeFailed)
        raise(events_.errorMessage, transfer.writeError);
    else if (!ok)
        reportFailure(code);
    if (file) {
        if (ok && !file->commit()) {
            raise(events_.errorMessage, file->errorString());
            ok = false;
        } else if (!ok) {
            file->cancel();
        }
    }
    return ok && !cancelTransfer_;
}

bool FtpClient::downloadFile(const QString &remoteFile, const QString &localFile)
{
    if (!requireSession())
        return false;
    bytesTransferred_ = 0;
    if (const FtpFile *known = files_.named(remoteFile))
        expectedSize_ = known->fileSize();
    state_ = TransferState::Receiving;
    return fetch(absolutePath(remoteFile), nullptr, localFile, transferType_ == TransferType::Ascii);
}

bool FtpClient::getFile(const QString &remoteFile, const QString &localFile, bool failIfExists)
{
    if (!requireSession())
        return false;
    if (const FtpFile *known = files_.named(remoteFile))
        expectedSize_ = known->fileSize();
    if (failIfExists && QFileInfo::exists(localFile)) {
        raise(events_.errorMessage, errorText(-1, QString()));
        return false;
    }
    state_ = TransferState::Receiving;
    const bool cancelled = cancelTransfer_;
    cancelTransfer_ = false; // a whole-file copy is not cancelled by an earlier download's flag
    const bool ok = fetch(absolutePath(remoteFile), nullptr, localFile, transferType_ == TransferType::Ascii);
    cancelTransfer_ = cancelled;
    return ok;
}

bool FtpClient::send(const QString &remotePath, const QByteArray &bytes, bool ascii)
{
    CURL *handle = session_->handle;
    configureSession(handle, *this, userName_.toLatin1(), password_.toLatin1(), proxyName_.toLatin1(), passive_,
                     security_, QFile::encodeName(extraCertificates_), connectTimeout_, stallTimeout_, this,
                     session_->errorBuffer);
    FtpTransfer transfer;
    transfer.client = this;
    transfer.upload = &bytes;
    const QByteArray url = urlFor(remotePath, false);
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, FtpTransfer::read);
    curl_easy_setopt(handle, CURLOPT_READDATA, &transfer);
    state_ = TransferState::Sending;
    const CURLcode code = session_->perform();
    state_ = TransferState::Idle;
    if (code == CURLE_OK || code == CURLE_ABORTED_BY_CALLBACK || transfer.uploaded > 0) {
        if (events_.transferCompleted)
            events_.transferCompleted();
    }
    if (code != CURLE_OK) {
        if (!cancelTransfer_)
            reportFailure(code);
        return false;
    }
    return !cancelTransfer_;
}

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
    const bool ok = send(absolutePath(remoteFile), text.toLatin1(), true);
    cancelTransfer_ = cancelled;
    return ok;
}

bool FtpClient::readListing(const QString &folder, QList<FtpListingEntry> &entries, int *failure)
{
    *failure = CURLE_OK;
    // A machine listing first (exact times, unambiguous names); servers that
    // do not know it get the classic LIST.
    for (const char *command : {"MLSD", "LIST"}) {
        CURL *handle = session_->handle;
        configureSession(handle, *this, userName_.toLatin1(), password_.toLatin1(), proxyName_.toLatin1(), passive_,
                         security_, QFile::encodeName(extraCertificates_), connectTimeout_, stallTimeout_, this,
                         session_->errorBuffer);
        QByteArray text;
        FtpTransfer transfer;
        transfer.client = this;
        transfer.memory = &text;
        const QByteArray url = urlFor(folder.isEmpty() ? QStringLiteral(".") : folder, true);
        curl_easy_setopt(handle, CURLOPT_URL, url.size() ? url.constData() : "");
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, command);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, FtpTransfer::write);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
        const CURLcode code = session_->perform();
        if (code != CURLE_OK) {
            if (qstrcmp(command, "MLSD") == 0 && isUnknownCommandReply(lastResponse_))
                continue;
            *failure = code;
            return false;
        }
        const bool machine = qstrcmp(command, "MLSD") == 0;
        const QDateTime now = QDateTime::currentDateTime();
        for (const QByteArray &raw : text.split('\n')) {
            QString line = QString::fromUtf8(raw);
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
        files_.add(entry.modified, static_cast<quint32>(entry.size >> 32),
                   static_cast<quint32>(entry.size & 0xffffffffu), entry.name,
                   entry.directory ? FtpAttributeDirectory : FtpAttributeNormal);
    }
    return true;
}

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

bool FtpClient::renameFile(const QString &oldName, const QString &newName)
{
    return requireSession()
        && runCommands(
               {QStringLiteral("RNFR ") + absolutePath(oldName), QStringLiteral("RNTO ") + absolutePath(newName)});
}

} // namespace bvst
