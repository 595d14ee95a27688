#include "CheckedViews.h"
#include "DeletingUser.h"
#include "DeletionFixture.h"
#include "SavedProject.h"

#include "grid/GridTableColumns.h"
#include "model/PanelChangingParts.h"
#include "model/PanelTemplate.h"
#include "output/BatteryWorkbook.h"
#include "platform/WorkbookTemplate.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <map>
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

    // Saves the project and opens it again as File > Open does, from a file
    // that counts `counters` ("devices,modules") on the loop: as a file
    // written elsewhere may count more or fewer addresses than its lines hold.
    void reopenCounting(const QString &loop, const QString &counters)
    {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = saveAsTheProgramDoes(project, folder.filePath(u"elsewhere.bvs"_s));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        const QRegularExpression values(u"(<Values SLCText=\"%1\">)[^<]*(</Values>)"_s.arg(loop));
        ASSERT_TRUE(text.contains(values)) << loop.toStdString();
        text.replace(values, u"\\1%1\\2"_s.arg(counters));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        views.reset();
        project.reset();
        ASSERT_TRUE(openAsTheProgramDoes(project, path));
        views = std::make_unique<CheckedViews>(project);
        prompts->messages.clear();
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

// A loop that goes takes its counters with it, whatever its file counted:
// each deletion that removes a loop leaves no addresses on its number (or
// the counters of the loop renumbered onto it) and the other loops as they
// were, with no view shown that might clear them.
TEST_F(LoopNamesTest, ALoopThatGoesLeavesNoCountersWhateverItsFileCounted)
{
    struct Left {
        QString was; // the loop's name before the removal
        QString now;
        qint32 devices;
    };
    struct Case {
        const char *name;
        std::function<void(LoopNamesTest &)> before; // what else the project holds
        QString loopGoing;                           // counted 40 devices and 6 modules in the file
        std::function<void(LoopNamesTest &)> removal;
        std::vector<Left> left;
    };
    const auto deleteOption = [](LoopNamesTest &t) {
        t.prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
        t.deleteLine(u"LXM-7"_s, u"Panel Modules"_s);
        t.prompts->answers.clear();
    };
    const Case cases[] = {
        {"the second loop's option deleted",
         nullptr,
         u"SLC 2"_s,
         deleteOption,
         {{u"SLC 1"_s, u"SLC 1"_s, PanelLoopDetectors}}},
        {"the second loop's option deleted before an expander's loop",
         [](LoopNamesTest &t) { t.addExpander(u"Panel Modules"_s, 4); },
         u"SLC 2"_s,
         deleteOption,
         {{u"SLC 1"_s, u"SLC 1"_s, PanelLoopDetectors}, {u"SLC 3"_s, u"SLC 2"_s, 4}}},
        {"the last expander's loop ticked in the circuit picker",
         [](LoopNamesTest &t) { t.addExpander(u"Panel Modules"_s, 4); },
         u"SLC 3"_s,
         [](LoopNamesTest &t) { t.deleteThroughPicker(u"4457"_s, u"Panel Modules"_s); },
         {{u"SLC 1"_s, u"SLC 1"_s, PanelLoopDetectors}, {u"SLC 2"_s, u"SLC 2"_s, SecondLoopDetectors}}},
        {"the power supply an expander stands on ticked in the supply picker",
         [](LoopNamesTest &t) {
             t.expectAdded(t.request(u"GRPS-24QS6"_s, 1, u"NAC 1"_s));
             t.invariants.extendBaseline();
             const QString nac =
                 t.db()
                     .scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = (SELECT MAX(PowerSourceID) FROM "
                             "PowerSource) ORDER BY CircuitID LIMIT 1"_s)
                     .toString();
             t.addExpander(nac, 4);
         },
         u"SLC 3"_s,
         [](LoopNamesTest &t) { t.deleteThroughPicker(u"GRPS-24QS6"_s, u"NAC 1"_s); },
         {{u"SLC 1"_s, u"SLC 1"_s, PanelLoopDetectors}, {u"SLC 2"_s, u"SLC 2"_s, SecondLoopDetectors}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startProject(c.before));
        std::map<QString, int> idOf;
        for (const Row &row : db().rows(u"SELECT Circuit, CircuitID FROM Circuit WHERE Circuit LIKE 'SLC%'"_s))
            idOf[row.value(u"Circuit"_s).toString()] = row.value(u"CircuitID"_s).toInt();
        ASSERT_EQ(idOf.count(c.loopGoing), 1u);
        ASSERT_NO_FATAL_FAILURE(reopenCounting(c.loopGoing, u"40,6"_s));
        ASSERT_EQ(project.slcCounters().loop(SlcCounters::loopNumber(c.loopGoing)), (SlcCounters::Loop{40, 6}));

        c.removal(*this);
        EXPECT_TRUE(Circuits(project).circuitName(idOf[c.loopGoing]).isEmpty()) << "the loop went";
        std::vector<Loop> left;
        for (const Left &loop : c.left)
            left.push_back({idOf[loop.was], loop.now, loop.devices});
        expectGridAndCounters(left);
    }
}

// A file may count fewer addresses on a loop than its lines hold (one saved
// after its counters were lost): taking the lines off, by deleting them or
// by lowering their quantity, leaves the loop with none rather than fewer
// than none, and the project saves.
TEST_F(LoopNamesTest, ALoopCountingFewerThanItsLinesIsNeverLeftBelowNone)
{
    ASSERT_NO_FATAL_FAILURE(startProject(nullptr));
    ASSERT_NO_FATAL_FAILURE(reopenCounting(u"SLC 2"_s, u"0,0"_s));
    ASSERT_NO_FATAL_FAILURE(reopenCounting(u"SLC 1"_s, u"5,0"_s));
    ASSERT_EQ(project.slcCounters().loop(2), SlcCounters::Loop{});

    deleteLine(u"QV-PS"_s, u"SLC 2"_s);
    EXPECT_EQ(lines(u"QV-PS"_s), 1);
    EXPECT_EQ(project.slcCounters().loop(2), SlcCounters::Loop{});

    // Twenty detectors counted as five, lowered to twelve: the loop counts the twelve.
    const PartRowSnapshot row = rowOf(u"QV-PS"_s, u"SLC 1"_s);
    std::optional<EditRequest> edit = editDialogOf(project, context, row);
    ASSERT_TRUE(edit);
    edit->quantityText = u"12"_s;
    ASSERT_TRUE(EditOperation(context).run(*edit).committed());
    project.requery();
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{12, 0}));

    QTemporaryDir folder;
    QString error;
    EXPECT_TRUE(ConfigurationFile(project).save(folder.filePath(u"saved.bvs"_s), ProjectFormState{}, &error))
        << error.toStdString();
    invariants.expectAll();
}

} // namespace
