#pragma once

#include "LoadedMachineWait.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace bvst::test {

struct FtpTestServerOptions {
    QString certificate; // PEM certificate and key: serve FTPS (AUTH TLS)
    QString key;
    bool tlsRequired = false;
    bool clearData = false; // accept PROT P, then send the data in clear all the same
    bool noMachineListing = false;
    int bytesPerSecond = 0;
    // Keep every command line the server receives, and how each data
    // connection was secured: "DATA TLS resumed", "DATA TLS new" or
    // "DATA clear" (commands()).
    bool logCommands = false;
};

// A loopback FTP server (python3-pyftpdlib) serving a temporary folder. It
// listens on 127.0.0.1 only and ends with the test (or by itself, should
// nothing end it). With a certificate it serves FTPS as servers do: TLS on the
// control connection and, after PROT P, on every data connection, resuming
// the control connection's TLS session when the client offers it.
class FtpTestServer {
public:
    using Options = FtpTestServerOptions;

    // The interpreter that has pyftpdlib, or an empty text. An interpreter
    // too slow to answer fails the test rather than reading as missing.
    static QString python()
    {
        static QString found;
        static bool known = false;
        if (known)
            return found;
        for (const QString &candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            QProcess probe;
            probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
            if (!probe.waitForStarted(loadedMachineWaitMs())) {
                if (probe.error() == QProcess::FailedToStart)
                    continue;
                ADD_FAILURE() << candidate.toStdString() << " did not start " << withinLoadedMachineWait();
                return QString();
            }
            if (!probe.waitForFinished(loadedMachineWaitMs())) {
                ADD_FAILURE() << candidate.toStdString() << " did not say whether it has pyftpdlib "
                              << withinLoadedMachineWait();
                return QString();
            }
            if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
                found = candidate;
                break;
            }
        }
        known = true;
        return found;
    }

    FtpTestServer() : FtpTestServer(Options()) { }
    explicit FtpTestServer(const Options &options)
    {
        const QString interpreter = python();
        if (interpreter.isEmpty())
            return;
        QStringList arguments{fixturePath(QStringLiteral("update/ftp_server.py")), QStringLiteral("--root"),
                              root_.path(), QStringLiteral("--lifetime"), QString::number(LeftServerLifetime.count())};
        if (!options.certificate.isEmpty())
            arguments << QStringLiteral("--tls-cert") << options.certificate << QStringLiteral("--tls-key")
                      << options.key;
        if (options.tlsRequired)
            arguments << QStringLiteral("--tls-required");
        if (options.clearData)
            arguments << QStringLiteral("--clear-data");
        if (options.noMachineListing)
            arguments << QStringLiteral("--no-mlsd");
        if (options.bytesPerSecond > 0)
            arguments << QStringLiteral("--bytes-per-second") << QString::number(options.bytesPerSecond);
        if (options.logCommands)
            arguments << QStringLiteral("--command-log") << logFolder_.filePath(QStringLiteral("commands.log"));
        process_ = std::make_unique<QProcess>();
        process_->start(interpreter, arguments);
        if (!process_->waitForStarted(loadedMachineWaitMs())) {
            ADD_FAILURE() << "the FTP server (" << interpreter.toStdString() << ") did not start "
                          << withinLoadedMachineWait() << ": " << process_->errorString().toStdString();
            return;
        }
        const QDeadlineTimer deadline(LoadedMachineWait);
        while (port_ == 0 && (process_->canReadLine() || process_->waitForReadyRead(int(deadline.remainingTime())))) {
            while (port_ == 0 && process_->canReadLine()) {
                const QString line = QString::fromLatin1(process_->readLine()).trimmed();
                if (line.startsWith(QStringLiteral("PORT ")))
                    port_ = line.mid(5).toUShort();
            }
        }
        if (port_ == 0)
            ADD_FAILURE() << (process_->state() == QProcess::NotRunning
                                  ? std::string("the FTP server ended before it printed its port")
                                  : "the FTP server did not print its port " + withinLoadedMachineWait())
                          << ": " << process_->readAllStandardError().toStdString();
    }

    ~FtpTestServer()
    {
        if (process_) {
            process_->closeWriteChannel();
            if (!process_->waitForFinished(3000)) {
                process_->kill();
                process_->waitForFinished(3000);
            }
        }
    }

    bool running() const { return port_ != 0; }
    quint16 port() const { return port_; }
    QString root() const { return root_.path(); }
    static QString user() { return QStringLiteral("updates"); }
    static QString password() { return QStringLiteral("secret"); }

    // Every command line the server received, and the data connections' notes, in order (with logCommands).
    QStringList commands() const
    {
        QFile log(logFolder_.filePath(QStringLiteral("commands.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Writes a file below the served folder, making its folders.
    void put(const QString &relative, const QByteArray &content) const
    {
        const QString path = root_.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

private:
    QTemporaryDir root_;
    QTemporaryDir logFolder_;
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
};

// A loopback port nobody listens on: a free one, taken and let go again.
inline quint16 closedLoopbackPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

// A self-signed certificate for 127.0.0.1, made with the openssl tool.
struct TestCertificate {
    QTemporaryDir folder;
    QString certificate = folder.filePath(QStringLiteral("cert.pem"));
    QString key = folder.filePath(QStringLiteral("key.pem"));
    bool made = false;

    TestCertificate()
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), certificate, QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // Missing, openssl leaves the tests that need it skipped; slow, it fails them.
        if (!openssl.waitForStarted(loadedMachineWaitMs())) {
            if (openssl.error() != QProcess::FailedToStart)
                ADD_FAILURE() << "openssl did not start " << withinLoadedMachineWait();
            return;
        }
        if (!openssl.waitForFinished(loadedMachineWaitMs())) {
            ADD_FAILURE() << "openssl did not make the test certificate " << withinLoadedMachineWait();
            return;
        }
        made = openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0 && QFile::exists(certificate);
    }
};

} // namespace bvst::test
