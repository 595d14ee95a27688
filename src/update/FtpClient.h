#pragma once

#include "update/FtpListing.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace bvst {

// What the client reports while it works. It never shows a message itself:
// every failure arrives as an error text (server and network failures start
// with "!"), and the caller decides what to show. Callbacks run on the
// calling thread, during the operation that causes them.
struct FtpEvents {
    std::function<void(const QString &text)> errorMessage;
    std::function<void(const QString &text)> statusMessage;
    std::function<void(int percent, double bytesReceived, double fileSize)> transferProgress;
    std::function<void()> transferCompleted;
    // Called before every block of a download or upload; a dialog can let
    // its events run here (and set cancelTransfer).
    std::function<void()> betweenBlocks;
    // Called at least once a second while the log-in or a folder change
    // waits on the server, for the same.
    std::function<void()> whileWaiting;
};

// How the client asks for an encrypted connection.
enum class FtpSecurity {
    TlsWhenOffered, // AUTH TLS when the server offers it, plain FTP otherwise
    TlsRequired,    // refuse a server that cannot encrypt
};

// Why the last request failed, in terms a user can act on.
enum class FtpFailure {
    None,
    Unreachable,        // the server's name is unknown or nothing answers at its address
    NoEncryption,       // encryption is required and the server refused it (AUTH TLS or PROT P)
    CertificateRefused, // the server's certificate is not trusted, or is not its name's
    UnencryptedData,    // the server agreed to encrypt (PROT P) but sent a file unencrypted; none of it was taken
    Other,
};

// An FTP client over libcurl: one connection, kept open between operations.
// Paths are relative to the folder the server puts the user in at log-in,
// or absolute when they start with "/". Server certificates are always
// verified. An encrypted session protects its data connections too (PROT P)
// and always opens them passively (EPSV, then PASV), whatever
// passiveSemantic() says: this libcurl starts no TLS on a data connection
// the server opens, so an active one would carry the data in clear, or
// stall against a server that insists on TLS.
class FtpClient {
public:
    enum class TransferType { Unset = 0, Ascii = 1, Binary = 2 };

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    void setEvents(FtpEvents events) { events_ = std::move(events); }

    QString remoteHost() const { return remoteHost_; }
    void setRemoteHost(const QString &host) { remoteHost_ = host; }
    // 0 stands for the FTP port 21; reading it while 0 makes it 21.
    quint16 port();
    void setPort(quint16 port) { port_ = port; }
    QString userName() const { return userName_; }
    void setUserName(const QString &name) { userName_ = name; }
    void setPassword(const QString &password) { password_ = password; }
    QString proxyName() const { return proxyName_; }
    void setProxyName(const QString &proxy) { proxyName_ = proxy; }
    // Passive data connections for a session without encryption.
    bool passiveSemantic() const { return passive_; }
    void setPassiveSemantic(bool passive) { passive_ = passive; }
    TransferType transferType() const { return transferType_; }
    void setTransferType(TransferType type) { transferType_ = type; }
    bool showAllMessages() const { return showAllMessages_; }
    void setShowAllMessages(bool all) { showAllMessages_ = all; }
    // Stops a running download, log-in or folder change (which then fail);
    // it stays set until the caller clears it.
    bool cancelTransfer() const { return cancelTransfer_; }
    void setCancelTransfer(bool cancel) { cancelTransfer_ = cancel; }
    void setSecurity(FtpSecurity security) { security_ = security; }
    // Certificates to trust besides the system's (a file of PEM certificates).
    void setExtraCertificates(const QString &path) { extraCertificates_ = path; }
    // Downloads longer than this are stopped and fail (0: no limit).
    void setMaximumDownloadBytes(qint64 bytes) { maximumDownload_ = bytes; }

    // Safe from any thread, also while an operation runs: stops the client
    // for good. Its connections are shut at once, so whatever it waits on
    // fails now (even a TLS handshake, which lets no event run), and it
    // opens no new one.
    void interrupt();

    bool isConnected() const;
    const FtpFiles &files() const { return files_; }

    // What the update check uses (FtpClient.cpp).

    // Logs in; empty arguments keep the values set before, an empty user
    // name logs in anonymously.
    bool connect(const QString &host, const QString &user, const QString &password, const QString &proxy);
    void closeConnection();
    QString lastResponseInfo() const { return lastResponse_; }
    // The transfer library's own words on the last failure, for a log.
    QString failureDetail() const { return failureDetail_; }
    FtpFailure lastFailure() const { return lastFailure_; }
    bool changeDir(const QString &path);
    bool downloadFile(const QString &remoteFile, const QString &localFile);

    // The listing and the file and folder commands (FtpFileOperations.cpp):
    // nothing in the program calls them; they complete the client.

    QString currentDir();
    bool listDir(const QString &pattern, bool noCache);
    bool fileExist(const QString &fileName);
    bool makeDir(const QString &name);
    bool deleteFile(const QString &path);
    bool deleteDir(const QString &path);
    bool renameFile(const QString &oldName, const QString &newName);
    bool getFile(const QString &remoteFile, const QString &localFile, bool failIfExists);
    bool putFile(const QString &localFile, const QString &remoteFile);
    bool uploadFile(const QString &localFile, const QString &remoteFile);
    bool readAsciiFile(const QString &remoteFile, QString &buffer);
    bool writeAsciiFile(const QString &remoteFile, const QString &text);

    // The text a failure of this kind reports ("!Request timed out", ...).
    static QString errorText(int curlCode, const QString &serverResponse);
    static FtpFailure failureKind(int curlCode);

    struct Session;
    struct Sockets;

private:
    // Waiting: logging in or changing folder, which the caller may cancel
    // like a download.
    enum class TransferState { Idle, Waiting, Receiving, Sending };

    bool requireSession();
    QByteArray urlFor(const QString &path, bool directory) const;
    QString absolutePath(const QString &path) const;
    bool runCommands(const QStringList &commands);
    bool fetch(const QString &remotePath, QByteArray *memory, const QString &localFile, bool ascii);
    bool send(const QString &remotePath, const QByteArray &bytes, bool ascii);
    bool readListing(const QString &folder, QList<FtpListingEntry> &entries, int *failure);
    void reportFailure(int code);
    void raise(const std::function<void(const QString &)> &event, const QString &text) const;
    void reportProgress(double bytes);

    FtpEvents events_;
    QString remoteHost_;
    quint16 port_ = 0;
    QString userName_;
    QString password_;
    QString proxyName_;
    bool passive_ = false;
    TransferType transferType_ = TransferType::Unset;
    bool showAllMessages_ = false;
    bool cancelTransfer_ = false;
    FtpSecurity security_ = FtpSecurity::TlsWhenOffered;
    QString extraCertificates_;
    long connectTimeout_ = 30;
    long stallTimeout_ = 60;
    qint64 maximumDownload_ = 0;

    // Before the session: its connections close through the list.
    std::unique_ptr<Sockets> sockets_;
    std::unique_ptr<Session> session_;
    QString currentDir_; // relative to the log-in folder, or absolute
    QString lastResponse_;
    QString pendingReply_; // lines of a reply still being received
    QString failureDetail_;
    FtpFailure lastFailure_ = FtpFailure::None;
    FtpFiles files_;
    double expectedSize_ = 0;
    double bytesTransferred_ = 0;
    TransferState state_ = TransferState::Idle;

    friend struct FtpTransfer;
};

} // namespace bvst
