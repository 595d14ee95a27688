/*
 * Checks the decisions made before a part is deleted: which question the user gets, which deletion
 * path the line takes, what a circuit or power supply picker is given, and how a refusal is
 * worded. Three tables hold inputs beside expected results, and a loop over each passes every row
 * to a static DeleteRules function as plain values, so no project or database is set up here. Rows
 * don't depend on each other, and a new rule is covered by adding a row. The tables are separate
 * on purpose of use: a part may have an ordinary question and still take a special route, so a
 * change to one rule doesn't carry over to the other.
 */
#include "delete/DeleteRules.h"

#include <gtest/gtest.h>

using namespace bvst;
using namespace Qt::StringLiterals;

namespace {

// The strings are plain literals that the test wraps in QLatin1String, so a row must keep to
// Latin-1 characters; anything beyond that would be misread byte by byte.
struct ConfirmationCase {
    const char *vType;
    const char *partNumber;
    // The finished text, with part number and circuit already filled in. It is compared whole, so
    // a change of a single character or space in the rule's wording has to be made here too.
    const char *text;
    const char *title;
    // Can't be worked out from the text: the QV-MON-10 warning expects Exclamation, while the
    // QV-2713 text also opens with "Warning!" and expects Question.
    PromptIcon icon;
};

// First match wins; the circuit of every case is "NAC 1".
const ConfirmationCase ConfirmationCases[] = {
    {"PSMAINPWRSPY", "GRPS-24QS6",
     "Warning! Deleting an Auxiliary Power Supply will delete all devices currently connected to that Auxilliary "
     "Power Supply. Do you wish to continue?",
     "Delete Auxiliary Power Supply", PromptIcon::Exclamation},
    {"VSVOICESYSTM", "QVE-260",
     "Warning! Deleting a Voice System will delete all devices currently connected to that Voice System. Do you "
     "wish to continue?",
     "Delete Auxiliary Power Supply", PromptIcon::Exclamation},
    {"IDAMODULESAD", "QV-MON-10",
     "Warning! Deleting the QV-MON-10 will remove all devices currently connected to the module's IDC circuits. Do "
     "you wish to continue?",
     "Delete Intelligent Module", PromptIcon::Exclamation},
    {"IDAMODULESAD", "ZRM-MM",
     "Warning! Deleting the ZRM-MM will remove all devices currently connected to the module's IDC circuits. Do you "
     "wish to continue?",
     "Delete Intelligent Module", PromptIcon::Exclamation},
    // A NAC module among the fourteen, but not an IDC one: the ordinary question.
    {"IDAMODULESAD", "QV-CONTROL", "Do you wish to delete QV-CONTROL from NAC 1?", "Delete Part", PromptIcon::Question},
    {"ANNUNCIATOR4", "ANX-S/PG",
     "Warning! Deleting the ANX-S/PG will remove all devices currently connected to the module's EIA-232 circuits. "
     "Do you wish to continue?",
     "Delete Part", PromptIcon::Exclamation},
    {"ANNUNCIATOR4", "ANX-LCD", "Do you wish to delete ANX-LCD from NAC 1?", "Delete Part", PromptIcon::Question},
    {"SBSBUSDEVICE", "QV-2713",
     "Warning! Deleting the QV-2713 will remove all devices currently connected to the Zone Expander and remove all "
     "4-wire detectors on the SBUS circuit. Do you wish to continue?",
     "Delete Part", PromptIcon::Question},
    {"SBSERIALBRDS", "4457",
     "Warning! Deleting the 3157XL/4457 will remove all devices currently connected to the Signal Line Circuit "
     "Expander and remove all Intelligent Devices on the SLC circuit. Do you wish to continue?",
     "Delete Part", PromptIcon::Question},
    {"SBSERIALBRDS", "LXM-7", "Do you wish to delete LXM-7 from NAC 1?", "Delete Part", PromptIcon::Question},
    {"TFTELEPHONES", "FFT-7",
     "Warning! Deleting the FFT-7 will remove all devices currently connected to the Fire Fighter's Telephone "
     "including all devices on its SLC loop. Do you wish to continue?",
     "Delete Part", PromptIcon::Question},
    {"IDAWIRELESSD", "WQV-WGI", "Warning! You are going to delete a wireless gateway. Do you wish to continue?",
     "Delete Part", PromptIcon::Question},
    {"IDAWIRELESSD", "WXDP-WGI", "Do you wish to delete WXDP-WGI from NAC 1?", "Delete Part", PromptIcon::Question},
    {"SBNETWORKDVC", "QV-NIC-KIT", "Warning! You are going to delete a network card. Do you wish to continue?",
     "Delete Part", PromptIcon::Question},
    {"VSINTRNALAMP", "EVS-INT45W",
     "Warning! Deleting the EVS-INT45W will remove all devices currently connected to the devices Speaker Circuits. "
     "Do you wish to continue?",
     "Delete Part", PromptIcon::Question},
    {"NASPKERSTRBE", "VN-SPS-W", "Do you wish to delete VN-SPS-W from NAC 1?", "Delete Part", PromptIcon::Question},
    // Codes and numbers compare exactly.
    {"psmainpwrspy", "GRPS-24QS6", "Do you wish to delete GRPS-24QS6 from NAC 1?", "Delete Part", PromptIcon::Question},
    {"IDAMODULESAD", "qv-mon-10", "Do you wish to delete qv-mon-10 from NAC 1?", "Delete Part", PromptIcon::Question},
};

// Several codes appear with more than one part number to show that the code alone doesn't decide:
// under IDAMODULESAD, QV-MON-10 gets a warning, while QV-CONTROL falls through to the ordinary
// question.
TEST(DeleteRulesTest, TheConfirmationIsTheFirstMatchingRowAskedWithOkAndCancel)
{
    for (const ConfirmationCase &c : ConfirmationCases) {
        // Names the row in each failure message, since the four checks below would otherwise
        // report the same lines for every case. The std::string is needed because two character
        // pointers can't be joined with +.
        SCOPED_TRACE(std::string(c.vType) + " " + c.partNumber);
        // The circuit shows up only in the ordinary question, as in "Do you wish to delete LXM-7
        // from NAC 1?"; the expected warnings don't mention it.
        const MessagePrompt prompt =
            DeleteRules::confirmation(QLatin1String(c.vType), QLatin1String(c.partNumber), u"NAC 1"_s);
        EXPECT_EQ(prompt.text, QLatin1String(c.text));
        EXPECT_EQ(prompt.title, QLatin1String(c.title));
        EXPECT_EQ(prompt.icon, c.icon);
        // Not a column of the table because the expectation is the same for each row, warning or
        // plain question.
        EXPECT_EQ(prompt.buttons, PromptButtons::OkCancel);
    }
}

struct RouteCase {
    const char *vType;
    const char *partNumber;
    // Passed in by the caller, not derived from the part number. False doesn't by itself mean
    // Ordinary: VN-SPS-W, WXDP-WGI and QV-NIC bring no circuits here and still have routes of
    // their own.
    bool bringsCircuits;
    DeleteRoute route;
};

// Near misses sit beside the matches: WQV-PHOTO shares its code with the two gateways, and
// QV-NET-REP with the network cards, yet both expect Ordinary. WXDP-WGI takes the gateway route
// although its confirmation above is the ordinary question.
const RouteCase RouteCases[] = {
    {"NASPKERSTRBE", "VN-SPS-W", false, DeleteRoute::SpeakerStrobe},
    {"PSMAINPWRSPY", "GRPS-24QS6", true, DeleteRoute::PowerSupplyPicker},
    {"VSVOICESYSTM", "QVE-260", true, DeleteRoute::PowerSupplyPicker},
    {"IDAWIRELESSD", "WXDP-WGI", false, DeleteRoute::WirelessGateway},
    {"IDAWIRELESSD", "WQV-WGI", false, DeleteRoute::WirelessGateway},
    {"IDAWIRELESSD", "WQV-PHOTO", false, DeleteRoute::Ordinary},
    {"SBNETWORKDVC", "QV-NIC", false, DeleteRoute::NetworkCard},
    {"SBNETWORKDVC", "QV-NIC-KIT", false, DeleteRoute::NetworkCard},
    {"SBNETWORKDVC", "QV-NET-REP", false, DeleteRoute::Ordinary},
    {"IDAMODULESAD", "QV-MON-10", true, DeleteRoute::AddedCircuitPicker},
    {"IDAMODULESAD", "QV-CONTROL-6", true, DeleteRoute::AddedCircuitPicker},
    {"IDAMODULESAD", "PX700-ANM", true, DeleteRoute::AddedCircuitPicker},
    {"IDAMODULESAD", "QV-RELAY", false, DeleteRoute::Ordinary},
    {"ANNUNCIATOR4", "ANX-S/PG", true, DeleteRoute::AnnunciatorGateway},
    {"ANNUNCIATOR4", "ANX-LCD", false, DeleteRoute::Ordinary},
    {"SBSBUSDEVICE", "QV-2713", true, DeleteRoute::ZoneExpander},
    {"SBSERIALBRDS", "3157XL", true, DeleteRoute::AddedCircuitPicker},
    {"SBSERIALBRDS", "4457", true, DeleteRoute::AddedCircuitPicker},
    {"SBSERIALBRDS", "LXM-7", false, DeleteRoute::Ordinary},
    {"TFTELEPHONES", "QV-FFT", true, DeleteRoute::AddedCircuitPicker},
    // A telephone that brought no circuits has none to pick.
    {"TFTELEPHONES", "FFT-7", false, DeleteRoute::Ordinary},
    {"VSINTRNALAMP", "EVS-INT45W", true, DeleteRoute::AddedCircuitPicker},
    {"IDCPHOTODETC", "VT-4WPS", false, DeleteRoute::Ordinary},
    {"MSMISCNONPWR", "QV-TRX24", false, DeleteRoute::Ordinary},
};

TEST(DeleteRulesTest, TheRouteIsTheFirstMatchingRowOfTheActionTable)
{
    for (const RouteCase &c : RouteCases)
        EXPECT_EQ(DeleteRules::route(QLatin1String(c.vType), QLatin1String(c.partNumber), c.bringsCircuits), c.route)
            << c.vType << " " << c.partNumber;
}

struct PickerCase {
    const char *vType;
    const char *partNumber;
    // Units on the line being deleted, which scale the maximum but not the factor.
    qint32 quantity;
    // The name pattern is in SQL LIKE form. A leading % matches on the end of a circuit name, so
    // "%(4-Wire/Dry Contact)" finds "IDC 1 (4-Wire/Dry Contact)"; a trailing one, as in "SLC%",
    // matches on its beginning.
    AddedCircuitFilter filter;
    // Circuits that stand for one unit, so picks have to come in groups of this size to remove
    // whole units.
    int factor;
    // Equals quantity times factor in each row: three QV-MON-10 at ten circuits each give 30, and
    // two QV-ZONE-6 at six give 12.
    int maximum;
    // The wording varies by part and doesn't follow from the factor: QV-ZONE-6 and QV-MON-10
    // mention multiples, while QV-RELAYMON-2 and QV-2713 don't, though their factors are 2 and 10.
    const char *header;
};

const PickerCase PickerCases[] = {
    {"IDAMODULESAD",
     "QV-ZONE",
     2,
     {u"%(2-Wire)"_s, 0, 0},
     1,
     2,
     "Each IDC circuit represents One QV-ZONE. Select up to 2 Circuits to Delete then Click OK when complete."},
    {"IDAMODULESAD",
     "QV-ZONE-6",
     2,
     {u"%(2-Wire)"_s, 0, 0},
     6,
     12,
     "Six IDC circuit's represent One QV-ZONE-6. Select up to 12 Circuits to delete (in multiples of 6) then Click OK "
     "when complete."},
    {"IDAMODULESAD",
     "QV-MINIMON",
     1,
     {u"%(4-Wire/Dry Contact)"_s, 0, 0},
     1,
     1,
     "Each IDC circuit represents One QV-MINIMON. Select up to 1 Circuits to Delete then Click OK when complete."},
    {"IDAMODULESAD",
     "QV-RELAYMON-2",
     3,
     {u"%(4-Wire/Dry Contact)"_s, 0, 0},
     2,
     6,
     "Two IDC circuits represents One QV-RELAYMON-2. Select up to 6 Circuits to Delete then Click OK when complete."},
    {"IDAMODULESAD",
     "QV-MON-10",
     3,
     {u"%(4-Wire/Dry Contact)"_s, 0, 0},
     10,
     30,
     "Ten IDC circuit's represent One QV-MON-10. Select up to 30 Circuits to Delete (in multiples of 10) then Click "
     "OK when complete."},
    {"IDAMODULESAD",
     "PX700-ANM",
     4,
     {u"%(PX700-ANM)"_s, 0, 0},
     1,
     4,
     "One NAC circuit represents One PX700-ANM. Select up to 4 Circuits to Delete then Click OK when complete."},
    {"IDAMODULESAD",
     "QV-CONTROL",
     1,
     {u"%(QV-CONTROL)"_s, 0, 0},
     1,
     1,
     "One NAC circuit represents One QV-CONTROL. Select up to 1 Circuits to Delete then Click OK when complete."},
    // The header names no number; the maximum is still six per unit.
    {"IDAMODULESAD",
     "QV-CONTROL-6",
     2,
     {u"%(QV-CONTROL-6)"_s, 0, 0},
     6,
     12,
     "Six NAC circuits (or Three Class A) represent One QV-CONTROL-6. Select up to the maximum number of Circuits to "
     "Delete then Click OK when complete."},
    {"SBSBUSDEVICE",
     "QV-2713",
     2,
     {u"IDC%"_s, 15, 0},
     10,
     20,
     "Ten IDC circuits represents One QV-2713. Select up to 20 Circuits to Delete then Click OK when complete."},
    {"SBSERIALBRDS",
     "4457",
     1,
     {u"SLC%"_s, 9, 3},
     1,
     1,
     "One SLC circuit represents One 4457. Select up to 1 Circuits to delete then Click OK when complete."},
    {"TFTELEPHONES",
     "QV-FFT",
     2,
     {u"%QV-FFT"_s, 0, 0},
     1,
     2,
     "One QV-FFT (SLC) circuit represents One QV-FFT. Select up to 2 Circuits to Delete then Click OK when complete."},
    // Wildcards in a part number are taken literally.
    {"TFTELEPHONES",
     "FF_T%9",
     1,
     {u"%FF\\_T\\%9"_s, 0, 0},
     1,
     1,
     "One FF_T%9 (SLC) circuit represents One FF_T%9. Select up to 1 Circuits to Delete then Click OK when complete."},
    {"VSINTRNALAMP",
     "EVS-INT45W",
     2,
     {u"Speaker%"_s, 0, 3},
     1,
     2,
     "One EVS-INT45W (Speaker) circuit represents One EVS-INT45W. Select up to 2 Circuits to Delete then Click OK "
     "when complete."},
};

TEST(DeleteRulesTest, TheAddedCircuitPickerGetsTypedFiltersFactorsMaximaAndHeaders)
{
    for (const PickerCase &c : PickerCases) {
        SCOPED_TRACE(c.partNumber);
        // The closing 3 is the same for each row, but reaches the filter's last member only for
        // 4457 and EVS-INT45W; the other rows expect 0 there.
        const auto input =
            DeleteRules::addedCircuitPicker(QLatin1String(c.vType), QString::fromUtf8(c.partNumber), c.quantity, 3);
        // An ASSERT, because the lines below dereference the optional. A row without a picker ends
        // the whole test here, and the rows after it aren't tried.
        ASSERT_TRUE(input.has_value());
        EXPECT_EQ(input->filter, c.filter) << input->filter.namePattern.toStdString();
        EXPECT_EQ(input->partNumber, QString::fromUtf8(c.partNumber));
        EXPECT_EQ(input->factor, c.factor);
        EXPECT_EQ(input->maximum, c.maximum);
        EXPECT_EQ(input->header, QString::fromUtf8(c.header));
    }
    // A module that brings no circuits to pick from yields no input at all, in line with its
    // Ordinary route above.
    EXPECT_FALSE(DeleteRules::addedCircuitPicker(u"IDAMODULESAD"_s, u"QV-RELAY"_s, 1, 1).has_value());
    // The inner parentheses keep the preprocessor from splitting the braced value at its commas
    // into extra macro arguments.
    EXPECT_EQ(DeleteRules::powerSupplyPicker(u"GRPS-24QS6"_s, 3), (PowerSupplyPickerInput{3, 1, u"GRPS-24QS6"_s}));
}

TEST(DeleteRulesTest, RefusalsListEveryOtherLineInOrderWithDuplicates)
{
    // With no other devices in the way the text is empty, so there is nothing to refuse with.
    EXPECT_TRUE(DeleteRules::wirelessRefusal({}).isEmpty());
    EXPECT_TRUE(DeleteRules::networkRefusal({}).isEmpty());
    // WQV-PHOTO is listed twice because the names stand for lines, not distinct part numbers;
    // sorting or merging them would break this expectation.
    EXPECT_EQ(DeleteRules::wirelessRefusal({u"WQV-PHOTO"_s, u"WQV-HEAT"_s, u"WQV-PHOTO"_s}),
              u"Warning! Please manually delete all the other wireless devices (WQV-PHOTO, WQV-HEAT, WQV-PHOTO) "
              "before deleting wireless gateway!"_s);
    EXPECT_EQ(DeleteRules::networkRefusal({u"QV-NET-REP"_s}),
              u"Warning! Please manually delete all the other network devices (QV-NET-REP) before deleting a "
              "network card!"_s);
    const MessagePrompt prompt = DeleteRules::refusalPrompt(u"x"_s);
    // Title, buttons and icon are the same as those of the ordinary delete question, so only the
    // text tells a refusal apart.
    EXPECT_EQ(prompt.title, u"Delete Part"_s);
    EXPECT_EQ(prompt.buttons, PromptButtons::OkCancel);
    EXPECT_EQ(prompt.icon, PromptIcon::Question);
}

TEST(DeleteRulesTest, LikeLiteralsEscapeWildcardsAndTheEscape)
{
    // A hyphen has no meaning in a LIKE pattern, so an ordinary part number passes through
    // unchanged.
    EXPECT_EQ(DeleteRules::likeLiteral(u"QV-FFT"_s), u"QV-FFT"_s);
    // Read without the C++ escapes, A_%\B becomes A\_\%\\B. The backslash has to be doubled before
    // or together with the wildcards; doing it afterwards would also double the ones just added
    // and make the wildcards active again.
    EXPECT_EQ(DeleteRules::likeLiteral(u"A_%\\B"_s), u"A\\_\\%\\\\B"_s);
}

} // namespace
