/*
 * Runs an FTP connection over one reused libcurl handle: logging in, changing folder and
 * downloading. connect creates the Session and tests it with an empty command run. Each later
 * request calls begin, which sets the common options, adds its own and calls perform, which runs
 * it and clears the options again. Static callbacks get their objects back through void pointers
 * and pass replies, data and progress to the client's event functions. The current folder is kept
 * on this side in currentDir_, and open sockets are recorded under a mutex so that interrupt can
 * shut them from another thread.
 */
#include "update/FtpClient.h"

#include "platform/AtomicFile.h"
#include "update/FtpSession.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace bvst {

namespace {

// libcurl's global set-up has to come before its other calls. The constructor runs this, and
// call_once keeps clients made on several threads from doing it twice.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct SlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

} // namespace

// libcurl calls this for control and data connections alike. Checking the flag, making the socket
// and recording it happen under one lock, so interrupt either finds the socket in entries or has
// already caused it to be refused.
curl_socket_t FtpClient::Sockets::openSocket(void *context, curlsocktype, curl_sockaddr *address)
{
    auto &sockets = *static_cast<Sockets *>(context);
    const std::lock_guard lock(sockets.mutex);
    if (sockets.interrupted)
        return CURL_SOCKET_BAD;
    const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    struct stat status { };
    if (socket == CURL_SOCKET_BAD || ::fstat(socket, &status) != 0)
        return socket;
    // The system reuses descriptor numbers, so an entry left over under this number describes an
    // older socket and has to go.
    std::erase_if(sockets.entries, [socket](const Entry &entry) { return entry.socket == socket; });
    sockets.entries.push_back({socket, status.st_dev, status.st_ino});
    return socket;
}

// The entry goes and the socket closes under one lock; otherwise interrupt could act on a number
// that already belongs to something else.
int FtpClient::Sockets::closeSocket(void *context, curl_socket_t socket)
{
    auto &sockets = *static_cast<Sockets *>(context);
    const std::lock_guard lock(sockets.mutex);
    std::erase_if(sockets.entries, [socket](const Entry &entry) { return entry.socket == socket; });
    return ::close(socket);
}

// The flag stays set after this call, so new sockets are refused and FtpTransfer::progress stops
// whatever request is running.
void FtpClient::Sockets::interrupt()
{
    const std::lock_guard lock(mutex);
    interrupted = true;
    for (const Entry &entry : entries) {
        struct stat status { };
        // The number alone does not prove identity. If descriptor 12 was closed and now belongs to
        // another file, its device or inode differs from the entry and it is left alone.
        if (::fstat(entry.socket, &status) == 0 && status.st_dev == entry.device && status.st_ino == entry.inode)
            ::shutdown(entry.socket, SHUT_RDWR); // wakes whoever waits on it; libcurl still closes it
    }
}

// Cleaning up the handle closes its connections through Sockets::closeSocket, so the Sockets
// object must still exist at this point.
FtpClient::Session::~Session()
{
    if (handle)
        curl_easy_cleanup(handle);
}

// Runs the prepared request, then strips the options from the handle, because several of them
// point at locals of the caller. A reset keeps live connections, so the next request can go on
// with the same log-in.
CURLcode FtpClient::Session::perform()
{
    // libcurl may leave the buffer untouched on a failure; without this, reportFailure could show
    // the text of an earlier request.
    errorBuffer[0] = '\0';
    const CURLcode code = curl_easy_perform(handle);
    char *entry = nullptr;
    // Kept from the first request that yields it. changeDir needs it to lead the server back to
    // the log-in folder.
    if (entryPath.isEmpty() && curl_easy_getinfo(handle, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
        entryPath = QString::fromLatin1(entry);
    curl_easy_reset(handle);
    return code;
}

// Makes the handle ready for one request. The reset wipes the earlier options, so everything
// common is set anew here; the caller still has to add the URL and its own callbacks before
// perform.
CURL *FtpClient::Session::begin(FtpClient &client)
{
    client.lastFailure_ = FtpFailure::None;
    // libcurl keeps copies of the texts it is given.
    curl_easy_reset(handle);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, Sockets::openSocket);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, client.sockets_.get());
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, Sockets::closeSocket);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, client.sockets_.get());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(handle, CURLOPT_USERNAME, client.userName_.toLatin1().constData());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, client.password_.toLatin1().constData());
    curl_easy_setopt(handle, CURLOPT_PROXY, client.proxyName_.toLatin1().constData()); // "" is a direct connection
    // With TlsRequired, a server that offers no TLS makes the request fail with
    // CURLE_USE_SSL_FAILED, which failureKind turns into NoEncryption. Otherwise TLS is requested
    // and used when the server agrees.
    curl_easy_setopt(handle, CURLOPT_USE_SSL,
                     client.security_ == FtpSecurity::TlsRequired ? static_cast<long>(CURLUSESSL_ALL)
                                                                  : static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!client.extraCertificates_.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, QFile::encodeName(client.extraCertificates_).constData());
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, FtpTransfer::tlsStarting);
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, this);
    // With encryption the data connections are passive, so that libcurl
    // protects them (see the class comment); with CURLUSESSL_ALL it then
    // refuses data that does not arrive over TLS.
    const bool encrypting = encrypted || client.security_ == FtpSecurity::TlsRequired;
    // The dash lets libcurl choose the local address for an active connection. tlsStarting sets
    // the session's flag and it lasts across requests, so transfers after an encrypted log-in are
    // passive.
    if (!client.passive_ && !encrypting)
        curl_easy_setopt(handle, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(handle, CURLOPT_FTP_USE_EPSV, 1L); // and PASV when the server knows no EPSV
    // Every path is sent whole, relative to the log-in folder: the server's
    // own current folder never changes under the client.
    curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process and
    // its other threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, client.connectTimeout_);
    // Less than one byte a second for stallTimeout_ seconds counts as a stall and ends the request
    // with CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, client.stallTimeout_);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, FtpTransfer::reply);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &client);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    return handle;
}

// Takes one block of a download to the file, the memory buffer or both. Returning fewer bytes than
// were offered makes libcurl stop with a mere write error, so the flags set here tell fetch the
// real reason.
size_t FtpTransfer::write(char *data, size_t size, size_t count, void *context)
{
    auto &transfer = *static_cast<FtpTransfer *>(context);
    const size_t total = size * count; // curl hands over at most one buffer, far below 2^63
    const auto bytes = static_cast<qint64>(total);
    const qint64 limit = transfer.client->maximumDownload_;
    // With a limit of 1000 and 900 bytes received, a block of 100 still passes and one of 101
    // stops the download before any of it is stored. A limit of 0 means none.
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

// Runs whenever libcurl prepares a TLS connection, for control and data connections alike. The
// flag makes later data connections passive; the count lets fetch see whether a handshake began
// during its own request.
CURLcode FtpTransfer::tlsStarting(CURL *, void *, void *session)
{
    auto &started = *static_cast<FtpClient::Session *>(session);
    started.encrypted = true;
    ++started.tlsStarts;
    return CURLE_OK;
}

int FtpTransfer::progress(void *context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // libcurl calls this at least once a second while a request waits, so a
    // cancelled download, log-in or folder change stops within a second.
    // Other commands run to their end.
    FtpClient &client = *static_cast<FtpTransfer *>(context)->client;
    // The event function runs before cancelTransfer_ is read below, so a cancel made inside it
    // takes effect in this same call.
    if (client.state_ == FtpClient::TransferState::Receiving && client.events_.betweenBlocks)
        client.events_.betweenBlocks();
    else if (client.state_ == FtpClient::TransferState::Waiting && client.events_.whileWaiting)
        client.events_.whileWaiting();
    const bool cancellable =
        client.state_ == FtpClient::TransferState::Receiving || client.state_ == FtpClient::TransferState::Waiting;
    // Returning 1 makes perform give CURLE_ABORTED_BY_CALLBACK. An interrupt counts in any state,
    // a cancel just in the two above.
    return (cancellable && client.cancelTransfer_) || client.sockets_->interrupted ? 1 : 0;
}

// Gathers the server's reply, which libcurl delivers line by line, and publishes it in
// lastResponse_ once it is complete.
size_t FtpTransfer::reply(char *data, size_t size, size_t count, void *context)
{
    auto &client = *static_cast<FtpClient *>(context);
    const size_t total = size * count;
    QString line = QString::fromLatin1(data, static_cast<qsizetype>(total));
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    // A reply is complete on "123 text"; "123-text" lines continue it.
    QString &pending = client.pendingReply_;
    pending += (pending.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    // For "220-Welcome" the fourth character is a dash, so the line waits in pending. "220 Ready"
    // then completes the reply, and lastResponse_ holds both lines.
    if (line.size() >= 4 && line.at(3) == QLatin1Char(' ') && line.left(3).toInt() > 0) {
        client.lastResponse_ = pending;
        pending.clear();
    }
    // Any other count would make libcurl abort the request.
    return size * count;
}

FtpClient::FtpClient() : sockets_(std::make_unique<Sockets>()) { initialiseCurlOnce(); }

FtpClient::~FtpClient()
{
    // Closing quietly: whoever listened may already be gone.
    events_ = FtpEvents();
    // Ends the session while sockets_ still exists, as closing the connections calls back into it.
    closeConnection();
}

// A port of 0 means none was set; the FTP default is stored in its place. urlFor is const and
// applies the same default without storing it.
quint16 FtpClient::port()
{
    if (port_ == 0)
        port_ = 21;
    return port_;
}

bool FtpClient::isConnected() const { return session_ != nullptr; }

void FtpClient::interrupt() { sockets_->interrupt(); }

// Without a listener or a text nothing happens, so callers need not test for either.
void FtpClient::raise(const std::function<void(const QString &)> &event, const QString &text) const
{
    if (event && !text.isEmpty())
        event(text);
}

// Turns a libcurl code into the text for the user, marked by a leading "!". Success gives an empty
// text, which raise then drops.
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

// Sorts the codes more coarsely than errorText, for callers that react to the kind of failure.
// UnencryptedData does not come from here: fetch recognises it from the course of the transfer.
FtpFailure FtpClient::failureKind(int curlCode)
{
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK:
        return FtpFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return FtpFailure::Unreachable;
    case CURLE_USE_SSL_FAILED:
        return FtpFailure::NoEncryption;
    case CURLE_PEER_FAILED_VERIFICATION:
        return FtpFailure::CertificateRefused;
    default:
        return FtpFailure::Other;
    }
}

// Records a failed request and tells the listener. The kind and the detail are stored before the
// event is raised, so the listener can already read them.
void FtpClient::reportFailure(int code)
{
    // libcurl's own message for this request is preferred, as it is more specific than the general
    // text for the code. It is taken before an interrupt replaces the code below.
    failureDetail_ = session_ && session_->errorBuffer[0]
        ? QString::fromUtf8(session_->errorBuffer)
        : QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(code)));
    // Once interrupted, whatever broke off says so, not what the shut
    // connection looked like.
    if (sockets_->interrupted)
        code = CURLE_ABORTED_BY_CALLBACK;
    lastFailure_ = failureKind(code);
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
    // An unknown or zero size leaves the percentage at 0, which also avoids dividing by zero.
    int percent = 0;
    if (expectedSize_ > 0) {
        // Of 1000 expected bytes, 125 make 12.5 and show as 12, while 375 make 37.5 and show as
        // 38. A file longer than expected stays at 100.
        const double exact = std::nearbyint(bytesTransferred_ / expectedSize_ * 100.0); // halves to even
        percent = exact > 100.0 ? 100 : static_cast<int>(exact);
    }
    events_.transferProgress(percent, bytesTransferred_, expectedSize_);
}

// Resolves a path against currentDir_ without asking the server: from "/pub/a", "../b" gives
// "/pub/b". A leading slash makes the path stand alone. With no current folder the result stays
// relative to the log-in folder.
QString FtpClient::absolutePath(const QString &path) const
{
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    if (currentDir_.isEmpty())
        return QDir::cleanPath(path);
    return QDir::cleanPath(currentDir_ + QLatin1Char('/') + path);
}

// Builds the request URL. A path in an FTP URL counts from the log-in folder, so an absolute one
// needs its first slash encoded: "/pub/a b.txt" becomes "%2Fpub/a%20b.txt" after the host and
// port.
QByteArray FtpClient::urlFor(const QString &path, bool directory) const
{
    QByteArray url = "ftp://";
    // A colon in the host marks an IPv6 address, which needs brackets to keep it apart from the
    // port: "::1" becomes "[::1]".
    const QString host =
        remoteHost_.contains(QLatin1Char(':')) ? QLatin1Char('[') + remoteHost_ + QLatin1Char(']') : remoteHost_;
    // toAce gives the ASCII form of an international name and an empty result for what it cannot
    // convert; the host is then used as it stands.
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
    // Encoding segment by segment keeps the slashes as separators while characters such as "#" or
    // "?" inside a name stay part of it.
    for (const QString &segment : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments << QUrl::toPercentEncoding(segment);
    url += segments.join('/');
    if (directory && !segments.isEmpty())
        url += '/';
    return url;
}

// Closes any open session, then logs in. Empty arguments keep the values from earlier, so a
// reconnect can leave them out; an empty proxy therefore does not remove one set before.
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
    // With no user given now or earlier the log-in is anonymous, and a password passed without a
    // user is replaced.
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
    // runCommands works on session_, so the session has to be in place before the log-in is tried.
    session_ = std::move(session);
    currentDir_.clear();
    raise(events_.statusMessage, QStringLiteral("Connecting to '%1'").arg(remoteHost_));
    // Logging in is a request for the log-in folder without its listing;
    // the caller may cancel while it waits on the server.
    state_ = TransferState::Waiting;
    const bool loggedIn = runCommands({});
    state_ = TransferState::Idle;
    // Dropping the session after a failed log-in keeps isConnected false.
    if (!loggedIn) {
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

// Sends raw commands in one request without a transfer. An empty list just logs in. The commands
// run in order, and one that the server refuses ends the request, so those after it are not sent.
// It needs an open session.
bool FtpClient::runCommands(const QStringList &commands)
{
    CURL *handle = session_->begin(*this);
    const QByteArray url = urlFor(QString(), true);
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    curl_slist *commandList = nullptr;
    for (const QString &command : commands) {
        // A line break would let a name smuggle a command of its own.
        if (command.contains(QLatin1Char('\r')) || command.contains(QLatin1Char('\n'))
            || command.contains(QChar(u'\0'))) {
            // The list has no owner until the loop is over, so this early exit frees it by hand.
            curl_slist_free_all(commandList);
            raise(events_.errorMessage, errorText(CURLE_BAD_FUNCTION_ARGUMENT, QString()));
            return false;
        }
        commandList = curl_slist_append(commandList, command.toLatin1().constData());
    }
    // libcurl does not copy this list, so it has to live until perform has returned.
    const Slist quote(commandList);
    if (quote)
        curl_easy_setopt(handle, CURLOPT_QUOTE, quote.get());
    FtpTransfer transfer;
    transfer.client = this;
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, FtpTransfer::progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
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
    // Until a request has reported the log-in folder, the root serves as the way back.
    const QString back = session_->entryPath.isEmpty() ? QStringLiteral("/") : session_->entryPath;
    // Ask the server to enter the folder, then return to the log-in folder
    // that every later path is relative to.
    state_ = TransferState::Waiting;
    const bool changed = runCommands(
        {QStringLiteral("CWD ") + (target.isEmpty() ? QStringLiteral(".") : target), QStringLiteral("CWD ") + back});
    state_ = TransferState::Idle;
    if (!changed)
        return false;
    // Set only after both commands succeeded, so a refused folder leaves the old one in force. An
    // empty text stands for the log-in folder.
    currentDir_ = target == QStringLiteral(".") ? QString() : target;
    return true;
}

// Downloads one file into memory, a local file or both, and is the place where the state returns
// to Idle. The caller checks the session and sets the state beforehand.
bool FtpClient::fetch(const QString &remotePath, QByteArray *memory, const QString &localFile, bool ascii)
{
    CURL *handle = session_->begin(*this);

    // A download lands in a temporary file beside the target and replaces it
    // only when complete, so a failed or cancelled one keeps the old copy.
    std::unique_ptr<AtomicFile> file;
    if (!localFile.isEmpty()) {
        file = std::make_unique<AtomicFile>(localFile);
        if (!file->open()) {
            // The caller has already set Receiving, so this early exit has to put the state back
            // as well.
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

    // Compared after the request: a higher count means that a TLS handshake began while it ran.
    const int tlsStartsBefore = session_->tlsStarts;
    const CURLcode code = session_->perform();
    // Completion is also announced for a download that was cancelled or broke off after data had
    // come, but not for one refused at the start.
    const bool reachedData = code == CURLE_OK || code == CURLE_ABORTED_BY_CALLBACK || transfer.received > 0;
    state_ = TransferState::Idle;
    if (reachedData && events_.transferCompleted)
        events_.transferCompleted();
    bool ok = code == CURLE_OK;
    // The causes noted by write come first, because for them libcurl's code says no more than that
    // writing failed.
    if (transfer.tooLarge) {
        raise(events_.errorMessage, errorText(CURLE_FILESIZE_EXCEEDED, QString()));
    } else if (transfer.writeFailed) {
        raise(events_.errorMessage, transfer.writeError);
    } else if (!ok) {
        reportFailure(code);
        // The server began sending (its 1xx reply) and the protected data
        // connection began its TLS handshake, yet not a byte came through:
        // what a server sends in clear after agreeing to PROT P fails that
        // handshake. libcurl then names it a failed TLS connect or, as 7.88
        // does, a bad reply to the passive-mode request; either way the
        // data arrived unencrypted.
        const bool transferBegun = lastResponse_.startsWith(QLatin1Char('1'));
        // The kind is corrected after reportFailure has raised its message, so it has to be read
        // after the download returns, not inside the error event.
        if (!sockets_->interrupted && !cancelTransfer_ && session_->encrypted && session_->tlsStarts > tlsStartsBefore
            && transferBegun && transfer.received == 0)
            lastFailure_ = FtpFailure::UnencryptedData;
    }
    if (file) {
        // Only commit puts the new file in the target's place. When it fails, the download counts
        // as failed although the transfer succeeded.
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
    // The size of a known file is the total that reportProgress divides by.
    if (const FtpFile *known = files_.named(remoteFile))
        expectedSize_ = known->fileSize();
    // Set before fetch, because progress honours a cancel and calls betweenBlocks only while the
    // state says Receiving.
    state_ = TransferState::Receiving;
    return fetch(absolutePath(remoteFile), nullptr, localFile, transferType_ == TransferType::Ascii);
}

} // namespace bvst
