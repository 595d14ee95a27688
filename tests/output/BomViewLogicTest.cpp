/*
 * Checks the decisions behind the bill-of-materials grid without showing it: which tooltip a
 * pointed element gets, how columns are grouped and sized, and which facts about a data sheet are
 * passed on. The tooltip and layout tests call functions with literal input. The data sheet tests
 * need the BomTest fixture for its catalogue.
 */
#include "BomFixture.h"

#include "output/BomDataSheetFacts.h"
#include "output/BomGridLayout.h"
#include "output/BomTableModel.h"
#include "output/BomToolTip.h"

using namespace bvst;
using namespace bvst::test;

namespace {

using M = BomTableModel;
using E = BomGridElement;

// One row of the tooltip table. The pointed element gives its kind, its column, whether the line
// has a data sheet, and whether it is ticked. The expected text has three meanings: some text is
// set, empty text clears the tooltip, and nullptr keeps the earlier one.
struct ToolTipCase {
    const char *name;
    BomPointedElement pointed;
    const char *expected; // nullptr: the tooltip stays as it was
};

class BomToolTipCases : public testing::TestWithParam<ToolTipCase> { };

TEST_P(BomToolTipCases, SetsKeepsOrClearsTheGridsToolTip)
{
    const ToolTipCase &c = GetParam();
    // The earlier text is not empty, so keeping it and clearing it give different results.
    const QString before = QStringLiteral("earlier text");
    const QString expected = c.expected ? QString::fromUtf8(c.expected) : before;
    EXPECT_EQ(bomToolTip(before, c.pointed), expected);
}

// Boxes, buttons and cell text on a line without a sheet keep the earlier text, whatever their
// column. With a sheet, the column decides between a hint and empty text. Free text and other
// elements clear it, as HeaderText shows even in the View column. The case names become test
// names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Elements, BomToolTipCases,
    testing::Values(
        ToolTipCase{"TickedBox", {E::CheckBox, M::IncludeColumn, true, true}, "Uncheck to remove from Print ALL"},
        ToolTipCase{"UntickedBox", {E::CheckBox, M::IncludeColumn, true, false}, "Check to add to Print ALL"},
        ToolTipCase{"BoxWithoutSheet", {E::CheckBox, M::IncludeColumn, false, true}, nullptr},
        ToolTipCase{"BoxInAnotherColumn", {E::CheckBox, M::DescriptionColumn, true, false}, ""},
        ToolTipCase{"ViewButton", {E::Button, M::ViewColumn, true, false}, "View Data Sheet"},
        ToolTipCase{"PrintPicture", {E::Picture, M::PrintColumn, true, false}, "Print Data Sheet"},
        ToolTipCase{"ViewCellText", {E::CellText, M::ViewColumn, true, false}, "View Data Sheet"},
        ToolTipCase{"OtherCellText", {E::CellText, M::PartNumberColumn, true, false}, ""},
        ToolTipCase{"ButtonWithoutSheet", {E::Button, M::ViewColumn, false, false}, nullptr},
        ToolTipCase{"TextWithoutSheet", {E::CellText, M::QuantityColumn, false, false}, nullptr},
        ToolTipCase{"HeaderText", {E::FreeText, M::ViewColumn, true, false}, ""},
        ToolTipCase{"Nothing", {E::Other, -1, false, false}, ""}),
    [](const testing::TestParamInfo<ToolTipCase> &paramInfo) { return std::string(paramInfo.param.name); });

TEST(BomGridLayoutTest, GroupsHoldTheShownColumnsInOrderAndWidthsComeFromTwips)
{
    const QList<BomGridLayout::ColumnGroup> groups = BomGridLayout::groups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].key, QStringLiteral("ID_PartInfo"));
    EXPECT_EQ(groups[0].caption, QStringLiteral("Part Information"));
    EXPECT_EQ(groups[0].columns, (QList<int>{M::QuantityColumn, M::PartNumberColumn, M::DescriptionColumn}));
    EXPECT_EQ(groups[1].key, QStringLiteral("ID_Datasheet"));
    EXPECT_EQ(groups[1].caption, QStringLiteral("Data Sheet Information"));
    EXPECT_EQ(groups[1].columns, (QList<int>{M::DataSheetColumn, M::ViewColumn, M::PrintColumn, M::IncludeColumn}));
    // These six and the seven in the groups make up the thirteen columns of the model, so a new
    // column needs a place in one of the two lists.
    for (int column : {M::HeaderIdColumn, M::C1Column, M::C2Column, M::C3Column, M::C4Column, M::SpeakerColumn})
        EXPECT_FALSE(BomGridLayout::isShown(column)) << column;

    EXPECT_EQ(BomGridLayout::widthTwips(M::QuantityColumn), 1000);
    EXPECT_EQ(BomGridLayout::widthTwips(M::DescriptionColumn), 6000);
    EXPECT_EQ(BomGridLayout::widthTwips(M::DataSheetColumn), 1500);
    EXPECT_EQ(BomGridLayout::widthTwips(M::ViewColumn), 650);
    EXPECT_EQ(BomGridLayout::widthTwips(M::PartNumberColumn), 0);
    EXPECT_EQ(BomGridLayout::widthTwips(M::IncludeColumn), 0);
    // A twip is 1/1440 inch, so the result is twips x dpi / 1440, rounded to the nearest pixel:
    // 1000 x 96 / 1440 = 66.7 gives 67, and 650 x 120 / 1440 = 54.2 gives 54.
    EXPECT_EQ(BomGridLayout::twipsToPixels(1440, 96), 96);
    EXPECT_EQ(BomGridLayout::twipsToPixels(1000, 96), 67);
    EXPECT_EQ(BomGridLayout::twipsToPixels(650, 120), 54);
}

class BomDataSheetFactsTest : public BomTest { };

TEST_F(BomDataSheetFactsTest, ThePanelLinePassesTheCataloguePartNumberOfItsModel)
{
    BomLine panel;
    // The line holds the short model number, and the catalogue's own number has to come back for
    // it.
    panel.partNumber = QStringLiteral("4460");
    panel.dataSheet = QStringLiteral("DS-RN4460H");
    const DataSheetFacts facts = bomDataSheetFacts(panel, &catalogue);
    EXPECT_EQ(facts.partNumber, QStringLiteral("RN4460SS"));
    // The file name is the line's own data sheet, while the address ends in the catalogue part
    // number. The two differ here, so neither can be taken from the other.
    EXPECT_EQ(facts.fileName, QStringLiteral("DS-RN4460H"));
    EXPECT_EQ(facts.webAddress, QStringLiteral("https://sheets.example/DS-RN4460SS.pdf"));

    BomLine device;
    device.partNumber = QStringLiteral("HORN-1");
    device.dataSheet = QStringLiteral("horn_sheet");
    const DataSheetFacts plain = bomDataSheetFacts(device, &catalogue);
    EXPECT_EQ(plain.partNumber, QStringLiteral("HORN-1"));
    EXPECT_EQ(plain.webAddress, QString()); // the catalogue gives no address
    // The catalogue may be null, in which case the address is empty.
    EXPECT_EQ(bomDataSheetFacts(device, nullptr).webAddress, QString());
}

} // namespace
