/*
 * Checks how a supply template is read from XML and how a configuration is picked from it. Most
 * cases use a small template held in the source, whose entries differ just enough to show which
 * attribute decides. The path test goes to the shipped files instead and so has to set the program
 * folder itself. Loading reports failure through an empty optional and an error text, and
 * selecting through an empty optional alone.
 */
#include "SupplyFixture.h"

#include "add/SupplyTemplate.h"

using namespace bvst;
using namespace bvst::test;

namespace {

// Two configurations share a mode and arrangement and differ only in the
// auxiliary output, and one writes its mode with a leading zero.
const char *AuxTemplate = R"(<?xml version="1.0"?>
<PowerSource OptionStyle="1" CustomCircuits="4" CustomCircuitStyle="110101" InitialDraw="0.05">
  <ConfigType Amps="6" ModeID="0" CircuitConfigID="1" AuxCircuitID="0">
    <Circuit cMax="2.5">NAC</Circuit><!-- comments are no circuits -->
    <Circuit cMax="1">Constant-Power</Circuit>
  </ConfigType>
  <ConfigType Amps="7" ModeID="0" CircuitConfigID="1" AuxCircuitID="1">
    <A cMax="2.5">NAC</A>
    <B cMax="1.5">Door-Holder</B>
  </ConfigType>
  <ConfigType Amps="8" ModeID="01" CircuitConfigID="2" AuxCircuitID="0"><C cMax="3">NAC</C></ConfigType>
  <ConfigType Amps="9" ModeID="1" CircuitConfigID="0" AuxCircuitID="1"><C cMax="3">NAC</C></ConfigType>
</PowerSource>)";

// A parse failure is recorded together with the parser's reason and yields an empty template, so
// the caller's size check fails instead of an empty optional being read.
SupplyTemplate parsed(const char *text)
{
    QString error;
    const auto result = SupplyTemplate::loadFromString(QString::fromUtf8(text), &error);
    EXPECT_TRUE(result.has_value()) << error.toStdString();
    return result.value_or(SupplyTemplate{});
}

TEST(SupplyTemplateTest, ReadsTheRootOptionsAndEveryConfigurationAsValues)
{
    const SupplyTemplate supply = parsed(AuxTemplate);
    // The options stay text. As a number, a value such as "01" would lose its zero, and selection
    // depends on that difference.
    EXPECT_EQ(supply.optionStyle, QStringLiteral("1"));
    EXPECT_EQ(supply.customCircuits, QStringLiteral("4"));
    EXPECT_EQ(supply.customCircuitStyle, QStringLiteral("110101"));
    ASSERT_EQ(supply.configurations.size(), 4u);

    const SupplyConfiguration &doorHolder = supply.configurations[1];
    // The capacity is the first attribute whatever it is called.
    EXPECT_EQ(doorHolder.capacity, QStringLiteral("7"));
    // InitialDraw stands once on the root element, yet the configuration carries it, so it can be
    // used without its template.
    EXPECT_EQ(doorHolder.initialDraw, QStringLiteral("0.05"));
    EXPECT_EQ(doorHolder.auxCircuitId, QStringLiteral("1"));
    // Circuit element names are not looked at; comments are no circuits.
    EXPECT_EQ(doorHolder.circuits, (std::vector<TemplateCircuit>{{"NAC", "2.5"}, {"Door-Holder", "1.5"}}));
    // The XML comment between the two elements of this configuration must not be counted as a
    // third circuit.
    EXPECT_EQ(supply.configurations[0].circuits.size(), 2u);
}

TEST(SupplyTemplateTest, SelectsTheFirstConfigurationByModeArrangementAndAuxiliaryOutput)
{
    const SupplyTemplate supply = parsed(AuxTemplate);
    struct Case {
        SupplyQuery query;
        const char *capacity; // nullptr: nothing matches
    };
    // Mode, arrangement and auxiliary output, in that order. {0, 1} fits both the 6 and the 7
    // entry, and the third term tells them apart. {1, 0} fits the 9 entry, whose auxiliary output
    // is 1, so asking for 0 finds nothing while leaving the term out finds it.
    const Case cases[] = {
        {{0, 1, 0}, "6"},
        {{0, 1, 1}, "7"},
        {{0, 1, std::nullopt}, "6"}, // without the auxiliary term the first in document order
        {{1, 0, std::nullopt}, "9"},
        {{1, 0, 0}, nullptr},
        {{1, 2, 0}, nullptr}, // "01" is not the decimal digits of 1
        {{0, 3, std::nullopt}, nullptr},
    };
    for (const Case &c : cases) {
        const auto found = supply.select(c.query);
        // Names the case in a failure; the third one reads "0/1/-".
        const std::string label = std::to_string(c.query.modeId) + "/" + std::to_string(c.query.circuitConfigId) + "/"
            + (c.query.auxCircuitId ? std::to_string(*c.query.auxCircuitId) : "-");
        if (!c.capacity) {
            EXPECT_FALSE(found.has_value()) << label;
            continue;
        }
        ASSERT_TRUE(found.has_value()) << label;
        EXPECT_EQ(found->capacity, QString::fromLatin1(c.capacity)) << label;
    }
}

TEST(SupplyTemplateTest, AMalformedOrMissingTemplateGivesTheParsersReason)
{
    QString error;
    // ConfigType is still open when PowerSource closes, so the text is not well-formed XML.
    EXPECT_FALSE(SupplyTemplate::loadFromString(QStringLiteral("<PowerSource><ConfigType></PowerSource>"), &error));
    EXPECT_FALSE(error.isEmpty());

    error.clear();
    EXPECT_FALSE(SupplyTemplate::load(temporaryRoot() + QStringLiteral("/none.xml"), &error));
    // The reason has to name the file, since a caller with several templates could not tell
    // otherwise which one is absent.
    EXPECT_TRUE(error.contains(QStringLiteral("none.xml")));
}

TEST(SupplyTemplateTest, VoiceModelsWithASlashAreReadFromTheFileWithAnUnderscore)
{
    // These tests have no fixture to set the folder, and both path functions are used with the
    // shipped data below.
    Folders::setProgramFolderOverride(shippedDataPath(QString()));
    // A slash would be taken as a folder separator in the path. The hyphen is kept, so just the
    // one character changes.
    EXPECT_EQ(SupplyTemplate::voiceModelName(QStringLiteral("QVE-130/70")), QStringLiteral("QVE-130_70"));
    const QString path = SupplyTemplate::voicePath(QStringLiteral("QVE-130/70"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("Template/QVE-130_70.xml"))) << path.toStdString();
    EXPECT_TRUE(SupplyTemplate::load(path).has_value());
    // Supplies are named by the part number as it stands; the folder's case does not matter.
    const auto supply = SupplyTemplate::load(SupplyTemplate::supplyPath(QStringLiteral("2879")));
    ASSERT_TRUE(supply.has_value());
    // Mode 0, arrangement 1, auxiliary output 1: the same query shape as in the table above, now
    // on a shipped supply.
    const auto doorHolder = supply->select({0, 1, 1});
    ASSERT_TRUE(doorHolder.has_value());
    EXPECT_EQ(doorHolder->auxCircuitId, QStringLiteral("1"));
    Folders::setProgramFolderOverride(QString());
}

} // namespace
