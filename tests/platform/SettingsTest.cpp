/*
 * Exercises Settings against the real file at Settings::path(), partly through its own reads and
 * writes and partly by comparing raw bytes. The tests share that one file, so a test that depends
 * on its earlier content removes or rewrites it first. ScriptedPrompter catches the message a
 * failed write shows.
 */
#include "platform/Settings.h"
#include "ScriptedPrompter.h"
#include "platform/Folders.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

void writeSettingsFile(const QByteArray &content)
{
    // QFile does not create missing folders. The file is opened without Text mode, so the line
    // ends given are the bytes written.
    QDir().mkpath(Folders::userDataFolder());
    QFile file(Settings::path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// One row of the table below. An absent file, section or key and an empty value are all expected
// to read as "ERROR".
struct ReadCase {
    const char *name;
    QByteArray fileContent; // empty: no file at all
    QString section;
    QString key;
    QString expected;
};

class SettingsRead : public testing::TestWithParam<ReadCase> { };

TEST_P(SettingsRead, ReadsProfileSemantics)
{
    const ReadCase &c = GetParam();
    QFile::remove(Settings::path());
    // Empty content leaves the file removed, which is how the NoFile case works.
    if (!c.fileContent.isEmpty())
        writeSettingsFile(c.fileContent);
    EXPECT_EQ(Settings::read(c.section, c.key), c.expected);
}

// Must stay above ReadCases: objects at namespace scope are initialised in the order they are
// written, and the table copies this one.
const QByteArray Sample = "[Program Options]\r\nCheckUpdates=true\r\nchkMatch=  1  \r\nEmpty=\r\n"
                          "[splitter bar]\r\noutlook_option=2400\r\n";

// LongValueCut writes 300 characters and expects the first 254 back.
const ReadCase ReadCases[] = {
    {"NoFile", "", "Program Options", "CheckUpdates", "ERROR"},
    {"MissingSection", Sample, "Other", "CheckUpdates", "ERROR"},
    {"MissingKey", Sample, "Program Options", "FeedbackAddress", "ERROR"},
    {"EmptyValue", Sample, "Program Options", "Empty", "ERROR"},
    {"LowerCaseValueKeptAsWritten", Sample, "Program Options", "CheckUpdates", "true"},
    {"BlanksTrimmed", Sample, "Program Options", "chkMatch", "1"},
    {"NamesIgnoreCase", Sample, "Splitter Bar", "Outlook_Option", "2400"},
    {"LongValueCut", "[S]\nK=" + QByteArray(300, 'x') + "\n", "S", "K", QString(254, QLatin1Char('x'))},
};

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
std::string readCaseName(const testing::TestParamInfo<ReadCase> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, SettingsRead, testing::ValuesIn(ReadCases), readCaseName);

TEST(Settings, WriteCreatesAndReplacesKeepingOtherLines)
{
    QFile::remove(Settings::path());
    Settings::write(Settings::SplitterBar, QStringLiteral("Explorer_Tree"), QStringLiteral("3000"));
    Settings::write(Settings::ProgramOptions, QStringLiteral("CheckUpdates"), QStringLiteral("True"));
    Settings::write(Settings::SplitterBar, QStringLiteral("Outlook_Mid"), QStringLiteral("120"));
    // Same section and key as the first write but in other case: 3100 must replace 3000 instead of
    // adding a second line.
    Settings::write(QStringLiteral("splitter BAR"), QStringLiteral("explorer_tree"), QStringLiteral("3100"));

    EXPECT_EQ(Settings::read(Settings::SplitterBar, QStringLiteral("Explorer_Tree")), QStringLiteral("3100"));
    EXPECT_EQ(Settings::read(Settings::SplitterBar, QStringLiteral("Outlook_Mid")), QStringLiteral("120"));
    EXPECT_EQ(Settings::read(Settings::ProgramOptions, QStringLiteral("CheckUpdates")), QStringLiteral("True"));

    QFile file(Settings::path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[Splitter Bar]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[Program Options]")));
    // count() minds case, so both spellings are added up; a total of 1 means one line, whichever
    // spelling it kept.
    EXPECT_EQ(text.count(QStringLiteral("Explorer_Tree")) + text.count(QStringLiteral("explorer_tree")), 1);
}

TEST(Settings, NumbersRoundTripUnderCommaDecimalLocale)
{
    // Holds the default locale of this moment, to be put back at the end for the tests that
    // follow.
    const QLocale previous;
    // German writes 2345,5, so a number formatted by the default locale would fail the comparison
    // with 2345.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Settings::writeNumber(Settings::SplitterBar, QStringLiteral("Explorer_Optional"), 2345.5);
    EXPECT_EQ(Settings::read(Settings::SplitterBar, QStringLiteral("Explorer_Optional")), QStringLiteral("2345.5"));
    EXPECT_DOUBLE_EQ(Settings::readDouble(Settings::SplitterBar, QStringLiteral("Explorer_Optional"), 0), 2345.5);
    EXPECT_EQ(Settings::readInt(Settings::SplitterBar, QStringLiteral("Missing"), 77), 77);
    QLocale::setDefault(previous);
}

TEST(Settings, FailedWriteShowsTheMessage)
{
    auto log = test::ScriptedPrompter::install();
    QDir().mkpath(Folders::userDataFolder());
    // Must come before mkpath, which cannot make a folder where a file of that name exists.
    QFile::remove(Settings::path());
    // A folder in the file's place makes every write fail.
    ASSERT_TRUE(QDir().mkpath(Settings::path()));
    Settings::write(Settings::ProgramOptions, QStringLiteral("chkMatch"), QStringLiteral("0"));
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages.first().text, QStringLiteral("Error saving to ProgramSettings.ini!"));
    EXPECT_EQ(log->messages.first().title, QStringLiteral("Error"));
    EXPECT_EQ(log->messages.first().icon, PromptIcon::Critical);
    // Left in place, the folder would make the writes of later tests fail too.
    QDir(Settings::path()).removeRecursively();
}

// An absent file and an empty one both give empty bytes.
QByteArray settingsBytes()
{
    QFile file(Settings::path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A key or value with a line break would end its line early, and the rest
// would become a section or key of its own (say, one that sets the update web site).
TEST(Settings, NoLineBreakEverReachesTheFile)
{
    auto log = test::ScriptedPrompter::install();
    QFile::remove(Settings::path());
    // Gives the file known content, so that the comparison after the attempts has something to
    // lose.
    Settings::write(Settings::ProgramOptions, QStringLiteral("chkMatch"), QStringLiteral("1"));
    const QByteArray before = settingsBytes();
    const QString injected = QStringLiteral("x\r\n[Program Options]\nUpdateWebSite=http://elsewhere.example\r");
    const struct {
        QString section, key, value;
    } attempts[] = {
        {Settings::ProgramOptions, QStringLiteral("chkMatch"), injected},
        {Settings::ProgramOptions, injected, QStringLiteral("1")},
        {injected, QStringLiteral("chkMatch"), QStringLiteral("1")},
        {Settings::ProgramOptions, QStringLiteral("a=b"), QStringLiteral("1")},
        {QStringLiteral("a]b"), QStringLiteral("k"), QStringLiteral("1")},
        {Settings::ProgramOptions, QStringLiteral("k"), QStringLiteral("nul") + QChar(0) + QStringLiteral("x")},
    };
    for (const auto &attempt : attempts) {
        // ProfileFile reports the refusal by its result alone, while Settings::write shows a
        // message. Six attempts through both therefore give six messages, not twelve.
        EXPECT_FALSE(ProfileFile(Settings::path()).write(attempt.section, attempt.key, attempt.value));
        Settings::write(attempt.section, attempt.key, attempt.value);
    }
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_EQ(Settings::read(Settings::ProgramOptions, QStringLiteral("UpdateWebSite")), Settings::Missing);
    EXPECT_EQ(log->messages.size(), int(std::size(attempts)));
}

// Other programs and older versions leave Latin-1 text and other line ends:
// every line the program does not change keeps its bytes, and CR, LF and CR LF all read.
TEST(Settings, KeepsBytesItDoesNotChangeAndReadsEveryLineEnd)
{
    // Line ends are CR alone here. The byte e9 is not valid UTF-8 in this place and is read as
    // Latin-1, giving U+00E9.
    writeSettingsFile("[Program Options]\rFeedbackAddress=caf\xe9@example.com\rCheckUpdates=True\r"
                      "[Other]\r\xff\xfe raw=\xe9t\xe9\r");
    EXPECT_EQ(Settings::read(Settings::ProgramOptions, QStringLiteral("CheckUpdates")), QStringLiteral("True"));
    EXPECT_EQ(Settings::read(Settings::ProgramOptions, QStringLiteral("FeedbackAddress")),
              QStringLiteral("caf") + QChar(0xe9) + QStringLiteral("@example.com"));
    Settings::write(Settings::ProgramOptions, QStringLiteral("CheckUpdates"), QStringLiteral("False"));
    // Only True became False; the odd bytes in the other section and every CR are as before.
    EXPECT_EQ(settingsBytes(),
              QByteArray("[Program Options]\rFeedbackAddress=caf\xe9@example.com\rCheckUpdates=False\r"
                         "[Other]\r\xff\xfe raw=\xe9t\xe9\r"));

    writeSettingsFile("[Splitter Bar]\nOutlook_Mid=120\n");
    EXPECT_EQ(Settings::read(Settings::SplitterBar, QStringLiteral("Outlook_Mid")), QStringLiteral("120"));
    Settings::write(Settings::SplitterBar, QStringLiteral("Explorer_Tree"), QStringLiteral("5"));
    // The new line ends in LF because the file does.
    EXPECT_EQ(settingsBytes(), QByteArray("[Splitter Bar]\nOutlook_Mid=120\nExplorer_Tree=5\n"));
}

TEST(Settings, NumbersThatAreNotFiniteReadAsMissing)
{
    // Number parsers commonly accept these words, so readDouble must turn them down itself and
    // return the fallback of 3600.
    for (const char *text : {"nan", "inf", "-inf", "NaN"}) {
        writeSettingsFile(QByteArray("[Splitter Bar]\r\nExplorer_Optional=") + text + "\r\n");
        EXPECT_EQ(Settings::readDouble(Settings::SplitterBar, QStringLiteral("Explorer_Optional"), 3600.0), 3600.0)
            << text;
    }
}

} // namespace
