/*
 * Checks how many device and module addresses a loop and the whole panel may hold, and the exact
 * text given when an add or an edit would go over. The fixture writes circuits and lines into the
 * working tables, sets the panel number and answers the address question itself. A test then calls
 * addRefusal or editRefusal, which return an empty string for a change that fits and the reason
 * for one that does not; showing it is left to the caller. The last test covers the plain counters
 * kept for each loop, which need no project.
 */
#include "ModelFixture.h"

#include "model/Circuits.h"
#include "model/SlcAddressCheck.h"

using namespace bvst;
using namespace bvst::test;

namespace {

// An "...H" panel with small limits: 30 addresses in all, 10 devices and
// 10 modules per loop (and, on "H" panels, 10 points per loop).
class SlcCheckTest : public ModelTest {
protected:
    // Tests that set state.panelPartNumber to RN4460SS take the limit on devices and modules
    // together out of play.
    QString panel() const override { return QStringLiteral("RN4460H"); }
    void SetUp() override
    {
        ModelTest::SetUp();
        // Circuit 7 becomes SLC 2 beside SLC 1 on circuit 1, which the base fixture provides. The
        // row goes straight into the tables, so the names have to be loaded again before the new
        // loop can count.
        insertCircuit(1, 7, QStringLiteral("SLC 2"), 0.4);
        project.loadCircuitNames();
        // Answers in place of the address dialog. It returns splitAnswer as it stands at the
        // moment of the call, so a test can set it after SetUp has run.
        project.setAddressSplitAsker([this](const QString &partNumber, qint32 totalNeeded, SlcAddresses) {
            asked.push_back({partNumber, totalNeeded});
            return splitAnswer;
        });
    }
    std::vector<pugi::xml_node> nodes(std::initializer_list<const char *> partNumbers)
    {
        std::vector<pugi::xml_node> result;
        for (const char *partNumber : partNumbers)
            result.push_back(catalogue.partNode(QString::fromLatin1(partNumber)));
        return result;
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const MessagePrompt &prompt : prompts->messages)
            texts << prompt.text;
        return texts;
    }

    // Built with the fixture, before SetUp inserts circuits and before a test changes the panel or
    // the limits. This works because the check looks at the project's state on each call and keeps
    // no figures from its construction.
    SlcAddressCheck check{project};
    std::vector<std::pair<QString, qint32>> asked;
    SlcAddresses splitAnswer;
    SlcAddresses needed;
};

TEST_F(SlcCheckTest, CountsLoopsByTheSlcPrefixOnly)
{
    EXPECT_EQ(check.countSlcLoops(), 2);
    insertCircuit(1, 9, QStringLiteral("QV-FFT 1 (SLC)"), 0.0);
    project.loadCircuitNames();
    EXPECT_EQ(check.countSlcLoops(), 2) << "an \"(SLC)\" suffix is no loop";

    Project none;
    EXPECT_EQ(SlcAddressCheck(none).countSlcLoops(), 1) << "before any configuration exists";
    ASSERT_TRUE(none.createNewConfig(QStringLiteral("KL-7RT-3")));
    EXPECT_EQ(SlcAddressCheck(none).countSlcLoops(), 0);
    none.reset();
}

TEST_F(SlcCheckTest, APartAndItsOptionsAddTheirFixedAddressesTimesTheQuantity)
{
    // One set takes 2 devices and 1 module, so three take 6 and 3. Their 9 points stay under the
    // 10 a loop may hold on this H panel.
    EXPECT_EQ(check.addRefusal(nodes({"QV-PHOTO", "QV-OPT"}), QStringLiteral("SLC 1"), 3, needed), QString());
    EXPECT_EQ(needed, (SlcAddresses{6, 3}));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(SlcCheckTest, ASplitPartAsksForItsAddressesBeforeAnyTest)
{
    splitAnswer = {16, 8};
    state.panelPartNumber = QStringLiteral("RN4460SS"); // no combined test
    project.slcCounters().setLimits({100, 100, 100, QString()});
    EXPECT_EQ(check.addRefusal(nodes({"QV-SPLIT8"}), QStringLiteral("SLC 1"), 3, needed), QString());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::pair{QStringLiteral("QV-SPLIT8"), 24}));
    EXPECT_EQ(needed, (SlcAddresses{16, 8}));
    EXPECT_EQ(project.takeSlcAssignment(), SlcAddresses{}) << "the slot is collected at once";

    // A refused add still asked first.
    asked.clear();
    project.slcCounters().setLimits({30, 10, 10, QString()});
    // The 24 addresses keep within the panel's 30, but 16 devices are over the loop's 10.
    EXPECT_NE(check.addRefusal(nodes({"QV-SPLIT8"}), QStringLiteral("SLC 1"), 3, needed), QString());
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(SlcCheckTest, APartWithoutAddressesPassesUnlessTheLoopIsAlreadyOver)
{
    EXPECT_EQ(check.addRefusal(nodes({"NOADDR"}), QStringLiteral("SLC 1"), 5, needed), QString());
    EXPECT_EQ(needed, SlcAddresses{});
    // Puts the loop at 11 devices against a limit of 10. Even an add of 0 addresses leaves it
    // over, because the test is on the resulting total and not on what the add contributes.
    insertPart(1, 1, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 11, 11, 0);
    EXPECT_NE(check.addRefusal(nodes({"NOADDR"}), QStringLiteral("SLC 1"), 5, needed), QString());
}

struct LimitCase {
    const char *name;
    const char *panel;
    // Stored lines: (circuit id, devices, modules)
    std::vector<std::tuple<int, int, int>> configured;
    const char *part;
    qint32 quantity;
    const char *loop;
    const char *message; // nullptr: the add passes
};

class SlcLimitTable : public SlcCheckTest, public testing::WithParamInterface<LimitCase> { };

TEST_P(SlcLimitTable, TestsTheLimitsInOrderWithTheirExactMessages)
{
    const LimitCase &c = GetParam();
    state.panelPartNumber = QString::fromLatin1(c.panel);
    int partId = 1;
    // Devices and modules are stored as totals for the line, not per piece, so the quantity of 1
    // does not matter to the sums. Circuit 1 is SLC 1, circuit 7 is SLC 2 and circuit 2 is no
    // loop.
    for (const auto &[circuitId, devices, modules] : c.configured)
        insertPart(circuitId, partId++, QStringLiteral("LINE"), QStringLiteral("IDAPHOTODETC"), 1,
                   static_cast<double>(devices), static_cast<double>(modules));
    const QString refusal = check.addRefusal(nodes({c.part}), QString::fromLatin1(c.loop), c.quantity, needed);
    // The check only says why; the Add dialog shows it.
    EXPECT_TRUE(prompts->messages.isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(refusal, c.message ? QString::fromLatin1(c.message) : QString());
}

// A limit may be reached but not passed: 7 stored devices plus 3 make 10 and fit, 8 plus 3 make 11
// and do not. On the H panel 9 + 1 + 1 = 11 points are refused although the devices alone come to
// 10. The panel total adds up the loops: 20 on SLC 1, 10 on SLC 2 and 1 new make 31, over 30.
// Adding 11 to a loop with 10 devices breaks both its own limit and the panel's, and the panel's
// message is returned.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlcLimitTable,
    testing::Values(
        LimitCase{"DevicesReachTheLimit", "RN4460SS", {{1, 7, 0}}, "QV-PHOTO", 3, "SLC 1", nullptr},
        LimitCase{
            "OneDeviceTooMany",
            "RN4460SS",
            {{1, 8, 0}},
            "QV-PHOTO",
            3,
            "SLC 1",
            "Cannot add part. Total devices for SLC 1 will exceed the maximum allowable 10 devices for this SLC loop."},
        LimitCase{
            "OneModuleTooMany",
            "RN4460SS",
            {{7, 0, 10}},
            "QV-MOD",
            1,
            "SLC 2",
            "Cannot add part. Total modules for SLC 2 will exceed the maximum allowable 10 modules for this SLC loop."},
        LimitCase{"DevicesAndModulesBothFullWithoutH", "RN4460SS", {{1, 9, 10}}, "QV-PHOTO", 1, "SLC 1", nullptr},
        LimitCase{"CombinedPointsOnAnHPanel",
                  "RN4460H",
                  {{1, 9, 1}},
                  "QV-PHOTO",
                  1,
                  "SLC 1",
                  "Cannot add part. Total devices + modules for SLC 1 will exceed the maximum allowable 10 points for "
                  "this SLC loop."},
        LimitCase{"PanelTotalCountsEveryLoop",
                  "RN4460SS",
                  {{1, 10, 10}, {7, 5, 5}},
                  "QV-PHOTO",
                  1,
                  "SLC 2",
                  "Cannot add part. Total devices and modules for all SLC loops will exceed the maximum allowable 30 "
                  "points per panel."},
        LimitCase{"PanelTestComesFirst",
                  "RN4460SS",
                  {{1, 10, 10}, {7, 0, 10}},
                  "QV-PHOTO",
                  11,
                  "SLC 1",
                  "Cannot add part. Total devices and modules for all SLC loops will exceed the maximum allowable 30 "
                  "points per panel."},
        LimitCase{"OtherLoopsDoNotCountForTheLoopTests", "RN4460SS", {{7, 10, 10}}, "QV-PHOTO", 10, "SLC 1", nullptr},
        LimitCase{"LinesOffTheLoopsDoNotCount", "RN4460SS", {{2, 30, 30}}, "QV-PHOTO", 1, "SLC 1", nullptr}),
    [](const testing::TestParamInfo<LimitCase> &paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(SlcCheckTest, NonAddressableLinesOnALoopDoNotCount)
{
    // If this line counted, its 50 devices and 50 modules would break the loop limits and the
    // panel's 30.
    insertPart(1, 1, QStringLiteral("HORN"), QStringLiteral("NAHORNSTROBE"), 1, 50, 50);
    EXPECT_EQ(check.addRefusal(nodes({"QV-PHOTO"}), QStringLiteral("SLC 1"), 1, needed), QString());
}

TEST_F(SlcCheckTest, TheEditCheckLeavesTheEditedLineOutAndUsesTheSameTests)
{
    state.panelPartNumber = QStringLiteral("RN4460SS");
    insertPart(1, 1, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 8, 8, 0);
    insertPart(1, 2, QStringLiteral("QV-MOD"), QStringLiteral("IDAMONITORMD"), 2, 0, 2);
    // Line 1 grows from 8 to 10 devices on its own loop: it fits.
    EXPECT_EQ(check.editRefusal(QStringLiteral("SLC 1"), {10, 0}, 1), QString());
    // editRefusal takes the line's new totals and leaves the stored line with the given id out of
    // the sums. Id 99 belongs to no line, so in the third call both stored lines stay in: 10 + 21
    // = 31, over 30. Its 11 modules break the loop limit too, but the panel test answers first.
    QStringList refusals;
    // To 11: refused with the edit wording.
    refusals << check.editRefusal(QStringLiteral("SLC 1"), {11, 0}, 1);
    // Moving line 2 to SLC 2 with 11 modules.
    refusals << check.editRefusal(QStringLiteral("SLC 2"), {0, 11}, 2);
    // Panel total: 8 + 2 others, plus 21 more.
    refusals << check.editRefusal(QStringLiteral("SLC 2"), {10, 11}, 99);
    state.panelPartNumber = QStringLiteral("RN4460H");
    refusals << check.editRefusal(QStringLiteral("SLC 1"), {9, 0}, 1);
    // The check only says why; the Edit dialog shows it.
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_EQ(
        refusals,
        (QStringList{
            "Cannot edit part. Total detectors for SLC 1 will exceed the maximum allowable 10 devices for this SLC "
            "loop.",
            "Cannot edit part. Total modules for SLC 2 will exceed the maximum allowable 10 modules for this SLC loop.",
            "Cannot edit part. Total detectors and modules for SLC 2 will exceed the maximum allowable 30 points.",
            "Cannot edit part. Total devices + modules for SLC 1 will exceed the maximum allowable 10 points for this "
            "SLC loop."}));
}

TEST_F(SlcCheckTest, WithoutAnAddressDialogASplitPartIsAProgrammingError)
{
    // An empty function takes the fixture's answer away. A split part cannot be counted without
    // one, so the check throws where it would otherwise return a refusal.
    project.setAddressSplitAsker({});
    EXPECT_THROW(check.addRefusal(nodes({"QV-SPLIT8"}), QStringLiteral("SLC 1"), 1, needed), std::logic_error);
}

TEST(SlcCounters, AddSubtractAndMoveTouchOnlyTheFourLoops)
{
    SlcCounters counters;
    // Loop names are compared exactly: the lower-case name and SLC 5, beyond the four loops,
    // change nothing.
    counters.add(QStringLiteral("SLC 2"), 5, 3);
    counters.add(QStringLiteral("slc 2"), 9, 9);
    counters.add(QStringLiteral("SLC 5"), 9, 9);
    EXPECT_EQ(counters.loop(2), (SlcCounters::Loop{5, 3}));
    counters.subtract(QStringLiteral("SLC 2"), 2, 0);
    EXPECT_EQ(counters.loop(2), (SlcCounters::Loop{3, 3}));
    // A loop that counts fewer addresses than go (a file written elsewhere)
    // is left with none, each counter on its own: never fewer than none.
    counters.subtract(QStringLiteral("slc 2"), 9, 9);
    counters.subtract(QStringLiteral("SLC 5"), 9, 9);
    EXPECT_EQ(counters.loop(2), (SlcCounters::Loop{3, 3}));
    counters.subtract(QStringLiteral("SLC 2"), 4, 1);
    EXPECT_EQ(counters.loop(2), (SlcCounters::Loop{0, 2}));
    counters.subtract(QStringLiteral("SLC 2"), 1, 5);
    EXPECT_EQ(counters.loop(2), SlcCounters::Loop{});
    counters.setLoop(3, {7, 1});
    // This copies, whatever the name suggests: loop 2 takes on {7, 1} and loop 3 keeps it.
    counters.move(3, 2);
    EXPECT_EQ(counters.loop(2), (SlcCounters::Loop{7, 1}));
    EXPECT_EQ(counters.loop(3), (SlcCounters::Loop{7, 1}));
    // Neither 9 nor 0 names a loop: nothing arrives in loop 1, and loop 0 still reads as none.
    counters.move(9, 1);
    EXPECT_EQ(counters.loop(1), SlcCounters::Loop{});
    counters.move(3, 0);
    EXPECT_EQ(counters.loop(0), SlcCounters::Loop{});
}

} // namespace
