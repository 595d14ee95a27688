/*
 * Runs the FTP client against a pyftpdlib server on the loopback address and checks what the calls
 * return, which events they raise and what lies on disk at both ends. A test typically puts files
 * on the server, sets the client's handlers and modes, connects, works and then compares. Local
 * targets are filled beforehand where a failed download must leave them alone. Later tests add a
 * slowed server, TLS and a log of the commands the server received.
 */
#include "update/FtpClient.h"
#include "FtpTestServer.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace bvst {
namespace {

using test::FtpTestServer;

// A file that cannot be opened reads as "<missing>", so comparing with an empty QByteArray also
// proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces any earlier content. The file is closed on return, so the client can open it straight
// away. A failed ASSERT leaves only this helper, not the test that called it.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Records what the client reports.
struct Recorder {
    QStringList errors;
    QStringList statuses;
    QList<int> percents;
    int completed = 0;

    // The callbacks capture this recorder by address, so they fill this object and not a copy of
    // it. Of the progress values only the percentage is kept.
    FtpEvents events()
    {
        FtpEvents e;
        e.errorMessage = [this](const QString &text) { errors << text; };
        e.statusMessage = [this](const QString &text) { statuses << text; };
        e.transferProgress = [this](int percent, double, double) { percents << percent; };
        e.transferCompleted = [this] { ++completed; };
        return e;
    }
};

class FtpClientTest : public ::testing::Test {
protected:
    // A skip in SetUp also skips the test body, so without the Python server package none of these
    // tests runs, not even the one that starts no server.
    void SetUp() override
    {
        if (FtpTestServer::python().isEmpty())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
    }

    // Returns the result instead of asserting it, because some tests expect the log-in to be
    // refused. Events, passive mode, security and certificates are left to the caller, who sets
    // them beforehand. The host is given through setRemoteHost, so its argument stays empty here.
    bool connect(FtpClient &client, const FtpTestServer &server)
    {
        client.setRemoteHost(QStringLiteral("127.0.0.1"));
        client.setPort(server.port());
        return client.connect(QString(), FtpTestServer::user(), FtpTestServer::password(), QString());
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with an empty
    // local folder.
    QTemporaryDir local;
};

TEST_F(FtpClientTest, WithoutSessionEveryOperationSaysSoAndTouchesNothing)
{
    FtpClient client;
    Recorder recorder;
    client.setEvents(recorder.events());
    EXPECT_EQ(client.port(), 21); // 0 reads as the FTP port
    const QString target = local.filePath(QStringLiteral("kept.xml"));
    writeFile(target, "old");
    EXPECT_FALSE(client.changeDir(QStringLiteral("x")));
    EXPECT_FALSE(client.downloadFile(QStringLiteral("a"), target));
    EXPECT_FALSE(client.listDir(QStringLiteral("*"), false));
    EXPECT_TRUE(client.currentDir().isEmpty());
    client.closeConnection();
    // The list must hold exactly four entries, although five calls, closeConnection included, were
    // made without a session.
    EXPECT_EQ(recorder.errors, QStringList(4, QStringLiteral("!No session")));
    EXPECT_EQ(readFile(target), QByteArray("old"));
}

TEST_F(FtpClientTest, LogsInChangesFolderAndDownloadsInFull)
{
    FtpTestServer server;
    ASSERT_TRUE(server.running());
    QByteArray content(2500, 'x');
    server.put(QStringLiteral("httpdocs/toolsupdate/BVST/Update.xml"), content);
    server.put(QStringLiteral("httpdocs/toolsupdate/BVST/Empty.xml"), QByteArray());

    FtpClient client;
    Recorder recorder;
    client.setEvents(recorder.events());
    client.setPassiveSemantic(true);
    ASSERT_TRUE(connect(client, server)) << recorder.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(client.isConnected());
    EXPECT_TRUE(recorder.statuses.contains(QStringLiteral("Connected to '127.0.0.1'")));
    client.setTransferType(FtpClient::TransferType::Binary);
    ASSERT_TRUE(client.changeDir(QStringLiteral("httpdocs/toolsupdate/BVST")));
    // The folder was given as a relative path, but the client reports it as an absolute one below
    // the server's root.
    EXPECT_EQ(client.currentDir(), QStringLiteral("/httpdocs/toolsupdate/BVST"));

    const QString target = local.filePath(QStringLiteral("Update.xml"));
    ASSERT_TRUE(client.downloadFile(QStringLiteral("Update.xml"), target));
    EXPECT_EQ(readFile(target), content);
    // At least one completion is asked for, so the test does not pin how many times the event is
    // raised.
    EXPECT_GE(recorder.completed, 1);
    // With no listing the client knows no size: every percentage is 0.
    EXPECT_FALSE(recorder.percents.isEmpty());
    for (int percent : recorder.percents)
        EXPECT_EQ(percent, 0);

    // An empty file still has to arrive as a file: a download that wrote nothing at all would read
    // back as "<missing>".
    const QString empty = local.filePath(QStringLiteral("Empty.xml"));
    EXPECT_TRUE(client.downloadFile(QStringLiteral("Empty.xml"), empty));
    EXPECT_TRUE(QFile::exists(empty));
    EXPECT_EQ(readFile(empty), QByteArray());

    // After a listing the percentage counts against the listed size.
    ASSERT_TRUE(client.listDir(QStringLiteral("*.xml"), true));
    // Drops the zeros recorded so far, so that the checks below speak only of the download that
    // follows the listing.
    recorder.percents.clear();
    ASSERT_TRUE(client.downloadFile(QStringLiteral("Update.xml"), target));
    ASSERT_FALSE(recorder.percents.isEmpty());
    EXPECT_EQ(recorder.percents.last(), 100);
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(FtpClientTest, RefusalsKeepThePreviousCopyAndSayWhy)
{
    FtpTestServer server;
    ASSERT_TRUE(server.running());
    FtpClient client;
    Recorder recorder;
    client.setEvents(recorder.events());
    client.setPassiveSemantic(true);
    ASSERT_TRUE(connect(client, server));

    EXPECT_FALSE(client.changeDir(QStringLiteral("no/such/folder")));
    // Exactly one error also means that logging in reported none.
    ASSERT_EQ(recorder.errors.size(), 1);
    // 550 is the FTP reply for a file or folder that is not available; the client passes the
    // server's reply on behind its own "!".
    EXPECT_TRUE(recorder.errors.first().startsWith(QStringLiteral("!550"))) << recorder.errors.first().toStdString();
    // A refused change leaves the session in the folder it was in, here still the root.
    EXPECT_EQ(client.currentDir(), QStringLiteral("/"));

    const QString target = local.filePath(QStringLiteral("Update.xml"));
    writeFile(target, "previous");
    EXPECT_FALSE(client.downloadFile(QStringLiteral("Missing.xml"), target));
    // The target must not be emptied or removed when the server turns the request down.
    EXPECT_EQ(readFile(target), QByteArray("previous"));
    EXPECT_TRUE(recorder.errors.last().startsWith(QStringLiteral("!550")));

    // A name with a line break could smuggle a second command: refused unsent.
    EXPECT_FALSE(client.makeDir(QStringLiteral("a\r\nDELE Update.xml")));
    EXPECT_EQ(recorder.errors.last(), QStringLiteral("!A request specified an invalid option value"));
}

TEST_F(FtpClientTest, WrongPasswordAndUnreachableServerFailToConnect)
{
    FtpTestServer server;
    ASSERT_TRUE(server.running());
    FtpClient client;
    Recorder recorder;
    client.setEvents(recorder.events());
    client.setRemoteHost(QStringLiteral("127.0.0.1"));
    client.setPort(server.port());
    // Only the password is wrong; host, port and user are the ones the other tests log in with.
    EXPECT_FALSE(client.connect(QString(), FtpTestServer::user(), QStringLiteral("wrong"), QString()));
    EXPECT_FALSE(client.isConnected());
    ASSERT_FALSE(recorder.errors.isEmpty());
    // Looks at the last entry because other messages may come before the final one.
    EXPECT_EQ(recorder.errors.last(), QStringLiteral("!Request to connect and login failed"));

    const quint16 closedPort = test::closedLoopbackPort();
    // Port 0 would make the client fall back on the standard FTP port, and the attempt would no
    // longer meet a port known to be closed.
    ASSERT_NE(closedPort, 0);
    // A second client with its own recorder keeps the log-in errors above out of the checks below.
    FtpClient unreachable;
    Recorder second;
    unreachable.setEvents(second.events());
    unreachable.setPort(closedPort);
    // The host goes in as an argument this time, while the shared helper uses setRemoteHost, so
    // both ways are covered.
    EXPECT_FALSE(unreachable.connect(QStringLiteral("127.0.0.1"), QString(), QString(), QString()));
    ASSERT_FALSE(second.errors.isEmpty());
    EXPECT_EQ(second.errors.last(), QStringLiteral("!Connection attempt failed"));
}

TEST_F(FtpClientTest, AnonymousLogInWhenNoUserIsGiven)
{
    FtpTestServer server;
    ASSERT_TRUE(server.running());
    server.put(QStringLiteral("pub.txt"), "hello");
    FtpClient client;
    client.setPort(server.port());
    client.setPassiveSemantic(true);
    ASSERT_TRUE(client.connect(QStringLiteral("127.0.0.1"), QString(), QString(), QString()));
    // The name filled in for the empty user can be read back from the client after logging in.
    EXPECT_EQ(client.userName(), QStringLiteral("anonymous"));
    QString text;
    ASSERT_TRUE(client.readAsciiFile(QStringLiteral("pub.txt"), text));
    EXPECT_EQ(text, QStringLiteral("hello"));
}

TEST_F(FtpClientTest, ListsInBothListingFormsAndManagesFiles)
{
    // The whole sequence runs twice, once with the server's machine-readable listing and once
    // without it, and must give the same results both times.
    for (const bool machineListing : {true, false}) {
        FtpTestServer::Options options;
        options.noMachineListing = !machineListing;
        FtpTestServer server(options);
        ASSERT_TRUE(server.running());
        // This name and the next differ only in a space and an underscore, which makes their keys
        // collide in the listing below.
        server.put(QStringLiteral("dir/my file.xml"), QByteArray(10, 'a'));
        server.put(QStringLiteral("dir/my_file.xml"), QByteArray(20, 'b'));
        server.put(QStringLiteral("dir/notes.txt"), "n");
        server.put(QStringLiteral("dir/sub/inner.txt"), "i");

        FtpClient client;
        Recorder recorder;
        client.setEvents(recorder.events());
        client.setPassiveSemantic(true);
        ASSERT_TRUE(connect(client, server));
        ASSERT_TRUE(client.changeDir(QStringLiteral("dir")));
        ASSERT_TRUE(client.listDir(QStringLiteral("*.xml"), true));
        ASSERT_EQ(client.files().count(), 2) << machineListing;
        // item looks up by key. Both files want the key "my_file.xml", so one of them gets it with
        // "000001" added; which one is not checked.
        ASSERT_NE(client.files().item(QStringLiteral("my_file.xml")), nullptr);
        ASSERT_NE(client.files().item(QStringLiteral("my_file.xml000001")), nullptr);
        // named goes by the real name: 20 bytes belong to "my_file.xml", while "my file.xml" has
        // 10.
        EXPECT_DOUBLE_EQ(client.files().named(QStringLiteral("my_file.xml"))->fileSize(), 20.0);
        // With no pattern the listing also brings in the folder, which "*.xml" had left out.
        ASSERT_TRUE(client.listDir(QString(), false));
        ASSERT_NE(client.files().named(QStringLiteral("sub")), nullptr);
        EXPECT_TRUE(client.files().named(QStringLiteral("sub"))->isDirectory());
        // A pattern that matches nothing is not a failure, and it replaces the entries of the
        // listing before it.
        EXPECT_TRUE(client.listDir(QStringLiteral("*.nothing"), false));
        EXPECT_EQ(client.files().count(), 0);

        EXPECT_TRUE(client.fileExist(QStringLiteral("notes.txt")));
        EXPECT_FALSE(client.fileExist(QStringLiteral("absent.txt")));
        EXPECT_TRUE(client.makeDir(QStringLiteral("made")));
        // Renaming also moves a file between folders; both paths are relative to "dir", the
        // session's current folder.
        EXPECT_TRUE(client.renameFile(QStringLiteral("notes.txt"), QStringLiteral("made/renamed.txt")));
        EXPECT_TRUE(QFile::exists(server.root() + QStringLiteral("/dir/made/renamed.txt")));
        // The file goes first so that the folder is empty when it is deleted.
        EXPECT_TRUE(client.deleteFile(QStringLiteral("made/renamed.txt")));
        EXPECT_TRUE(client.deleteDir(QStringLiteral("made")));
        EXPECT_FALSE(QFile::exists(server.root() + QStringLiteral("/dir/made")));
        EXPECT_FALSE(client.deleteDir(QStringLiteral("made")));

        const QString upload = local.filePath(QStringLiteral("up.bin"));
        writeFile(upload, QByteArray(2500, 'u'));
        EXPECT_TRUE(client.uploadFile(upload, QStringLiteral("up.bin")));
        EXPECT_EQ(readFile(server.root() + QStringLiteral("/dir/up.bin")), QByteArray(2500, 'u'));
        // Reuses the local file, now empty, to show that an upload without content still creates
        // the file on the server.
        writeFile(upload, QByteArray());
        EXPECT_TRUE(client.putFile(upload, QStringLiteral("empty.bin")));
        EXPECT_EQ(readFile(server.root() + QStringLiteral("/dir/empty.bin")), QByteArray());
        EXPECT_TRUE(client.writeAsciiFile(QStringLiteral("text.txt"), QStringLiteral("abc")));
        QString back;
        EXPECT_TRUE(client.readAsciiFile(QStringLiteral("text.txt"), back));
        EXPECT_EQ(back, QStringLiteral("abc"));
        // Takes out the first error text and its repeats; any other text stays and fails the check
        // below. With no errors at all, value(0) gives a null string and nothing is removed.
        recorder.errors.removeAll(recorder.errors.value(0)); // the refused second deleteDir
        EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('|')).toStdString();

        // An upload of a missing file opens nothing on the server.
        EXPECT_FALSE(client.uploadFile(local.filePath(QStringLiteral("absent")), QStringLiteral("absent")));
        EXPECT_FALSE(QFile::exists(server.root() + QStringLiteral("/dir/absent")));
    }
}

TEST_F(FtpClientTest, CancelStopsTheDownloadAndKeepsThePreviousCopy)
{
    FtpTestServer::Options options;
    // At 20000 bytes a second the 400000 bytes would take about 20 seconds, so the transfer is
    // still under way when the cancel comes.
    options.bytesPerSecond = 20000;
    FtpTestServer server(options);
    ASSERT_TRUE(server.running());
    server.put(QStringLiteral("big.bin"), QByteArray(400000, 'z'));

    FtpClient client;
    Recorder recorder;
    FtpEvents events = recorder.events();
    int blocks = 0;
    // Added to a copy of the recorder's events and handed over afterwards, so recording goes on as
    // usual. The third call sets the flag from inside the running download.
    events.betweenBlocks = [&] {
        if (++blocks == 3)
            client.setCancelTransfer(true);
    };
    client.setEvents(events);
    client.setPassiveSemantic(true);
    ASSERT_TRUE(connect(client, server));
    const QString target = local.filePath(QStringLiteral("big.bin"));
    writeFile(target, "previous");
    EXPECT_FALSE(client.downloadFile(QStringLiteral("big.bin"), target));
    EXPECT_EQ(readFile(target), QByteArray("previous"));

    // The flag stays set until the caller clears it.
    EXPECT_TRUE(client.cancelTransfer());
    client.setCancelTransfer(false);
    server.put(QStringLiteral("small.bin"), "s");
    // The same session is used without logging in again, so a cancelled transfer must leave the
    // connection in working order.
    EXPECT_TRUE(client.downloadFile(QStringLiteral("small.bin"), target));
    EXPECT_EQ(readFile(target), QByteArray("s"));
}

TEST_F(FtpClientTest, EncryptsWhenOfferedAndVerifiesTheCertificate)
{
    test::TestCertificate certificate;
    if (!certificate.made)
        GTEST_SKIP() << "openssl could not make a test certificate";
    FtpTestServer::Options options;
    options.certificate = certificate.certificate;
    options.key = certificate.key;
    options.tlsRequired = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.running());
    server.put(QStringLiteral("Update.xml"), "secure");

    { // Trusting the server's certificate: logs in over TLS, encryption required.
        FtpClient client;
        Recorder recorder;
        client.setEvents(recorder.events());
        client.setPassiveSemantic(true);
        client.setSecurity(FtpSecurity::TlsRequired);
        // The certificate was made for this test, so the client has to be given it explicitly to
        // accept the server.
        client.setExtraCertificates(certificate.certificate);
        ASSERT_TRUE(connect(client, server)) << recorder.errors.join(QLatin1Char('|')).toStdString();
        // Commands on the encrypted control connection; the data connections
        // are the next test's.
        EXPECT_TRUE(client.changeDir(QStringLiteral("/"))) << client.failureDetail().toStdString();
        EXPECT_TRUE(client.makeDir(QStringLiteral("made-over-tls")));
        // Looks in the server's own folder, so the result does not rest on the client's word
        // alone.
        EXPECT_TRUE(QFileInfo(server.root() + QStringLiteral("/made-over-tls")).isDir());
    }
    { // An unknown certificate is refused: no log-in in the clear, no silent trust.
        // Neither the certificate nor a security setting is given here, so this shows what the
        // client does by default.
        FtpClient client;
        client.setPassiveSemantic(true);
        EXPECT_FALSE(connect(client, server));
    }
    { // Encryption required against a plain server: refused.
        // Built without options, this server has no certificate to offer, and the client must give
        // up instead of going on in clear.
        FtpTestServer plain;
        ASSERT_TRUE(plain.running());
        FtpClient client;
        client.setPassiveSemantic(true);
        client.setSecurity(FtpSecurity::TlsRequired);
        EXPECT_FALSE(connect(client, plain));
    }
}

// One row of the table below; the text in "what" is printed with failures to tell the rows apart.
struct EncryptedDownloadCase {
    const char *what;
    FtpSecurity security;
    // What the test asks for, not what it expects: the client must use passive connections in
    // either case.
    bool passiveAsked;
    bool serverSendsClearData;
};

TEST_F(FtpClientTest, EncryptedSessionsTakeDataOnlyOverTlsOnPassiveConnections)
{
    test::TestCertificate certificate;
    if (!certificate.made)
        GTEST_SKIP() << "openssl could not make a test certificate";
    const EncryptedDownloadCase cases[] = {
        {"encryption required, active mode asked", FtpSecurity::TlsRequired, false, false},
        {"encryption required, passive mode asked", FtpSecurity::TlsRequired, true, false},
        {"encryption offered and taken, active mode asked", FtpSecurity::TlsWhenOffered, false, false},
        {"encryption required, data sent in clear", FtpSecurity::TlsRequired, false, true},
        {"encryption offered and taken, data sent in clear", FtpSecurity::TlsWhenOffered, false, true},
    };
    const QByteArray content = QByteArray("<Update/>").repeated(300);
    // Each case gets its own server and client, so the command log holds nothing from the case
    // before.
    for (const EncryptedDownloadCase &c : cases) {
        FtpTestServer::Options options;
        options.certificate = certificate.certificate;
        options.key = certificate.key;
        options.tlsRequired = true;
        options.clearData = c.serverSendsClearData;
        options.logCommands = true;
        FtpTestServer server(options);
        ASSERT_TRUE(server.running());
        server.put(QStringLiteral("httpdocs/Update.xml"), content);

        FtpClient client;
        Recorder recorder;
        client.setEvents(recorder.events());
        client.setPassiveSemantic(c.passiveAsked);
        client.setSecurity(c.security);
        client.setExtraCertificates(certificate.certificate);
        ASSERT_TRUE(connect(client, server)) << c.what;
        client.setTransferType(FtpClient::TransferType::Binary);
        ASSERT_TRUE(client.changeDir(QStringLiteral("httpdocs"))) << c.what;
        const QString target = local.filePath(QStringLiteral("Update.xml"));
        // Old content makes both outcomes visible: it must survive a refused download and be
        // replaced by a successful one.
        writeFile(target, "previous");
        const bool downloaded = client.downloadFile(QStringLiteral("Update.xml"), target);

        // Read after the download, so that the commands for the data connection are in the log.
        const QStringList commands = server.commands();
        const std::string log = commands.join(u'|').toStdString();
        // Passive data connections only: EPSV, never EPRT or PORT.
        EXPECT_FALSE(commands.filter(QStringLiteral("EPSV")).isEmpty()) << c.what << ": " << log;
        // The pattern is tied to the start of the entry and needs the space after the command, so
        // it matches only commands that open an active connection.
        EXPECT_TRUE(commands.filter(QRegularExpression(QStringLiteral("^(EPRT|PORT) "))).isEmpty())
            << c.what << ": " << log;
        // PROT P asks for encrypted data connections, and the client must send it even where the
        // server then ignores it.
        EXPECT_TRUE(commands.contains(QStringLiteral("PROT P"))) << c.what << ": " << log;
        if (c.serverSendsClearData) {
            // The server sent the file, in clear; none of it was taken.
            EXPECT_FALSE(downloaded) << c.what;
            EXPECT_TRUE(commands.contains(QStringLiteral("DATA clear"))) << c.what << ": " << log;
            // The RETR entry shows that the refusal came after the file had been requested, not
            // because the request was never made.
            EXPECT_FALSE(commands.filter(QStringLiteral("RETR ")).isEmpty()) << c.what << ": " << log;
            EXPECT_EQ(readFile(target), QByteArray("previous")) << c.what;
            EXPECT_FALSE(recorder.errors.isEmpty()) << c.what;
            // The failure must be put down to the missing encryption, not merely to some transfer
            // error.
            EXPECT_EQ(client.lastFailure(), FtpFailure::UnencryptedData) << c.what;
        } else {
            EXPECT_TRUE(downloaded) << c.what << ": " << recorder.errors.join(u'|').toStdString() << " "
                                    << client.failureDetail().toStdString();
            EXPECT_EQ(readFile(target), content) << c.what;
            // The data connection resumed the control connection's TLS
            // session, as servers that insist on it expect.
            EXPECT_TRUE(commands.contains(QStringLiteral("DATA TLS resumed"))) << c.what << ": " << log;
            EXPECT_FALSE(commands.contains(QStringLiteral("DATA clear"))) << c.what << ": " << log;
        }
    }
}

} // namespace
} // namespace bvst
