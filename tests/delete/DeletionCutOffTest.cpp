#include "DeletionFixture.h"

#include "delete/AddedCircuitDeletion.h"
#include "model/SlcCounters.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// A deletion whose cascade reaches what a line that stays stands on, and a
// loop that goes with the devices on it.
class DeletionCutOffTest : public GridDeletionTest {
protected:
    // The second circuit and the circuit powering each added circuit of the next module.
    void powerFrom(const QString &second, const QString &link)
    {
        interactions.askAdditionalPower = [this, second, link](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r).confirm(second, WireStyle::ClassB, QStringList{link});
        };
    }
};

// The second-loop option takes its loop and the module on it with its
// circuit; a module elsewhere that stands on that circuit keeps the whole
// configuration as it was, and the user is told why.
TEST_F(DeletionCutOffTest, ALineThatStaysKeepsWhatItStandsOn)
{
    struct Case {
        const char *name;
        const char *second; // the second circuit of the module on SLC 1
        const char *link;   // what powers its added circuit
        const char *message;
    };
    const Case cases[] = {
        {"its added circuit is powered from the circuit that goes", "Constant-Power 1", "NAC 7 (QV-CONTROL)",
         "NAC 8 (QV-CONTROL), which the QV-CONTROL on SLC 1 brought, gets its power from NAC 7 (QV-CONTROL), which "
         "this deletion would take with it. Delete the QV-CONTROL on SLC 1 first. Nothing was deleted."},
        {"it draws its own current from the circuit that goes", "NAC 7 (QV-CONTROL)", "Constant-Power 1",
         "The QV-CONTROL on SLC 1 draws its own current from NAC 7 (QV-CONTROL), which this deletion would take "
         "with it. Delete the QV-CONTROL on SLC 1 first. Nothing was deleted."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
        invariants.extendBaseline();
        powerFrom(u"Constant-Power 1"_s, u"Constant-Power 1"_s);
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 2"_s)));
        powerFrom(QLatin1String(c.second), QLatin1String(c.link));
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
        invariants.expectAll();

        ASSERT_NO_FATAL_FAILURE(expectLoopOptionRefused(QLatin1String(c.message)));
    }
}

// A loop expander's loop goes with the detectors on it and leaves the
// loop's counters at nothing, not below.
TEST_F(DeletionCutOffTest, ALoopThatGoesLeavesItsCountersAtNothing)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"4457"_s, 1, u"Panel Modules"_s)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-PS"_s, 2, u"SLC 2"_s)));
    ASSERT_EQ(project.slcCounters().loop(2), (SlcCounters::Loop{2, 0}));

    bool committed = false;
    pickers.onAddedCircuits = [&](const PartRowSnapshot &row, const AddedCircuitPickerInput &input) {
        AddedCircuitDeletion deletion(context, row, input);
        ASSERT_FALSE(deletion.load());
        committed = deletion.commit(deletion.selectMaximum({}));
    };
    deleteLine(u"4457"_s, u"Panel Modules"_s);
    EXPECT_TRUE(committed);
    EXPECT_TRUE(circuitRow(u"SLC 2"_s).isEmpty());
    EXPECT_EQ(project.slcCounters().loop(2), (SlcCounters::Loop{0, 0}));
    invariants.expectAll();
}

} // namespace
