/*
 * Checks small helpers on literal input: sorting a vector or part of it, recognising digit-only
 * text, testing whether a path exists, and finding optical volumes in mount-table text. Apart from
 * the path test, which uses the temporary root, nothing here depends on the machine.
 */
#include "platform/Utilities.h"
#include "TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// Character codes put capitals first: A is 65, B 66, a 97 and b 98.
TEST(Utilities, QuickSortOrdersByCharacterCode)
{
    std::vector<QString> texts{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("B")};
    Utilities::quickSort(texts);
    EXPECT_EQ(
        texts,
        (std::vector<QString>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));

    std::vector<int> one{7};
    Utilities::quickSort(one);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> same(5, 3);
    Utilities::quickSort(same);
    EXPECT_EQ(same, std::vector<int>(5, 3));
    std::vector<int> empty;
    // There is no result to compare; the point is that an empty vector returns normally.
    Utilities::quickSort(empty);

    std::vector<int> many{9, 3, 7, 1, 8, 2, 6, 4, 5, 0, 3, 3};
    Utilities::quickSort(many);
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
    std::vector<int> part{9, 8, 7, 6, 5};
    // Both bounds are inclusive indexes: 8, 7, 6 at positions 1 to 3 are sorted, while 9 and 5
    // stay put.
    Utilities::quickSort(part, 1, 3);
    EXPECT_EQ(part, (std::vector<int>{9, 6, 7, 8, 5}));
}

TEST(Utilities, IsAllDigits)
{
    const std::pair<const char *, bool> cases[] = {{"0042", true}, {"", false},    {"-1", false}, {"1.5", false},
                                                   {" 7", false},  {"12a", false}, {"7", true}};
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Utilities::isAllDigits(QString::fromLatin1(text)), expected) << text;
    EXPECT_FALSE(Utilities::isAllDigits(QStringLiteral("١٢"))); // other scripts' digits are not 0-9
}

TEST(Utilities, FileExistsForFilesAndFolders)
{
    EXPECT_TRUE(Utilities::fileExists(test::temporaryRoot()));
    EXPECT_FALSE(Utilities::fileExists(test::temporaryRoot() + QStringLiteral("/nothing")));
    EXPECT_FALSE(Utilities::fileExists(QString()));
}

TEST(Utilities, CdRomDrivesAreTheMountedOpticalVolumes)
{
    // Mount tables write a space in a path as octal 040, which must be decoded. With no optical
    // volume the list holds the single entry NONE instead of being empty.
    const QString mounts = QStringLiteral("/dev/vda / ext4 rw 0 0\n"
                                          "/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n"
                                          "/dev/sr1 /media/My\\040Disc udf ro 0 0\n");
    EXPECT_EQ(Utilities::cdRomDrives(mounts),
              (QStringList{QStringLiteral("/media/cdrom0"), QStringLiteral("/media/My Disc")}));
    EXPECT_EQ(Utilities::cdRomDrives(QStringLiteral("/dev/vda / ext4 rw 0 0\n")), QStringList{QStringLiteral("NONE")});
}

} // namespace
