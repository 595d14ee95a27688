/*
 * Checks that opening a configuration with an empty bill adds one line for the panel and charges
 * its alarm current to power source 1. Each test opens a panel, reads the supply's values, calls
 * addPanelToBom and compares the database, the project's tree and the count of change signals with
 * what was there before. The return value tells whether a line was added. A bill that already has
 * lines must come through untouched, so repeated loads do not charge the supply twice.
 */
#include "BomFixture.h"

#include "model/BomTable.h"
#include "model/CurrentArithmetic.h"
#include "output/BomPanelLine.h"

using namespace bvst;
using namespace bvst::test;

namespace {

class BomPanelLineTest : public BomTest {
protected:
    // Queries the database on each call, so a value needed for comparison must be saved before the
    // panel is added.
    float used() { return powerSource1().value(QStringLiteral("Used")).toFloat(); }
    float bar() { return powerSource1().value(QStringLiteral("ProgressBar")).toFloat(); }
    // The same figure from the project's tree, cast to float so that it can be compared bit for
    // bit with the stored one.
    float treeUsed() { return static_cast<float>(project.tree().powerSources().front().used); }
};

// Both protocol variants share the printed part number 4460 and differ in description and data
// sheet.
struct PanelCase {
    const char *panel;
    const char *expectedPartNumber;
    const char *expectedDescription;
    const char *expectedDataSheet;
};

class PanelLineCases : public BomPanelLineTest, public testing::WithParamInterface<PanelCase> { };

TEST_P(PanelLineCases, AnEmptyBillOfMaterialsGetsThePanelLineAndPowerSource1ItsAlarmCurrent)
{
    const PanelCase &c = GetParam();
    const QString panel = QString::fromUtf8(c.panel);
    // Replaces the configuration that SetUp opened, and comes before the connection below so that
    // opening is not counted as a change.
    openPanel(panel);
    int rebinds = 0;
    QObject::connect(&project, &Project::bomChanged, [&rebinds] { ++rebinds; });
    const Row before = powerSource1();
    const float usedBefore = before.value(QStringLiteral("Used")).toFloat();
    const float max = before.value(QStringLiteral("Max")).toFloat();
    const float barBefore = before.value(QStringLiteral("ProgressBar")).toFloat();
    const CurrentDrawValues draw = catalogue.currentDraw(panel, {}, {}, false);

    EXPECT_TRUE(BomPanelLine(project).addPanelToBom(panel));

    const std::vector<BomLine> bom = BomTable(db()).lines();
    ASSERT_EQ(bom.size(), 1u);
    const BomLine &line = bom.front();
    EXPECT_EQ(line.quantity, 1);
    EXPECT_EQ(line.partNumber, QString::fromUtf8(c.expectedPartNumber));
    EXPECT_EQ(line.description, QString::fromUtf8(c.expectedDescription));
    EXPECT_EQ(line.dataSheet, QString::fromUtf8(c.expectedDataSheet));
    // The line starts ticked exactly when it has a data sheet, so KL-7RT-3 starts unticked.
    EXPECT_EQ(line.include, line.hasDataSheet());
    // Four draws are taken over and the fifth is stored as 0.
    EXPECT_EQ(line.draws, (CurrentDrawValues{draw.c1, draw.c2, draw.c3, draw.c4, 0.0f}));
    EXPECT_EQ(bomRow(line.partNumber).value(QStringLiteral("HeaderID")).toInt(), 1);

    // Exactly the previous value plus the AC alarm current, in micro-units.
    EXPECT_TRUE(sameBits(used(), static_cast<float>(addCurrents(usedBefore, draw.c2))));
    // Guards the check above, which would also hold if the draw were 0 and nothing had been added.
    EXPECT_NE(used(), usedBefore);
    // The bar is the used share of Max in percent. With a Max of 0 there is nothing to divide by,
    // and the old bar must stay as it was.
    if (max > 0.0f)
        EXPECT_FLOAT_EQ(bar(), used() / max * 100.0f);
    else
        EXPECT_TRUE(sameBits(bar(), barBefore));
    // The configuration grid is requeried and the view told.
    EXPECT_TRUE(sameBits(treeUsed(), used()));
    EXPECT_EQ(rebinds, 1);
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelLineCases,
                         testing::Values(PanelCase{"RN4460SS", "4460", "4460 panel, QV protocol", "DS-RN4460SS"},
                                         PanelCase{"RN4460H", "4460", "4460 panel, PX protocol", "DS-RN4460H"},
                                         PanelCase{"KL-7RT-3", "KL-7RT-3", "Three-zone conventional panel", ""}));

TEST_F(BomPanelLineTest, ASupplyWithoutCapacityKeepsItsBar)
{
    openPanel(QStringLiteral("KL-7RT-3"));
    // A value that no calculation here would give, so an overwritten bar is noticed.
    db().exec(QStringLiteral("UPDATE PowerSource SET ProgressBar = 37.5 WHERE PowerSourceID = 1"));
    ASSERT_EQ(powerSource1().value(QStringLiteral("Max")).toFloat(), 0.0f);

    BomPanelLine(project).addPanelToBom(QStringLiteral("KL-7RT-3"));

    // The catalogue's alarm figure of 125 is stored as 0.125.
    EXPECT_FLOAT_EQ(used(), 0.125f);
    EXPECT_FLOAT_EQ(bar(), 37.5f);
}

TEST_F(BomPanelLineTest, ABillOfMaterialsWithLinesIsLeftAlone)
{
    // A loaded configuration: its panel line carries the model, not the part number.
    BomLine stored;
    // The panel asked for below is RN4460SS, so a search by that part number would miss this line;
    // any line at all must stop the addition.
    stored.quantity = 1;
    stored.partNumber = QStringLiteral("4460");
    BomTable(db()).append(stored);
    add(QStringLiteral("QV-MOD"), 2);
    // Read after the module is added, so that its own current is not mistaken for the panel's.
    const float usedBefore = used();
    int rebinds = 0;
    QObject::connect(&project, &Project::bomChanged, [&rebinds] { ++rebinds; });

    EXPECT_FALSE(BomPanelLine(project).addPanelToBom(QStringLiteral("RN4460SS")));

    EXPECT_EQ(lineCount(), 2);
    EXPECT_TRUE(sameBits(used(), usedBefore));
    EXPECT_EQ(rebinds, 0);
}

TEST_F(BomPanelLineTest, TheSecondLoadOfTheSameConfigurationAddsNothing)
{
    BomPanelLine panelLine(project);
    EXPECT_TRUE(panelLine.addPanelToBom(QStringLiteral("RN4460SS")));
    const float once = used();
    // The line from the first call is enough to make the second one return false.
    EXPECT_FALSE(panelLine.addPanelToBom(QStringLiteral("RN4460SS")));
    EXPECT_EQ(lineCount(), 1);
    EXPECT_TRUE(sameBits(used(), once));
}

TEST_F(BomPanelLineTest, APanelTheCatalogueDoesNotKnowStillGetsItsLine)
{
    const float usedBefore = used();
    EXPECT_TRUE(BomPanelLine(project).addPanelToBom(QStringLiteral("RN9999X")));
    const std::optional<BomLine> line = BomTable(db()).find(QStringLiteral("RN9999X"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->quantity, 1);
    EXPECT_TRUE(line->description.isEmpty());
    EXPECT_FALSE(line->hasDataSheet());
    EXPECT_FALSE(line->include);
    // Without a catalogue entry the draws are all zero, which is why the supply's used current
    // stays the same to the bit.
    EXPECT_EQ(line->draws, CurrentDrawValues{});
    EXPECT_TRUE(sameBits(used(), usedBefore));
}

} // namespace
