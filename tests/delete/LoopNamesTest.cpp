#include "CheckedViews.h"
#include "DeletingUser.h"
#include "DeletionFixture.h"

#include "grid/GridTableColumns.h"
#include "model/PanelChangingParts.h"
#include "model/PanelTemplate.h"
#include "output/BatteryWorkbook.h"
#include "platform/WorkbookTemplate.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

constexpr qint32 PanelLoopDetectors = 20;
constexpr qint32 SecondLoopDetectors = 3;

// A 4460 with the second loop, detectors on the panel's own loop and on the
// second loop: whatever renumbers the loops, the panel's own loop stays
// "SLC 1" and the second loop "SLC 2", expanders' loops follow them, and
// each loop's counters stay with the circuit whose devices they count. The
// installer sees those names in the grid, in the question before the second
// loop goes, and in the battery workbook.
class LoopNamesTest : public GridDeletionTest {
public:
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        const std::optional<PanelTemplate> panelTemplate = PanelTemplate::loadForPanel(panel());
        ASSERT_TRUE(panelTemplate.has_value());
        for (const PanelTemplate::Circuit &circuit : panelTemplate->circuits)
            if (circuit.name == "SLC 1"_L1)
                panelLoop = circuit.circuitId;
        // The panel's own loop comes after the second loop in circuit-id order.
        ASSERT_GT(panelLoop, PanelChangingParts::SecondLoopCircuitId);
    }

    // The second loop, the detectors on both loops, and what the case adds.
    void startProject(const std::function<void(LoopNamesTest &)> &before)
    {
        ASSERT_TRUE(project.createNewConfig(panel()));
        interactions = {};
        interactions.askPowerSupply = supplyAsOffered;
        feedModulesFromConstantPower();
        invariants.takeBaseline();
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
        invariants.extendBaseline();
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-PS"_s, PanelLoopDetectors, u"SLC 1"_s)));
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-PS"_s, SecondLoopDetectors, u"SLC 2"_s)));
        if (before) {
            ASSERT_NO_FATAL_FAILURE(before(*this));
        }
        invariants.extendBaseline();
        views = std::make_unique<CheckedViews>(project);
        prompts->messages.clear();
    }

    // An expander on the panel's module circuit and `detectors` on its loop.
    void addExpander(const QString &circuit, qint32 detectors)
    {
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"4457"_s, 1, circuit)));
        invariants.extendBaseline();
        if (detectors > 0) {
            const QString loop = Circuits(project).circuitName(expanderLoops().back());
            ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-PS"_s, detectors, loop)));
        }
    }
    // The lines of the part go through the Delete button, every circuit or
    // power supply its picker offers ticked.
    void deleteThroughPicker(const QString &part, const QString &circuit)
    {
        DeletingUser user(context);
        RowDeletion(context, user, [](bool) {}).run(rowOf(part, circuit));
    }
    std::vector<int> expanderLoops()
    {
        std::vector<int> ids;
        for (const Row &row : db().rows(u"SELECT CircuitID FROM Circuit WHERE Circuit LIKE 'SLC%' AND ModuleAdd <> '' "
                                        "ORDER BY PowerSourceID, CircuitID"_s))
            ids.push_back(row.value(u"CircuitID"_s).toInt());
        return ids;
    }

    QString gridName(int circuitId) const
    {
        const ConfigurationGridModel &grid = views->grid();
        const QModelIndex row = grid.indexOf({GridBandLevel::Circuit, circuitId});
        const auto column = GridTableColumns::of(GridBandLevel::Circuit).indexOf(u"Circuit"_s);
        return row.isValid() ? row.siblingAtColumn(static_cast<int>(column)).data().toString() : QString();
    }

    // The loops by circuit id with the name and devices each must have.
    struct Loop {
        int circuitId = 0;
        QString name;
        qint32 devices = 0;
    };
    std::vector<Loop> expectedLoops(const std::vector<qint32> &expanderDevices)
    {
        std::vector<Loop> loops{{panelLoop, u"SLC 1"_s, PanelLoopDetectors},
                                {PanelChangingParts::SecondLoopCircuitId, u"SLC 2"_s, SecondLoopDetectors}};
        const std::vector<int> expanders = expanderLoops();
        EXPECT_EQ(expanders.size(), expanderDevices.size());
        for (size_t i = 0; i < expanders.size() && i < expanderDevices.size(); ++i)
            loops.push_back({expanders[i], u"SLC %1"_s.arg(i + 3), expanderDevices[i]});
        return loops;
    }

    void expectGridAndCounters(const std::vector<Loop> &loops)
    {
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE Circuit LIKE 'SLC%'"_s).toInt(),
                  static_cast<int>(loops.size()));
        for (const Loop &loop : loops) {
            SCOPED_TRACE(loop.name.toStdString());
            EXPECT_EQ(gridName(loop.circuitId).toStdString(), loop.name.toStdString());
            const qint32 onCircuit =
                db().scalar(u"SELECT TOTAL(Device) FROM Parts WHERE CircuitID = ?"_s, {loop.circuitId}).toInt();
            EXPECT_EQ(onCircuit, loop.devices);
            EXPECT_EQ(project.slcCounters().loop(SlcCounters::loopNumber(loop.name)).devices, loop.devices);
        }
        for (int number = static_cast<int>(loops.size()) + 1; number <= SlcCounters::LoopCount; ++number)
            EXPECT_EQ(project.slcCounters().loop(number), SlcCounters::Loop{}) << "loop " << number;
        invariants.expectAll();
    }

    // Asked before the option goes, and answered No: nothing changes.
    void expectSecondLoopQuestion()
    {
        const QStringList before = tableDump(db());
        prompts->messages.clear();
        prompts->answers = {PromptAnswer::Ok, PromptAnswer::No};
        deleteLine(u"LXM-7"_s, u"Panel Modules"_s);
        prompts->answers.clear();
        ASSERT_EQ(prompts->messages.size(), 2);
        EXPECT_EQ(prompts->messages[1].text.toStdString(),
                  "Warning! Removing the LXM-7 from the Control Panel will delete all devices on SLC 2. Do you "
                  "wish to continue?");
        EXPECT_EQ(tableDump(db()), before);
    }

    // Each loop's row on the panel's sheet, and its block listing the loop's detectors.
    void expectBatteryWorkbookRows(const std::vector<Loop> &loops)
    {
        const QString templatePath = shippedDataPath(u"Battery Calculations/BatteryCalc.xlsx"_s);
        const QString sheet = u"4460"_s; // the panel's model; the template's sheet bears its part number
        const CellRange labels{{7, 2}, {500, 2}};
        WorkbookTemplate blank;
        ASSERT_TRUE(blank.open(templatePath));
        const auto templateRow = blank.find(panel(), labels, u"SLC 1"_s);
        ASSERT_TRUE(templateRow);

        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(u"Battery.xlsx"_s);
        BatteryWorkbook workbook(project);
        ASSERT_TRUE(workbook.write(templatePath, path)) << workbook.errorText().toStdString();
        WorkbookTemplate written;
        ASSERT_TRUE(written.open(path));
        for (const Loop &loop : loops) {
            SCOPED_TRACE(loop.name.toStdString());
            const auto row = written.find(sheet, labels, loop.name);
            ASSERT_TRUE(row);
            if (loop.circuitId == panelLoop) {
                EXPECT_EQ(row->row, templateRow->row) << "the template's own row for the panel's loop";
            }
            const auto header = written.find(sheet, {{row->row + 1, 2}, {500, 2}}, loop.name);
            ASSERT_TRUE(header);
            if (loop.devices == 0)
                continue;
            const auto entry = written.find(sheet, {{header->row + 2, 2}, {header->row + 11, 2}}, u"QV-PS"_s);
            ASSERT_TRUE(entry);
            EXPECT_EQ(written.cellNumber(sheet, {entry->row, 3}), loop.devices);
        }
    }

    int panelLoop = 0;
    std::unique_ptr<CheckedViews> views;
};

TEST_F(LoopNamesTest, ThePanelsOwnLoopStaysSlc1AndTheSecondLoopSlc2AfterEachRenumbering)
{
    struct Case {
        const char *name;
        std::function<void(LoopNamesTest &)> before;      // what the renumbering then works on
        std::function<void(LoopNamesTest &)> renumbering; // what renumbers the loops
        std::vector<qint32> expanderDevices;              // on each expander's loop left, in loop order
    };
    const Case cases[] = {
        {"an expander's loop added", nullptr, [](LoopNamesTest &t) { t.addExpander(u"Panel Modules"_s, 5); }, {5}},
        {"a module's circuits ticked in the circuit picker",
         [](LoopNamesTest &t) { t.expectAdded(t.request(u"QV-CONTROL"_s, 2, u"SLC 1"_s)); },
         [](LoopNamesTest &t) { t.deleteThroughPicker(u"QV-CONTROL"_s, u"SLC 1"_s); },
         {}},
        {"an expander's loop ticked in the circuit picker",
         [](LoopNamesTest &t) {
             t.addExpander(u"Panel Modules"_s, 2);
             t.addExpander(u"Constant-Power 1"_s, 4);
         },
         [](LoopNamesTest &t) { t.deleteThroughPicker(u"4457"_s, u"Panel Modules"_s); },
         {4}},
        {"a power supply ticked in the supply picker",
         [](LoopNamesTest &t) { t.expectAdded(t.request(u"GRPS-24QS6"_s, 1, u"NAC 1"_s)); },
         [](LoopNamesTest &t) { t.deleteThroughPicker(u"GRPS-24QS6"_s, u"NAC 1"_s); },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startProject(c.before));
        const int partLines = count("Parts");
        c.renumbering(*this);
        ASSERT_NE(count("Parts"), partLines) << "the renumbering's change was made";

        const std::vector<Loop> loops = expectedLoops(c.expanderDevices);
        expectGridAndCounters(loops);
        expectSecondLoopQuestion();
        expectBatteryWorkbookRows(loops);
    }
}

} // namespace
