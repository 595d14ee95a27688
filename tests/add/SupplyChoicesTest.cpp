/*
 * Checks the rules that turn a supply's template and a user's choices into the configuration to
 * add, without a project or database. PowerSupplyOffer reads the template's texts to decide what
 * can be chosen. PowerSupplyChoices turns what was chosen into a query, and its resolve looks up
 * the matching configuration and rewrites the circuit kinds in custom mode. VoiceSystemChoices
 * builds the same kind of query for voice systems. The template's fields are text, so many cases
 * feed in values that are malformed or out of range.
 */
#include "add/SupplyChoices.h"

#include <gtest/gtest.h>

using namespace bvst;

namespace {

SupplyTemplate templateWith(const char *optionStyle, const char *customCircuits, const char *style)
{
    // Only the three texts the offer tests vary are set; the template has no configurations.
    SupplyTemplate supply;
    supply.optionStyle = QString::fromLatin1(optionStyle);
    supply.customCircuits = QString::fromLatin1(customCircuits);
    supply.customCircuitStyle = QString::fromLatin1(style);
    return supply;
}

TEST(SupplyOfferTest, OptionStyleDecidesTheModesOnOffer)
{
    struct Case {
        const char *optionStyle;
        bool nacExpander, custom, startsCustom;
    };
    // "0" offers only the NAC expander mode, and "2" only the custom mode, which is then also the
    // one it starts in. The other texts, such as "3" or "x", behave like "1": both modes are
    // offered and the NAC expander mode comes first.
    const Case cases[] = {
        {"0", true, false, false}, {"1", true, true, false}, {"2", false, true, true},
        {"", true, true, false},   {"3", true, true, false}, {"x", true, true, false},
    };
    for (const Case &c : cases) {
        const PowerSupplyOffer offer =
            PowerSupplyOffer::fromTemplate(QStringLiteral("3135XL"), templateWith(c.optionStyle, "3", "000000"));
        EXPECT_EQ(offer.nacExpanderEnabled, c.nacExpander) << c.optionStyle;
        EXPECT_EQ(offer.customEnabled, c.custom) << c.optionStyle;
        EXPECT_EQ(offer.startsInCustomMode, c.startsCustom) << c.optionStyle;
    }
}

TEST(SupplyOfferTest, CustomCircuitsAreSetUpOnlyWhenTheOptionStyleIsAboveZero)
{
    // "0" and a text without a number leave the designed six circuits and all kinds.
    for (const char *style : {"0", "", "abc"}) {
        // With an option style of "1" the same count and style would show three circuits and turn
        // off the first two kinds. Six circuits with all kinds enabled therefore prove that
        // neither text was used.
        const PowerSupplyOffer offer =
            PowerSupplyOffer::fromTemplate(QStringLiteral("X"), templateWith(style, "3", "001111"));
        EXPECT_EQ(offer.shownCustomCircuits, 6) << style;
        EXPECT_EQ(offer.kindEnabled, (std::array<bool, 6>{true, true, true, true, true, true})) << style;
        EXPECT_EQ(offer.initialKind, 0) << style;
    }
}

TEST(SupplyOfferTest, CustomCircuitCountAndStyleShapeEveryCustomCircuit)
{
    struct Case {
        const char *count;
        const char *style;
        int shown;
        std::array<bool, 6> enabled;
        int initialKind;
    };
    // Each digit of the style switches the kind at its position, so "110101" turns off kinds 2 and
    // 4, counted from zero. The initial kind is the first one left on: "001111" gives 2.
    const Case cases[] = {
        {"4", "110101", 4, {true, true, false, true, false, true}, 0},
        {"3", "001111", 3, {false, false, true, true, true, true}, 2}, // starts on Constant-Power
        {"1", "011111", 1, {false, true, true, true, true, true}, 1},
        {"5", "111111", 5, {true, true, true, true, true, true}, 0},
        {"6", "111111", 6, {true, true, true, true, true, true}, 0},
        {"0", "111111", 6, {true, true, true, true, true, true}, 0}, // outside 1 to 5: all six
        {"9", "111111", 6, {true, true, true, true, true, true}, 0},
        {"2", "000000", 2, {false, false, false, false, false, false}, 0}, // none left: stays on NAC
        {"2", "01", 2, {false, true, true, true, true, true}, 1},          // a short style leaves the rest on
        {"2", "1111110", 2, {true, true, true, true, true, true}, 0},      // only six digits are read
    };
    for (const Case &c : cases) {
        // The option style stays at "1" because the count and the style are ignored at "0".
        const PowerSupplyOffer offer =
            PowerSupplyOffer::fromTemplate(QStringLiteral("X"), templateWith("1", c.count, c.style));
        EXPECT_EQ(offer.shownCustomCircuits, c.shown) << c.count << " " << c.style;
        EXPECT_EQ(offer.kindEnabled, c.enabled) << c.count << " " << c.style;
        EXPECT_EQ(offer.initialKind, c.initialKind) << c.count << " " << c.style;
    }
}

TEST(SupplyOfferTest, OnlyTheTwoModelsWithAnAuxiliaryOutputShowItWithTheirManual)
{
    const QString note = QStringLiteral("*NOTE:  An alarm relay must be used when powering door holders from "
                                        "auxiliary power and DIP switch 5 should be in the ON position.");
    // One model is built from the defaults and the other from an empty template. The auxiliary
    // output and the note thus depend on the part number alone, whichever way the offer is made.
    const PowerSupplyOffer model2871 = PowerSupplyOffer::defaults(QStringLiteral("2871"));
    EXPECT_TRUE(model2871.auxiliaryOutput);
    EXPECT_EQ(model2871.note, note + QStringLiteral(" See 2871 installation manual P/N 260418 for more information."));
    const PowerSupplyOffer model2879 = PowerSupplyOffer::fromTemplate(QStringLiteral("2879"), SupplyTemplate{});
    EXPECT_TRUE(model2879.auxiliaryOutput);
    EXPECT_EQ(model2879.note, note + QStringLiteral(" See 2879 installation manual P/N 260527 for more information."));
    const PowerSupplyOffer other = PowerSupplyOffer::defaults(QStringLiteral("3135XL"));
    EXPECT_FALSE(other.auxiliaryOutput);
    // Other models get the common note without a reference to a manual.
    EXPECT_EQ(other.note, note);
}

TEST(SupplyChoicesTest, TheQueryFollowsModeArrangementAndTheShownAuxiliaryOutput)
{
    struct Case {
        bool custom;
        std::optional<int> arrangement;
        bool auxShown;
        bool constantPower;
        int mode, config;
        std::optional<int> aux;
    };
    // The auxiliary id is 0 for constant power and 1 otherwise, and it is left out when the output
    // is not shown. In NAC expander mode the arrangement is passed on as the configuration id,
    // with 3 standing for none chosen.
    const Case cases[] = {
        {false, 1, true, false, 0, 1, 1},
        {false, 2, true, true, 0, 2, 0},
        {false, std::nullopt, false, false, 0, 3, std::nullopt}, // no arrangement chosen
        {true, 2, false, false, 1, 0, std::nullopt},             // custom: arrangement 0 whatever is chosen
        {true, 1, true, true, 1, 0, 0},
    };
    for (const Case &c : cases) {
        PowerSupplyChoices choices;
        choices.customMode = c.custom;
        choices.nacArrangement = c.arrangement;
        choices.auxiliaryOutputShown = c.auxShown;
        choices.auxiliaryConstantPower = c.constantPower;
        const SupplyQuery query = choices.query();
        EXPECT_EQ(query.modeId, c.mode);
        EXPECT_EQ(query.circuitConfigId, c.config);
        EXPECT_EQ(query.auxCircuitId, c.aux);
    }
}

TEST(SupplyChoicesTest, KindNamesAreTheNamesTheCircuitNamingUnderstands)
{
    // The position in this list is the number that customKinds holds, so the order matters as much
    // as the names.
    const QStringList names{"NAC", "Resettable", "Constant-Power", "Door-Holder", "IDC", "Sounder-Sync"};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(PowerSupplyChoices::circuitKindName(i), names[i]);
    // Numbers just outside the list give an empty name and must not read past its ends.
    EXPECT_EQ(PowerSupplyChoices::circuitKindName(-1), QString());
    EXPECT_EQ(PowerSupplyChoices::circuitKindName(6), QString());
}

TEST(SupplyChoicesTest, CustomModeRewritesTheFirstFourCircuitsAndTheShownFifthAndSixth)
{
    SupplyConfiguration configuration;
    // Seven circuits are one more than custom mode can rewrite. The last is given a kind of its
    // own to show that it is left alone.
    for (int i = 0; i < 7; ++i)
        configuration.circuits.push_back({QStringLiteral("NAC"), QStringLiteral("2.5")});
    configuration.circuits[6].kindText = QStringLiteral("SBUS");
    SupplyTemplate supply;
    // The ids are texts here but numbers in the query. Custom mode asks for mode 1 and arrangement
    // 0, so these two values are what lets resolve find the configuration.
    configuration.modeId = QStringLiteral("1");
    configuration.circuitConfigId = QStringLiteral("0");
    supply.configurations.push_back(configuration);

    PowerSupplyChoices choices;
    choices.customMode = true;
    // As positions in the list of kind names these read Resettable, Constant-Power, Door-Holder,
    // IDC, Sounder-Sync and Door-Holder again.
    choices.customKinds = {1, 2, 3, 4, 5, 3};

    choices.shownCustomCircuits = 2; // circuits 3 and 4 hidden, still written
    auto resolved = choices.resolve(supply);
    ASSERT_TRUE(resolved.has_value());
    QStringList texts;
    for (const TemplateCircuit &circuit : resolved->circuits)
        texts << circuit.kindText;
    // The fifth and sixth circuits keep their NAC because only two are shown; they are written
    // only when shown.
    EXPECT_EQ(texts, (QStringList{"Resettable", "Constant-Power", "Door-Holder", "IDC", "NAC", "NAC", "SBUS"}));

    // With all six shown, the fifth circuit takes kind 5 and the sixth kind 3.
    choices.shownCustomCircuits = 6;
    resolved = choices.resolve(supply);
    texts.clear();
    for (const TemplateCircuit &circuit : resolved->circuits)
        texts << circuit.kindText;
    EXPECT_EQ(
        texts,
        (QStringList{"Resettable", "Constant-Power", "Door-Holder", "IDC", "Sounder-Sync", "Door-Holder", "SBUS"}));

    // A configuration with fewer circuits gets no more than it has.
    SupplyConfiguration small;
    small.circuits = {{QStringLiteral("NAC"), QStringLiteral("1")}, {QStringLiteral("NAC"), QStringLiteral("1")}};
    // Six custom circuits are still set as shown, so the writing has to stop at the two circuits
    // the configuration has.
    choices.writeCustomCircuits(small);
    EXPECT_EQ(small.circuits.size(), 2u);
    EXPECT_EQ(small.circuits[1].kindText, QStringLiteral("Constant-Power"));

    // In NAC expander mode nothing is rewritten.
    choices.customMode = false;
    // The mode and the arrangement chosen now both have to be 0 to match this configuration again,
    // as its arrangement id is still "0".
    supply.configurations[0].modeId = QStringLiteral("0");
    choices.nacArrangement = 0;
    resolved = choices.resolve(supply);
    ASSERT_TRUE(resolved.has_value());
    // The same template was resolved twice in custom mode before this. Finding NAC here also shows
    // that those rewrites went into the returned configuration and left the template as it was.
    EXPECT_EQ(resolved->circuits[0].kindText, QStringLiteral("NAC"));
}

TEST(VoiceChoicesTest, ModeComesFromThePowerModeOrTheFirstZoneCard)
{
    struct Case {
        const char *part;
        QStringList nodes;
        std::optional<int> powerMode;
        int mode;
    };
    // For the EVS-90W the power mode is the mode, or 0 if there is none. For the other models the
    // first zone card in the list decides: QVE-ZN6 gives 2, QVE-ZN4 and EVS-CX4 give 1, and a list
    // without a card gives 0.
    const Case cases[] = {
        {"EVS-90W", {"EVS-90W"}, 0, 0},
        {"EVS-90W", {"EVS-90W", "EVS-90WBU"}, 1, 1},
        {"EVS-90W", {"EVS-90W"}, std::nullopt, 0},
        {"EVS-90W", {"EVS-90W", "QVE-ZN6"}, 0, 0}, // zone cards do not decide the EVS-90W
        {"QVE-260", {"QVE-260", "QVE-ZN6"}, std::nullopt, 2},
        {"QVE-260", {"QVE-260", "QVE-ZN4"}, std::nullopt, 1},
        {"EVS-115W", {"EVS-115W", "EVS-CX4"}, std::nullopt, 1},
        {"QVE-260", {"QVE-260", "QVE-ZN6", "QVE-ZN4"}, std::nullopt, 2}, // the first in the list decides
        {"QVE-260", {"QVE-260", "QVE-ZN4", "QVE-ZN6"}, std::nullopt, 1},
        {"QVE-260", {"QVE-260"}, 1, 0}, // a power mode means nothing to other models
    };
    for (const Case &c : cases) {
        VoiceSystemChoices choices;
        choices.partNumber = QString::fromLatin1(c.part);
        choices.partNodeNumbers = c.nodes;
        choices.powerMode = c.powerMode;
        EXPECT_EQ(choices.modeId(), c.mode) << c.part << " " << c.nodes.join(',').toStdString();
    }
    VoiceSystemChoices wire;
    EXPECT_EQ(wire.circuitConfigId(), 1); // neither style selected reads as Class A
    // Class B has the id 0 and Class A the id 1, so the default of 1 must change once Class B is
    // selected.
    wire.classBSelected = true;
    EXPECT_EQ(wire.query().circuitConfigId, 0);
    // A voice system's query leaves the auxiliary circuit unset.
    EXPECT_FALSE(wire.query().auxCircuitId.has_value());
}

} // namespace
