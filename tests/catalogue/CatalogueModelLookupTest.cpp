/*
 * Checks part texts and current draws as read through a lookup that is tied to one catalogue and
 * one project state. SetUp parses the XML text above into the catalogue, and the tests then ask
 * the lookup by part number. Voltage and supply type are not arguments of a draw query: a test
 * writes them into the shared state first, and the next call has to follow them.
 */
#include "catalogue/CatalogueModelLookup.h"
#include "catalogue/Catalogue.h"
#include "model/ProjectState.h"

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// Two entries share a part number (the first is the one the model reads), a
// strobe has draw sets per voltage and candela, and a power supply has a
// second-circuit set.
const char *LookupCatalogue = R"(<?xml version="1.0"?>
<Catalogue>
  <PartObject PartNumber="STR-1" Picture="str" Category="NA">
    <Description>Wall strobe</Description><DataSheet>DS-STR</DataSheet><VType ID="NASTROBE"/>
    <CurrentDraw Show="True">
      <Group Voltage="24" Candela="15" CandelaIndex="0"><a>0</a><b>44</b><c>39</c><d>0</d><e>39</e></Group>
      <Group Voltage="24" Candela="1575" CandelaIndex="1"><a>0</a><b>70</b><c>57</c><d>0</d><e>57</e></Group>
      <Group Voltage="12" Candela="1575" CandelaIndex="1"><a>0</a><b>133</b><c>109</c><d>0</d><e>109</e></Group>
    </CurrentDraw>
  </PartObject>
  <PartObject PartNumber="STR-1" Picture="other" Category="NA">
    <Description>Second entry</Description><DataSheet>DS-OTHER</DataSheet><VType ID="NASTROBE"/>
  </PartObject>
  <PartObject PartNumber="PS-6" Category="PS">
    <Description>Power supply</Description><DataSheet></DataSheet><VType ID="PSPOWERSUPLY"/>
    <CurrentDraw Show="True">
      <Group Voltage="24"><a>100</a><b>200</b><c>200</c><d>100</d><e>200</e></Group>
      <Group Voltage="24" SecondaryDraw="True"><a>1.5</a><b>2.5</b><c>3.5</c><d>4.5</d><e>5.5</e></Group>
    </CurrentDraw>
  </PartObject>
</Catalogue>)";

class CatalogueModelLookupTest : public testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(catalogue.loadFromString(QString::fromUtf8(LookupCatalogue), &error)) << error.toStdString();
    }

    Catalogue catalogue;
    ProjectState state;
    // Declared last because members are constructed in declaration order and this one takes the
    // other two. It is built while the catalogue is still empty, as SetUp loads it afterwards, so
    // the lookup must see the catalogue as it is at the time of a call.
    CatalogueModelLookup lookup{catalogue, state};
};

TEST_F(CatalogueModelLookupTest, NamesTheFirstEntryOfAPartAndNothingForAnUnknownOne)
{
    EXPECT_EQ(lookup.description(QStringLiteral("STR-1")), QStringLiteral("Wall strobe"));
    EXPECT_EQ(lookup.dataSheet(QStringLiteral("STR-1")), QStringLiteral("DS-STR"));
    EXPECT_STREQ(lookup.partNode(QStringLiteral("STR-1")).attribute("Picture").value(), "str");
    EXPECT_FALSE(lookup.partNode(QStringLiteral("NOPE")));
    EXPECT_EQ(lookup.description(QStringLiteral("NOPE")), QString());
    // PS-6 exists but has an empty DataSheet element, and reads the same as a part that is not
    // there.
    EXPECT_EQ(lookup.dataSheet(QStringLiteral("PS-6")), QString());
    EXPECT_EQ(lookup.currentDraw(QStringLiteral("NOPE"), {}, {}, false), CurrentDrawValues{});
}

// The draws follow the open project's voltage and supply type as they are at
// the call, and come out as whole micro-amperes (no single-precision noise).
TEST_F(CatalogueModelLookupTest, DrawsFollowTheProjectsVoltageAndSupplyType)
{
    struct Case {
        qint16 voltage;
        const char *supply;
        const char *candela;
        const char *watts;
        bool secondary;
        CurrentDrawValues expected;
    };
    // Expected values are children a, b, d and e divided by 1000, then the watts unchanged. Child
    // c replaces b only for a "Filtered" supply: at 24 V and candela 1575, b is 70 and gives
    // 0.070, while c is 57 and gives 0.057. An unknown rating gives zeros instead of falling back
    // to the first set, as an empty key does.
    const Case cases[] = {
        {24, "", "1575", "", false, {0.0, 0.070, 0.0, 0.057, 0.0}},
        {24, "Filtered", "1575", "", false, {0.0, 0.057, 0.0, 0.057, 0.0}},
        {12, "", "1575", "", false, {0.0, 0.133, 0.0, 0.109, 0.0}},
        {24, "", "15", "", false, {0.0, 0.044, 0.0, 0.039, 0.0}},
        {24, "", "", "", false, {0.0, 0.044, 0.0, 0.039, 0.0}}, // no key: the first set of the voltage
        {24, "", "30", "", false, {}},                          // a rating the part does not offer
        {24, "", "15", "0.25", false, {0.0, 0.044, 0.0, 0.039, 0.25}},
    };
    for (const Case &c : cases) {
        state.systemVoltage = c.voltage;
        state.powerSupplyType = QString::fromLatin1(c.supply);
        EXPECT_EQ(lookup.currentDraw(QStringLiteral("STR-1"), QString::fromLatin1(c.candela),
                                     QString::fromLatin1(c.watts), c.secondary),
                  c.expected)
            << c.voltage << " " << c.supply << " " << c.candela << " " << c.watts;
    }

    // Sets both values again so that the checks below do not depend on the last row of the table.
    state.systemVoltage = 24;
    state.powerSupplyType.clear();
    // The five children of this set all differ, so a mix-up would show: 1.5, 2.5, 4.5 and 5.5 come
    // out divided by 1000, and 3.5 is left out because the supply is not filtered.
    EXPECT_EQ(lookup.currentDraw(QStringLiteral("PS-6"), {}, {}, true),
              (CurrentDrawValues{0.0015, 0.0025, 0.0045, 0.0055, 0.0}));
    EXPECT_EQ(lookup.currentDraw(QStringLiteral("PS-6"), {}, {}, false), (CurrentDrawValues{0.1, 0.2, 0.1, 0.2, 0.0}));
}

} // namespace
