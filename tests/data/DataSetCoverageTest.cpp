// The shipped data set is meant to let every rule, limit and dialog of the
// program be tried by hand and by tests. These tests keep it so: each row
// names a catalogue or template feature and a query that must find it.

#include "DataSetChecker.h"
#include "TestEnvironment.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// One row of a coverage table: the text shown when the row fails, and the XPath query that must
// find at least one node. Both point to string literals, so nothing is owned or freed.
struct Feature {
    const char *what;
    const char *query;
};

// Parses the catalogue on the first call and hands out the same document afterwards, so nodes
// taken from it stay valid for the whole run. All tests share it and must not change it.
pugi::xml_document &catalogue()
{
    static pugi::xml_document doc;
    // The parse result is kept as a bool beside the document, so the file is read once but the
    // expectation below is repeated on each call. After a failed load, every test that asks for
    // the catalogue fails by itself, not just the first.
    static const bool loaded =
        doc.load_file(bvst::test::shippedDataPath(QStringLiteral("Data/Database.xml")).toLocal8Bit().constData());
    EXPECT_TRUE(loaded);
    return doc;
}

// Fills a document owned by the caller, which must outlive any node taken from it. The result is
// returned rather than asserted here, because ASSERT_TRUE leaves only the function it stands in;
// in the test body it stops the test itself.
bool loadTemplate(pugi::xml_document &doc, const QString &model)
{
    return bool(doc.load_file(
        bvst::test::shippedDataPath(QStringLiteral("Template/%1.xml").arg(model)).toLocal8Bit().constData()));
}

QString text(const char *value) { return QString::fromUtf8(value); }

// Uses EXPECT, not ASSERT, so one run names all rows that find nothing. A query that starts with
// "/" or "//" is evaluated from the document's root, whichever node is passed in.
void expectAll(const pugi::xml_node &root, std::initializer_list<Feature> features)
{
    for (const Feature &f : features)
        EXPECT_TRUE(root.select_node(f.query)) << f.what << "\n  query: " << f.query;
}

} // namespace

// Ties each catalogue rule to one part known to carry it. Renaming such a part or editing its rule
// breaks a row here even when the catalogue is still well formed; the row then has to move to
// another part that triggers the same rule.
TEST(DataSetCoverage, CatalogueRulesEachHaveATriggeringPart)
{
    // The rows test attributes and positions, with "*" where the element's name does not matter.
    // The first one asks for a child of ErrorCheck in QV-FPJ whose MustHave is exactly '20' and
    // whose text is QV-FFT. Indexes such as *[10] count child elements from 1, so inserting a
    // Circuit child moves the meaning of the later ones. Long queries are split into adjacent
    // literals that the compiler joins; a comma between the pieces would start a new field.
    expectAll(
        catalogue(),
        {
            {"MustHave with one part (ratio)",
             "//PartObject[@PartNumber='QV-FPJ']/ErrorCheck/*[@MustHave = '20' and . = 'QV-FFT']"},
            {"MustHave with a list",
             "//PartObject[@PartNumber='QV-NET-FIBER']/ErrorCheck/*[@MustHave and contains(., ',')]"},
            {"ExcludeIF", "//PartObject[@PartNumber='QV-NIC-KIT']/ErrorCheck/*[@ExcludeIF and . = 'QV-NIC']"},
            {"MustHaveGateway, QV",
             "//PartObject[@PartNumber='WQV-PS']/ErrorCheck/*[@MustHaveGateway = 'True' and . = 'WQV-WGI']"},
            {"MustHaveGateway, PX",
             "//PartObject[@PartNumber='WXDP-PS']/ErrorCheck/*[@MustHaveGateway = 'True' and . = 'WXDP-WGI']"},
            {"MaxPanelCombo without PanelName",
             "//PartObject[@PartNumber='ANN-80']/ErrorCheck/*[@MaxPanelCombo = '8' and not(@PanelName)]"},
            {"MaxPanelCombo with PanelName",
             "//PartObject[@PartNumber='4457']/ErrorCheck/*[@MaxPanelCombo and @PanelName = '4460']"},
            {"MaxPanelCombo with *", "//PartObject[@PartNumber='QV-NIC']/ErrorCheck/*[contains(@MaxPanelCombo, '*')]"},
            {"EditRatio", "//PartObject[@PartNumber='QV-FFT']/ErrorCheck/*[@EditRatio = '20' and . = 'QV-FPJ']"},
            {"CircuitMax on speaker circuits",
             "//PartObject[@PartNumber='VN-SPH15']/ErrorCheck/*[@CircuitMax and . = 'Speaker']"},
            {"AdditionalPower on a part", "//PartObject[@PartNumber='QV-ZONE']/ErrorCheck/*[1][@AdditionalPower]"},
            {"AdditionalPower on an AC accessory",
             "//PartObject[@Category='AC' and @PartNumber='BSB-24']/ErrorCheck/*[@AdditionalPower]"},
            {"AdditionalCircuits True",
             "//PartObject[@PartNumber='QV-CONTROL-6']/ErrorCheck/*[@AdditionalCircuits = 'True' and . = 'NAC "
             "(QV-CONTROL-6)']"},
            {"AdditionalCircuits False",
             "//PartObject[@PartNumber='QV-ZONE-6']/ErrorCheck/*[@AdditionalCircuits = 'False' and . = 'IDC "
             "(2-Wire)']"},
            {"AdditionalClassA differs from AdditionalClassB",
             "//PartObject[@PartNumber='QV-CONTROL-6']/ErrorCheck[*/@AdditionalClassA = '3' and */@AdditionalClassB = "
             "'6']"},
            {"secondary draw set", "//PartObject[@PartNumber='QV-ZONE']/CurrentDraw/Group[@SecondaryDraw = 'True']"},
            {"LockEditQty", "//PartObject[@PartNumber='QV-MON-10' and @LockEditQty]"},
            {"MaxCircuit and MaxCircuitMod on IDC parts",
             "//PartObject[@Category='IDC' and @MaxCircuit and @MaxCircuitMod]"},
            {"per-panel Max", "//PartObject[@PartNumber='LXM-7' and @Max = '1']"},
            {"Devices ?2", "//PartObject[@PartNumber='QV-MONITOR-2']/CurrentDraw[@Devices = '?2']"},
            {"Devices ?8", "//PartObject[@PartNumber='QV-IOM-8']/CurrentDraw[@Devices = '?8']"},
            {"CurrentDraw with a single attribute", "//PartObject[@PartNumber='BAT-12V7']/CurrentDraw[count(@*) = 1]"},
            {"option hidden as Additional",
             "//PartObject[@PartNumber='ANX-S/PG']/OptionalEquipment/*[@Type = 'Additional']"},
            {"Required option (second attribute)",
             "//PartObject[@PartNumber='ANN-80']/OptionalEquipment/*[1][@Required = 'True']"},
            {"MustAddOne with ErrorMsg",
             "//PartObject[@PartNumber='2879']/OptionalEquipment[@ErrorMsg]/*[@MustAddOne]"},
            {"HaveJustOne with ErrorMsg",
             "//PartObject[@PartNumber='QVE-260']/OptionalEquipment[@ErrorMsg]/*[@HaveJustOne]"},
            {"printer", "//PartObject[@PartNumber='PRN-80']/VType[@ID = 'MSPERIPHERAL' and @Description = 'Printer']"},
            {"SBUS device with Needed",
             "//PartObject[@PartNumber='VT-4WPS-SB']/Circuit/*[10][. = 'True' and @Needed = 'QV-2713']"},
            {"CELL-BUS device", "//PartObject[@PartNumber='CELL-KL']/Circuit/*[11][. = 'True']"},
            {"device also on (SLC) circuits", "//PartObject[@PartNumber='QV-FPJ']/Circuit/*[4][. = 'True']"},
            {"warning shown", "//PartObject[@PartNumber='EVS-90W']/Warning/Message[@Show = 'True']"},
            {"warning switched off", "//PartObject[@PartNumber='DH-24W-A']/Warning/Message[@Show = 'False']"},
            {"data sheet with web address", "//PartObject[@PartNumber='QV-PS']/DataSheet[@WebPath]"},
            {"data sheet without web address", "//PartObject[@PartNumber='PX700-PS2']/DataSheet[not(@*) and . != '']"},
            {"part without data sheet", "//PartObject[@PartNumber='VN-TR']/DataSheet[. = '']"},
            {"strobe with 15/75 at an uneven index set",
             "//PartObject[@PartNumber='VN-ST-W']/CurrentDraw[Group[@Candela = '1575' and @CandelaIndex = '1'] and "
             "Group[@CandelaIndex = '11'] and not(Group[@CandelaIndex = '3'])]"},
            {"horn/strobe candela sets",
             "//PartObject[@PartNumber='CV-HS-R']/CurrentDraw/Group[@Candela = '110' and @CandelaIndex = '6']"},
            {"chime/strobe candela sets", "//PartObject[@PartNumber='HS-CHS-W']/CurrentDraw/Group[@Candela = '1575']"},
            {"speaker with 3/4 W tap",
             "//PartObject[@PartNumber='VN-SP-W']/CurrentDraw/SpeakerTaps/WattTap[@Value = '0.75']"},
            {"speaker with an empty tap",
             "//PartObject[@PartNumber='HS-SP-C']/CurrentDraw/SpeakerTaps/WattTap[@Value = '']"},
            {"speaker watt set with empty Candela",
             "//PartObject[@PartNumber='VN-SP-W']/CurrentDraw/Group[@Candela = '']"},
            {"speaker/strobe with candela and taps",
             "//PartObject[@PartNumber='CV-SPS-W']/CurrentDraw[Group[@Candela = '75'] and SpeakerTaps/WattTap]"},
            {"speaker/strobe option that draws current in alarm",
             "//PartObject[@PartNumber='VN-RIL' and //PartObject[@PartNumber='VN-SPS-W']/OptionalEquipment/Option[. = "
             "'VN-RIL']]/CurrentDraw/Group[@Voltage = '24' and ACAlarm > 0]"},
            {"12 V draw sets", "//PartObject[@PartNumber='VN-ST-W']/CurrentDraw/Group[@Voltage = '12']"},
            {"filtered alarm current differs", "//PartObject[@PartNumber='VN-ST-W']/CurrentDraw/Group[*[2] != *[3]]"},
        });
}

// Covers parts that are looked up by their own number or type. Most rows need just the part and
// its VType, so they guard against a part being dropped or moved to another type.
TEST(DataSetCoverage, SpecialPartsCarryWhatTheirRulesRead)
{
    // Panels are child elements of Compatible, named after the panel, so a row can ask for
    // RN4460SS as a path step. An XML name cannot begin with a digit, which the RN form satisfies.
    // Rows without a PartNumber, such as the one for MSDOORHOLDER, are met by any part of that
    // type.
    expectAll(
        catalogue(),
        {
            {"QV-TRX24 transformer", "//PartObject[@PartNumber='QV-TRX24']/Compatible/QV-4"},
            {"LXM-7 second loop", "//PartObject[@PartNumber='LXM-7']/Compatible/RN4460SS"},
            {"QV-2713 zone expander on SBUS", "//PartObject[@PartNumber='QV-2713']/VType[@ID = 'SBSBUSDEVICE']"},
            {"3157XL loop expander", "//PartObject[@PartNumber='3157XL' and @LockEditQty]/VType[@ID = 'SBSERIALBRDS']"},
            {"4457 loop expander", "//PartObject[@PartNumber='4457' and @LockEditQty]/VType[@ID = 'SBSERIALBRDS']"},
            {"QV-FFT telephone module", "//PartObject[@PartNumber='QV-FFT']/VType[@ID = 'TFTELEPHONES']"},
            {"QV-ZONE", "//PartObject[@PartNumber='QV-ZONE']/VType[@ID = 'IDAMODULESAD']"},
            {"QV-ZONE-6", "//PartObject[@PartNumber='QV-ZONE-6']/ErrorCheck/*[@AdditionalClassB = '6']"},
            {"PX700-ZDM", "//PartObject[@PartNumber='PX700-ZDM']/ErrorCheck/*[. = 'IDC (2-Wire)']"},
            {"QV-MONITOR", "//PartObject[@PartNumber='QV-MONITOR']/VType[@ID = 'IDAMODULESAD']"},
            {"QV-RELAYMON-2", "//PartObject[@PartNumber='QV-RELAYMON-2']/VType[@ID = 'IDAMODULESAD']"},
            {"QV-MINIMON", "//PartObject[@PartNumber='QV-MINIMON']/VType[@ID = 'IDAMODULESAD']"},
            {"ZRM-MM on the 3180", "//PartObject[@PartNumber='ZRM-MM']/Compatible/RN3180"},
            {"QV-CONTROL", "//PartObject[@PartNumber='QV-CONTROL']/ErrorCheck/*[. = 'NAC (QV-CONTROL)']"},
            {"PX700-AIM", "//PartObject[@PartNumber='PX700-AIM']/VType[@ID = 'IDAMODULESAD']"},
            {"PX700-MIM", "//PartObject[@PartNumber='PX700-MIM']/VType[@ID = 'IDAMODULESAD']"},
            {"PX700-ANM", "//PartObject[@PartNumber='PX700-ANM']/ErrorCheck/*[. = 'NAC (PX700-ANM)']"},
            {"ANX-S/PG gateway", "//PartObject[@PartNumber='ANX-S/PG']/VType[@ID = 'ANNUNCIATOR4']"},
            {"ANSBUSDEVICE", "//PartObject/VType[@ID = 'ANSBUSDEVICE']"},
            {"QV-NIC", "//PartObject[@PartNumber='QV-NIC']/VType[@ID = 'SBNETWORKDVC']"},
            {"QV-NIC-KIT", "//PartObject[@PartNumber='QV-NIC-KIT']/VType[@ID = 'SBNETWORKDVC']"},
            {"another network device", "//PartObject[@PartNumber='QV-NET-FIBER']/VType[@ID = 'SBNETWORKDVC']"},
            {"gateway WQV-WGI", "//PartObject[@PartNumber='WQV-WGI']/VType[@ID = 'IDAWIRELESSD']"},
            {"gateway WXDP-WGI", "//PartObject[@PartNumber='WXDP-WGI']/VType[@ID = 'IDAWIRELESSD']"},
            {"WL-GATE", "//PartObject[@PartNumber='WL-GATE']/VType[@ID = 'IDAWIRELESSD']"},
            {"EVS-INT45W internal amplifier", "//PartObject[@PartNumber='EVS-INT45W']/VType[@ID = 'VSINTRNALAMP']"},
            {"3135XL supply", "//PartObject[@PartNumber='3135XL']/VType[@ID = 'PSMAINPWRSPY']"},
            {"2871 supply", "//PartObject[@PartNumber='2871']/VType[@ID = 'PSMAINPWRSPY']"},
            {"2872 supply", "//PartObject[@PartNumber='2872']/VType[@ID = 'PSMAINPWRSPY']"},
            {"2879 supply", "//PartObject[@PartNumber='2879']/VType[@ID = 'PSMAINPWRSPY']"},
            {"GRPS-24QS6 supply", "//PartObject[@PartNumber='GRPS-24QS6']/VType[@ID = 'PSMAINPWRSPY']"},
            {"QVE-260", "//PartObject[@PartNumber='QVE-260']/VType[@ID = 'VSVOICESYSTM']"},
            {"QVE-260-ZN4", "//PartObject[@PartNumber='QVE-260-ZN4']/VType[@ID = 'VSVOICESYSTM']"},
            {"QVE-260-ZN6", "//PartObject[@PartNumber='QVE-260-ZN6']/VType[@ID = 'VSVOICESYSTM']"},
            {"EVS-45W", "//PartObject[@PartNumber='EVS-45W']/VType[@ID = 'VSVOICESYSTM']"},
            {"EVS-90W with its backup option",
             "//PartObject[@PartNumber='EVS-90W']/OptionalEquipment/*[. = 'EVS-90WBU']"},
            {"EVS-115W with EVS-CX4", "//PartObject[@PartNumber='EVS-115W']/OptionalEquipment/*[. = 'EVS-CX4']"},
            {"QVE-ZN4 and QVE-ZN6 cards",
             "//PartObject[@PartNumber='QVE-130/70']/OptionalEquipment[*[. = 'QVE-ZN4'] and *[. = 'QVE-ZN6']]"},
            {"B200 base", "//PartObject[@PartNumber='B200']/VType[@BaseDependant = 'True']"},
            {"G300 bell", "//PartObject[@PartNumber='G300']/VType[@ID = 'NABELLAPPLNC']"},
            {"MSRELAYMDULE", "//PartObject/VType[@ID = 'MSRELAYMDULE']"},
            {"MSMISCNONPWR", "//PartObject/VType[@ID = 'MSMISCNONPWR']"},
            {"MSDOORHOLDER", "//PartObject/VType[@ID = 'MSDOORHOLDER']"},
            {"DHDOORHOLDER", "//PartObject[@Category = 'DH']/VType[@ID = 'DHDOORHOLDER']"},
            {"BTBATTERYSPS", "//PartObject[@Category = 'BT']/VType[@ID = 'BTBATTERYSPS']"},
        });
}

// Follows each option of the B200 base to the catalogue entry with that part number, and checks
// that this entry has both circuit limits. Along the way it gathers which of two circuit flags are
// set among those entries.
TEST(DataSetCoverage, BaseOptionsCarryLimitsAndWireFlags)
{
    const pugi::xml_node base = catalogue().select_node("//PartObject[@PartNumber='B200']").node();
    // Without the base there is nothing to walk, so the test stops here with a clear message.
    ASSERT_TRUE(base);
    QSet<int> wireFlags;
    for (pugi::xml_node option : base.child("OptionalEquipment").children()) {
        // The part number is put between single quotes, so an option's text must not contain one
        // itself.
        const std::string query = "//PartObject[@PartNumber='" + std::string(option.child_value()) + "']";
        const pugi::xml_node head = catalogue().select_node(query.c_str()).node();
        // An option that names no catalogue entry ends the test, since the checks below need the
        // node.
        ASSERT_TRUE(head) << option.child_value();
        EXPECT_TRUE(head.attribute("MaxCircuit") && head.attribute("MaxCircuitMod")) << option.child_value();
        int position = 0;
        for (pugi::xml_node flag : head.child("Circuit").children()) {
            if ((position == 7 || position == 8) && text(flag.child_value()) == QLatin1String("True"))
                wireFlags.insert(position);
            ++position;
        }
    }
    // The flags are pooled over all options: one entry may set 7 and another 8. The comparison
    // also fails when the base has no options, as the set is then empty. The outer parentheses
    // keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(wireFlags, (QSet<int>{7, 8}));
}

// The same part number may occur more than once, with each entry serving other panels. Code that
// looks up a part by number alone would therefore find either entry; the panel has to be part of
// the question.
TEST(DataSetCoverage, OnePartNumberHasEntriesForDifferentPanels)
{
    const auto entries = catalogue().select_nodes("//PartObject[@PartNumber='VT-H135']");
    // An ASSERT because the lines below index both entries. The order is checked as well: the
    // entry for QV-2704 has to come first and must not list RN4460SS.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].node().child("Compatible").child("QV-2704"));
    EXPECT_FALSE(entries[0].node().child("Compatible").child("RN4460SS"));
    EXPECT_TRUE(entries[1].node().child("Compatible").child("RN4460SS"));
}

// Every category and type node of the main window's tree lists at least two
// current parts for every panel (addressable devices on intelligent panels
// only), notification appliances for each maker; each family has a
// discontinued part.
TEST(DataSetCoverage, EveryTreeNodeListsTwoCurrentPartsForEveryPanel)
{
    // The category and type lists are written out by hand. A new tree node is covered only once
    // its id is added to the matching list.
    const QStringList categories{"SB", "AN", "IDA", "IDC", "NA", "PS", "VS", "TF", "BT", "MS"};
    const QStringList addressableTypes{"IDABEAMDETCT", "IDACODETECTR", "IDADUCTDETCT", "IDAHEATDETCT", "IDAIONDETECT",
                                       "IDAMODULESAD", "IDAMULTICRIT", "IDAPHOTODETC", "IDAPULLSTATN", "IDAWIRELESSD"};
    const QStringList conventionalTypes{"IDCBEAMDETCT", "IDCCODETECTR", "IDCDUCTDETCT", "IDCHEATDETCT", "IDCIONDETECT",
                                        "IDCPHOTODETC", "IDCPULLSTATN", "IDCWSWITCHES", "IDCWATERFLOW"};
    const QStringList notificationTypes{"NABELLAPPLNC", "NACHIMESDEVC", "NACHIMESTROB", "NAHORNAPPLNC", "NAHORNSTROBE",
                                        "NASPEAKERDVC", "NASPKERSTRBE", "NASTROBESDVC", "NASYNCHMODLS"};
    // Counts are gathered in one pass over the catalogue and looked up afterwards, instead of
    // running a query for each pair of panel and node. Keys look like "RN3180|SB" for a category
    // and "RN3180|IDCHEATDETCT" for a type.
    QMap<QString, int> current; // "panel|node" -> current parts
    QSet<QString> discontinuedFor;
    for (pugi::xpath_node found : catalogue().select_nodes("//PartObject")) {
        const pugi::xml_node part = found.node();
        QString category = text(part.attribute("Category").value());
        // DH parts have no category of their own in the list above and are counted under MS.
        if (category == QLatin1String("DH"))
            category = QStringLiteral("MS");
        const QString type = text(part.child("VType").attribute("ID").value());
        const QString maker = text(part.child_value("MFG"));
        const bool discontinued = text(part.attribute("Discontinued").value()) == QLatin1String("True");
        // The names of the child elements are the panels the part fits, so one part adds to the
        // counts of each panel it lists.
        for (pugi::xml_node panel : part.child("Compatible").children()) {
            const QString p = text(panel.name());
            // A discontinued part is only noted for its panel. It does not help to reach the two
            // current parts a node needs.
            if (discontinued) {
                discontinuedFor.insert(p);
                continue;
            }
            // Each current part counts twice per panel, once for its category and once for its
            // type. Under NA the type key also carries the maker, so a horn by one maker cannot
            // stand in for a missing one by another. A misspelt maker ends up under a key that is
            // not looked up, and the count for the right one falls short.
            current[p + "|" + category] += 1;
            current[p + "|" + type + (category == QLatin1String("NA") ? "|" + maker : QString())] += 1;
        }
    }
    // A copy, since the list returned by the checker is shared and constant. The seven wizard
    // panels plus the ten named below make 17. A model added to panelsOfListEntry has to be added
    // here by hand as well.
    QStringList panels = bvst::test::DataSetChecker::wizardPanels();
    panels << "RN3180"
           << "RN4340SS"
           << "RN4340H"
           << "RN4448SS"
           << "RN4448H"
           << "RN4460SS"
           << "RN4460H"
           << "RN4460-EVSSS"
           << "RN4460-EVSH"
           << "QV-2704";
    for (const QString &panel : panels) {
        // Decided by name: the nine RN panels and three of the KL panels are intelligent, the
        // other five are conventional.
        const bool intelligent = panel.startsWith(QLatin1String("RN")) || panel == QLatin1String("KL-7030RT")
            || panel == QLatin1String("KL-7240RTVS") || panel == QLatin1String("KL-7680");
        QStringList nodes;
        // Conventional panels skip the IDA category and its types. That leaves 45 nodes for them
        // (9 categories, 9 conventional types, 27 notification types by maker) against 56 for an
        // intelligent panel.
        for (const QString &c : categories)
            if (intelligent || c != QLatin1String("IDA"))
                nodes << c;
        if (intelligent)
            nodes << addressableTypes;
        nodes << conventionalTypes;
        // The key built here must have the same shape as the one used while counting, type then
        // maker; otherwise the lookup finds nothing and reports 0.
        for (const char *maker : {"Veltrace", "Corvanne", "Halstrom"})
            for (const QString &type : notificationTypes)
                nodes << type + "|" + QLatin1String(maker);
        // value() gives 0 for an absent key without adding it, so a node with no parts at all
        // fails like one with a single part. The failure names the panel and the node.
        for (const QString &node : nodes)
            EXPECT_GE(current.value(panel + "|" + node), 2) << panel.toStdString() << " " << node.toStdString();
        EXPECT_TRUE(discontinuedFor.contains(panel)) << panel.toStdString();
    }
}

// Looks into single templates for the circuits and voltages that depend on a certain panel, where
// DataSetChecker tests only that templates are well formed.
TEST(DataSetCoverage, PanelTemplatesOfferTheCircuitsTheRulesNeed)
{
    pugi::xml_document doc;
    ASSERT_TRUE(loadTemplate(doc, QStringLiteral("RN4460SS")));
    // Number and name must agree: for id 3 the query asks for a circuit with CircuitID '3' and the
    // text 'NAC 3'. Swapped names would fail although both ids exist.
    for (int id = 1; id <= 6; ++id) {
        const std::string query =
            "/*/*[@CircuitID = '" + std::to_string(id) + "' and . = 'NAC " + std::to_string(id) + "']";
        EXPECT_TRUE(doc.select_node(query.c_str())) << "configurable circuit " << id;
    }
    expectAll(doc,
              {{"SLC 1", "/*/*[. = 'SLC 1']"},
               {"Panel Modules", "/*/*[. = 'Panel Modules']"},
               {"Accessories", "/*/*[. = 'Accessories']"}});
    // Pins the upper end of the configurable circuits: ids 1 to 6 are there and 7 must stay unused
    // in this template.
    EXPECT_FALSE(doc.select_node("/*/*[@CircuitID = '7']"));

    pugi::xml_document filtered;
    ASSERT_TRUE(loadTemplate(filtered, QStringLiteral("KL-7680")));
    // An absent attribute yields an empty string, so the comparison fails normally instead of
    // meeting a null pointer.
    EXPECT_STREQ(filtered.document_element().attribute("PSType").value(), "Filtered");
    pugi::xml_document twelveVolt;
    // One panel has to run on 12 V so that the 12 V draw sets of the catalogue can be tried.
    // DataSetChecker would accept any whole number here.
    ASSERT_TRUE(loadTemplate(twelveVolt, QStringLiteral("QV-2")));
    EXPECT_STREQ(twelveVolt.document_element().attribute("Voltage").value(), "12");
}

TEST(DataSetCoverage, SupplyAndVoiceTemplatesCoverTheDialogOptions)
{
    // Model and expected OptionStyle. Together the three supplies cover the styles 0, 1 and 2, so
    // changing one template would leave a style without an example.
    const QMap<QString, QString> optionStyles{{"2879", "0"}, {"2871", "1"}, {"2872", "2"}};
    for (auto it = optionStyles.cbegin(); it != optionStyles.cend(); ++it) {
        pugi::xml_document doc;
        // A template that cannot be loaded ends the whole test, so the supplies after it in key
        // order (2871, 2872, 2879) are not looked at in that run.
        ASSERT_TRUE(loadTemplate(doc, it.key()));
        EXPECT_EQ(text(doc.document_element().attribute("OptionStyle").value()), it.value()) << it.key().toStdString();
    }
    pugi::xml_document custom;
    ASSERT_TRUE(loadTemplate(custom, QStringLiteral("2872")));
    EXPECT_STREQ(custom.document_element().attribute("CustomCircuits").value(), "3");
    // Looks for the character 0 anywhere in the value, not for the value 0, so other styles may
    // stand beside it.
    EXPECT_TRUE(text(custom.document_element().attribute("CustomCircuitStyle").value()).contains(QLatin1Char('0')));
    for (const char *model : {"2871", "2879"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(loadTemplate(doc, QLatin1String(model)));
        EXPECT_TRUE(doc.select_node("//ConfigType[@AuxCircuitID = '1']")) << model;
    }
    pugi::xml_document evs;
    ASSERT_TRUE(loadTemplate(evs, QStringLiteral("EVS-90W")));
    // Both modes must be offered by the same template. They share one expectation, so a failure
    // does not say which of the two is absent.
    EXPECT_TRUE(evs.select_node("//ConfigType[@ModeID = '0']") && evs.select_node("//ConfigType[@ModeID = '1']"));
    // A voice part number with "/" is read from the file named with "_".
    pugi::xml_document slashed;
    // Belongs to the part QVE-130/70 of the catalogue. In a path the "/" would be taken as a
    // folder separator.
    EXPECT_TRUE(loadTemplate(slashed, QStringLiteral("QVE-130_70")));
}

// Guards entries that get special treatment, such as the wizard and the model numbers that
// DataSetChecker::panelsOfListEntry knows. Those are literal names in the code, so a changed
// spelling in the data would cut the link between them.
TEST(DataSetCoverage, PanelListAndImageListHoldTheirSpecialEntries)
{
    pugi::xml_document panels;
    ASSERT_TRUE(
        panels.load_file(bvst::test::shippedDataPath(QStringLiteral("Data/Panels.xml")).toLocal8Bit().constData()));
    // not(@PanelType = 'Intelligent') also holds when the attribute is absent, which matches how
    // DataSetChecker sorts entries; a plain != would be false in that case. The last row reads the
    // second child element of an entry, one reason why each entry needs at least two.
    expectAll(
        panels,
        {
            {"wizard in the intelligent list", "/*/*[@PanelType = 'Intelligent' and @Name = 'Panel Zoredoduv Wizard']"},
            {"wizard in the conventional list",
             "/*/*[not(@PanelType = 'Intelligent') and @Name = 'Panel Zoredoduv Wizard']"},
            {"3180", "/*/*[@PanelType = 'Intelligent' and @Name = '3180']"},
            {"4340", "/*/*[@PanelType = 'Intelligent' and @Name = '4340']"},
            {"4448", "/*/*[@PanelType = 'Intelligent' and @Name = '4448']"},
            {"4460", "/*/*[@PanelType = 'Intelligent' and @Name = '4460']"},
            {"QV-2704", "/*/*[not(@PanelType = 'Intelligent') and @Name = 'QV-2704']"},
            {"KL-7RT-3", "/*/*[not(@PanelType = 'Intelligent') and @Name = 'KL-7RT-3']"},
            {"information text with ', ' separators", "/*/*/*[2][contains(., ', ')]"},
        });
    pugi::xml_document images;
    ASSERT_TRUE(
        images.load_file(bvst::test::shippedDataPath(QStringLiteral("Data/graphics.xml")).toLocal8Bit().constData()));
    // The group row compares text, so Max has to be written exactly as 12. The NONE key is the one
    // DataSetChecker::checkImageList demands for the empty-category row.
    expectAll(images,
              {{"a group of twelve", "//ImageList/Group/Item[@Max = '12']"},
               {"the NONE single", "//ImageList/Single/SingleItem[@Key = 'NONE']"}});
}
