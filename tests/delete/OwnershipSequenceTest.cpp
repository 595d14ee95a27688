#include "CheckedViews.h"
#include "DeletionFixture.h"
#include "TickingPickers.h"

#include "add/AdditionalPowerSetup.h"
#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"
#include "model/ConfigurationFile.h"
#include "model/ProjectState.h"
#include "model/ProjectWork.h"
#include "model/ownership/Ownership.h"
#include "rules/ModuleCircuits.h"

#include <gtest/gtest-spi.h>

#include <QTemporaryDir>

#include <random>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// Seeded random sequences of the operations whose ownership matters: the
// second-loop option and loop expanders in either order, modules that bring
// circuits (some fed by a second circuit), supplies standing on any NAC
// (a module's among them) and hosting expanders and amplifiers, amplifiers
// added after pairs exist, speaker-strobes of two option sets merged on one
// line and several pairing groups on one speaker circuit, deletions through
// the pickers as a user ticks at random, and a save and Open on the way.
// After every step the configuration keeps its invariants, ownership among them.
class OwnershipSequenceTest : public GridDeletionTest, public ::testing::WithParamInterface<unsigned> {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        interactions.askPowerSupply = addpart::supplyAsOffered;
        interactions.askAdditionalPower = secondCircuitsAtRandom(project, random);
    }
    int pick(int n) { return std::uniform_int_distribution<int>(0, std::max(n, 1) - 1)(random); }
    QString any(const QStringList &list) { return list.value(pick(static_cast<int>(list.size()))); }
    QStringList names(const QString &kind)
    {
        QStringList found;
        for (const Row &row :
             db().rows(u"SELECT Circuit FROM Circuit WHERE Circuit LIKE ? ORDER BY CircuitID"_s, {kind + u" %"_s}))
            found << row.value(u"Circuit"_s).toString();
        return found;
    }
    void addAndExtend(const AddRequest &r)
    {
        add(r); // a refused add changes nothing
        invariants.extendBaseline();
    }
    void speakerStrobes()
    {
        const QStringList speakers = names(u"Speaker"_s);
        if (speakers.isEmpty())
            return;
        const bool lamp = pick(2);
        addAndExtend(withSpeaker(withCandela(request(u"VN-SPS-W"_s, 1 + pick(3), any(names(u"NAC"_s)),
                                                     lamp ? QStringList{u"VN-RIL"_s} : QStringList{}),
                                             u"15 Candela"_s, u"15"_s),
                                 any(speakers), pick(2) ? u"1 Watt Tap"_s : u"2 Watt Tap"_s));
    }
    void saveAndOpen()
    {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(u"sequence.bvs"_s);
        QString error;
        ASSERT_TRUE(ConfigurationFile(project).save(path, ProjectFormState{}, &error)) << error.toStdString();
        project.reset();
        ASSERT_TRUE(ConfigurationFile(project).load(path));
        ModuleCircuits::deriveOwnership(project);
    }
    std::vector<std::pair<QString, QString>> lines()
    {
        std::vector<std::pair<QString, QString>> all;
        project.requery();
        for (const PowerSourceNode &source : project.tree().powerSources())
            for (const CircuitNode &circuit : source.circuits)
                for (const PartLine &line : circuit.parts)
                    all.emplace_back(line.partNumber, circuit.name);
        return all;
    }
    void deleteSomeLine(TickingPickers &tickers)
    {
        const auto all = lines();
        if (all.empty())
            return;
        const auto &[part, circuit] = all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
        RowDeletion(context, tickers).run(rowOf(part, circuit));
    }
    // One random step; gives its name.
    std::string step(TickingPickers &tickers)
    {
        switch (pick(16)) {
        case 0:
            addAndExtend(request(u"LXM-7"_s, 1, u"Panel Modules"_s));
            return "the second-loop option";
        case 1:
            addAndExtend(request(u"4457"_s, 1, pick(2) ? u"Panel Modules"_s : any(names(u"NAC"_s))));
            return "a loop expander";
        case 2:
            addAndExtend(request(u"QV-MONITOR"_s, 1, any(names(u"SLC"_s))));
            return "a monitor module";
        case 3:
            addAndExtend(request(u"QV-CONTROL"_s, 1, any(names(u"SLC"_s))));
            return "a control module";
        case 4:
            addAndExtend(request(u"2871"_s, 1, any(names(u"NAC"_s))));
            return "a supply";
        case 5:
            addAndExtend(request(u"EVS-INT45W"_s, 1, pick(2) ? u"Constant-Power 1"_s : any(names(u"NAC"_s))));
            return "an amplifier";
        case 6:
        case 7:
            speakerStrobes();
            return "speaker-strobes";
        case 8:
            addAndExtend(
                withCandela(request(u"VN-ST-W"_s, 1 + pick(3), any(names(u"NAC"_s))), u"15 Candela"_s, u"15"_s));
            return "strobes";
        case 9:
            addAndExtend(request(u"QV-PS"_s, 1 + pick(3), any(names(u"SLC"_s))));
            return "detectors";
        case 10:
            if (pick(4) == 0) {
                saveAndOpen();
                return "save and Open";
            }
            [[fallthrough]];
        default:
            deleteSomeLine(tickers);
            return "a deletion";
        }
    }
    std::mt19937 random;
    // The grid and the bill of materials follow every step under the model tester.
    CheckedViews views{project};
};

TEST_P(OwnershipSequenceTest, RandomOperationsKeepOwnershipWithTheLines)
{
    random.seed(GetParam());
    TickingPickers tickers(context, random);
    tickers.speakerStrobes = true;
    tickers.refusalsAllowed = true;
    for (int i = 0; i < 150; ++i) {
        const std::string name = step(tickers);
        SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + name);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(invariants.expectAll());
        prompts->messages.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, OwnershipSequenceTest, ::testing::Range(1u, 101u));

// The checks see an ownership fault that leaves loads and bookings alone: a
// deletion that leaves a brought circuit behind, one that takes a unit's
// circuit and keeps the unit, and one that leaves the second loop without its option.
class PlantedOwnershipFaultTest : public GridDeletionTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
    int lineOf(const QString &part)
    {
        return db().scalar(u"SELECT PartID FROM Parts WHERE PartNumber = ?"_s, {part}).toInt();
    }
};

TEST_F(PlantedOwnershipFaultTest, TheOwnershipChecksReportEachPlantedFault)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 2"_s)));
    invariants.expectAll();
    const int monitor = lineOf(u"QV-MONITOR"_s);
    const int idc = circuitId(u"IDC 1 (4-Wire/Dry Contact)"_s);
    const int option = lineOf(u"LXM-7"_s);
    {
        ProjectWork work(project); // rolled back
        db().exec(u"DELETE FROM Parts WHERE PartID = ?"_s, {monitor});
        Ownership(project).forgetLine(monitor);
        EXPECT_NONFATAL_FAILURE(invariants.expectOwnershipHolds(), "was brought by a part that is gone");
    }
    {
        ProjectWork work(project);
        db().exec(u"DELETE FROM Circuit WHERE CircuitID = ?"_s, {idc});
        Ownership(project).forget(Ownership::Kind::Circuit, {idc});
        EXPECT_NONFATAL_FAILURE(invariants.expectOwnershipHolds(), "units with circuits");
    }
    {
        ProjectWork work(project);
        db().exec(u"DELETE FROM Parts WHERE PartID = ?"_s, {option});
        Ownership(project).forgetLine(option);
        EXPECT_NONFATAL_FAILURE(invariants.expectOwnershipHolds(), "the second loop");
    }
    invariants.expectAll();
}

} // namespace
