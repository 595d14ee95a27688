#include "ScriptedPrompter.h"
#include "TableDump.h"
#include "TestEnvironment.h"
#include "WholeProgramTest.h"

#include "add/AddPartOperation.h"
#include "add/AddRequest.h"
#include "add/AdditionalPowerSetup.h"
#include "add/SupplyTemplate.h"
#include "app/ui/CategoryExplorer.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ProgramServices.h"
#include "app/ui/ProjectView.h"
#include "catalogue/ui/PartListPane.h"
#include "catalogue/ui/SlcCountersFrame.h"
#include "grid/ConfigurationGridModel.h"
#include "grid/ui/ConfigurationGridPane.h"
#include "grid/ui/ConfigurationGridView.h"
#include "model/BomTable.h"
#include "model/Circuits.h"
#include "model/PairingCollection.h"
#include "model/Project.h"
#include "model/SlcCounters.h"
#include "platform/Folders.h"
#include "rules/RuleContext.h"
#include "setup/ui/PanelOptionsPane.h"
#include "setup/ui/ProjectInfoPane.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace bvst;

namespace {

using namespace Qt::StringLiterals;

// What a view must leave as it found it: every working table, the loop
// counters, the pairing records and whether the configuration changed.
struct ProjectContent {
    QStringList tables;
    SlcCounters::Snapshot counters{};
    PairingCollection records;
    PairingCollection editRecords;
    bool changed = false;
};

// The whole program as the start-up builds it (services, frame and panes,
// prompts scripted), projects built as the Add dialog adds to them, saved
// with File > Save and opened with File > Open.
class ViewsReadTheProject : public test::WholeProgramTest {
public:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    // A new 4460 project; modules take their own power from "Constant-Power 1"
    // and a voice system its first choices.
    void newProject()
    {
        ASSERT_TRUE(program.session.roads().createWithProtocol(u"4460"_s, true, false));
        program.project.setAddressSplitAsker([](const QString &, qint32 total, SlcAddresses) {
            return SlcAddresses{total, 0};
        });
        interactions.askAdditionalPower = [this](const AdditionalPowerRequest &r) {
            const AdditionalPowerSetup setup(program.project, r);
            return setup.confirm(
                u"Constant-Power 1"_s, WireStyle::ClassB,
                QStringList(qsizetype{setup.rowCount(WireStyle::ClassB)} * r.quantity, u"Constant-Power 1"_s));
        };
        interactions.askVoiceSystem = [](const QString &part) {
            return SupplyTemplate::load(SupplyTemplate::voicePath(part))->select({0, 1, std::nullopt});
        };
    }
    AddRequest request(const QString &part, qint32 quantity, const QString &circuit) const
    {
        AddRequest request;
        request.partNumber = part;
        request.partNodes = program.catalogue.selectPartNodes({part}, program.project.state().panelPartNumber);
        request.description = program.catalogue.firstEntry(part).description();
        request.quantity = quantity;
        request.circuit = circuit;
        request.circuitListEnabled = true;
        return request;
    }
    void add(const AddRequest &request)
    {
        const RuleContext context{program.project, program.catalogue};
        const AddOutcome outcome = AddPartOperation(context, interactions).run(request);
        ASSERT_TRUE(outcome.added()) << request.partNumber.toStdString() << ": " << outcome.message.toStdString();
    }
    void add(const QString &part, qint32 quantity, const QString &circuit) { add(request(part, quantity, circuit)); }
    // The loop the last loop expander brought.
    QString expanderLoop()
    {
        return program.project.database()
            .scalar(u"SELECT Circuit FROM Circuit WHERE Circuit LIKE 'SLC%' AND ModuleAdd = '4457' "
                    "ORDER BY CircuitID DESC LIMIT 1"_s)
            .toString();
    }

    // File > Save, asking for the file the first time.
    void save(const QString &path)
    {
        if (program.project.state().currentSaveFile.isEmpty())
            prompts->paths << path;
        prompts->messages.clear();
        frame->flow().save();
        ASSERT_TRUE(prompts->messages.isEmpty()) << prompts->messages.first().text.toStdString();
        ASSERT_EQ(program.project.state().currentSaveFile, path);
        ASSERT_FALSE(program.project.state().configurationChanged);
    }
    // The project is closed and the file opened with File > Open.
    void open(const QString &path)
    {
        frame->closeMainWindow();
        prompts->paths << path;
        prompts->messages.clear();
        frame->action(u"mnuOpen"_s)->trigger();
        ASSERT_TRUE(prompts->messages.isEmpty()) << prompts->messages.first().text.toStdString();
        ASSERT_TRUE(frame->isProjectShown());
        ASSERT_EQ(program.project.state().currentSaveFile, path);
    }

    ProjectContent content()
    {
        return {test::everyWorkingTable(program.project.database()), program.project.slcCounters().snapshot(),
                program.project.speakerStrobeEntries(), program.project.editSpeakerStrobeEntries(),
                program.project.state().configurationChanged};
    }
    void expectContent(const ProjectContent &expected)
    {
        const ProjectContent now = content();
        // The rows that differ, each side's in storage order.
        QStringList gone;
        QStringList came;
        for (const QString &row : expected.tables)
            if (!now.tables.contains(row))
                gone << row;
        for (const QString &row : now.tables)
            if (!expected.tables.contains(row))
                came << row;
        EXPECT_TRUE(now.tables == expected.tables) << "rows gone:\n"
                                                   << gone.join(u'\n').toStdString() << "\nrows come:\n"
                                                   << came.join(u'\n').toStdString();
        EXPECT_EQ(now.counters, expected.counters);
        EXPECT_EQ(now.records, expected.records);
        EXPECT_EQ(now.editRecords, expected.editRecords);
        EXPECT_EQ(now.changed, expected.changed);
    }

    SlcCountersFrame *slcBox() const
    {
        PartListPane *parts = program.panes.partList();
        return parts ? parts->slcFrame() : nullptr;
    }
    // What the part list's SLC box says of each of the four loops.
    SlcCounters::Snapshot countersShown() const
    {
        SlcCounters::Snapshot shown{};
        for (int loop = 1; loop <= SlcCounters::LoopCount; ++loop)
            shown[static_cast<size_t>(loop - 1)] = {slcBox()->counterText(loop, false).toInt(),
                                                    slcBox()->counterText(loop, true).toInt()};
        return shown;
    }

    CategoryExplorer *explorer() const { return frame->projectView()->explorer(); }
    // A mouse click on a node of the category tree, as the user clicks it.
    void clickNode(QTreeWidgetItem *node)
    {
        QTreeWidget *tree = explorer()->tree();
        tree->scrollToItem(node);
        QApplication::processEvents();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        QApplication::processEvents();
    }
    QTreeWidgetItem *categoryNode(const QString &text) const
    {
        const QList<QTreeWidgetItem *> found =
            explorer()->tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // The part line of `part` on the circuit, as the project's tree holds it.
    int lineOn(const QString &part, const QString &circuit) const
    {
        for (const PowerSourceNode &source : program.project.tree().powerSources())
            for (const CircuitNode &node : source.circuits)
                for (const PartLine &line : node.parts)
                    if (node.name == circuit && line.partNumber == part)
                        return line.partId;
        return 0;
    }
    // The grid's Delete cell of the line clicked on the Configuration pane;
    // every box answered with its default.
    void clickDelete(int partId)
    {
        frame->action(u"mnuConfiguration"_s)->trigger();
        ConfigurationGridPane *pane = program.panes.grid();
        ASSERT_TRUE(pane);
        pane->expandGridLevel(3);
        auto *grid = pane->findChild<ConfigurationGridView *>(u"grid1"_s);
        ASSERT_TRUE(grid);
        QApplication::processEvents();
        const QModelIndex row = pane->gridModel()->indexOf({GridBandLevel::Part, partId});
        ASSERT_TRUE(row.isValid());
        grid->scrollTo(row);
        grid->doItemsLayout();
        QApplication::processEvents();
        const QRect cell = grid->cellRect(row, u"Delete"_s);
        ASSERT_FALSE(cell.isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }

    AddInteractions interactions;
    QTemporaryDir folder;
};

// A 4460 whose loops hold detectors, saved and opened with File > Open: the
// project and the part list's SLC box count each loop as it was saved, also
// once the box is shown by a click on the addressable devices. Deleting the
// detectors of a loop in the grid then leaves that loop with none and the
// others as they were, and the project saves.
TEST_F(ViewsReadTheProject, OpenKeepsEveryLoopsCountersAndDeletingTheLoopsDevicesEmptiesThem)
{
    struct Case {
        const char *name;
        std::function<void(ViewsReadTheProject &)> loops; // brings the loops; gives nothing
        int emptied;                                      // the loop whose detectors are deleted
    };
    const Case cases[] = {
        {"the second loop's option",
         [](ViewsReadTheProject &t) {
             t.add(u"LXM-7"_s, 1, u"Panel Modules"_s);
             t.add(u"QV-PS"_s, 5, u"SLC 2"_s);
         },
         2},
        {"a loop expander",
         [](ViewsReadTheProject &t) {
             t.add(u"4457"_s, 1, u"Panel Modules"_s);
             ASSERT_EQ(t.expanderLoop(), u"SLC 2"_s);
             t.add(u"QV-PS"_s, 5, u"SLC 2"_s);
         },
         2},
        {"the second loop's option and a loop expander",
         [](ViewsReadTheProject &t) {
             t.add(u"LXM-7"_s, 1, u"Panel Modules"_s);
             t.add(u"QV-PS"_s, 5, u"SLC 2"_s);
             t.add(u"4457"_s, 1, u"Panel Modules"_s);
             ASSERT_EQ(t.expanderLoop(), u"SLC 3"_s);
             t.add(u"QV-PS"_s, 4, u"SLC 3"_s);
         },
         3},
    };
    int fileNumber = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(newProject());
        ASSERT_NO_FATAL_FAILURE(add(u"QV-PS"_s, 2, u"SLC 1"_s));
        ASSERT_NO_FATAL_FAILURE(c.loops(*this));
        const SlcCounters::Snapshot saved = program.project.slcCounters().snapshot();
        const auto emptied = static_cast<size_t>(c.emptied - 1);
        ASSERT_GT(saved[emptied].devices, 0);
        ASSERT_EQ(saved[0], (SlcCounters::Loop{2, 0}));
        const QString path = folder.filePath(u"loops%1.bvs"_s.arg(++fileNumber));
        ASSERT_NO_FATAL_FAILURE(save(path));

        ASSERT_NO_FATAL_FAILURE(open(path));
        EXPECT_EQ(program.project.slcCounters().snapshot(), saved);
        ASSERT_TRUE(slcBox());
        EXPECT_EQ(countersShown(), saved);
        for (int loop = 1; loop <= SlcCounters::LoopCount; ++loop)
            EXPECT_EQ(slcBox()->isLoopShown(loop), saved[static_cast<size_t>(loop - 1)].devices > 0) << loop;

        // The box shown with the addressable devices says the same.
        frame->action(u"mnuConfiguration"_s)->trigger();
        QTreeWidgetItem *addressable = categoryNode(u"Addressable Initiating Devices"_s);
        ASSERT_TRUE(addressable);
        clickNode(addressable);
        EXPECT_TRUE(slcBox()->isVisibleTo(program.panes.partList()));
        EXPECT_EQ(program.project.slcCounters().snapshot(), saved);
        EXPECT_EQ(countersShown(), saved);
        EXPECT_FALSE(program.project.state().configurationChanged);

        // The loop's detectors go through the grid's Delete button.
        const QString loopName = u"SLC %1"_s.arg(c.emptied);
        const int detectors = lineOn(u"QV-PS"_s, loopName);
        ASSERT_GT(detectors, 0);
        prompts->messages.clear();
        ASSERT_NO_FATAL_FAILURE(clickDelete(detectors));
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages.first().text, u"Do you wish to delete QV-PS from %1?"_s.arg(loopName));
        EXPECT_EQ(lineOn(u"QV-PS"_s, loopName), 0);
        SlcCounters::Snapshot left = saved;
        left[emptied] = {};
        EXPECT_EQ(program.project.slcCounters().snapshot(), left);
        EXPECT_EQ(countersShown(), left);

        ASSERT_NO_FATAL_FAILURE(save(path));
        ASSERT_NO_FATAL_FAILURE(open(path));
        EXPECT_EQ(program.project.slcCounters().snapshot(), left);
        EXPECT_EQ(countersShown(), left);
        frame->closeMainWindow();
    }
}

// Every pane the user can show, each category the tree lists, a part of the
// addressable devices, the current-draw strip, the grid's reset and level
// buttons, the views' refreshes after a change, and a main window built
// anew over the open project: none of them writes the project. Checked on a
// new project as the New command shows it, on the same project once parts,
// loops, a voice system with a speaker strobe and job information were
// added, and on that project opened from its file.
TEST_F(ViewsReadTheProject, ShowingAndRefreshingEveryPaneWritesNothing)
{
    const auto visitEverything = [this](const char *stage) {
        SCOPED_TRACE(stage);
        const ProjectContent before = content();
        const auto step = [&](const char *name, const std::function<void()> &action) {
            SCOPED_TRACE(name);
            action();
            QApplication::processEvents();
            expectContent(before);
        };
        for (const char *pane : {"mnuConfiguration", "mnuBillofMaterials", "mnuReport", "mnuProjectInformation"})
            step(pane, [&] { frame->action(QString::fromLatin1(pane))->trigger(); });
        step("every category clicked", [&] {
            frame->action(u"mnuConfiguration"_s)->trigger();
            explorer()->tree()->expandAll();
            for (QTreeWidgetItemIterator it(explorer()->tree()); *it; ++it)
                clickNode(*it);
        });
        step("a detector picked", [&] {
            clickNode(categoryNode(u"Photoelectric"_s));
            PartListPane *parts = program.panes.partList();
            const QList<QTreeWidgetItem *> rows = parts->partList()->findItems(u"QV-PS"_s, Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1);
            parts->itemClick(parts->partList()->indexOfTopLevelItem(rows.first()) + 1);
        });
        step("the current-draw strip", [&] {
            frame->action(u"Current"_s)->trigger();
            frame->action(u"Current"_s)->trigger();
        });
        step("the grid's level buttons and reset", [&] {
            frame->action(u"mnuConfiguration"_s)->trigger();
            for (const char *button : {"PowerSource", "Circuit", "Part", "Accessory", "Reset"})
                program.panes.grid()->toolbarButton(QString::fromLatin1(button))->trigger();
        });
        step("the views told of a change", [&] {
            program.project.requery();
            program.project.notifyBomChanged();
        });
        step("the report again", [&] { frame->action(u"mnuReport"_s)->trigger(); });
    };

    ASSERT_NO_FATAL_FAILURE(newProject());
    EXPECT_FALSE(program.project.state().configurationChanged) << "a new project is shown unchanged";
    EXPECT_EQ(BomTable(program.project.database()).lines().size(), 1u) << "the panel's line";
    visitEverything("a new project");

    ASSERT_NO_FATAL_FAILURE(add(u"QV-PS"_s, 2, u"SLC 1"_s));
    ASSERT_NO_FATAL_FAILURE(add(u"LXM-7"_s, 1, u"Panel Modules"_s));
    ASSERT_NO_FATAL_FAILURE(add(u"QV-PS"_s, 5, u"SLC 2"_s));
    ASSERT_NO_FATAL_FAILURE(add(u"4457"_s, 1, u"Panel Modules"_s));
    ASSERT_NO_FATAL_FAILURE(add(u"QV-PS"_s, 3, u"SLC 3"_s));
    ASSERT_NO_FATAL_FAILURE(add(u"QVE-260"_s, 1, u"Panel Modules"_s));
    AddRequest pair = request(u"VN-SPS-W"_s, 2, u"NAC 1"_s);
    pair.candelaText = u"15 Candela"_s;
    pair.candelaKey = u"15"_s;
    pair.speakerCircuit = u"Speaker 1"_s;
    pair.speakerListEnabled = true;
    pair.wattTapCaption = u"2 Watt Tap"_s;
    ASSERT_NO_FATAL_FAILURE(add(pair));
    ASSERT_GT(program.project.speakerStrobeEntries().count(), 0);
    frame->action(u"mnuProjectInformation"_s)->trigger();
    program.panes.projectInfo()->boxFor(ProjectInformation::Customer)->setText(u"Harbor Depot"_s);
    program.panes.projectInfo()->boxFor(ProjectInformation::Contact)->setText(u"Front desk\nsecond floor"_s);
    ASSERT_TRUE(program.project.state().configurationChanged);
    visitEverything("the project with its loops and speaker strobes");

    const QString path = folder.filePath(u"harbor.bvs"_s);
    ASSERT_NO_FATAL_FAILURE(save(path));
    const ProjectContent saved = content();
    ASSERT_NO_FATAL_FAILURE(open(path));
    {
        SCOPED_TRACE("opened as saved");
        // The save file keeps no part line's RelationID: an opened file's
        // speaker-strobe halves are tied by their pairing records alone.
        ProjectContent savedRows = saved;
        savedRows.tables.replaceInStrings(QRegularExpression(u"\\|RelationID=[0-9]+\\|"_s), u"|RelationID=0|"_s);
        expectContent(savedRows);
    }
    visitEverything("the opened project");

    // Last, as the panes then belong to it: a second main window built and
    // shown over the open project.
    const ProjectContent opened = content();
    {
        ProjectView window(program.services());
        window.resize(1200, 800);
        window.show();
        window.load();
        for (const char *pane : {"Configuration", "Bill of Materials", "Report", "Project Information"})
            window.selectPane(QString::fromLatin1(pane));
        QApplication::processEvents();
        SCOPED_TRACE("a main window built anew");
        expectContent(opened);
    }
}

// A file whose bill of materials lists nothing gets the panel's line from
// the Open, before the main window shows it.
TEST_F(ViewsReadTheProject, AnOpenedFileWithAnEmptyBillGetsThePanelsLine)
{
    ASSERT_NO_FATAL_FAILURE(newProject());
    const QString path = folder.filePath(u"bare.bvs"_s);
    ASSERT_NO_FATAL_FAILURE(save(path));
    frame->closeMainWindow();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    const QRegularExpression bill(u"<BOM>.*</BOM>"_s, QRegularExpression::DotMatchesEverythingOption);
    ASSERT_TRUE(text.contains(bill));
    text.replace(bill, u"<BOM/>"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();

    ASSERT_NO_FATAL_FAILURE(open(path));
    const std::vector<BomLine> lines = BomTable(program.project.database()).lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().partNumber, u"4460"_s);
    EXPECT_EQ(lines.front().quantity, 1);
    EXPECT_FALSE(program.project.state().configurationChanged);
}

} // namespace
