#include "AddPartFixture.h"
#include "CatalogueLooks.h"
#include "ConfigurationInvariants.h"

#include "platform/Xml.h"
#include "rules/ModuleCircuits.h"

#include <cstring>
#include <functional>
#include <sstream>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;

namespace {

const QString WattTapMessage =
    QStringLiteral("Unable to add part. The speaker offers no watt tap of the chosen rating. "
                   "Choose one of its watt taps, or another speaker.");

// The shipped catalogue, changed as a catalogue from another source could
// be: the add must decide by what the catalogue says a part is (its type
// code, its watt taps), not by the shipped part numbers.
class CatalogueDecidesTest : public AddPartTest {
protected:
    void SetUp() override
    {
        AddPartTest::SetUp();
        invariants.takeBaseline();
    }
    QString panel() const override { return QStringLiteral("RN4460-EVSSS"); }

    // Reloads the catalogue from the shipped one after `change`.
    void useChangedCatalogue(const std::function<void(pugi::xml_document &)> &change)
    {
        pugi::xml_document doc;
        ASSERT_TRUE(xml::load(doc, shippedDataPath(QStringLiteral("Data/Database.xml"))));
        change(doc);
        std::ostringstream text;
        doc.save(text);
        QString error;
        ASSERT_TRUE(catalogue.loadFromString(QString::fromStdString(text.str()), &error)) << error.toStdString();
    }
    static void renamePart(pugi::xml_document &doc, const char *from, const char *to)
    {
        for (pugi::xml_node node : doc.document_element().children("PartObject"))
            if (std::strcmp(node.attribute("PartNumber").value(), from) == 0)
                node.attribute("PartNumber").set_value(to);
    }
    static void changeTaps(pugi::xml_document &doc, const char *partNumber, bool removeThem)
    {
        for (pugi::xml_node node : doc.document_element().children("PartObject")) {
            if (std::strcmp(node.attribute("PartNumber").value(), partNumber) != 0)
                continue;
            for (pugi::xml_node draw : node.children("CurrentDraw"))
                for (pugi::xml_node taps : draw.children("SpeakerTaps")) {
                    if (removeThem) {
                        while (taps.first_child())
                            taps.remove_child(taps.first_child());
                    } else {
                        for (pugi::xml_node tap : taps.children("WattTap"))
                            tap.attribute("Value").set_value("");
                    }
                }
        }
    }
    void expectAdded(const AddRequest &request)
    {
        const AddOutcome outcome = add(request);
        ASSERT_TRUE(outcome.added()) << outcome.message.toStdString();
        invariants.extendBaseline();
        invariants.expectAll();
    }

    ConfigurationInvariants invariants{project, catalogueLooks(project)};
};

// An internal amplifier known only by its type code brings its speaker
// circuit, which the circuit names know at once: the next speaker goes on it.
TEST_F(CatalogueDecidesTest, AnInternalAmplifierOfAnyPartNumberRegistersItsSpeakerCircuit)
{
    ASSERT_NO_FATAL_FAILURE(useChangedCatalogue([](pugi::xml_document &doc) {
        renamePart(doc, "EVS-INT45W", "AMP-9000");
        renamePart(doc, "VN-SP-W", "SPK-100");
    }));
    ASSERT_EQ(catalogue.firstEntry(QStringLiteral("AMP-9000")).typeCode(), QStringLiteral("VSINTRNALAMP"));
    const int circuitsBefore = count("Circuit");
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(QStringLiteral("AMP-9000"), 1, QStringLiteral("Panel Modules"))));
    ASSERT_EQ(count("Circuit"), circuitsBefore + 1);
    const Row added =
        db().firstRow(QStringLiteral("SELECT CircuitID, Circuit FROM Circuit WHERE ModuleAdd = 'AMP-9000'"));
    ASSERT_FALSE(added.isEmpty());
    const QString speakerCircuit = added.value(QStringLiteral("Circuit")).toString();
    EXPECT_EQ(project.circuitNames().name(added.value(QStringLiteral("CircuitID")).toInt()), speakerCircuit);

    ASSERT_NO_FATAL_FAILURE(expectAdded(
        withSpeaker(request(QStringLiteral("SPK-100"), 2, QString()), speakerCircuit, QStringLiteral("1 Watt Tap"))));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CircuitID FROM Parts WHERE PartNumber = 'SPK-100'")).toInt(),
              added.value(QStringLiteral("CircuitID")).toInt());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// Whether a part brings circuits of its own (and so is deleted through the
// added-circuit picker) follows its catalogue entry's added-circuit rule or
// its type code, whatever its part number.
TEST_F(CatalogueDecidesTest, PartsThatBringCircuitsAreKnownByTheirCatalogueEntry)
{
    ASSERT_NO_FATAL_FAILURE(useChangedCatalogue([](pugi::xml_document &doc) {
        renamePart(doc, "QV-CONTROL", "NACMOD-1");
        renamePart(doc, "QV-ZONE", "ZONEMOD-1");
    }));
    struct Case {
        const char *partNumber;
        const char *typeCode;
        bool brings;
    };
    const Case cases[] = {
        {"NACMOD-1", "IDAMODULESAD", true},  // "NAC (...)" circuits, by its rule
        {"ZONEMOD-1", "IDAMODULESAD", true}, // 2-wire IDC circuits, by its rule
        {"QV-PS", "IDAPHOTODETC", false},
        {"AMP-X", "VSINTRNALAMP", true}, // by type code, even unknown to the catalogue
        {"PS-X", "PSMAINPWRSPY", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ModuleCircuits::bringsCircuits(&lookup, QLatin1String(c.partNumber), QLatin1String(c.typeCode)),
                  c.brings)
            << c.partNumber;
    EXPECT_FALSE(ModuleCircuits::bringsCircuits(nullptr, QStringLiteral("NACMOD-1"), QStringLiteral("IDAMODULESAD")));
}

// A speaker whose taps are all empty, or that has no tap element, is refused
// like a strobe without a candela rating: never added at 0 W nor with the
// tap chosen for another speaker.
TEST_F(CatalogueDecidesTest, ASpeakerWithoutAUsableWattTapIsRefused)
{
    for (const bool removeThem : {false, true}) {
        SCOPED_TRACE(removeThem ? "no tap elements" : "empty tap values");
        ASSERT_NO_FATAL_FAILURE(useChangedCatalogue([removeThem](pugi::xml_document &doc) {
            changeTaps(doc, "VN-SP-W", removeThem);
            changeTaps(doc, "VN-SPS-W", removeThem);
        }));
        if (project.circuitNames().key(QStringLiteral("Speaker 1")) < 0) {
            ASSERT_NO_FATAL_FAILURE(
                expectAdded(request(QStringLiteral("EVS-INT45W"), 1, QStringLiteral("Panel Modules"))));
        }
        const QStringList before = tableDump(db());
        for (const QString &tap : {QStringLiteral("2 Watt Tap"), QString()}) {
            const AddOutcome speaker =
                add(withSpeaker(request(QStringLiteral("VN-SP-W"), 2, QString()), QStringLiteral("Speaker 1"), tap));
            EXPECT_FALSE(speaker.added()) << tap.toStdString();
            EXPECT_EQ(speaker.message, WattTapMessage);
            const AddOutcome pair =
                add(withSpeaker(withCandela(request(QStringLiteral("VN-SPS-W"), 1, QStringLiteral("NAC 1")),
                                            QStringLiteral("15 Candela"), QStringLiteral("15")),
                                QStringLiteral("Speaker 1"), tap));
            EXPECT_FALSE(pair.added()) << tap.toStdString();
            EXPECT_EQ(pair.message, WattTapMessage);
            EXPECT_EQ(tableDump(db()), before);
            invariants.expectAll();
        }
    }
    // A speaker that offers the tap still goes on.
    ASSERT_NO_FATAL_FAILURE(expectAdded(withSpeaker(request(QStringLiteral("VN-SP-R"), 2, QString()),
                                                    QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"))));
}

} // namespace
