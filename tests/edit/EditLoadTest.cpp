/*
 * Checks how a stored line becomes the state that the edit dialog shows. The plain tests cover the
 * helpers for rating labels, totals, quantity text, option ticks and the match setting, without a
 * project. The fixture tests add lines through the real add, take a snapshot of a line and load
 * it, then compare quantities, grids, circuits and locks. Some build or alter the snapshot by
 * hand, to reach states without writing them to the project first.
 */
#include "EditFixture.h"

#include "edit/RatingSplit.h"
#include "model/RatingLabels.h"
#include "platform/Settings.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::edit;

namespace {

TEST(EditRatingLabels, CandelaAndWattTapLabelsAndBack)
{
    struct Case {
        const char *key;
        const char *label;
    };
    // Both directions are checked on the same pairs, so a label must lead back to its key. Key
    // 1575 is the special one: it reads 15/75 with a slash, while 15 and 110 appear unchanged
    // before the unit.
    for (const Case &c : {Case{"1575", "15/75 Candela"}, Case{"15", "15 Candela"}, Case{"110", "110 Candela"}}) {
        EXPECT_EQ(candelaLabel(QLatin1String(c.key)), QLatin1String(c.label));
        EXPECT_EQ(candelaKey(QLatin1String(c.label)), QLatin1String(c.key));
    }
    EXPECT_EQ(ratingRowName(QStringLiteral("15/75 Candela")), QStringLiteral("@ 15/75 Candela"));
}

TEST(EditRatingSplit, TotalRowAgainstTheLineQuantity)
{
    const std::vector<RatingRow> rows{{QStringLiteral("a"), 2}, {QStringLiteral("b"), 3}};
    struct Case {
        std::optional<qint64> quantity;
        const char *label;
        qint64 difference;
    };
    // The difference is the sum minus the line quantity, and the label says how to correct the
    // split. With 2 + 3 = 5, a quantity of 4 gives 1 and "Sub 1", while 8 gives -3 and "Add 3".
    // Without a quantity there is nothing to compare, so the label stays plain and the difference
    // is 0.
    for (const Case &c : {Case{5, "Total", 0}, Case{4, "Total (Sub 1)", 1}, Case{8, "Total (Add 3)", -3},
                          Case{std::nullopt, "Total", 0}}) {
        const RatingTotal total = ratingTotal(rows, c.quantity);
        EXPECT_EQ(total.sum, 5);
        EXPECT_EQ(total.label, QLatin1String(c.label));
        EXPECT_EQ(total.difference, c.difference);
    }
}

TEST(EditRatingSplit, QuantityTextReadsOnlyWholeNumbers)
{
    EXPECT_EQ(wholeQuantity(QStringLiteral("12")), 12);
    // Blanks around the number are accepted, and zero is a valid quantity, distinct from no value.
    EXPECT_EQ(wholeQuantity(QStringLiteral(" 0 ")), 0);
    // Empty or blank text gives no value rather than 0. Signs are refused even for +3, and
    // 99999999999 is refused although it is all digits, being beyond the 32-bit range.
    for (const char *bad : {"", " ", "-1", "1.5", "4a", "?4", "99999999999", "+3"})
        EXPECT_FALSE(wholeQuantity(QLatin1String(bad)).has_value()) << bad;
}

TEST(EditRatingSplit, ATickSetsTheOptionQuantityByOneRule)
{
    struct Case {
        qint32 before;
        bool tick;
        bool match;
        qint32 after;
    };
    // Unticking clears the quantity whatever the match flag says. Ticking with match on takes the
    // line's 4; with match off it leaves the number alone, so 0 stays 0 and 2 stays 2.
    for (const Case &c : {Case{3, false, true, 0}, Case{3, false, false, 0}, Case{0, true, true, 4},
                          Case{0, true, false, 0}, Case{2, true, false, 2}}) {
        // The row starts in the opposite state of the tick, so every case is a real change of the
        // box.
        OptionRow row{QStringLiteral("VN-TR"), QString(), c.before, !c.tick};
        setOptionIncluded(row, c.tick, c.match, 4);
        EXPECT_EQ(row.included, c.tick);
        EXPECT_EQ(row.quantity, c.after) << c.before << c.tick << c.match;
    }
    std::vector<OptionRow> rows{{QStringLiteral("A"), QString(), 2, true}, {QStringLiteral("B"), QString(), 0, false}};
    // Only included rows follow the line quantity: A goes from 2 to 7, while B is not ticked and
    // keeps 0.
    matchOptionQuantities(rows, 7);
    EXPECT_EQ(rows[0].quantity, 7);
    EXPECT_EQ(rows[1].quantity, 0);
    EXPECT_EQ(includedOptions(rows), QStringList{QStringLiteral("A")});
}

TEST(EditRatingSplit, MatchSettingMissingMeansSet)
{
    // This read has to come before the first write, because it relies on no value being stored
    // yet. A missing entry counts as on, the same as a stored "1".
    EXPECT_TRUE(readMatchSetting());
    writeMatchSetting(false);
    EXPECT_EQ(Settings::read(Settings::ProgramOptions, QStringLiteral("chkMatch")), QStringLiteral("0"));
    EXPECT_FALSE(readMatchSetting());
    writeMatchSetting(true);
    EXPECT_EQ(Settings::read(Settings::ProgramOptions, QStringLiteral("chkMatch")), QStringLiteral("1"));
    EXPECT_TRUE(readMatchSetting());
}

// Adds nothing to its base; it gives the load tests a suite name of their own.
class EditLoadTest : public EditTest { };

// What loading shows per category code: the tab, the grids, which list shows
// the line's circuit, and where the quantities come from.
TEST_F(EditLoadTest, LoadingPerCategoryCode)
{
    const qint32 detectors = added(request(QStringLiteral("QV-PS"), 3, QStringLiteral("SLC 1")));
    const qint32 strobes = addStrobes(4, QStringLiteral("NAC 1"), QStringLiteral("15/75 Candela"),
                                      QStringLiteral("1575"), {QStringLiteral("VN-WBB")});
    // The second add must land in the line of the first, giving one line of 4 + 6 = 10 at two
    // ratings. The assertion stops the test otherwise, since the table below expects that 10.
    ASSERT_EQ(addStrobes(6, QStringLiteral("NAC 1"), QStringLiteral("30 Candela"), QStringLiteral("30")), strobes);
    const qint32 bells = added(request(QStringLiteral("VN-B6R"), 2, QStringLiteral("NAC 2")));
    // Has to come before the speakers, because it brings the circuit "Speaker 1" that they are
    // added to.
    addVoiceSystem();
    const qint32 speakers = addSpeakers(3, QStringLiteral("2 Watt Tap"));

    struct Case {
        const char *what;
        qint32 partId;
        bool deviceSettings;
        bool candela;
        bool wattTap;
        const char *circuit;
        const char *speaker;
        qint32 quantity;
        size_t candelaRows;
        size_t wattTapRows;
    };
    // Detector and bell hide the device settings, yet both of their grids count as enabled and
    // hold no rows. A strobe enables only the candela grid and a speaker only the watt tap grid.
    // The circuit name appears in just one of the two circuit fields.
    const Case cases[] = {
        {"detector", detectors, false, true, true, "SLC 1", "", 3, 0, 0},
        {"strobe", strobes, true, true, false, "NAC 1", "", 10, 7, 0},
        {"bell", bells, false, true, true, "NAC 2", "", 2, 0, 0},
        {"speaker", speakers, true, false, true, "", "Speaker 1", 3, 0, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const EditState loadedState = loaded(c.partId);
        EXPECT_EQ(loadedState.deviceSettingsVisible, c.deviceSettings);
        EXPECT_EQ(loadedState.candelaEnabled, c.candela);
        EXPECT_EQ(loadedState.wattTapEnabled, c.wattTap);
        EXPECT_EQ(loadedState.circuit, QLatin1String(c.circuit));
        EXPECT_EQ(loadedState.speakerCircuit, QLatin1String(c.speaker));
        EXPECT_EQ(loadedState.quantity, c.quantity);
        // Shown and stored quantity agree for these lines; the speaker-strobe test below drives
        // them apart.
        EXPECT_EQ(loadedState.storedQuantity, c.quantity);
        EXPECT_EQ(loadedState.candelas.size(), c.candelaRows);
        EXPECT_EQ(loadedState.wattTaps.size(), c.wattTapRows);
        EXPECT_FALSE(loadedState.quantityLocked);
    }

    // The strobe's split comes from its rating rows; every other offered rating shows 0.
    const EditState strobe = loaded(strobes);
    // The two quantities match the two adds, 4 and 6, which shows that merging the lines kept the
    // split per rating.
    EXPECT_EQ(quantityOf(strobe.candelas, QStringLiteral("15/75 Candela")), 4);
    EXPECT_EQ(quantityOf(strobe.candelas, QStringLiteral("30 Candela")), 6);
    EXPECT_EQ(quantityOf(strobe.candelas, QStringLiteral("185 Candela")), 0);
    EXPECT_EQ(strobe.candelas.front().label, QStringLiteral("15 Candela"));
    EXPECT_EQ(ratingTotal(strobe.candelas, 10).label, QStringLiteral("Total"));
    EXPECT_EQ(ratingTotal(strobe.candelas, 10).sum, 10);
    // Its options: the carried back box included with its quantity, the trim ring not.
    ASSERT_EQ(strobe.options.size(), 2u);
    EXPECT_EQ(
        strobe.options[0],
        (OptionRow{QStringLiteral("VN-TR"), catalogue.firstEntry(QStringLiteral("VN-TR")).description(), 0, false}));
    EXPECT_EQ(strobe.options[1].partNumber, QStringLiteral("VN-WBB"));
    // The back box counts 4 and not 10, because only the first of the two adds carried it.
    EXPECT_EQ(strobe.options[1].quantity, 4);
    EXPECT_TRUE(strobe.options[1].included);

    const EditState speaker = loaded(speakers);
    EXPECT_EQ(quantityOf(speaker.wattTaps, QStringLiteral("2 Watt Tap")), 3);
    EXPECT_EQ(quantityOf(speaker.wattTaps, QStringLiteral("1/8 Watt Tap")), 0);
    EXPECT_EQ(speaker.wattTaps[3].label, QStringLiteral("3/4 Watt Tap"));
    // These flags are optional, and an unset one would fail both comparisons. The circuit list
    // therefore has to be switched off explicitly, not merely left undecided.
    EXPECT_EQ(speaker.choices.speakerListEnabled, std::optional<bool>(true));
    EXPECT_EQ(speaker.choices.circuitListEnabled, std::optional<bool>(false));
}

TEST_F(EditLoadTest, AdditionalOptionsGetNoRow)
{
    // The horn/strobe offers a trim ring, a back box and an "Additional" sync plate.
    const qint32 horns = added(withCandela(request(QStringLiteral("VN-HS-W"), 2, QStringLiteral("NAC 1")),
                                           QStringLiteral("15 Candela"), QStringLiteral("15")));
    const EditState loadedState = loaded(horns);
    ASSERT_EQ(loadedState.options.size(), 2u);
    EXPECT_EQ(loadedState.options[0].partNumber, QStringLiteral("VN-TR"));
    EXPECT_EQ(loadedState.options[1].partNumber, QStringLiteral("VN-WBB"));
}

TEST_F(EditLoadTest, SpeakerStrobeQuantitiesComeFromItsPairingRecords)
{
    addVoiceSystem();
    const auto first = addSpeakerStrobes(2, QStringLiteral("NAC 2"), QStringLiteral("15 Candela"), QStringLiteral("15"),
                                         QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"));
    const auto second =
        addSpeakerStrobes(3, QStringLiteral("NAC 2"), QStringLiteral("75 Candela"), QStringLiteral("75"),
                          QStringLiteral("Speaker 1"), QStringLiteral("1/4 Watt Tap"));
    // Both adds must give the same pair of PartIDs, one strobe line and one speaker line. Only
    // then do the records add up to 2 + 3 = 5 on either side.
    ASSERT_EQ(first, second);
    // Opening the strobe line or the speaker line must give the same full picture: both circuits,
    // both grids and the shared quantity.
    for (const bool strobeSide : {true, false}) {
        SCOPED_TRACE(strobeSide);
        const EditState loadedState = loaded(strobeSide ? first.first : first.second);
        EXPECT_TRUE(loadedState.deviceSettingsVisible);
        EXPECT_TRUE(loadedState.candelaEnabled);
        EXPECT_TRUE(loadedState.wattTapEnabled);
        EXPECT_EQ(loadedState.circuit, QStringLiteral("NAC 2"));
        EXPECT_EQ(loadedState.speakerCircuit, QStringLiteral("Speaker 1"));
        EXPECT_EQ(loadedState.quantity, 5);
        EXPECT_EQ(quantityOf(loadedState.candelas, QStringLiteral("15 Candela")), 2);
        EXPECT_EQ(quantityOf(loadedState.candelas, QStringLiteral("75 Candela")), 3);
        EXPECT_EQ(quantityOf(loadedState.wattTaps, QStringLiteral("2 Watt Tap")), 2);
        EXPECT_EQ(quantityOf(loadedState.wattTaps, QStringLiteral("1/4 Watt Tap")), 3);
    }
    // The quantity shown is the records', not the line's stored one.
    db().exec(QStringLiteral("UPDATE Parts SET Quantity = 9 WHERE PartID = ?"), {first.first});
    // Taking the snapshot requeries the project, so the direct UPDATE is seen at once. The shown
    // quantity stays at 2 + 3 = 5, while the stored one follows the table to 9.
    EXPECT_EQ(loaded(first.first).quantity, 5);
    EXPECT_EQ(loaded(first.first).storedQuantity, 9);
}

TEST_F(EditLoadTest, LockEditQtyLocksTheQuantityAndAnAccessoryPartLocksTheOptionsToo)
{
    // Built by hand without adding a line, so the load has to manage with what the snapshot
    // carries.
    EditSnapshot zone;
    zone.row.line.partNumber = QStringLiteral("QV-ZONE");
    zone.row.line.vType = catalogue.firstEntry(QStringLiteral("QV-ZONE")).typeCode();
    zone.row.line.quantity = 1;
    zone.row.circuit.name = QStringLiteral("SLC 1");
    const EditState own = EditLoad(context).load(zone);
    EXPECT_TRUE(own.quantityLocked);
    EXPECT_FALSE(own.optionsLocked);

    const qint32 strobes = addStrobes(2, QStringLiteral("NAC 1"), QStringLiteral("15 Candela"), QStringLiteral("15"));
    EditSnapshot snapshot = editSnapshot(strobes);
    // Loaded once before the accessory is added, to prove that the lock below comes from the
    // accessory and not from the strobe itself.
    EXPECT_FALSE(EditLoad(context).load(snapshot).quantityLocked);
    // An accessory row of a part carrying LockEditQty locks both; rating rows are never looked up.
    AccessoryLine accessory;
    accessory.accessory = QStringLiteral("QV-ZONE");
    accessory.quantity = 1;
    // Changes the snapshot in memory only; the project's tables keep the line without this
    // accessory.
    snapshot.row.line.accessories.push_back(accessory);
    const EditState locked = EditLoad(context).load(snapshot);
    EXPECT_TRUE(locked.quantityLocked);
    EXPECT_TRUE(locked.optionsLocked);
}

TEST_F(EditLoadTest, ABaseDependentPartLocksItsOptionsOnly)
{
    EditSnapshot snapshot;
    snapshot.row.line.partNumber = QStringLiteral("B200");
    snapshot.row.line.vType = QStringLiteral("IDCPHOTODETC");
    snapshot.row.line.quantity = 2;
    snapshot.row.circuit.name = QStringLiteral("IDC 1");
    const EditState loadedState = EditLoad(context).load(snapshot);
    // The reverse of the QV-ZONE line above, which locks its quantity and leaves the options open.
    // The two locks are thus decided separately.
    EXPECT_TRUE(loadedState.optionsLocked);
    EXPECT_FALSE(loadedState.quantityLocked);
}

TEST_F(EditLoadTest, TheLinesOwnCircuitIsShownEvenWhenNotOffered)
{
    const qint32 strobes = addStrobes(2, QStringLiteral("NAC 1"), QStringLiteral("15 Candela"), QStringLiteral("15"));
    EditSnapshot snapshot = editSnapshot(strobes);
    // Only the snapshot is renamed, so the name matches no circuit the test has used. The load
    // must still show it, since the circuit shown comes from the line and not from the offered
    // list.
    snapshot.row.circuit.name = QStringLiteral("Somewhere 9");
    const EditState loadedState = EditLoad(context).load(snapshot);
    EXPECT_EQ(loadedState.circuit, QStringLiteral("Somewhere 9"));
    // The regular choices must remain beside the unknown name, so the line can still be moved to a
    // real circuit.
    EXPECT_TRUE(loadedState.choices.circuits.contains(QStringLiteral("NAC 1")));
}

} // namespace
