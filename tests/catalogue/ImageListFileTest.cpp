/*
 * Checks how a base name and a count become numbered image keys, and how an image list in XML
 * becomes a flat list of key and file pairs. Reading is tried from a file and from strings; both
 * fill a list given by the caller and answer true or false. On failure the reason goes to an
 * optional error string. The last cases hold the result to 20000 entries, because a short file can
 * ask for a huge number of names.
 */
#include "catalogue/ImageListFile.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace bvst;

namespace {

TEST(ImageListFile, NumberedKeysHaveAThreeDigitSuffix)
{
    const QStringList keys = ImageListFile::numberedKeys(QStringLiteral("det"), 12);
    ASSERT_EQ(keys.size(), 12);
    EXPECT_EQ(keys.first(), QStringLiteral("det001"));
    EXPECT_EQ(keys[8], QStringLiteral("det009"));
    EXPECT_EQ(keys[9], QStringLiteral("det010"));
    EXPECT_EQ(keys.last(), QStringLiteral("det012"));
    const QStringList many = ImageListFile::numberedKeys(QStringLiteral("B"), 120);
    EXPECT_EQ(many[98], QStringLiteral("B099"));
    EXPECT_EQ(many[99], QStringLiteral("B100"));
    // Three digits end at 999, so a count of 5000 is cut there instead of giving four-digit keys.
    EXPECT_EQ(ImageListFile::numberedKeys(QStringLiteral("B"), 5000).size(), 999);
    EXPECT_TRUE(ImageListFile::numberedKeys(QStringLiteral("B"), 0).isEmpty());
}

TEST(ImageListFile, ReadsGroupsFirstThenSinglesInFileOrder)
{
    QList<ImageListEntry> entries;
    ASSERT_TRUE(ImageListFile::read(test::fixturePath(QStringLiteral("catalogue/Data/graphics.xml")), entries));
    // The twelve det keys fill indexes 0 to 11, then come hs001, NONE and base: 12 + 3 = 15.
    ASSERT_EQ(entries.size(), 15);
    EXPECT_EQ(entries[0], (ImageListEntry{QStringLiteral("det001"), QStringLiteral("\\Images\\det001.gif")}));
    EXPECT_EQ(entries[11].key, QStringLiteral("det012"));
    EXPECT_EQ(entries[12], (ImageListEntry{QStringLiteral("hs001"), QStringLiteral("\\Images\\hs001.gif")}));
    EXPECT_EQ(entries[13], (ImageListEntry{QStringLiteral("NONE"), QStringLiteral("\\Images\\none.gif")}));
    EXPECT_EQ(entries[14].key, QStringLiteral("base"));
}

TEST(ImageListFile, AnUnparseableFileGivesItsReasonAndNoEntries)
{
    QList<ImageListEntry> entries;
    QString error;
    EXPECT_FALSE(ImageListFile::readString(QStringLiteral("<ImageList><Group>"), entries, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(entries.isEmpty());
    // A count that is no number lists nothing for that base.
    ASSERT_TRUE(ImageListFile::readString(
        QStringLiteral("<ImageList><Group><Item Max='x'>b</Item></Group></ImageList>"), entries));
    EXPECT_TRUE(entries.isEmpty());
}

// 40,000 items of 999 keys each used to expand to 40 million names (44 s, 8 GB).
TEST(ImageListFile, AListThatWouldExpandBeyondTheLimitIsRefused)
{
    QString content = QStringLiteral("<ImageList><Group>");
    // 100 items of 999 names ask for 99,900 entries, well over 20,000, although no single item
    // asks for more than its 999.
    for (int i = 0; i < 100; ++i)
        content += QStringLiteral("<Item Max=\"999\">b%1_</Item>").arg(i);
    content += QStringLiteral("</Group></ImageList>");
    // One entry is there beforehand, so a reader that cleared or partly filled the list before
    // refusing would change the size checked below.
    QList<ImageListEntry> entries{{QStringLiteral("kept"), QString()}};
    QString error;
    EXPECT_FALSE(ImageListFile::readString(content, entries, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("more than 20000"))) << error.toStdString();
    EXPECT_EQ(entries.size(), 1) << "nothing of a refused list is taken";

    QString singles = QStringLiteral("<ImageList><Single>");
    // Singles count towards the limit as well: 20,001 is one more than is allowed.
    for (int i = 0; i < 20001; ++i)
        singles += QStringLiteral("<SingleItem Key=\"k%1\">k.gif</SingleItem>").arg(i);
    singles += QStringLiteral("</Single></ImageList>");
    EXPECT_FALSE(ImageListFile::readString(singles, entries, &error));
}

} // namespace
