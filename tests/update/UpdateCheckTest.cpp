/*
 * Runs the update check from the comparison of manifests to the hand-over of a downloaded updater,
 * using real files in temporary folders and servers on the loopback address. A manifest is put
 * into a server's folder, checkForUpdates() fetches it and compares it with Update/Version.xml
 * below the program folder, and the tests look at the outcome, the file list, the downloaded copy
 * and the server's command log. The program folder override holds for the whole process, so it has
 * to be cleared when a test ends. Cancel is an atomic flag that a hook or a server thread can set
 * while the check runs.
 */
#include "update/UpdateCheck.h"
#include "FtpTestServer.h"
#include "LoadedMachineWait.h"
#include "LoopbackListener.h"
#include "platform/Folders.h"
#include "platform/Settings.h"
#include "update/UpdateManifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstring>
#include <string>
#include <thread>

namespace bvst {
namespace {

using test::FtpTestServer;

// The assertion leaves only this helper, not the calling test, which goes on after a failure. An
// existing file is replaced, and the content is on disk for other readers once the QFile closes at
// the end of the function.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Pastes its arguments into the XML without escaping, so that cases can pass broken versions,
// extra attributes or odd names. `files` goes into <Files> and `newFiles` into <New>; a null
// `updateFrom` leaves that attribute out.
QByteArray manifest(const char *programVersion, const char *updateFrom, const char *files, const char *newFiles = "")
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<Update ProgramVersion=\"";
    text += programVersion;
    text += '"';
    if (updateFrom) {
        text += " UpdateFromVersion=\"";
        text += updateFrom;
        text += '"';
    }
    text += "><Files>";
    text += files;
    text += "</Files><New>";
    text += newFiles;
    text += "</New></Update>";
    return text;
}

struct ComparisonCase {
    const char *name;
    QByteArray installed;
    QByteArray published;
    UpdateDecision decision;
    // The expected updater list: name(folder):appdata, joined by commas, with empty slots for
    // missing attributes, as in "B():d2". It stays empty for decisions that install nothing.
    const char *list;
};

TEST(UpdateManifest, ComparesVersionsAndBuildsTheUpdaterList)
{
    // Versions are read as decimal numbers, not part by part: 1.10 is 1.1, so a published 1.9 is
    // newer and a published 1.1 is the same version.
    const char *installedFiles =
        R"(<FileObject Version="1.10">BVST</FileObject><FileObject Version="2">Database.xml</FileObject>)";
    // Names are matched between the two manifests with letter case, so "database.xml" counts as
    // not installed although "Database.xml" is. The lowest updatable version is tested first: 2.0
    // against 2.5 asks for a full download without a file list, while 2.5 against 2.5 goes on to
    // compare files.
    const ComparisonCase cases[] = {
        {"installed older than the lowest updatable version", manifest("2.0", "1", installedFiles),
         manifest("3", "2.5", installedFiles), UpdateDecision::FullDownload, ""},
        {"installed equal to the lowest updatable version compares files", manifest("2.5", "1", installedFiles),
         manifest("3", "2.5", installedFiles), UpdateDecision::UpToDate, ""},
        {"1.9 is newer than 1.10", manifest("2", "1", installedFiles),
         manifest("3", "1", R"(<FileObject Version="1.9" Folder="bin" AppData="0">BVST</FileObject>)"),
         UpdateDecision::FilesToInstall, "BVST(bin):0"},
        {"same or lower versions are not listed", manifest("2", "1", installedFiles),
         manifest("3", "1",
                  R"(<FileObject Version="1.1">BVST</FileObject><FileObject Version="1.5">Database.xml</FileObject>)"),
         UpdateDecision::UpToDate, ""},
        {"new files first, missing attributes empty", manifest("2", "1", installedFiles),
         manifest("3", "1", R"(<FileObject Version="1" Folder="x" AppData="y">Extra.dat</FileObject>)",
                  R"(<FileName NewFolder="f1" NewAppData="d1">A</FileName><FileName NewAppData="d2">B</FileName>)"),
         UpdateDecision::FilesToInstall, "A(f1):d1,B():d2,Extra.dat(x):y"},
        {"letter case makes another file", manifest("2", "1", installedFiles),
         manifest("3", "1", R"(<FileObject Version="1">database.xml</FileObject>)"), UpdateDecision::FilesToInstall,
         "database.xml():"},
        {"missing manifest version fails", manifest("", "1", installedFiles), manifest("3", "1", ""),
         UpdateDecision::CheckFailed, ""},
        {"comma decimal fails instead of misreading", manifest("2", "1", installedFiles), manifest("3", "1,5", ""),
         UpdateDecision::CheckFailed, ""},
        {"non-numeric file version fails", manifest("2", "1", installedFiles),
         manifest("3", "1", R"(<FileObject Version="new">BVST</FileObject>)"), UpdateDecision::CheckFailed, ""},
        {"a name listed twice in the installed manifest fails",
         manifest("2", "1", R"(<FileObject Version="1">A</FileObject><FileObject Version="1">A</FileObject>)"),
         manifest("3", "1", ""), UpdateDecision::CheckFailed, ""},
        {"traversal in a name fails", manifest("2", "1", installedFiles),
         manifest("3", "1", R"(<FileObject Version="9">../../etc/passwd</FileObject>)"), UpdateDecision::CheckFailed,
         ""},
        {"command-line characters in a folder fail", manifest("2", "1", installedFiles),
         manifest("3", "1", "", R"(<FileName NewFolder="a),B(x">A</FileName>)"), UpdateDecision::CheckFailed, ""},
        {"malformed published manifest fails", manifest("2", "1", installedFiles), QByteArray("<Update><Files>"),
         UpdateDecision::CheckFailed, ""},
        {"empty published manifest fails", manifest("2", "1", installedFiles), QByteArray(),
         UpdateDecision::CheckFailed, ""},
        {"oversized published manifest fails unread", manifest("2", "1", installedFiles),
         QByteArray(InputLimits::MaxManifestBytes + 1, ' '), UpdateDecision::CheckFailed, ""},
        {"an entity-laden manifest is not expanded", manifest("2", "1", installedFiles),
         QByteArray("<!DOCTYPE Update [<!ENTITY a \"aaaa\">]><Update ProgramVersion=\"3\" UpdateFromVersion=\"1\">"
                    "<New><FileName>&a;</FileName></New></Update>"),
         UpdateDecision::CheckFailed, ""},
    };
    const QTemporaryDir folder;
    const QString installed = folder.filePath(QStringLiteral("Version.xml"));
    const QString published = folder.filePath(QStringLiteral("Update.xml"));
    // Both files are written anew for each row, so no row depends on the one before it.
    for (const ComparisonCase &c : cases) {
        writeFile(installed, c.installed);
        writeFile(published, c.published);
        const UpdateComparison result = compareManifests(installed, published);
        EXPECT_EQ(result.decision, c.decision) << c.name << ": " << result.reason.toStdString();
        EXPECT_EQ(result.fileList, QString::fromLatin1(c.list)) << c.name;
        // A failed check must say why, as the reason is all that tells one failure from another
        // here.
        if (c.decision == UpdateDecision::CheckFailed) {
            EXPECT_FALSE(result.reason.isEmpty()) << c.name;
        }
    }

    // A missing installed manifest is a failure with a reason, never "up to date".
    const UpdateComparison missing = compareManifests(folder.filePath(QStringLiteral("none.xml")), published);
    EXPECT_EQ(missing.decision, UpdateDecision::CheckFailed);
    // The published file still holds the last row's refused manifest, so the name in the reason
    // shows that the missing installed file was the cause.
    EXPECT_TRUE(missing.reason.contains(QStringLiteral("none.xml")));
}

TEST(UpdateManifest, NamesThatCouldBeOptionsOrTheFolderItselfOrListedTwiceAreRefused)
{
    struct Case {
        const char *what;
        const char *files;
        const char *newFiles;
        const char *reason; // empty: accepted, with `list`
        const char *list;
    };
    // Reasons in the table that begin with a quotation mark are only the end of the message; the
    // loop puts this sentence in front of them.
    const char *notPlain = "The update information names a file or folder that is not a plain name: ";
    // Repeats are found by folder and name together, ignoring letter case and a trailing dot or
    // blank: "bin" with "a" collides with "BIN " with "A", but not with "lib" with "a". The
    // message quotes the later spelling. New files are read first, so "Update.exe." from <Files>
    // is the one named and not "Update.exe" from <New>.
    const Case cases[] = {
        {"a long option as a new file's name", "", R"(<FileName>--config</FileName>)", "\"--config():\".", ""},
        {"a short option as a file's name", R"(<FileObject Version="9">-rf</FileObject>)", "", "\"-rf():\".", ""},
        {"\".\" as a name", "", R"(<FileName>.</FileName>)", "\".():\".", ""},
        {"\".\" as a folder", "", R"(<FileName NewFolder=".">A</FileName>)", "\"A(.):\".", ""},
        {"an option as a folder", "", R"(<FileName NewFolder="-x">A</FileName>)", "\"A(-x):\".", ""},
        {"a name of blanks", "", R"(<FileName>  </FileName>)", "\"():\".", ""},
        {"a folder of blanks", "", R"(<FileName NewFolder="  ">A</FileName>)", "\"A(  ):\".", ""},
        {"one file in two letter cases",
         R"(<FileObject Version="9">BVST</FileObject><FileObject Version="9">bvst</FileObject>)", "",
         "The update information lists \"bvst\" twice.", ""},
        {"a new file listed again with a trailing dot", R"(<FileObject Version="9">Update.exe.</FileObject>)",
         R"(<FileName>Update.exe</FileName>)", "The update information lists \"Update.exe.\" twice.", ""},
        {"one file in one folder spelt two ways",
         R"(<FileObject Version="9" Folder="bin">a</FileObject><FileObject Version="9" Folder="BIN ">A</FileObject>)",
         "", "The update information lists \"BIN /A\" twice.", ""},
        {"one name in two folders is two files",
         R"(<FileObject Version="9" Folder="bin">a</FileObject><FileObject Version="9" Folder="lib">a</FileObject>)",
         "", "", "a(bin):,a(lib):"},
        {"a dash inside a name is plain", "", R"(<FileName NewFolder="x-y">a-b.dll</FileName>)", "", "a-b.dll(x-y):"},
    };
    const QTemporaryDir folder;
    const QString installed = folder.filePath(QStringLiteral("Version.xml"));
    const QString published = folder.filePath(QStringLiteral("Update.xml"));
    // With no files installed, a published file that is accepted always has to be fetched. No row
    // can therefore pass as up to date merely because its version is not higher.
    writeFile(installed, manifest("2", "1", ""));
    for (const Case &c : cases) {
        writeFile(published, manifest("3", "1", c.files, c.newFiles));
        const UpdateComparison result = compareManifests(installed, published);
        if (*c.reason) {
            EXPECT_EQ(result.decision, UpdateDecision::CheckFailed) << c.what;
            const QString expected = QString::fromLatin1(c.reason);
            EXPECT_EQ(result.reason.toStdString(),
                      (expected.startsWith(QLatin1Char('"')) ? QString::fromLatin1(notPlain) + expected : expected)
                          .toStdString())
                << c.what;
            EXPECT_TRUE(result.fileList.isEmpty()) << c.what;
        } else {
            EXPECT_EQ(result.decision, UpdateDecision::FilesToInstall) << c.what << ": " << result.reason.toStdString();
            EXPECT_EQ(result.fileList, QString::fromLatin1(c.list)) << c.what;
        }
    }
}

TEST(UpdateManifest, VersionsReadTheSameInACommaDecimalLocale)
{
    // The user's locale writes "2,5"; the manifests are read the same anyway.
    const char *before = std::setlocale(LC_NUMERIC, nullptr);
    // The text from setlocale() may be overwritten by the next call, so it is copied before the
    // locale changes.
    const std::string saved = before ? before : "C";
    // If this locale is not installed the call changes nothing, and only Qt's default locale below
    // is German. The two are separate settings, and number reading could depend on either.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German));
    const QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("Version.xml")),
              manifest("2.10", "1", R"(<FileObject Version="2.10">A</FileObject>)"));
    // Read part by part, 2.10 would be above 2.5 and above the file's 2.9, and the result would be
    // up to date instead of a full download.
    writeFile(folder.filePath(QStringLiteral("Update.xml")),
              manifest("3", "2.5", R"(<FileObject Version="2.9">A</FileObject>)"));
    const UpdateComparison result =
        compareManifests(folder.filePath(QStringLiteral("Version.xml")), folder.filePath(QStringLiteral("Update.xml")));
    // Put back before the result is checked, so that later tests in this process do not run with
    // German number rules.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, saved.c_str());
    // 2.10 is 2.1: below 2.5, so a full download.
    EXPECT_EQ(result.decision, UpdateDecision::FullDownload) << result.reason.toStdString();
}

// The key is used cyclically from its second character on. Three codes of 0x50 with the key 1, 2,
// 3 lose 2, then 3, then 1, which gives 0x4E, 0x4D and 0x4F. An empty key leaves the text as it
// is.
TEST(UpdateCheck, PasswordScramblingFollowsTheSettingsForm)
{
    EXPECT_EQ(decryptText(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
    // One key character lowers every code by its own, wrapping below 0.
    EXPECT_EQ(decryptText(QString(QChar(0x42)) + QChar(0x01), QString(QChar(0x02))),
              QString(QChar(0x40)) + QChar(0xFF));
    // With a longer key the first character pairs with the key's second.
    EXPECT_EQ(decryptText(QString(QChar(0x50)) + QChar(0x50) + QChar(0x50), QStringLiteral("\x01\x02\x03")),
              QString(QChar(0x4E)) + QChar(0x4D) + QChar(0x4F));
    // The accented letter has the code 0xE9. Adding any letter of the key, the lowest being 0x42,
    // passes 0xFF, so the round trip also covers that end of the range.
    const QString password = QStringLiteral("s3cr\u00e9t!");
    EXPECT_EQ(decryptText(encryptText(password, QStringLiteral("BVST")), QStringLiteral("BVST")), password);
}

// Runs whole checks against an unencrypted server. GoogleTest builds a new fixture for each test,
// so every test has its own server, program folder and user data, and no download is carried over
// from another test.
class UpdateCheckServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in SetUp() keeps the test body from running, but TearDown()
        // still runs. Clearing an override that was never set must therefore do no harm.
        if (FtpTestServer::python().isEmpty())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        ASSERT_TRUE(server.running());
        // The folder goes away with the fixture. Without the reset in TearDown(), later tests in
        // this process would look for the installed manifest in a deleted folder.
        Folders::setProgramFolderOverride(program.path());
        writeFile(program.filePath(QStringLiteral("Update/Version.xml")),
                  manifest("2", "1", R"(<FileObject Version="1">BVST</FileObject>)"));
        settings.host = QStringLiteral("127.0.0.1");
        // The server chooses its port when it starts, so the port can be copied only once the
        // server is known to run.
        settings.port = server.port();
        settings.user = FtpTestServer::user();
        // The setting holds the password in scrambled form, made with the same key that the check
        // uses to read it back.
        settings.scrambledPassword = encryptText(FtpTestServer::password(), QStringLiteral("BVST"));
        // Names ending in .invalid are reserved and never resolve. The tests only look for this
        // address in the message text.
        settings.webSite = QStringLiteral("https://updates.example.invalid");
        // The plain test server cannot encrypt: these checks run as for a
        // user who turned the requirement off.
        settings.requireTls = false;
    }
    void TearDown() override { Folders::setProgramFolderOverride(QString()); }

    // The path, relative to the served folder, is the one the check asks for; a manifest put
    // anywhere else would look like nothing published.
    void publish(const QByteArray &text) { server.put(QStringLiteral("httpdocs/toolsupdate/BVST/Update.xml"), text); }

    UpdateCheckResult check(const UpdateServerSettings &s)
    {
        std::atomic<bool> cancelled{false};
        UpdateCheckHooks hooks;
        // Answers for the machine's network state, so the check goes on to the loopback server
        // even where there is no network.
        hooks.isOnline = [] { return true; };
        return checkForUpdates(s, userData.path(), cancelled, hooks);
    }

    QString downloaded() const { return UpdatePaths::downloadedManifest(userData.path()); }

    FtpTestServer server;
    QTemporaryDir program;
    QTemporaryDir userData;
    UpdateServerSettings settings;
};

TEST_F(UpdateCheckServerTest, EachOutcomeOfTheCheck)
{
    publish(manifest("2", "1", R"(<FileObject Version="1">BVST</FileObject>)"));
    UpdateCheckResult r = check(settings);
    EXPECT_EQ(r.outcome, UpdateCheckOutcome::UpToDate) << r.reason.toStdString();
    // This must be looked at first: the checks below leave a downloaded manifest in the same user
    // data folder, whereas an up-to-date result keeps none.
    EXPECT_FALSE(QFile::exists(downloaded()));
    EXPECT_EQ(UpdateTexts::outcome(r, settings.webSite),
              QStringLiteral("There are no updates currently available for Brenvale Zoredoduv Tool. Program is up to "
                             "date!"));

    // The installed version 2 is below 2.5, so a full download is due even though no file is
    // listed.
    publish(manifest("3", "2.5", ""));
    r = check(settings);
    EXPECT_EQ(r.outcome, UpdateCheckOutcome::FullDownload);
    EXPECT_TRUE(QFile::exists(downloaded()));
    EXPECT_TRUE(UpdateTexts::outcome(r, settings.webSite).contains(settings.webSite + QStringLiteral(". Click OK")));

    publish(manifest("3", "1", R"(<FileObject Version="2" Folder="bin">BVST</FileObject>)"));
    r = check(settings);
    EXPECT_EQ(r.outcome, UpdateCheckOutcome::FilesToInstall);
    EXPECT_EQ(r.fileList, QStringLiteral("BVST(bin):"));
    EXPECT_TRUE(QFile::exists(downloaded()));

    // The server was reached and the transfer worked, but the content is refused. That is a failed
    // check with a reason, not a lack of communication.
    publish(manifest("3", "1", R"(<FileObject Version="2">../Update.exe</FileObject>)"));
    r = check(settings);
    EXPECT_EQ(r.outcome, UpdateCheckOutcome::CheckFailed);
    EXPECT_FALSE(r.reason.isEmpty());

    // Ten bytes above the limit. The test leaves open which failure is reported and only rules out
    // the two results that would accept the content.
    publish(QByteArray(InputLimits::MaxManifestBytes + 10, ' '));
    r = check(settings);
    EXPECT_NE(r.outcome, UpdateCheckOutcome::UpToDate);
    EXPECT_NE(r.outcome, UpdateCheckOutcome::FilesToInstall);
}

TEST_F(UpdateCheckServerTest, ServerFailuresAreNoCommunicationNeverUpToDate)
{
    UpdateCheckResult r = check(settings); // nothing published: the folder is missing
    EXPECT_EQ(r.outcome, UpdateCheckOutcome::NoCommunication);

    // From here on a manifest is published that would give up to date, so the failures below come
    // from the changed settings, and a swallowed error would show as the wrong outcome.
    publish(manifest("2", "1", ""));
    UpdateServerSettings wrong = settings;
    wrong.scrambledPassword = QStringLiteral("nonsense");
    r = check(wrong);
    EXPECT_EQ(r.outcome, UpdateCheckOutcome::NoCommunication);

    UpdateServerSettings none = settings;
    none.host.clear();
    r = check(none);
    EXPECT_EQ(r.outcome, UpdateCheckOutcome::NoCommunication);

    std::atomic<bool> cancelled{false};
    UpdateCheckHooks offline;
    // The server and the settings are in order here, so this answer alone leads to NoConnection,
    // which is kept apart from a server that does not respond.
    offline.isOnline = [] { return false; };
    r = checkForUpdates(settings, userData.path(), cancelled, offline);
    EXPECT_EQ(r.outcome, UpdateCheckOutcome::NoConnection);
}

TEST_F(UpdateCheckServerTest, ACancelledCheckReportsNothing)
{
    publish(manifest("3", "1", R"(<FileObject Version="2">BVST</FileObject>)"));
    // Cancel is set before the check begins. The published manifest would otherwise give files to
    // install, so the outcome shows that Cancel wins over a result.
    std::atomic<bool> cancelled{true};
    UpdateCheckHooks hooks;
    hooks.isOnline = [] { return true; };
    const UpdateCheckResult r = checkForUpdates(settings, userData.path(), cancelled, hooks);
    EXPECT_EQ(r.outcome, UpdateCheckOutcome::Cancelled);
}

TEST(UpdateServerSettings, EncryptionIsRequiredUnlessTurnedOffInSoManyWords)
{
    // The settings file is shared by the tests in this process. It is removed first so that the
    // default is really tested, and again at the end so that the last value written does not reach
    // other tests.
    QFile::remove(Settings::path());
    EXPECT_TRUE(UpdateServerSettings().requireTls);
    EXPECT_TRUE(UpdateServerSettings::read().requireTls) << "no setting";
    // Only the word "false" turns the requirement off, in any letter case and with blanks around
    // it. An empty or unexpected value, even "0", "No" or "off", keeps encryption required, so a
    // typing error cannot switch it off.
    const std::pair<const char *, bool> cases[] = {
        {"False", false}, {"false", false}, {" FALSE ", false}, {"True", true},
        {"", true},       {"0", true},      {"No", true},       {"off", true},
    };
    for (const auto &[value, required] : cases) {
        Settings::write(Settings::ProgramOptions, QStringLiteral("UpdateRequireTls"), QString::fromLatin1(value));
        EXPECT_EQ(UpdateServerSettings::read().requireTls, required) << '"' << value << '"';
    }
    QFile::remove(Settings::path());
}

TEST(UpdateCheckSecurity, ByDefaultTheLogInIsNeverSentInTheClear)
{
    if (FtpTestServer::python().isEmpty())
        GTEST_SKIP() << "python3-pyftpdlib is not installed";
    const QTemporaryDir program;
    const QTemporaryDir userData;
    Folders::setProgramFolderOverride(program.path());
    writeFile(program.filePath(QStringLiteral("Update/Version.xml")), manifest("2", "1", ""));
    UpdateServerSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.user = FtpTestServer::user();
    settings.scrambledPassword = encryptText(FtpTestServer::password(), QStringLiteral("BVST"));
    UpdateCheckHooks hooks;
    hooks.isOnline = [] { return true; };
    const std::atomic<bool> cancelled{false};
    // Counts the log-in commands in the log. filter() keeps lines that contain the text anywhere,
    // and PASV does not contain "PASS", so 0 means that neither the user name nor the password was
    // sent.
    const auto loggedIn = [](const QStringList &commands) {
        return commands.filter(QStringLiteral("PASS")).size() + commands.filter(QStringLiteral("USER")).size();
    };

    { // A server that cannot encrypt never sees the user name or password.
        FtpTestServer::Options options;
        options.logCommands = true;
        FtpTestServer plain(options);
        ASSERT_TRUE(plain.running());
        // The same version as the installed one and no files, so the check would end as up to date
        // if the server were used. The opted-out run below shows just that.
        plain.put(QStringLiteral("httpdocs/toolsupdate/BVST/Update.xml"), manifest("2", "1", ""));
        settings.port = plain.port();
        const UpdateCheckResult r = checkForUpdates(settings, userData.path(), cancelled, hooks);
        EXPECT_EQ(r.outcome, UpdateCheckOutcome::NoCommunication);
        // The client must have asked for TLS. Without this, a count of 0 could also mean that it
        // never spoke to the server.
        EXPECT_FALSE(plain.commands().filter(QStringLiteral("AUTH ")).isEmpty())
            << plain.commands().join(u'|').toStdString();
        EXPECT_EQ(loggedIn(plain.commands()), 0) << plain.commands().join(u'|').toStdString();
        EXPECT_FALSE(QFile::exists(UpdatePaths::downloadedManifest(userData.path())));

        // Turned off by the user, the same server is used as it is.
        UpdateServerSettings optedOut = settings;
        // Nothing but this flag differs from the refused run, so the requirement alone was the
        // reason for the refusal.
        optedOut.requireTls = false;
        EXPECT_EQ(checkForUpdates(optedOut, userData.path(), cancelled, hooks).outcome, UpdateCheckOutcome::UpToDate);
    }
    test::TestCertificate certificate;
    // Without the openssl tool only this half is left out; what was checked above still counts.
    if (certificate.made) {
        // A server that encrypts gets the log-in only after AUTH TLS.
        FtpTestServer::Options options;
        options.logCommands = true;
        options.certificate = certificate.certificate;
        options.key = certificate.key;
        FtpTestServer secure(options);
        ASSERT_TRUE(secure.running());
        settings.port = secure.port();
        // A self-signed certificate is its own issuer, so naming it as an extra trusted
        // certificate is enough for the client to accept the server.
        settings.extraCertificates = certificate.certificate;
        // The result is ignored because nothing is published on this server. Only the order of the
        // commands matters: AUTH first, and the log-in after it.
        checkForUpdates(settings, userData.path(), cancelled, hooks);
        const QStringList commands = secure.commands();
        ASSERT_FALSE(commands.isEmpty());
        EXPECT_TRUE(commands.first().startsWith(QStringLiteral("AUTH "))) << commands.join(u'|').toStdString();
        EXPECT_GT(loggedIn(commands), 0) << commands.join(u'|').toStdString();
    }
    Folders::setProgramFolderOverride(QString());
}

// A program folder with an installed manifest, and the settings of an
// update server on this machine that needs encryption.
class UpdateCheckTlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (FtpTestServer::python().isEmpty())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        if (!certificate.made)
            GTEST_SKIP() << "openssl could not make a test certificate";
        Folders::setProgramFolderOverride(program.path());
        writeFile(program.filePath(QStringLiteral("Update/Version.xml")),
                  manifest("2", "1", R"(<FileObject Version="1">BVST</FileObject>)"));
        settings.host = QStringLiteral("127.0.0.1");
        settings.user = FtpTestServer::user();
        settings.scrambledPassword = encryptText(FtpTestServer::password(), QStringLiteral("BVST"));
        // The test certificate is trusted from the start; a test that wants an untrusted server
        // empties this setting. The port is left to check(), as this fixture owns no server.
        settings.extraCertificates = certificate.certificate;
    }
    void TearDown() override { Folders::setProgramFolderOverride(QString()); }

    FtpTestServer::Options serverOptions() const
    {
        FtpTestServer::Options options;
        options.certificate = certificate.certificate;
        options.key = certificate.key;
        // The server insists on TLS, so a successful check cannot have fallen back to an
        // unencrypted connection. The command log is needed to see how each data connection was
        // secured.
        options.tlsRequired = true;
        options.logCommands = true;
        return options;
    }

    UpdateCheckResult check(quint16 port)
    {
        // Changes the shared settings, so one test can visit several servers in turn while its
        // other settings stay as they are.
        settings.port = port;
        const std::atomic<bool> cancelled{false};
        UpdateCheckHooks hooks;
        hooks.isOnline = [] { return true; };
        return checkForUpdates(settings, userData.path(), cancelled, hooks);
    }

    QString downloaded() const { return UpdatePaths::downloadedManifest(userData.path()); }

    test::TestCertificate certificate;
    QTemporaryDir program;
    QTemporaryDir userData;
    UpdateServerSettings settings; // encryption required, as by default
};

TEST_F(UpdateCheckTlsTest, AWholeCheckTakesTheManifestOverTlsAndRefusesOneSentInClear)
{
    const QByteArray published = manifest("3", "1", R"(<FileObject Version="2" Folder="bin">BVST</FileObject>)");
    {
        FtpTestServer server(serverOptions()); // TLS required on every data connection
        ASSERT_TRUE(server.running());
        server.put(QStringLiteral("httpdocs/toolsupdate/BVST/Update.xml"), published);
        const UpdateCheckResult r = check(server.port());
        const std::string log = server.commands().join(u'|').toStdString();
        EXPECT_EQ(r.outcome, UpdateCheckOutcome::FilesToInstall) << r.reason.toStdString() << " " << log;
        EXPECT_EQ(r.fileList, QStringLiteral("BVST(bin):"));
        QFile file(downloaded());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Compares the bytes, so a copy that was cut short or converted on the way would fail even
        // if it still parsed.
        EXPECT_EQ(file.readAll(), published);
        // The data connection took up the TLS session of the control connection instead of making
        // a new one, which would be logged as "DATA TLS new".
        EXPECT_TRUE(server.commands().contains(QStringLiteral("DATA TLS resumed"))) << log;
        EXPECT_FALSE(server.commands().filter(QStringLiteral("EPSV")).isEmpty()) << log;
    }
    {
        FtpTestServer::Options options = serverOptions();
        options.clearData = true; // says PROT P, sends in clear
        FtpTestServer server(options);
        ASSERT_TRUE(server.running());
        server.put(QStringLiteral("httpdocs/toolsupdate/BVST/Update.xml"), published);
        const UpdateCheckResult r = check(server.port());
        const std::string log = server.commands().join(u'|').toStdString();
        EXPECT_EQ(r.outcome, UpdateCheckOutcome::NoCommunication) << log;
        EXPECT_TRUE(r.fileList.isEmpty());
        // The first block left a downloaded manifest in this same folder, as reading it there
        // showed. Its absence now means that the refused check also cleared away the older copy,
        // which could otherwise be taken for the new one.
        EXPECT_FALSE(QFile::exists(downloaded()));
        EXPECT_TRUE(server.commands().contains(QStringLiteral("DATA clear"))) << log;
        // The file was asked for and the data came in clear, so the refusal happened at the
        // transfer and not earlier, at the log-in or at PROT P.
        EXPECT_FALSE(server.commands().filter(QStringLiteral("RETR ")).isEmpty()) << log;
    }
}

TEST_F(UpdateCheckTlsTest, ARefusalSaysWhyTheServerWasNotUsed)
{
    const FtpTestServer plain;
    // Started exactly like `secure`. What makes it untrusted is the table row, which leaves its
    // certificate out of the settings.
    const FtpTestServer untrusted(serverOptions());
    const FtpTestServer secure(serverOptions()); // trusted, but nothing is published
    FtpTestServer::Options clearOptions = serverOptions();
    clearOptions.clearData = true; // says PROT P, sends the update information in clear
    const FtpTestServer clear(clearOptions);
    ASSERT_TRUE(plain.running());
    ASSERT_TRUE(untrusted.running());
    ASSERT_TRUE(secure.running());
    ASSERT_TRUE(clear.running());
    clear.put(QStringLiteral("httpdocs/toolsupdate/BVST/Update.xml"), manifest("3", "1", ""));
    const quint16 closedPort = test::closedLoopbackPort();
    // A port of 0 means that no free port could be found, and the row for an unreachable server
    // would then test something else.
    ASSERT_NE(closedPort, 0);
    const QString cannot = QStringLiteral("Cannot communicate with Update Server.");
    struct Case {
        const char *what;
        quint16 port;
        bool trustCertificate;
        QString message;
    };
    // The outcome is the same for all rows, so the message is the only thing that tells the causes
    // apart. A missing update folder gets the general sentence, since the server itself was
    // reached and accepted.
    const Case cases[] = {
        {"a server without encryption", plain.port(), true,
         cannot
             + QStringLiteral(" The server does not offer an encrypted connection, so it was not used. To allow a "
                              "server without encryption, set UpdateRequireTls=False under \"Program Options\" in "
                              "\"ProgramSettings.ini\".")},
        {"a certificate that is not trusted", untrusted.port(), false,
         cannot + QStringLiteral(" The server's certificate is not trusted, so the server was not used.")},
        {"nothing at the address", closedPort, true,
         cannot + QStringLiteral(" The server cannot be reached. Try back later to search for updates.")},
        {"the update folder missing", secure.port(), true,
         QStringLiteral("Cannot communicate with Update Server. Try back later to search for updates.")},
        {"the update information sent unencrypted", clear.port(), true,
         cannot + QStringLiteral(" The server sent the update information unencrypted, so it was not used.")},
    };
    for (const Case &c : cases) {
        // Set on every pass because the settings are shared; otherwise the row without trust would
        // also affect the rows after it.
        settings.extraCertificates = c.trustCertificate ? certificate.certificate : QString();
        const UpdateCheckResult r = check(c.port);
        EXPECT_EQ(r.outcome, UpdateCheckOutcome::NoCommunication) << c.what;
        EXPECT_EQ(UpdateTexts::outcome(r, settings.webSite).toStdString(), c.message.toStdString()) << c.what;
    }
}

TEST(UpdateCheckCancel, CancelWhileConnectingOrLoggingInStopsTheCheckAtOnce)
{
    // A server that takes the connection and never greets: the client waits
    // as on a stalled log-in.
    const test::LoopbackListener server;
    ASSERT_TRUE(server.listening());
    const QTemporaryDir userData;
    UpdateServerSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    // With encryption required the check could stall in a different phase. Here it waits for a
    // greeting that never comes.
    settings.requireTls = false;
    std::atomic<bool> cancelled{false};
    UpdateCheckHooks hooks;
    hooks.isOnline = [] { return true; };
    int ticksAfterCancel = 0;
    // exchange() gives the previous value: the first call sets the flag and counts nothing, and
    // each later call adds one. A count of 0 therefore means that the check stopped without
    // calling the hook again.
    hooks.betweenBlocks = [&] {
        // The dialog's Cancel, at the first moment the check lets it in.
        if (cancelled.exchange(true))
            ++ticksAfterCancel;
    };
    const UpdateCheckResult r = checkForUpdates(settings, userData.path(), cancelled, hooks);
    EXPECT_EQ(r.outcome, UpdateCheckOutcome::Cancelled);
    EXPECT_EQ(ticksAfterCancel, 0) << "stopped at the first tick after Cancel, not at a time limit";
    EXPECT_FALSE(QFile::exists(UpdatePaths::downloadedManifest(userData.path())));
}

// Waits for `socket` to have something to read, as long as a loaded machine may take.
bool readable(int socket)
{
    // A connection closed by the other side also counts as readable, and the recv() that follows
    // then gives 0. False means that the time ran out or poll() failed.
    pollfd entry{socket, POLLIN, 0};
    return ::poll(&entry, 1, test::loadedMachineWaitMs()) == 1;
}

// The server side of a stalled handshake: greets, answers AUTH with 234 as
// if it would start TLS, reads the client's first handshake bytes, and then
// says nothing more. Cancels the check at that moment and waits until the
// client lets the connection go.
struct StalledTlsServer {
    test::LoopbackListener listener;
    // Refers to the caller's flag, which must outlive this object because the thread writes to it.
    // The test declares the flag first for that reason.
    std::atomic<bool> &cancel;
    // This and the next two members are written by the thread without a lock. The test may read
    // them only after joining it.
    bool handshakeBegun = false;
    std::string gaveUp; // what the server waited for in vain
    std::chrono::steady_clock::time_point cancelledAt;
    // Must stay the last member. Its initialiser starts serve() at once, and members are
    // initialised in the order of their declaration, so the listener, the flag reference and the
    // results have to exist by then.
    std::thread thread{[this] { serve(); }};

    explicit StalledTlsServer(std::atomic<bool> &cancelFlag) : cancel(cancelFlag) { }
    // The test normally joins the thread itself. This covers a test that returns early, since
    // destroying a std::thread that is still joinable ends the program.
    ~StalledTlsServer()
    {
        if (thread.joinable())
            thread.join();
    }
    // The thread holds a pointer to this object, so a copy would leave it working on the original.
    StalledTlsServer(const StalledTlsServer &) = delete;
    StalledTlsServer &operator=(const StalledTlsServer &) = delete;

    void serve()
    {
        if (!readable(listener.socket())) {
            gaveUp = "the update check did not connect " + test::withinLoadedMachineWait();
            return;
        }
        const int connection = ::accept(listener.socket(), nullptr, nullptr);
        if (connection < 0)
            return;
        const auto say = [connection](const char *line) { (void)::send(connection, line, std::strlen(line), 0); };
        QByteArray received;
        char buffer[4096];
        say("220 ready\r\n");
        // TCP may deliver the command in pieces, so bytes are gathered until the line end arrives,
        // the client closes or the wait runs out.
        while (!received.contains("\r\n") && readable(connection)) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            received.append(buffer, got);
        }
        if (received.startsWith("AUTH ")) {
            say("234 go ahead\r\n");
            // The client's hello: it now waits for an answer that never comes.
            handshakeBegun = readable(connection) && ::recv(connection, buffer, sizeof buffer, 0) > 0;
            if (!handshakeBegun)
                gaveUp = "the update check did not begin the TLS handshake " + test::withinLoadedMachineWait();
        } else {
            gaveUp = "the update check did not ask for TLS " + test::withinLoadedMachineWait() + "; it sent \""
                + received.toStdString() + '"';
        }
        // The time is taken before the flag is set. The other way round, the check could return
        // before the time was noted, and the measured delay would come out too short.
        cancelledAt = std::chrono::steady_clock::now();
        cancel.store(true);
        // Until the client closes (or gives up by itself).
        while (readable(connection) && ::recv(connection, buffer, sizeof buffer, 0) > 0) { }
        ::close(connection);
    }
};

TEST(UpdateCheckCancel, CancelDuringAStalledTlsHandshakeStopsTheCheckAtOnce)
{
    const QTemporaryDir userData;
    std::atomic<bool> cancelled{false};
    StalledTlsServer server(cancelled);
    ASSERT_TRUE(server.listener.listening());
    UpdateServerSettings settings; // encryption required
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.listener.port();
    settings.user = FtpTestServer::user();
    // No betweenBlocks hook is set, so Cancel comes from the server's thread while the check is
    // waiting inside the handshake.
    UpdateCheckHooks hooks;
    hooks.isOnline = [] { return true; };
    const UpdateCheckResult r = checkForUpdates(settings, userData.path(), cancelled, hooks);
    // Taken before the join, so the time the server thread needs to finish is not counted against
    // the check.
    const auto returnedAt = std::chrono::steady_clock::now();
    server.thread.join();
    // Shows that the stall really took place in the handshake. Without it, a check that ended
    // earlier for another reason could pass the time limit; gaveUp then says how far the server
    // got.
    EXPECT_TRUE(server.handshakeBegun) << server.gaveUp;
    EXPECT_EQ(r.outcome, UpdateCheckOutcome::Cancelled);
    // Within a second is what the user is promised; the bound here is loose
    // on purpose. Before, the check sat out the 30 s the handshake may take.
    EXPECT_LT(returnedAt - server.cancelledAt, std::chrono::seconds(10));
    EXPECT_FALSE(QFile::exists(UpdatePaths::downloadedManifest(userData.path())));
}

struct HandOverCase {
    const char *name;
    bool listHash;
    bool rightHash;
    // False aims the hand-over at a folder below the existing Update.exe, which is a plain file,
    // so the folder cannot be created.
    bool folderUsable;
    UpdaterHandOver expected;
};

TEST(UpdaterHandOver, CopiesOnlyAVerifiedUpdaterIntoAWritableFolder)
{
    // Each refusal changes one thing against the first row, so the result names that one cause.
    // The `rightHash` value of the row without a listed hash has no effect, because the attribute
    // is left out altogether.
    const HandOverCase cases[] = {
        {"hash matches", true, true, true, UpdaterHandOver::Installed},
        {"hash differs", true, false, true, UpdaterHandOver::HashMismatch},
        {"no hash listed", false, true, true, UpdaterHandOver::NoListedHash},
        {"program folder cannot take it", true, true, false, UpdaterHandOver::FolderNotWritable},
    };
    const QByteArray updater("#!/bin/sh\necho new updater\n");
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(updater, QCryptographicHash::Sha256).toHex());
    for (const HandOverCase &c : cases) {
        const QTemporaryDir userData;
        const QTemporaryDir program;
        const QString download = userData.filePath(QStringLiteral("Update/Update.exe"));
        writeFile(download, updater);
        writeFile(program.filePath(QStringLiteral("Update.exe")), "old updater");
        // The wrong hash has the 64 hex digits of a real SHA-256, so it is refused because it
        // differs and not because of its length.
        const QString listed = c.rightHash ? hash : QString(64, QLatin1Char('0'));
        const QByteArray attribute = c.listHash ? " SHA256=\"" + listed.toLatin1() + "\"" : QByteArray();
        writeFile(UpdatePaths::downloadedManifest(userData.path()),
                  "<Update ProgramVersion=\"3\" UpdateFromVersion=\"1\"><New><FileName" + attribute
                      + ">Update.exe</FileName></New></Update>");
        // A folder below a plain file can never be written, even by root.
        const QString folder = c.folderUsable ? program.path() : program.filePath(QStringLiteral("Update.exe/sub"));

        EXPECT_EQ(handOverDownloadedUpdater(userData.path(), folder), c.expected) << c.name;
        // Looks at the program folder itself, also in the row whose target is the folder below the
        // file: the old updater there must be untouched.
        QFile installed(program.filePath(QStringLiteral("Update.exe")));
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
        if (c.expected == UpdaterHandOver::Installed) {
            EXPECT_EQ(installed.readAll(), updater) << c.name;
            EXPECT_FALSE(QFile::exists(download)) << c.name;
            // The download was written as an ordinary file, so the hand-over has to set the
            // execute permission; without it the new updater could not be started.
            EXPECT_TRUE(installed.permissions() & QFileDevice::ExeOwner) << c.name;
        } else {
            // After a refusal the old updater keeps its content and the download stays where it
            // was. Only a successful hand-over uses the download up.
            EXPECT_EQ(installed.readAll(), QByteArray("old updater")) << c.name;
            EXPECT_TRUE(QFile::exists(download)) << c.name;
        }
    }
    // An empty user data folder is an ordinary case with its own result, not a hash or folder
    // failure.
    const QTemporaryDir empty;
    EXPECT_EQ(handOverDownloadedUpdater(empty.path(), empty.path()), UpdaterHandOver::NothingDownloaded);
}

} // namespace
} // namespace bvst
