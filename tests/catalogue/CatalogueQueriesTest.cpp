/*
 * Pins down how the catalogue answers queries: by part number, by category or type, by position
 * inside an entry, and for a whole selection of parts. Most tests use the fixture that has already
 * loaded the shared XML, while the load tests build their own files in a temporary folder. Two
 * rules run through the expectations: results keep document order, and a number with several
 * entries yields either its first entry or the one for a given panel, depending on the method. The
 * last test covers the text conversions that turn captions and raw values into keys and numbers.
 */
#include "CatalogueFixture.h"

#include "ScriptedPrompter.h"
#include "catalogue/CatalogueText.h"
#include "model/CurrentArithmetic.h"
#include "model/RatingLabels.h"
#include "platform/Folders.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>

using namespace bvst;
using bvst::test::CatalogueTest;
using bvst::test::ConventionalPanel;
using bvst::test::IntelligentPanel;

namespace {

TEST_F(CatalogueTest, IndexesEveryEntryAndKeepsDocumentOrderForSharedNumbers)
{
    EXPECT_EQ(catalogue.entryCount(), 24);
    const QList<PartEntry> duplicates = catalogue.entries(QStringLiteral("DUP-1"));
    // Fatal, because the lines below index the list.
    ASSERT_EQ(duplicates.size(), 2);
    EXPECT_EQ(duplicates[0].picture(), QStringLiteral("dup-a"));
    EXPECT_EQ(duplicates[1].picture(), QStringLiteral("dup-b"));
    EXPECT_EQ(catalogue.firstEntry(QStringLiteral("DUP-1")), duplicates[0]);
    // The first DUP-1 entry does not fit this panel, so the search moves on to the second. With a
    // panel that neither entry fits, the answer is a null entry and not the first one;
    // selectPartNodes is the method that falls back.
    EXPECT_EQ(catalogue.compatibleEntry(QStringLiteral("DUP-1"), IntelligentPanel), duplicates[1]);
    EXPECT_TRUE(catalogue.compatibleEntry(QStringLiteral("DUP-1"), QStringLiteral("RN3180")).isNull());
    EXPECT_TRUE(catalogue.firstEntry(QStringLiteral("NO-SUCH")).isNull());
    // Notes of the first entry in the file win.
    EXPECT_EQ(xml::text(catalogue.firstChild(QStringLiteral("DUP-1"), "Notes").text().get()),
              QStringLiteral("First entry note."));
}

TEST_F(CatalogueTest, PartNumbersWithQuotesAndBracketsAreOrdinaryValues)
{
    // An apostrophe would end a quoted string in an XPath expression, and [2] would read as a
    // position. Each number must come back as itself, exactly once.
    for (const QString &number : {QStringLiteral("O'Neil-1"), QStringLiteral("BT[2]")}) {
        SCOPED_TRACE(number.toStdString());
        EXPECT_EQ(catalogue.firstEntry(number).partNumber(), number);
        EXPECT_EQ(catalogue.entriesOfAny({number}).size(), 1);
        EXPECT_FALSE(catalogue.dataSheet(number).isEmpty());
    }
    // Text shaped like a query does not widen one.
    EXPECT_TRUE(catalogue.entries(QStringLiteral("' or '1'='1")).isEmpty());
    // Pasted into a query, this text would also list the telephones of category TF. Taken as a
    // plain value it names no category, so nothing is found.
    EXPECT_TRUE(catalogue.partsOfCategory(QStringLiteral("BT' or @Category='TF"), IntelligentPanel).isEmpty());
    // As an element name in XPath, * matches whatever child is there; as a panel number it must
    // match none.
    EXPECT_TRUE(catalogue.partsOfCategory(QStringLiteral("BT"), QStringLiteral("*")).isEmpty());
    // The same category with a real panel gives two parts, which shows that the empty results
    // above are not due to missing data.
    EXPECT_EQ(catalogue.partsOfCategory(QStringLiteral("BT"), IntelligentPanel).size(), 2);
}

TEST_F(CatalogueTest, PositionalReadersFindWhatTheFormatPlacesThere)
{
    const PartEntry detector = catalogue.firstEntry(QStringLiteral("PD-1"));
    EXPECT_EQ(detector.description(), QStringLiteral("Photoelectric detector"));
    EXPECT_EQ(detector.dataSheet(), QStringLiteral("pd-1"));
    EXPECT_EQ(detector.dataSheetWebPath(), QStringLiteral("http://example.invalid/pd-1.pdf"));
    EXPECT_EQ(detector.typeCode(), QStringLiteral("IDAPHOTODETC"));
    EXPECT_EQ(detector.pictureAtPosition(), QStringLiteral("det001"));
    EXPECT_TRUE(detector.showsCurrentDraw());
    EXPECT_EQ(detector.manufacturer(), QStringLiteral("Veltrace"));
    EXPECT_EQ(detector.notes(), QStringLiteral("Mount on a base."));
    EXPECT_EQ(detector.optionalEquipmentErrorMessage(), QStringLiteral("Choose one base."));
    // Three outcomes of the panel check: a child that says yes, one that holds "False", and no
    // child for the panel at all. The last two both mean not compatible.
    EXPECT_TRUE(detector.isCompatibleWith(IntelligentPanel));
    EXPECT_FALSE(detector.isCompatibleWith(ConventionalPanel));        // "False"
    EXPECT_FALSE(detector.isCompatibleWith(QStringLiteral("RN3180"))); // missing child

    const SlcAddressNeed addresses = detector.slcAddresses();
    EXPECT_TRUE(addresses.takesAddresses);
    EXPECT_EQ(addresses.devices, 1);
    EXPECT_EQ(addresses.modules, 0);
    // For a part whose addresses the user divides, the need is one total, here 4, instead of fixed
    // device and module counts.
    const SlcAddressNeed split = catalogue.firstEntry(QStringLiteral("SPLIT-1")).slcAddresses();
    EXPECT_TRUE(split.userSplit);
    EXPECT_EQ(split.splitTotal, 4);
    // A single attribute takes no addresses; damaged numbers read as 0.
    EXPECT_FALSE(catalogue.firstEntry(QStringLiteral("B-1")).slcAddresses().takesAddresses);
    EXPECT_EQ(catalogue.firstEntry(QStringLiteral("BAD-1")).slcAddresses().devices, 0);
    EXPECT_FALSE(catalogue.firstEntry(QStringLiteral("BAD-1")).showsCurrentDraw());
}

// A rule mark is the attribute itself, whatever it holds; only ticking in
// advance reads the second attribute's "True".
TEST(OptionalPartMarks, AMarkIsItsAttributeWhateverItHolds)
{
    struct Case {
        const char *option;
        bool required, mustAddOne, haveJustOne, preTicked;
    };
    // "True" in second place is not enough for ticking in advance: HaveJustOne="True" stands there
    // in the fifth row and leaves the option unticked, while Required="True" in the first row
    // ticks it. Required="False" and an empty Required still mark the part as required.
    const Case cases[] = {
        {R"(<O Type="X" Required="True">A</O>)", true, false, false, true},
        {R"(<O Type="X" Required="False">A</O>)", true, false, false, false},
        {R"(<O Type="X" Required="">A</O>)", true, false, false, false},
        {R"(<O Type="X" MustAddOne="False" HaveJustOne="1">A</O>)", false, true, true, false},
        {R"(<O Type="X" HaveJustOne="True">A</O>)", false, false, true, false},
        {R"(<O Type="X">A</O>)", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        // A pugixml node is only a handle into its document, so the document has to live as long
        // as the option made from it.
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.option));
        const OptionalPart option(document.first_child());
        EXPECT_EQ(option.isRequired(), c.required);
        EXPECT_EQ(option.isMustAddOne(), c.mustAddOne);
        EXPECT_EQ(option.isHaveJustOne(), c.haveJustOne);
        EXPECT_EQ(option.isPreTicked(), c.preTicked);
    }
}

TEST_F(CatalogueTest, OptionalEquipmentReadsItsPositionalFlags)
{
    const QList<OptionalPart> options = catalogue.firstEntry(QStringLiteral("PD-1")).optionalEquipment();
    // Stops the test before the indexing below if the fixture entry has fewer options.
    ASSERT_EQ(options.size(), 4);
    EXPECT_TRUE(options[0].isPreTicked());
    EXPECT_TRUE(options[0].isRequired());
    EXPECT_TRUE(options[1].isAdditional());
    EXPECT_FALSE(options[2].isPreTicked());
    // Required by name, but not the second attribute: not ticked in advance.
    EXPECT_TRUE(options[3].isRequired());
    EXPECT_FALSE(options[3].isPreTicked());
}

TEST_F(CatalogueTest, SelectedNodesCoverThePartAndItsOptionsInDocumentOrder)
{
    // Picked with B-1 ahead of PD-1 on purpose: the results below start with PD-1, so the order
    // comes from the file and not from the selection.
    const QStringList picked{QStringLiteral("B-1"), QStringLiteral("PD-1"), QStringLiteral("DUP-1")};
    // Every entry of the numbers, other panels' included.
    EXPECT_EQ(
        numbers(catalogue.entriesOfAny(picked)),
        (QStringList{QStringLiteral("PD-1"), QStringLiteral("B-1"), QStringLiteral("DUP-1"), QStringLiteral("DUP-1")}));
    // The list of the part being added: one entry per number, the panel's own.
    const QList<PartEntry> nodes = catalogue.selectPartNodes(picked, IntelligentPanel);
    EXPECT_EQ(numbers(nodes), (QStringList{QStringLiteral("PD-1"), QStringLiteral("B-1"), QStringLiteral("DUP-1")}));
    // The number alone could stand for either DUP-1 entry; the picture proves that the second one,
    // which fits the panel, was taken.
    EXPECT_EQ(nodes[2].picture(), QStringLiteral("dup-b"));
    // No compatible entry: the first one stands in.
    EXPECT_EQ(catalogue.selectPartNodes({QStringLiteral("DUP-1")}, QStringLiteral("RN3180"))[0].picture(),
              QStringLiteral("dup-a"));
    // The fallback needs at least one entry. An unknown number is dropped and leaves no null entry
    // in the list.
    EXPECT_TRUE(catalogue.selectPartNodes({QStringLiteral("NO-SUCH")}, IntelligentPanel).isEmpty());
}

TEST_F(CatalogueTest, CategoryAndTypeListsFollowPanelAndManufacturer)
{
    struct Case {
        const char *what;
        QList<PartEntry> got;
        QStringList expected;
    };
    // DUP-1 stands before DH-1 because the queries return file order; sorting is left to
    // CategoryPartList. The maker narrows notification types only: PD-1 is made by Veltrace, yet
    // it is still listed when Halstrom is asked for under IDAPHOTODETC.
    const Case cases[] = {
        {"category", catalogue.partsOfCategory(QStringLiteral("IDA"), IntelligentPanel), {"PD-1", "SPLIT-1"}},
        {"accessories list door holders too",
         catalogue.partsOfCategory(QStringLiteral("MS"), IntelligentPanel),
         {"DUP-1", "DH-1"}},
        {"other panel", catalogue.partsOfCategory(QStringLiteral("MS"), ConventionalPanel), {"DUP-1"}},
        {"appliances of a manufacturer",
         catalogue.appliancesOfManufacturer(QStringLiteral("Corvanne"), IntelligentPanel),
         {"SS-1", "ST-1"}},
        {"notification type",
         catalogue.partsOfType(QStringLiteral("NASTROBESDVC"), IntelligentPanel, QStringLiteral("Corvanne")),
         {"ST-1"}},
        {"notification type, other maker",
         catalogue.partsOfType(QStringLiteral("NASTROBESDVC"), IntelligentPanel, QStringLiteral("Veltrace")),
         {}},
        {"other type ignores the maker",
         catalogue.partsOfType(QStringLiteral("IDAPHOTODETC"), IntelligentPanel, QStringLiteral("Halstrom")),
         {"PD-1"}},
        {"option compatible elsewhere only",
         catalogue.partsOfType(QStringLiteral("ACBASEDEVICE"), IntelligentPanel, {}),
         {"B-1", "B-2", "B-3"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(numbers(c.got), c.expected) << c.what;
}

TEST_F(CatalogueTest, DrawSetsTapsAndDataSheets)
{
    // HS-1 has one set per candela rating at 24 V, and a single one at 12 V.
    EXPECT_EQ(catalogue.drawSets(QStringLiteral("HS-1"), QStringLiteral("24")).size(), 3);
    EXPECT_EQ(catalogue.drawSets(QStringLiteral("HS-1"), QStringLiteral("12")).size(), 1);
    // Over every entry of the number.
    EXPECT_EQ(catalogue.drawSets(QStringLiteral("DUP-1"), QStringLiteral("12")).size(), 1);
    EXPECT_EQ(catalogue.drawSets(QStringLiteral("DUP-1"), QStringLiteral("24")).size(), 1);
    EXPECT_EQ(catalogue.wattTaps(QStringLiteral("SP-1")).size(), 4);
    // No panel is passed here, so the first entry decides, even though the second is the one that
    // fits the intelligent panel. An entry without a data sheet and an unknown number both give an
    // empty string, so a caller cannot tell them apart.
    EXPECT_EQ(catalogue.dataSheet(QStringLiteral("DUP-1")), QStringLiteral("dup-a"));
    EXPECT_EQ(catalogue.dataSheet(QStringLiteral("B-1")), QString());
    EXPECT_EQ(catalogue.dataSheet(QStringLiteral("NO-SUCH")), QString());
}

TEST(CatalogueLoad, AParseErrorIsShownOnceAndLeavesAnEmptyCatalogue)
{
    // Must be installed before the load, because the message is raised during loadCatalog and is
    // read back from this log.
    auto log = test::ScriptedPrompter::install();
    const QString path = test::temporaryRoot() + QStringLiteral("/broken.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Both elements are left open, so the parser meets X before it fails. The checks below make
    // sure that nothing of X is kept.
    file.write("<Catalogue><PartObject PartNumber=\"X\">");
    // Closing flushes the buffered text to disk; without it the load could read an empty file.
    file.close();
    Catalogue catalogue;
    catalogue.loadCatalog(path);
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages[0].icon, PromptIcon::None);
    EXPECT_TRUE(log->messages[0].title.isEmpty());
    EXPECT_EQ(catalogue.entryCount(), 0);
    EXPECT_TRUE(catalogue.firstEntry(QStringLiteral("X")).isNull());
    EXPECT_TRUE(catalogue.partsOfCategory(QStringLiteral("IDA"), QStringLiteral("RN4460SS")).isEmpty());
}

TEST(CatalogueLoad, DefaultPathFindsTheFileInAnyLetterCase)
{
    const QString base = test::temporaryRoot() + QStringLiteral("/program-case");
    // Folder and file are written in small letters, unlike Data/Database.xml in the fixture. On a
    // case-sensitive file system an exact match on that spelling would miss them.
    QDir().mkpath(base + QStringLiteral("/data"));
    QFile::copy(test::fixtureCataloguePath(), base + QStringLiteral("/data/database.xml"));
    // The override is static and so outlives this test; it is put back at the end. The check
    // between is an EXPECT, which lets the reset run even when the comparison fails.
    Folders::setProgramFolderOverride(base);
    EXPECT_EQ(Catalogue::defaultPath(), base + QStringLiteral("/data/database.xml"));
    Folders::setProgramFolderOverride(QString());
}

TEST(CatalogueText, ValuesReadWithoutFailing)
{
    // Catalogue draws are in milliamperes, so 35 becomes 0.035 A. Text that is no number, and a
    // number too large for a double such as 1e999, read as 0 and not as an error or infinity.
    EXPECT_FLOAT_EQ(static_cast<float>(CatalogueText::amperes(QStringLiteral("35"))), 0.035f);
    EXPECT_FLOAT_EQ(static_cast<float>(CatalogueText::amperes(QStringLiteral("abc"))), 0.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(CatalogueText::amperes(QStringLiteral("1e999"))), 0.0f);
    EXPECT_TRUE(CatalogueText::boolean(QStringLiteral("true")));
    // A number other than zero counts as true, and a word that is not a boolean counts as false.
    EXPECT_TRUE(CatalogueText::boolean(QStringLiteral("-1")));
    EXPECT_FALSE(CatalogueText::boolean(QStringLiteral("maybe")));
    EXPECT_FALSE(CatalogueText::boolean(QStringLiteral("0")));
    // The slash is dropped so that the caption matches the Candela attribute of a draw set: 15/75
    // is stored as 1575. Text without a rating comes back unchanged.
    EXPECT_EQ(candelaKey(QStringLiteral("15/75 Candela")), QStringLiteral("1575"));
    EXPECT_EQ(candelaKey(QStringLiteral("30 Candela")), QStringLiteral("30"));
    EXPECT_EQ(candelaKey(QStringLiteral("nothing")), QStringLiteral("nothing"));
    // Fractions become decimals, 1/8 giving 0.125. A caption with the right shape but no known
    // tap, such as 3 watts, gives an empty string.
    EXPECT_EQ(wattTapValue(QStringLiteral("1/8 Watt Tap")), QStringLiteral("0.125"));
    EXPECT_EQ(wattTapValue(QStringLiteral("15 Watt Tap")), QStringLiteral("15"));
    EXPECT_EQ(wattTapValue(QStringLiteral("3 Watt Tap")), QString());
}

} // namespace
