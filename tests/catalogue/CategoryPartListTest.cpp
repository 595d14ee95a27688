/*
 * Checks the rows shown for a node of the category tree: which parts are listed, in what order,
 * and what stands in when there are none. The helpers build nodes the way the tree describes them,
 * and CategoryPartList turns a node, a panel and a manufacturer into rows. The last test needs no
 * catalogue, since it only classifies nodes and captions.
 */
#include "CatalogueFixture.h"

#include "catalogue/CategoryPartList.h"

using namespace bvst;
using bvst::test::CatalogueTest;
using bvst::test::IntelligentPanel;

namespace {

// Keeps the row order, so comparing the result with a list also checks the sorting.
QStringList rowTexts(const QList<PartListRow> &rows)
{
    QStringList texts;
    for (const PartListRow &row : rows)
        texts.append(row.partNumber);
    return texts;
}

// The leading number is the depth in the tree: 1 for a category, 2 for a type below it, and 0 for
// the root used further down.
CategoryNode category(const char *key, const char *text)
{
    return {1, QString::fromLatin1(key), QString::fromLatin1(text), QStringLiteral("Circuit Options - RN4460SS")};
}
// The parent is given by its caption, not by its key.
CategoryNode type(const char *key, const char *text, const char *parent)
{
    return {2, QString::fromLatin1(key), QString::fromLatin1(text), QString::fromLatin1(parent)};
}

TEST_F(CatalogueTest, CurrentPartsComeFirstThenDiscontinuedEachByCharacterCode)
{
    // Discontinued is compared before the number; otherwise -1TF would lead the list, as the dash
    // is code 45 and the digit 9 is 57. Capital Z (90) sorts before small a (97), so ZB-1 precedes
    // ab-0, which a dictionary order would reverse.
    const QList<PartListRow> rows =
        CategoryPartList::rows(catalogue, category("TF", "Fire Fighter Telephone"), IntelligentPanel, {});
    // Dash before digits before capitals before small letters; discontinued ones last.
    EXPECT_EQ(rowTexts(rows), (QStringList{"9TF", "ZB-1", "ab-0", "-1TF", "AB-2"}));
    // A part's key is its number with # in front, whereas the placeholder row below uses the bare
    // text N/A for both.
    EXPECT_EQ(rows[1].key, QStringLiteral("#ZB-1"));
    EXPECT_EQ(rows[1].description, QStringLiteral("Telephone Z"));
    EXPECT_EQ(rows[1].icon, QStringLiteral("tf001"));
    EXPECT_FALSE(rows[2].discontinued); // "False" is a current part
    EXPECT_TRUE(rows[4].discontinued);
}

TEST_F(CatalogueTest, EmptyCategoryGivesThePlaceholderRowAndTheRootGivesNone)
{
    const QList<PartListRow> rows =
        CategoryPartList::rows(catalogue, category("VS", "Voice Systems"), IntelligentPanel, {});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].partNumber, QStringLiteral("N/A"));
    EXPECT_EQ(rows[0].key, QStringLiteral("N/A"));
    EXPECT_EQ(rows[0].description, QStringLiteral("No parts for this category"));
    EXPECT_EQ(rows[0].icon, QStringLiteral("NONE"));
    EXPECT_TRUE(rows[0].isPlaceholder());
    // A root node gives a truly empty list, without the placeholder.
    EXPECT_TRUE(CategoryPartList::rows(catalogue, {0, QString(), QStringLiteral("Circuit Options - RN4460SS"), {}},
                                       IntelligentPanel, {})
                    .isEmpty());
}

TEST_F(CatalogueTest, NotificationAppliancesAreFilteredByManufacturer)
{
    struct Case {
        CategoryNode node;
        const char *maker;
        QStringList expected;
    };
    // The manufacturer counts only under notification appliances: PD-1 stays listed for Corvanne
    // although that is not its maker. A filter that removes every part leads to the placeholder
    // row, as for Halstrom. DH-1 comes before DUP-1 because rows are sorted, while the catalogue
    // query returns these two the other way round.
    const Case cases[] = {
        {category("NA", "Notification Appliances"), "Veltrace", {"HS-1", "SP-1"}},
        {category("NA", "Notification Appliances"), "Corvanne", {"SS-1", "ST-1"}},
        {category("NA", "Notification Appliances"), "Halstrom", {"N/A"}},
        {type("NASTROBESDVC", "Strobe", "Notification Appliances"), "Corvanne", {"ST-1"}},
        {type("NASTROBESDVC", "Strobe", "Notification Appliances"), "Veltrace", {"N/A"}},
        {type("IDAPHOTODETC", "Photoelectric", "Addressable Initiating Devices"), "Corvanne", {"PD-1"}},
        {category("MS", "Accessories"), "", {"DH-1", "DUP-1"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rowTexts(CategoryPartList::rows(catalogue, c.node, IntelligentPanel, QString::fromLatin1(c.maker))),
                  c.expected)
            << c.node.key.toStdString() << " " << c.maker;
}

TEST(CategoryNodeKinds, CaptionsSelectFramesAndTabs)
{
    // A category counts as a notification node by itself, and a type through the category above
    // it.
    EXPECT_TRUE(CategoryPartList::isNotificationNode({1, "NA", "Notification Appliances", ""}));
    EXPECT_TRUE(CategoryPartList::isNotificationNode({2, "NAHORNAPPLNC", "Horn", "Notification Appliances"}));
    EXPECT_FALSE(CategoryPartList::isNotificationNode({1, "BT", "Batteries", ""}));
    EXPECT_TRUE(CategoryPartList::isAddressableNode({2, "IDAHEATDETCT", "Heat", "Addressable Initiating Devices"}));
    // These checks take only a type's caption, so they work without a node.
    EXPECT_TRUE(CategoryPartList::isSelectorType(QStringLiteral("Speaker")));
    EXPECT_FALSE(CategoryPartList::isSelectorType(QStringLiteral("Horn")));
    EXPECT_TRUE(CategoryPartList::isPlainNotificationType(QStringLiteral("Sync Module")));
}

} // namespace
