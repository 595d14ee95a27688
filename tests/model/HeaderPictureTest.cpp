/*
 * Checks HeaderPicture against a database file: how picture bytes are cut into chunks, how store
 * and load carry them through the JobInfo row, and how a missing row is reported. The fixture
 * rebuilds the table before each test with one row and no picture, which the tests then fill, keep
 * or delete.
 */
#include "TestEnvironment.h"

#include "model/HeaderPicture.h"
#include "platform/Database.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace bvst;

namespace {

class HeaderPictureTest : public testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<Database>(test::temporaryRoot() + QStringLiteral("/pictures.db"));
        // The file may still hold the table of an earlier test, and CREATE TABLE fails on a name
        // that exists.
        db->exec(QStringLiteral("DROP TABLE IF EXISTS JobInfo"));
        db->exec(QStringLiteral(
            "CREATE TABLE JobInfo (HeaderID INTEGER, Image BLOB, ImageSize INTEGER, PictureID INTEGER)"));
        // store needs this row to be there already. Its Image stays NULL, which load reports as
        // not present.
        db->exec(QStringLiteral("INSERT INTO JobInfo (HeaderID) VALUES (1)"));
    }
    std::unique_ptr<Database> db;
};

TEST_F(HeaderPictureTest, ChunksAreWholeTenThousandsAndTheRest)
{
    auto sizes = [](qsizetype total) {
        std::vector<qsizetype> result;
        for (const QByteArray &chunk : HeaderPicture::chunks(QByteArray(total, 'x')))
            result.push_back(chunk.size());
        return result;
    };
    EXPECT_EQ(sizes(25000), (std::vector<qsizetype>{10000, 10000, 5000}));
    EXPECT_EQ(sizes(20000), (std::vector<qsizetype>{10000, 10000}));
    EXPECT_EQ(sizes(7), (std::vector<qsizetype>{7}));
    EXPECT_TRUE(sizes(0).empty());
}

TEST_F(HeaderPictureTest, StoredPictureReadsBackByteForByte)
{
    EXPECT_FALSE(HeaderPicture::load(*db).present);
    QByteArray bytes(25000, '\0');
    // The cast keeps the low byte of i * 7. As 7 is odd, all 256 byte values occur, zero included,
    // so a store that stops at a zero byte is caught. The pattern repeats every 256 bytes and
    // 10000 is no multiple of that, so swapped chunks would show too.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    HeaderPicture::store(*db, bytes, HeaderPicture::UserPicture);
    const HeaderPicture::Stored stored = HeaderPicture::load(*db);
    EXPECT_TRUE(stored.present);
    EXPECT_EQ(stored.pictureId, HeaderPicture::UserPicture);
    EXPECT_EQ(stored.bytes, bytes);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT ImageSize FROM JobInfo")).toInt(), 25000);

    // No bytes leave the row as it was.
    HeaderPicture::store(*db, QByteArray(), HeaderPicture::DefaultLogo);
    EXPECT_EQ(HeaderPicture::load(*db).bytes, bytes);
}

TEST_F(HeaderPictureTest, ARowThatIsMissingIsAFailure)
{
    db->exec(QStringLiteral("DELETE FROM JobInfo"));
    EXPECT_THROW(HeaderPicture::store(*db, QByteArrayLiteral("abc"), HeaderPicture::UserPicture), DatabaseError);
}

} // namespace
