/*
 * Checks the text handling behind FTP listings: unique keys for entry names, the collection that
 * holds entries under those keys, size texts, the two line parsers, name patterns and the texts
 * for curl result codes. The cases open no connection; they pass literal input to a function and
 * compare what comes back. The larger tests walk a table and print the row's input when it fails,
 * so a further listing format or result code is covered by adding a row.
 */
#include "update/FtpListing.h"
#include "update/FtpClient.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace bvst {
namespace {

TEST(FtpListing, UniqueKeysIgnoreCaseAndNumberRepeats)
{
    // The repeat count ignores letter case, but the key keeps the spelling it was asked for: "A_B"
    // after "a_b" becomes "A_B000001", and the next "a_b" becomes "a_b000002". clear() forgets the
    // names too, so "a_b" comes back bare.
    FtpUniqueKey keys;
    EXPECT_EQ(keys.uniqueKey(QStringLiteral("a_b")), QStringLiteral("a_b"));
    EXPECT_EQ(keys.uniqueKey(QStringLiteral("A_B")), QStringLiteral("A_B000001"));
    EXPECT_EQ(keys.uniqueKey(QStringLiteral("a_b")), QStringLiteral("a_b000002"));
    keys.clear();
    EXPECT_EQ(keys.uniqueKey(QStringLiteral("a_b")), QStringLiteral("a_b"));
}

TEST(FtpListing, EntriesKeepNamesUnderUniqueKeys)
{
    FtpFiles files;
    const QDateTime written(QDate(2015, 3, 2), QTime(14, 5, 9));
    files.add(written, 0, 10, QStringLiteral("my file"), FtpAttributeNormal);
    // The name ends at the embedded NUL, leaving "my_file". The blank in "my file" is an
    // underscore in its key, so both entries want the key "my_file" and this later one gets
    // "my_file000001".
    files.add(written, 1, 0x80000000u, QString(QStringLiteral("my_file")) + QChar(u'\0') + QStringLiteral("junk"),
              FtpAttributeDirectory);
    ASSERT_EQ(files.count(), 2);
    ASSERT_NE(files.item(QStringLiteral("MY_FILE")), nullptr);
    EXPECT_EQ(files.item(QStringLiteral("my_file"))->fileName(), QStringLiteral("my file"));
    ASSERT_NE(files.item(QStringLiteral("my_file000001")), nullptr);
    const FtpFile &second = *files.item(2);
    EXPECT_EQ(second.fileName(), QStringLiteral("my_file"));
    EXPECT_TRUE(second.isDirectory());
    EXPECT_FALSE(files.item(1)->isDirectory());
    // The high half 1 stands for 4294967296 and the low half 0x80000000 for 2147483648, which
    // together make 1.5 times 4294967296. A signed low half would be subtracted and give 0.5 times
    // that.
    EXPECT_DOUBLE_EQ(second.fileSize(), 1.5 * 4294967296.0); // the low half counts as unsigned
    EXPECT_EQ(files.item(1)->fileDate(), written);
    EXPECT_EQ(files.item(1)->fileSizeText(), QStringLiteral("10 b"));
    // Positions run from 1 to count(), so 0 and 3 lie just outside the two entries and must give
    // null.
    EXPECT_EQ(files.item(0), nullptr);
    EXPECT_EQ(files.item(3), nullptr);
    EXPECT_EQ(files.item(QStringLiteral("other")), nullptr);
    files.clear();
    EXPECT_EQ(files.count(), 0);
}

TEST(FtpListing, ByteSizesAreCutToThreeDigits)
{
    // Digits are dropped, not rounded: 10239 / 1024 is 9.999, which rounding would turn into 10.0
    // but which must read "9.99 KB". The unit changes only at a full 1024, so 1048575 bytes still
    // read "1023 KB", with four digits.
    const struct {
        quint64 bytes;
        const char *text;
    } cases[] = {
        {0, "0 bytes"},       {1023, "1023 bytes"}, {1024, "1.00 KB"},          {2500, "2.44 KB"},
        {1536, "1.50 KB"},    {10239, "9.99 KB"},   {10240, "10.0 KB"},         {153600, "150 KB"},
        {1048575, "1023 KB"}, {1048576, "1.00 MB"}, {5368709120ull, "5.00 GB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatByteSize(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(FtpListing, ReadsMachineUnixAndDosListings)
{
    // A fixed "today" keeps the rows without a year independent of the clock: January 15 falls
    // before June 1 and so belongs to 2026.
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0));
    const struct {
        // Chooses the parser. The machine format carries the full date in its modify fact, so that
        // parser needs no reference time.
        bool machine;
        const char *line;
        bool parsed;
        const char *name;
        // A folder's size is whatever its line states: 4096 in the Unix row, and 0 where the line
        // gives none.
        quint64 size;
        bool directory;
        QDateTime modified;
    } cases[] = {
        {true, "type=file;size=2500;modify=20150302140509; Update.xml", true, "Update.xml", 2500, false,
         QDateTime(QDate(2015, 3, 2), QTime(14, 5, 9))},
        {true, "type=dir;modify=20150302140509;perm=el; my folder", true, "my folder", 0, true,
         QDateTime(QDate(2015, 3, 2), QTime(14, 5, 9))},
        {true, "type=cdir;modify=20150302140509; .", false, "", 0, false, {}},
        {true, "type=pdir; ..", false, "", 0, false, {}},
        {true, "size=12; nameless-type", false, "", 0, false, {}},
        {false, "-rw-r--r--    1 owner    group        2500 Mar 02  2015 Version.xml", true, "Version.xml", 2500, false,
         QDateTime(QDate(2015, 3, 2), QTime(0, 0))},
        {false, "drwxr-xr-x 2 owner group 4096 Jan 15 09:30 sub folder", true, "sub folder", 4096, true,
         QDateTime(QDate(2026, 1, 15), QTime(9, 30))},
        // Without a year a date after today is last year's.
        {false, "-rw-r--r-- 1 owner group 7 Dec 24 18:00 late.txt", true, "late.txt", 7, false,
         QDateTime(QDate(2025, 12, 24), QTime(18, 0))},
        {false, "lrwxrwxrwx 1 owner group 11 Mar 02 2015 link -> target", true, "link", 11, false,
         QDateTime(QDate(2015, 3, 2), QTime(0, 0))},
        {false, "03-02-15  02:05PM                 2500 Update.xml", true, "Update.xml", 2500, false,
         QDateTime(QDate(2015, 3, 2), QTime(14, 5))},
        {false, "03-02-15  12:05AM       <DIR>          old builds", true, "old builds", 0, true,
         QDateTime(QDate(2015, 3, 2), QTime(0, 5))},
        {false, "total 12", false, "", 0, false, {}},
        {false, "garbage line", false, "", 0, false, {}},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromLatin1(c.line);
        const std::optional<FtpListingEntry> entry =
            c.machine ? parseMachineListingLine(line) : parseListLine(line, now);
        // This has to be fatal, because the lines below read through the optional. Rows that must
        // be refused have no entry to compare and end here.
        ASSERT_EQ(entry.has_value(), c.parsed) << c.line;
        if (!entry)
            continue;
        EXPECT_EQ(entry->name, QString::fromLatin1(c.name)) << c.line;
        EXPECT_EQ(entry->size, c.size) << c.line;
        EXPECT_EQ(entry->directory, c.directory) << c.line;
        EXPECT_EQ(entry->modified, c.modified) << c.line;
    }
}

TEST(FtpListing, PatternsMatchLikeTheServer)
{
    // An empty pattern accepts the name, and "*.*" does so even without a dot in it. Otherwise
    // letter case counts and the whole name must match, so "Update.xml" does not accept
    // "Update.xml.bak".
    EXPECT_TRUE(ftpPatternMatches(QString(), QStringLiteral("a.xml")));
    EXPECT_TRUE(ftpPatternMatches(QStringLiteral("*.*"), QStringLiteral("noext")));
    EXPECT_TRUE(ftpPatternMatches(QStringLiteral("*.xml"), QStringLiteral("Update.xml")));
    EXPECT_FALSE(ftpPatternMatches(QStringLiteral("*.xml"), QStringLiteral("Update.XML")));
    EXPECT_TRUE(ftpPatternMatches(QStringLiteral("Up?ate.xml"), QStringLiteral("Update.xml")));
    EXPECT_FALSE(ftpPatternMatches(QStringLiteral("Update.xml"), QStringLiteral("Update.xml.bak")));
}

TEST(FtpListing, FailuresReadAsTheClientsErrorTexts)
{
    const struct {
        int code;
        // The server's own reply reaches the text only in some cases: the 550 reply is passed on,
        // while a refused log-in has a fixed text although a 530 reply is at hand. Failure texts
        // start with "!", and success gives an empty one.
        const char *response;
        const char *text;
    } cases[] = {
        {CURLE_OK, "", ""},
        {CURLE_OPERATION_TIMEDOUT, "", "!Request timed out"},
        {CURLE_COULDNT_RESOLVE_HOST, "", "!Server name could not be resolved"},
        {CURLE_COULDNT_CONNECT, "", "!Connection attempt failed"},
        {CURLE_LOGIN_DENIED, "530 Authentication failed.", "!Request to connect and login failed"},
        {CURLE_ABORTED_BY_CALLBACK, "", "!Operation cancelled"},
        {CURLE_REMOTE_FILE_NOT_FOUND, "550 No such file or directory.", "!550 No such file or directory."},
        {CURLE_QUOTE_ERROR, "", "!Extended error returned from server"},
        {CURLE_SSL_CONNECT_ERROR, "", "!Unknown error: Error details not available"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FtpClient::errorText(c.code, QString::fromLatin1(c.response)), QString::fromLatin1(c.text)) << c.code;
}

} // namespace
} // namespace bvst
