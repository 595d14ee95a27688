/*
 * Pins down the grid's default layout against a table written out by hand, and checks what can be
 * done to a layout: storing it in a buffer and reading it back, repairing the button columns, and
 * converting between twips and pixels. No widget is needed, since a layout is plain data that
 * compares by value. Several tests use that: they change one layout and compare it whole with a
 * fresh set of defaults, so a stray change in any compared setting shows up as well.
 */
#include "grid/GridLayout.h"
#include "grid/GridTableColumns.h"

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// One visible column as the defaults must describe it. A point size of 0 means that the column
// sets none of its own; the grid then draws it at 10 points.
struct ExpectedColumn {
    const char *key;
    const char *caption;
    int widthTwips;
    bool bold;
    int pointSize;
    quint32 colour;
    bool centred;
    GridColumnKind kind;
};

constexpr int D = GridLayout::DefaultWidthTwips;
constexpr auto T = GridColumnKind::Text;

struct ExpectedBand {
    GridBandLevel level;
    const char *table;
    std::vector<ExpectedColumn> visible;
};

const std::vector<ExpectedBand> &expectedBands()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the loop over it.
    static const std::vector<ExpectedBand> bands = {
        {GridBandLevel::PowerSource,
         "PowerSource",
         {{"PowerSource", "Power Source", 2200, true, 12, 0xff400000, true, T},
          {"Max", "Max", D, false, 0, 0, false, T},
          {"Used", "Used", D, false, 0, 0, false, T},
          {"ProgressBar", "Percent Used", D, false, 0, 0, false, GridColumnKind::PercentBar}}},
        {GridBandLevel::Circuit,
         "Circuit",
         {{"Circuit", "Circuit", 2600, true, 0, 0, false, T},
          {"Max", "Max", D, false, 0, 0, false, T},
          {"Used", "Used", D, false, 0, 0, false, T},
          {"ProgressBar", "Percent Used", D, false, 0, 0, false, GridColumnKind::PercentBar}}},
        {GridBandLevel::Part,
         "Parts",
         {{"Quantity", "Quantity", D, false, 0, 0, false, T},
          {"PartNumber", "Part Number", D, false, 0, 0, false, T},
          {"PartDescription", "Part Description", 5000, false, 0, 0, false, T},
          {"Edit", " ", 300, false, 0, 0, false, GridColumnKind::CellButton},
          {"Delete", " ", 300, false, 0, 0, false, GridColumnKind::CellButton}}},
        {GridBandLevel::Accessory,
         "Accessory",
         {{"Quantity", "Quantity", D, false, 0, 0, false, T},
          {"Accessory", "Accessory", D, false, 0, 0, false, T},
          {"AccessoryDescription", "Accessory Description", 5000, false, 0, 0, false, T}}},
    };
    return bands;
}

TEST(GridLayoutDefaults, EachBandShowsExactlyItsColumnsInTableOrderWithTheirLook)
{
    const GridLayout layout = GridLayout::defaults();
    for (const ExpectedBand &expected : expectedBands()) {
        const GridBand &band = layout.band(expected.level);
        SCOPED_TRACE(expected.table);
        EXPECT_EQ(band.table, QString::fromLatin1(expected.table));
        // Every table column is in the band, in table order, shown or not.
        QStringList keys;
        for (const GridColumn &c : band.columns)
            keys << c.key;
        // Comparing lists checks order and number too: a column that is missing, doubled or moved
        // fails here.
        EXPECT_EQ(keys, GridTableColumns::of(expected.level));

        const auto visible = band.visibleColumns();
        // Must stop the test when it fails, because the loop below uses the same index for both
        // lists and would run past the end of the shorter one.
        ASSERT_EQ(visible.size(), expected.visible.size());
        for (size_t i = 0; i < visible.size(); ++i) {
            const GridColumn &c = *visible[i];
            const ExpectedColumn &e = expected.visible[i];
            SCOPED_TRACE(e.key);
            EXPECT_EQ(c.key, QString::fromLatin1(e.key));
            EXPECT_EQ(c.caption, QString::fromLatin1(e.caption));
            EXPECT_EQ(c.widthTwips, e.widthTwips);
            EXPECT_EQ(c.bold, e.bold);
            EXPECT_EQ(c.pointSize, e.pointSize);
            EXPECT_EQ(c.textColour, e.colour);
            EXPECT_EQ(c.verticallyCentred, e.centred);
            EXPECT_EQ(c.kind, e.kind);
        }
    }
}

TEST(GridLayoutDefaults, HiddenColumnsAreTheKeysAndLoadsOfEachTable)
{
    const GridLayout layout = GridLayout::defaults();
    // The keys stand in the band's column order, as the lists are compared with their order.
    const std::pair<GridBandLevel, QStringList> hidden[] = {
        {GridBandLevel::PowerSource, {"PowerSourceID", "Delete"}},
        {GridBandLevel::Circuit, {"PowerSourceID", "CircuitID", "LinkedCircuitID", "Locked", "ModuleAdd", "Delete"}},
        {GridBandLevel::Part,
         {"CircuitID", "PartID", "VType", "CircuitDraw", "C1", "C2", "C3", "C4", "Speaker", "Device", "Module",
          "SecondCircuitID", "SecondCircuitDraw", "RelationID"}},
        {GridBandLevel::Accessory,
         {"PartID", "C1", "C2", "C3", "C4", "Speaker", "SecondCircuitID", "SecondCircuitDraw"}},
    };
    for (const auto &[level, keys] : hidden) {
        QStringList actual;
        for (const GridColumn &c : layout.band(level).columns) {
            if (c.hidden)
                actual << c.key;
        }
        EXPECT_EQ(actual, keys);
    }
}

TEST(GridLayoutBuffer, RoundTripsAndMergesByKey)
{
    GridLayout widened = GridLayout::defaults();
    ASSERT_TRUE(widened.setColumnWidth(GridBandLevel::Part, QStringLiteral("PartDescription"), 7200));
    // An unknown key is refused through the return value and adds no column; the comparison after
    // the round trip would show one.
    EXPECT_FALSE(widened.setColumnWidth(GridBandLevel::Part, QStringLiteral("NoSuchColumn"), 10));
    const QByteArray buffer = widened.toBuffer();

    GridLayout restored = GridLayout::defaults();
    ASSERT_TRUE(restored.loadFromBuffer(buffer));
    // The restored layout began with the default width, so being equal to the widened one proves
    // that the 7200 came out of the buffer.
    EXPECT_EQ(restored, widened);

    // What the buffer does not hold stays; a broken buffer changes nothing.
    GridLayout untouched = GridLayout::defaults();
    EXPECT_FALSE(untouched.loadFromBuffer(QByteArray()));
    // Half of a real buffer may begin with readable data, so this checks that nothing is applied
    // before the whole has been read. The three attempts share one layout, and the single
    // comparison after them covers them together.
    EXPECT_FALSE(untouched.loadFromBuffer(buffer.left(buffer.size() / 2)));
    EXPECT_FALSE(untouched.loadFromBuffer(QByteArray("not a layout")));
    EXPECT_EQ(untouched, GridLayout::defaults());
}

TEST(GridLayoutBuffer, ButtonColumnsComeBackAfterARestore)
{
    GridLayout layout = GridLayout::defaults();
    // column() points into the layout itself, so the three assignments below change the layout in
    // place.
    GridColumn *edit = layout.band(GridBandLevel::Part).column(QStringLiteral("Edit"));
    edit->widthTwips = 900;
    edit->kind = GridColumnKind::Text;
    edit->caption = QStringLiteral("Edit");
    // Has to bring back width, kind and caption together; if one were left out, the comparison
    // with the defaults would fail.
    layout.restoreButtonColumns();
    EXPECT_EQ(layout, GridLayout::defaults());
}

TEST(GridLayoutUnits, TwipsAndPixelsConvertAtTheScreenResolution)
{
    // An inch has 1440 twips, so pixels are twips times resolution divided by 1440.
    EXPECT_EQ(GridLayout::twipsToPixels(1440, 96), 96);
    // 2200 * 96 / 1440 is 146.67, which shows that the result is rounded to the nearest pixel and
    // not cut to 146.
    EXPECT_EQ(GridLayout::twipsToPixels(2200, 96), 147);
    EXPECT_EQ(GridLayout::twipsToPixels(300, 96), 20);
    EXPECT_EQ(GridLayout::twipsToPixels(5000, 144), 500);
    EXPECT_EQ(GridLayout::pixelsToTwips(20, 96), 300);
    // A resolution of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(GridLayout::pixelsToTwips(10, 0), 0);
}

} // namespace
