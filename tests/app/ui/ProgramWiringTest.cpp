#include "CatalogueLooks.h"
#include "ConfigurationInvariants.h"
#include "LoadedMachineWait.h"
#include "SavedProject.h"
#include "ScriptedPrompter.h"
#include "TableDump.h"
#include "TestEnvironment.h"
#include "WholeProgramTest.h"
#include "WriteFault.h"
#include "add/AddPartOperation.h"
#include "add/AddRequest.h"
#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"
#include "add/ui/AddCommand.h"
#include "add/ui/AddDialog.h"
#include "rules/RuleContext.h"

#include "app/ui/CategoryExplorer.h"
#include "app/ui/MainWindow.h"
#include "app/ui/NavigationBar.h"
#include "app/ui/OptionsDialog.h"
#include "app/ui/ProgramServices.h"
#include "app/ui/ProjectView.h"
#include "catalogue/ui/CandelaSelector.h"
#include "catalogue/ui/CurrentDrawStrip.h"
#include "catalogue/ui/PartListPane.h"
#include "catalogue/ui/WattTapSelector.h"
#include "grid/ConfigurationGridModel.h"
#include "grid/ui/ConfigurationGridPane.h"
#include "model/BomLines.h"
#include "model/ContactsStore.h"
#include "model/HeaderPicture.h"
#include "model/Project.h"
#include "output/BomTableModel.h"
#include "output/ReportDocument.h"
#include "output/ReportTemplate.h"
#include "output/ui/BomView.h"
#include "output/ui/ReportPane.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/RecentFiles.h"
#include "platform/SplitterPositions.h"
#include "setup/ui/NewProjectDialog.h"
#include "setup/ui/NewProjectFlow.h"
#include "setup/ui/PanelOptionsPane.h"
#include "setup/ui/PanelWizard.h"
#include "setup/ui/ProjectInfoPane.h"
#include "setup/ui/ProtocolOptionsDialog.h"
#include <QSplitter>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <malloc.h>

using namespace bvst;

namespace {

class ProgramWiringTest : public test::WholeProgramTest {
protected:
    // A new 4460 project with two monitor modules on SLC 1, which bring twenty circuits.
    void newProjectWithMonitorModules()
    {
        ASSERT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
        ASSERT_NO_FATAL_FAILURE(addMonitorModules(2));
    }
    // Monitor modules on SLC 1, ten circuits each, added as the Add dialog adds them.
    void addMonitorModules(qint32 quantity)
    {
        AddRequest request;
        request.partNumber = QStringLiteral("QV-MON-10");
        request.partNodes = program.catalogue.selectPartNodes({request.partNumber}, QStringLiteral("RN4460SS"));
        request.description = program.catalogue.firstEntry(request.partNumber).description();
        request.quantity = quantity;
        request.circuit = QStringLiteral("SLC 1");
        request.circuitListEnabled = true;
        program.project.setAddressSplitAsker([](const QString &, qint32 total, SlcAddresses) {
            return SlcAddresses{total, 0};
        });
        const RuleContext context{program.project, program.catalogue};
        ASSERT_TRUE(AddPartOperation(context, AddInteractions{}).run(request).added());
    }
    // Every cell text of the power-source and circuit rows.
    QStringList gridTexts() const
    {
        QStringList texts;
        const ConfigurationGridModel *model = program.panes.grid()->gridModel();
        for (int source = 0; source < model->rowCount(); ++source) {
            const QModelIndex sourceRow = model->index(source, 0);
            if (model->isHeaderRow(sourceRow))
                continue;
            for (int column = 0; column < model->columnCount(); ++column)
                texts << model->index(source, column).data().toString();
            for (int circuit = 0; circuit < model->rowCount(sourceRow); ++circuit) {
                const QModelIndex circuitRow = model->index(circuit, 0, sourceRow);
                if (model->isHeaderRow(circuitRow))
                    continue;
                for (int column = 0; column < model->columnCount(sourceRow); ++column)
                    texts << model->index(circuit, column, sourceRow).data().toString();
            }
        }
        return texts;
    }
    QStringList bomPartNumbers() const
    {
        QStringList numbers;
        const QAbstractItemModel *model = program.panes.bomView()->grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            numbers << model->index(row, BomTableModel::PartNumberColumn).data().toString();
        return numbers;
    }
    QLineEdit *customerBox() const { return program.panes.projectInfo()->boxFor(ProjectInformation::Customer); }
    QString savedProject(const QTemporaryDir &folder);
};

TEST_F(ProgramWiringTest, ANewProjectIsShownSavedResetAndLoadedBack)
{
    ASSERT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
    ASSERT_TRUE(prompts->messages.isEmpty()) << prompts->messages.first().text.toStdString();
    EXPECT_EQ(program.project.state().panelPartNumber, QStringLiteral("RN4460SS"));
    ASSERT_TRUE(frame->isProjectShown());
    EXPECT_TRUE(frame->action(QStringLiteral("mnuSaveAs"))->isEnabled());

    // The grid shows the panel's power source and circuits, the bill of
    // materials the panel line.
    ASSERT_TRUE(program.panes.grid());
    QStringList grid = gridTexts();
    for (const char *text : {"4460", "NAC 1", "SLC 1", "Constant-Power 1"})
        EXPECT_TRUE(grid.contains(QString::fromLatin1(text))) << text;
    ASSERT_TRUE(program.panes.bomView());
    EXPECT_EQ(bomPartNumbers(), QStringList{QStringLiteral("4460")});

    // The part list lists the catalogue's strobes and hosts the candela control.
    PartListPane *parts = program.panes.partList();
    ASSERT_TRUE(parts);
    program.panes.categoryNodeClicked({2, QStringLiteral("Chime/Strobe"), QStringLiteral("NACHIMESTROB"),
                                       QStringLiteral("Notification Appliances"), QStringLiteral("NA")});
    const QList<QTreeWidgetItem *> strobe = parts->partList()->findItems(QStringLiteral("VN-CHS-W"), Qt::MatchExactly);
    ASSERT_EQ(strobe.size(), 1);
    parts->itemClick(parts->partList()->indexOfTopLevelItem(strobe.first()) + 1);
    auto *candela = qobject_cast<HostedCandelaSelector *>(parts->candelaSelector());
    ASSERT_TRUE(candela);
    EXPECT_TRUE(candela->isVisibleTo(parts));
    EXPECT_EQ(candela->candelaText(), QStringLiteral("15/75 Candela"));
    EXPECT_EQ(candela->xmlCandelaText(), QStringLiteral("1575"));
    EXPECT_EQ(candela->partCurrentDraw().C2U, 0.07); // whole micro-amperes, no float noise
    EXPECT_EQ(candela->partCurrentDraw().C2R, 0.057);

    // The part list's Add command runs the Add dialog on the chosen part and
    // the bill of materials shows the new line.
    auto *addCommand = parts->findChild<AddCommand *>();
    ASSERT_TRUE(addCommand);
    AddOutcome outcome;
    addCommand->setDialogRunner([&outcome](AddDialog &dialog) {
        dialog.confirm();
        outcome = dialog.lastOutcome();
    });
    addCommand->run();
    EXPECT_TRUE(outcome.added()) << outcome.message.toStdString();
    EXPECT_TRUE(bomPartNumbers().contains(QStringLiteral("VN-CHS-W")));

    // A speaker offers its taps through the hosted tap control.
    program.panes.categoryNodeClicked({2, QStringLiteral("Speaker"), QStringLiteral("NASPEAKERDVC"),
                                       QStringLiteral("Notification Appliances"), QStringLiteral("NA")});
    const QList<QTreeWidgetItem *> speaker = parts->partList()->findItems(QStringLiteral("VN-SP-W"), Qt::MatchExactly);
    ASSERT_EQ(speaker.size(), 1);
    parts->itemClick(parts->partList()->indexOfTopLevelItem(speaker.first()) + 1);
    auto *taps = qobject_cast<HostedWattTapSelector *>(parts->wattTapSelector());
    ASSERT_TRUE(taps);
    EXPECT_TRUE(taps->isVisibleTo(parts));
    EXPECT_FALSE(candela->isVisibleTo(parts));
    EXPECT_EQ(taps->wattTapText(), QStringLiteral("1/8 Watt Tap"));

    // A circuit option and a job field change the project.
    program.panes.panelOptions()->selectOption(2, 4);
    EXPECT_TRUE(gridTexts().contains(QStringLiteral("IDC 1 (2-Wire)")));
    customerBox()->setText(QStringLiteral("Harbor & \"Sons\" <Depot>"));
    EXPECT_TRUE(program.project.state().configurationChanged);
    const std::vector<SavedCircuitOption> options = program.panes.panelOptions()->savedOptions();

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("job.bvs"));
    prompts->paths << path;
    frame->flow().save(); // no file yet: Save As
    ASSERT_TRUE(QFile::exists(path));
    const qint64 savedSize = QFile(path).size();
    EXPECT_EQ(program.project.state().currentSaveFile, path);
    EXPECT_FALSE(program.project.state().configurationChanged);

    frame->closeMainWindow();
    EXPECT_FALSE(program.project.isOpen());
    EXPECT_TRUE(program.info.value(ProjectInformation::Customer).isEmpty());

    prompts->paths << path;
    frame->flow().openProject();
    ASSERT_TRUE(prompts->messages.isEmpty()) << prompts->messages.first().text.toStdString();
    ASSERT_TRUE(frame->isProjectShown());
    EXPECT_FALSE(program.project.state().configurationChanged);
    EXPECT_EQ(program.project.state().panelPartNumber, QStringLiteral("RN4460SS"));
    grid = gridTexts();
    for (const char *text : {"4460", "NAC 1", "IDC 1 (2-Wire)", "SLC 1"})
        EXPECT_TRUE(grid.contains(QString::fromLatin1(text))) << text;
    EXPECT_EQ(bomPartNumbers(), (QStringList{QStringLiteral("4460"), QStringLiteral("VN-CHS-W")}));
    EXPECT_EQ(program.panes.panelOptions()->savedOptions(), options);
    EXPECT_EQ(customerBox()->text(), QStringLiteral("Harbor & \"Sons\" <Depot>"));
    EXPECT_EQ(program.session.formState().jobInfo.value(0), QStringLiteral("Harbor & \"Sons\" <Depot>"));
    EXPECT_TRUE(prompts->messages.isEmpty());

    // Leaving a changed project without saving closes it and deletes its working database.
    customerBox()->setText(QStringLiteral("Changed"));
    prompts->answers << PromptAnswer::No;
    frame->close();
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_FALSE(program.project.isOpen());
    EXPECT_FALSE(QFile::exists(Project::workingDatabasePath()));
    EXPECT_EQ(QFile(path).size(), savedSize);
}

// What the user types as soon as a new project opens is the customer's name:
// the first job box has the focus, after the protocol dialog and after the
// wizard alike, at both sizes, once the frame is active again.
TEST_F(ProgramWiringTest, TypingRightAfterANewProjectOpensGoesIntoTheFirstJobBox)
{
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
        frame->resize(size);
        for (const bool wizard : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(wizard ? QStringLiteral("wizard") : QStringLiteral("protocol dialog"))
                             .toStdString());
            if (wizard) {
                PanelWizard dialog(program.session.roads());
                dialog.setFrameWindow(frame.get());
                dialog.setIntelligent(true);
                dialog.show();
                ASSERT_TRUE(dialog.confirm());
            } else {
                ProtocolOptionsDialog dialog(program.session.roads(), QStringLiteral("4460"));
                dialog.setFrameWindow(frame.get());
                dialog.show();
                dialog.findChild<QRadioButton *>(QStringLiteral("optProtocol(0)"))->click();
                ASSERT_TRUE(dialog.confirm());
            }
            ASSERT_TRUE(frame->isProjectShown());
            // The dialog has gone; the desktop gives the frame back its activation.
            frame->activateWindow();
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), customerBox());
            QApplication::processEvents(); // the box selects its text on focus
            for (const char letter : {'A', 'c', 'm', 'e'})
                QTest::keyClick(frame->windowHandle(), letter);
            EXPECT_EQ(customerBox()->text(), QStringLiteral("Acme"));
            frame->closeMainWindow();
        }
    }
}

// A saved project whose customer is "Harbor Depot", closed again: the file
// the tests below open.
QString ProgramWiringTest::savedProject(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("harbor.bvs"));
    EXPECT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
    customerBox()->setText(QStringLiteral("Harbor Depot"));
    prompts->paths << path;
    frame->flow().save(); // no file yet: Save As
    EXPECT_TRUE(QFile::exists(path));
    frame->closeMainWindow();
    return path;
}

// Whichever road opened a saved project, the customer's name is not selected:
// the cursor stands after it, so the first key typed adds to the name instead
// of replacing it. At both sizes, once the desktop has given the frame back
// its activation.
TEST_F(ProgramWiringTest, EveryRoadThatOpensAProjectLeavesTheCursorAfterTheCustomersName)
{
    QTemporaryDir folder;
    const QString path = savedProject(folder);
    ASSERT_TRUE(QFile::exists(path));
    NewProjectFlow &newProject = program.session.flow();
    newProject.setPresenter([](QDialog &window, bool) { window.show(); });
    struct Road {
        const char *name;
        std::function<void()> open;
    };
    const Road roads[] = {
        {"File > Open",
         [&] {
             prompts->paths << path;
             frame->flow().openProject();
         }},
        {"the recent-file list",
         [&] {
             // The dialog loaded before the file was saved: closed, it reads
             // the recent files again when it is shown.
             if (newProject.dialog())
                 newProject.dialog()->reject();
             newProject.show();
             NewProjectDialog *dialog = newProject.dialog();
             ASSERT_TRUE(dialog);
             QApplication::processEvents();
             dialog->showExistingTab(true);
             auto *recent = dialog->findChild<QListWidget *>(QStringLiteral("lstExisting"));
             ASSERT_TRUE(recent);
             const QList<QListWidgetItem *> listed = recent->findItems(path, Qt::MatchExactly);
             ASSERT_EQ(listed.size(), 1);
             recent->setCurrentItem(listed.first());
             dialog->findChild<QPushButton *>(QStringLiteral("cmdOpen"))->click();
         }},
        {"the command line",
         [&] {
             program.state.commandLineFile = QLatin1Char('"') + path + QLatin1Char('"');
             frame->handleActivation();
         }},
    };
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
        frame->resize(size);
        for (const Road &road : roads) {
            SCOPED_TRACE(QStringLiteral("%1x%2, %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(QLatin1String(road.name))
                             .toStdString());
            ASSERT_NO_FATAL_FAILURE(road.open());
            ASSERT_TRUE(frame->isProjectShown());
            ASSERT_EQ(program.project.state().currentSaveFile, path);
            QLineEdit *customer = customerBox();
            const auto expectCursorAfterName = [&] {
                QApplication::processEvents();
                QApplication::processEvents(); // what the box does once it has the focus
                EXPECT_EQ(QApplication::focusWidget(), customer);
                EXPECT_EQ(customer->text(), QStringLiteral("Harbor Depot"));
                EXPECT_EQ(customer->selectedText(), QString());
                EXPECT_EQ(customer->cursorPosition(), customer->text().size());
            };
            // Any window the road showed has gone; the desktop gives the frame back its activation.
            frame->activateWindow();
            expectCursorAfterName();
            // Another window takes the activation and gives it back, as a
            // desktop may do more than once while a dialog closes.
            {
                QWidget other;
                other.show();
                other.activateWindow();
                QApplication::processEvents();
            }
            frame->activateWindow();
            expectCursorAfterName();
            QTest::keyClick(frame->windowHandle(), 's');
            EXPECT_EQ(customer->text(), QStringLiteral("Harbor Depots"));
            program.project.state().configurationChanged = false; // nothing to ask about before the next road
            frame->closeMainWindow();
        }
    }
}

// The contacts pane of an opened project counts the contacts it lists, at
// both sizes, before one of them is made the active record (then it says
// which one it is).
TEST_F(ProgramWiringTest, TheContactsOfAnOpenedProjectAreCountedAsListed)
{
    {
        ContactsStore contacts;
        if (contacts.contactCount() == 0) {
            Contact acme;
            acme.setValue(ContactColumn::Customer, QStringLiteral("Acme Sprinklers"));
            contacts.add(acme);
        }
        ASSERT_EQ(contacts.contactCount(), 1);
    }
    QTemporaryDir folder;
    const QString path = savedProject(folder);
    ASSERT_TRUE(QFile::exists(path));
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        frame->resize(size);
        prompts->paths << path;
        frame->flow().openProject();
        ASSERT_TRUE(frame->isProjectShown());
        ProjectInfoPane *pane = program.panes.projectInfo();
        ASSERT_TRUE(pane);
        QApplication::processEvents();
        auto *grid = pane->findChild<QTableView *>(QStringLiteral("grdContacts"));
        auto *count = pane->findChild<QLabel *>(QStringLiteral("lblRecordCount"));
        ASSERT_TRUE(grid && count);
        EXPECT_EQ(grid->model()->rowCount(), 1);
        EXPECT_EQ(count->text(), QStringLiteral("Record 0 of 1"));
        EXPECT_TRUE(count->isVisible());
        EXPECT_GE(count->width(), count->sizeHint().width()) << "the count shows whole";
        pane->setActiveRow(0);
        EXPECT_EQ(count->text(), QStringLiteral("1 of 1 Records"));
        frame->closeMainWindow();
    }
}

TEST_F(ProgramWiringTest, AVisitToReportShowsTheReportAlreadyMadeUntilTheJobChanges)
{
    ASSERT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
    ASSERT_TRUE(frame->isProjectShown());
    frame->action(QStringLiteral("mnuReport"))->trigger();
    const QPointer<ReportPane> first = program.panes.report();
    ASSERT_TRUE(first && first->report());
    first->toolbarAction(QStringLiteral("NextPage"))->trigger();

    frame->action(QStringLiteral("mnuProjectInformation"))->trigger();
    frame->action(QStringLiteral("mnuReport"))->trigger();
    ASSERT_TRUE(first);
    EXPECT_EQ(program.panes.report(), first.data()) << "nothing changed";
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->currentPage(), 1);

    frame->action(QStringLiteral("mnuProjectInformation"))->trigger();
    customerBox()->setText(QStringLiteral("Harbor Depot"));
    frame->action(QStringLiteral("mnuReport"))->trigger();
    EXPECT_FALSE(first) << "the job changed: a new report in a new pane";
    ASSERT_TRUE(program.panes.report() && program.panes.report()->report());
    EXPECT_TRUE(program.panes.report()->isVisible());
    EXPECT_EQ(program.panes.report()->report()->content().job(QStringLiteral("Customer")),
              QStringLiteral("Harbor Depot"));
}

// A file refused on its own is read and checked before the open project is
// touched: the project stays open and shown as it was, and one message says
// in words what is wrong with the file.
TEST_F(ProgramWiringTest, ARefusedFileKeepsTheOpenProjectWithOneMessage)
{
    ASSERT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
    program.project.state().currentSaveFile = QStringLiteral("/jobs/earlier.bvs");
    customerBox()->setText(QStringLiteral("Harbor Depot"));
    program.project.state().configurationChanged = false; // nothing to ask about before Open
    const QStringList gridBefore = gridTexts();
    QTemporaryDir folder;
    struct Case {
        const char *name;
        const char *content;
        const char *headline; // the message's first paragraph; %1 is the file's path
    };
    const Case cases[] = {
        {"broken.bvs", "<Save PanelName=\"RN4460SS\"><BOM>",
         "The file \"broken.bvs\" is damaged or is not a configuration, so it was not opened."},
        {"other.bvs", "<Workbook/>",
         "The file \"other.bvs\" is damaged or is not a configuration, so it was not opened."},
        {"short.bvs", "<Save PanelName=\"RN4460SS\"><PowerSource><PSObj>1</PSObj></PowerSource></Save>",
         "The file \"short.bvs\" is damaged or is not a configuration, so it was not opened."},
        {"foreign.bvs", "<Save PanelName=\"..\\evil\"/>",
         "%1 names the panel \"..\\evil\", which this program does not know."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        prompts->messages.clear();

        prompts->paths << path;
        frame->flow().openProject();
        ASSERT_EQ(prompts->messages.size(), 1);
        const QString headline = QString::fromLatin1(c.headline).replace(QStringLiteral("%1"), path);
        EXPECT_EQ(prompts->messages.first().text.section(QStringLiteral("\n\n"), 0, 0), headline);
        EXPECT_EQ(prompts->messages.first().title, QStringLiteral("Open"));
        EXPECT_EQ(prompts->messages.first().icon, PromptIcon::Exclamation);
        EXPECT_TRUE(frame->isProjectShown());
        EXPECT_TRUE(program.project.isOpen());
        EXPECT_EQ(program.project.state().currentSaveFile, QStringLiteral("/jobs/earlier.bvs"));
        EXPECT_TRUE(frame->action(QStringLiteral("mnuSaveAs"))->isEnabled());
        ASSERT_TRUE(program.panes.grid());
        EXPECT_EQ(gridTexts(), gridBefore);
        EXPECT_EQ(bomPartNumbers(), QStringList{QStringLiteral("4460")});
        EXPECT_EQ(customerBox()->text(), QStringLiteral("Harbor Depot"));
        // What the parser or the check found follows the words.
        if (headline.startsWith(QStringLiteral("The file"))) {
            EXPECT_FALSE(prompts->messages.first().text.section(QStringLiteral("\n\n"), 1).isEmpty());
        }
    }
}

// A file whose supply stands on a circuit of the power source it brought
// is found damaged only once who brought what is told: it is refused in
// the same words and the same box as a file the check refuses, not as a
// failed write, and the open project stays open and shown as it was.
TEST_F(ProgramWiringTest, AFileWhosePowerSourcePowersItselfIsRefusedAsDamaged)
{
    ASSERT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
    AddRequest request;
    request.partNumber = QStringLiteral("2871");
    request.partNodes = program.catalogue.selectPartNodes({request.partNumber}, QStringLiteral("RN4460SS"));
    request.description = program.catalogue.firstEntry(request.partNumber).description();
    request.quantity = 1;
    request.circuit = QStringLiteral("NAC 1");
    request.circuitListEnabled = true;
    AddInteractions interactions;
    interactions.askPowerSupply = [](const QString &part) {
        return PowerSupplyChoices{}.resolve(*SupplyTemplate::load(SupplyTemplate::supplyPath(part)));
    };
    const RuleContext context{program.project, program.catalogue};
    ASSERT_TRUE(AddPartOperation(context, interactions).run(request).added());
    Database &db = program.project.database();
    // The supply's line 1 brought power source 2, whose first circuit is 14.
    ASSERT_EQ(db.scalar(QStringLiteral("SELECT PartID FROM Parts WHERE PartNumber = '2871'")).toInt(), 1);
    ASSERT_EQ(db.scalar(QStringLiteral("SELECT PowerSourceID FROM PowerSourceOwner WHERE PartID = 1")).toInt(), 2);
    ASSERT_EQ(db.scalar(QStringLiteral("SELECT MIN(CircuitID) FROM Circuit WHERE PowerSourceID = 2")).toInt(), 14);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ring.bvs"));
    prompts->paths << path;
    frame->flow().save();
    ASSERT_FALSE(program.project.state().configurationChanged);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(QFile::encodeName(path).constData()));
    for (pugi::xml_node record : doc.child("Save").child("Parts").children("PartObj"))
        if (record.first_child().next_sibling().text().as_int() == 1)
            record.first_child().text().set(14);
    ASSERT_TRUE(doc.save_file(QFile::encodeName(path).constData()));
    const QStringList gridBefore = gridTexts();
    const QStringList tablesBefore = test::tableDump(db, {QStringLiteral("Parts"), QStringLiteral("Circuit")});
    prompts->messages.clear();

    prompts->paths << path;
    frame->flow().openProject();
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages.first().title, QStringLiteral("Open"));
    EXPECT_EQ(prompts->messages.first().icon, PromptIcon::Exclamation);
    EXPECT_EQ(prompts->messages.first().text.toStdString(),
              "The file \"ring.bvs\" is damaged or is not a configuration, so it was not opened.\n\nThe power source "
              "id 2 is powered through a ring: power source 2, part line 1, circuit 14, power source 2.");
    EXPECT_TRUE(frame->isProjectShown());
    EXPECT_EQ(gridTexts(), gridBefore);
    EXPECT_EQ(test::tableDump(program.project.database(), {QStringLiteral("Parts"), QStringLiteral("Circuit")}),
              tablesBefore);
}

TEST_F(ProgramWiringTest, OpeningAFileTellsAgainWhichPartBroughtEachCircuit)
{
    ASSERT_NO_FATAL_FAILURE(newProjectWithMonitorModules());
    const auto brought = [this] {
        return program.project.database()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit WHERE ModuleAdd = 'QV-MON-10'"))
            .toInt();
    };
    ASSERT_EQ(brought(), 20);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("modules.bvs"));
    prompts->paths << path;
    frame->flow().save();
    frame->closeMainWindow();
    prompts->paths << path;
    frame->flow().openProject();
    ASSERT_TRUE(frame->isProjectShown());
    EXPECT_EQ(brought(), 20);
    EXPECT_FALSE(program.project.state().configurationChanged);
}

// A file that does not say who brought what has it told again on Open; a
// write of that which fails is undone and shown once, and the opened
// project stays open.
TEST_F(ProgramWiringTest, AFailureWhileTellingWhoBroughtWhatOnOpenIsShownOnce)
{
    ASSERT_NO_FATAL_FAILURE(newProjectWithMonitorModules());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("modules.bvs"));
    prompts->paths << path;
    frame->flow().save();
    ASSERT_TRUE(test::stripOwnership(path));
    frame->closeMainWindow();
    prompts->messages.clear();

    // Every record of who brought what that the Open writes fails.
    const QMetaObject::Connection failing = QObject::connect(&program.project, &Project::treeRequeried, [this] {
        if (program.project.isOpen())
            program.project.database().exec(
                QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS FailOwners BEFORE INSERT ON main.CircuitOwner "
                               "BEGIN SELECT RAISE(ABORT, 'Forced write failure'); END"));
    });
    prompts->paths << path;
    frame->flow().openProject();
    QObject::disconnect(failing);
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages.first().title, QStringLiteral("Error"));
    EXPECT_TRUE(prompts->messages.first().text.contains(QStringLiteral("Forced write failure")))
        << prompts->messages.first().text.toStdString();
    // Half-known, the file is not left open to be edited.
    EXPECT_FALSE(frame->isProjectShown());
    EXPECT_FALSE(program.project.isOpen());
}

// A file whose records cannot be written once the open project is replaced
// is told in one box titled "Open", and no project is left open.
TEST_F(ProgramWiringTest, AFileRefusedWhileItsRecordsAreWrittenIsToldOnceAndLeavesNoProject)
{
    ASSERT_NO_FATAL_FAILURE(newProjectWithMonitorModules());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("modules.bvs"));
    prompts->paths << path;
    frame->flow().save();
    frame->closeMainWindow();
    prompts->messages.clear();

    // Every part line the Open writes fails.
    const QMetaObject::Connection failing = QObject::connect(&program.project, &Project::treeRequeried, [this] {
        if (program.project.isOpen())
            program.project.database().exec(
                QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS FailParts BEFORE INSERT ON main.Parts "
                               "BEGIN SELECT RAISE(ABORT, 'Forced write failure'); END"));
    });
    prompts->paths << path;
    frame->flow().openProject();
    QObject::disconnect(failing);
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages.first().text,
              path
                  + QStringLiteral(": Forced write failure Unable to fetch row (INSERT INTO Parts ([CircuitID], "
                                   "[PartID], [Quantity], [PartNumber], [PartDescription], [VType], [CircuitDraw], "
                                   "[C1], [C2], [C3], [C4], [Speaker], [Device], [Module], [SecondCircuitID], "
                                   "[SecondCircuitDraw]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"))
        << prompts->messages.first().text.toStdString();
    EXPECT_EQ(prompts->messages.first().title, QStringLiteral("Open"));
    EXPECT_EQ(prompts->messages.first().icon, PromptIcon::Exclamation);
    EXPECT_FALSE(frame->isProjectShown());
    EXPECT_FALSE(program.project.isOpen());
}

// A file that passed its check and then fails while it is read (a failing
// write of who brought what, as on a full disk, or a part line its tables
// refuse) is told in one box, and the project that was open stays open and
// shown exactly as it was: its rows, loads, bill and ownership, its panes,
// job information, file and changed flag. With none open, none is.
TEST_F(ProgramWiringTest, AFileThatFailsWhileItIsOpenedLeavesTheOpenProjectShownAsItWas)
{
    // The file: two monitor modules, saved without what it says of who brought what.
    ASSERT_NO_FATAL_FAILURE(newProjectWithMonitorModules());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("modules.bvs"));
    ASSERT_TRUE(program.session.saveConfiguration(path));
    ASSERT_TRUE(test::stripOwnership(path));
    frame->closeMainWindow();

    struct Case {
        const char *name;
        const char *failingTable; // every insert into it fails in a new working database
        QString title;
        PromptIcon icon;
        QString text;
    };
    const Case cases[] = {
        {"a failing write of who brought what", "CircuitOwner", QStringLiteral("Error"), PromptIcon::Critical,
         QStringLiteral("Forced write failure Unable to fetch row (INSERT INTO CircuitOwner (CircuitID, PartID, Unit) "
                        "VALUES (?, ?, ?))")},
        {"a part line the tables refuse", "Parts", QStringLiteral("Open"), PromptIcon::Exclamation,
         path
             + QStringLiteral(": Forced write failure Unable to fetch row (INSERT INTO Parts ([CircuitID], [PartID], "
                              "[Quantity], [PartNumber], [PartDescription], [VType], [CircuitDraw], [C1], [C2], "
                              "[C3], [C4], [Speaker], [Device], [Module], [SecondCircuitID], [SecondCircuitDraw]) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))")},
    };
    for (const Case &c : cases) {
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (changed ? ", changed" : ", unchanged"));
            // The open project: one monitor module, a job name, a file.
            ASSERT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
            program.panes.panelOptions()->selectOption(2, 4);
            test::ConfigurationInvariants invariants(program.project, test::catalogueLooks(program.project));
            invariants.takeBaseline();
            invariants.bomExtras << QStringLiteral("4460"); // the panel's own line
            ASSERT_NO_FATAL_FAILURE(addMonitorModules(1));
            customerBox()->setText(QStringLiteral("Harbor Depot"));
            ProjectState &state = program.project.state();
            state.currentSaveFile = QStringLiteral("/jobs/earlier.bvs");
            state.configurationChanged = changed;
            Database &db = program.project.database();
            const QStringList rows = test::everyWorkingTable(db);
            const SlcCounters::Snapshot counters = program.project.slcCounters().snapshot();
            const PairingCollection records = program.project.speakerStrobeEntries();
            const CircuitNames names = program.project.circuitNames();
            const ProjectState before = state;
            const QStringList grid = gridTexts();
            const QStringList bill = bomPartNumbers();
            const std::vector<SavedCircuitOption> options = program.panes.panelOptions()->savedOptions();
            const QPointer<ConfigurationGridPane> gridPane = program.panes.grid();
            prompts->messages.clear();

            if (changed)
                prompts->answers << PromptAnswer::No; // not saved before the Open
            {
                const test::TemplateWriteFault fault(c.failingTable);
                prompts->paths << path;
                frame->flow().openProject();
            }
            ASSERT_EQ(prompts->messages.size(), changed ? 2 : 1);
            EXPECT_EQ(prompts->messages.last().text, c.text);
            EXPECT_EQ(prompts->messages.last().title, c.title);
            EXPECT_EQ(prompts->messages.last().icon, c.icon);
            ASSERT_TRUE(frame->isProjectShown());
            ASSERT_TRUE(program.project.isOpen());
            EXPECT_EQ(program.panes.grid(), gridPane.data()) << "the panes shown before stay";
            EXPECT_EQ(gridTexts(), grid);
            EXPECT_EQ(bomPartNumbers(), bill);
            EXPECT_EQ(program.panes.panelOptions()->savedOptions(), options);
            EXPECT_EQ(customerBox()->text(), QStringLiteral("Harbor Depot"));
            EXPECT_TRUE(frame->action(QStringLiteral("mnuSaveAs"))->isEnabled());
            EXPECT_EQ(test::everyWorkingTable(program.project.database()), rows);
            EXPECT_EQ(program.project.slcCounters().snapshot(), counters);
            EXPECT_EQ(program.project.speakerStrobeEntries(), records);
            EXPECT_EQ(program.project.circuitNames(), names);
            EXPECT_EQ(state.currentSaveFile, before.currentSaveFile);
            EXPECT_EQ(state.panelPartNumber, before.panelPartNumber);
            EXPECT_EQ(state.nextSpeakerStrobeKey, before.nextSpeakerStrobeKey);
            EXPECT_EQ(state.configurationChanged, changed);
            EXPECT_FALSE(RecentFiles::list().contains(path));
            // Loads, bill, counters and ownership, told again from the catalogue and the lines.
            invariants.expectAll();
            frame->closeMainWindow();
        }

        // With no project open the file that fails leaves none, after the same one message.
        program.project.state().configurationChanged = false;
        prompts->messages.clear();
        {
            const test::TemplateWriteFault fault(c.failingTable);
            prompts->paths << path;
            frame->flow().openProject();
        }
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages.first().text, c.text);
        EXPECT_EQ(prompts->messages.first().title, c.title);
        EXPECT_FALSE(frame->isProjectShown());
        EXPECT_FALSE(program.project.isOpen());
        EXPECT_FALSE(frame->action(QStringLiteral("mnuSaveAs"))->isEnabled());
    }
}

TEST_F(ProgramWiringTest, AFailedSaveIsReportedOnceAndKeepsTheProjectAsItWas)
{
    ASSERT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
    customerBox()->setText(QStringLiteral("Unsaved"));
    QTemporaryDir folder;
    const QString unreachable = folder.filePath(QStringLiteral("missing/folder/job.bvs"));

    prompts->paths << unreachable;
    EXPECT_EQ(program.session.saveFileAs(), SaveOutcome::Failed);
    EXPECT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(program.project.state().currentSaveFile.isEmpty());
    EXPECT_TRUE(program.project.state().configurationChanged);
    EXPECT_FALSE(QFile::exists(unreachable));

    // A cancelled Save As is no failure and says nothing.
    EXPECT_EQ(program.session.saveFileAs(), SaveOutcome::Cancelled);
    EXPECT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(frame->isProjectShown());
    EXPECT_EQ(customerBox()->text(), QStringLiteral("Unsaved"));
}

// The circuit options refuse a change that would strand parts elsewhere: the
// removal checks of the add rules are plugged into the type change.
TEST_F(ProgramWiringTest, ACircuitTypeChangeIsRefusedWhileOtherPartsDependOnTheCircuit)
{
    struct Case {
        const char *partNumber;
        int circuitId; // where the part line sits
        const char *secondCircuits;
        const char *title;
    };
    const Case cases[] = {
        {"QV-CONTROL-6", 3, "", "Cannot Delete"},       // brought circuits of its own
        {"PS-6", 1, "3", "Cannot Change Circuit Type"}, // draws second-circuit power from circuit 3
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.partNumber);
        ASSERT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
        program.project.database().exec(
            QStringLiteral(
                "INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, VType, CircuitDraw, "
                "C1, C2, C3, C4, Speaker, SecondCircuitID) VALUES (?, 1, 1, ?, 'IDAMODULESAD', 0, 0, 0, 0, 0, 0, ?)"),
            {c.circuitId, QString::fromLatin1(c.partNumber), QString::fromLatin1(c.secondCircuits)});
        prompts->messages.clear();

        program.panes.panelOptions()->selectOption(3, 1);
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages.first().title, QString::fromLatin1(c.title));
        EXPECT_TRUE(prompts->messages.first().text.contains(QString::fromLatin1(c.partNumber)));
        EXPECT_EQ(program.panes.panelOptions()->choices().selected(3), 0);
        EXPECT_EQ(program.project.circuitNames().name(3), QStringLiteral("NAC 3"));
    }
}

// At the frame's first size the part list shows the three makers' buttons
// whole and does not scroll sideways beside the part's settings: a
// description cut short there says itself as its row's tooltip. At the
// larger size every description of the clicked category shows whole.
TEST_F(ProgramWiringTest, ThePartListShowsWholeDescriptionsAndMakerButtonsAtTheFirstSize)
{
    frame->resize(1024, 740); // the frame's size before it is first maximised
    ASSERT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
    frame->selectPane(QStringLiteral("Configuration"));
    auto *window = frame->findChild<ProjectView *>();
    ASSERT_TRUE(window);
    const QList<QTreeWidgetItem *> nodes = window->explorer()->tree()->findItems(
        QStringLiteral("Notification Appliances"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(nodes.size(), 1);
    window->explorer()->selectNode(nodes.first());
    program.panes.categoryNodeClicked(CategoryExplorer::infoOf(nodes.first()));
    PartListPane *parts = program.panes.partList();
    ASSERT_TRUE(parts);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_TRUE(parts->isVisible());

    for (int i = 0; i < 3; ++i) {
        const auto *maker = parts->findChild<QRadioButton *>(QStringLiteral("optCompany%1").arg(i));
        ASSERT_TRUE(maker);
        SCOPED_TRACE(maker->text().toStdString());
        EXPECT_TRUE(maker->isVisible());
        EXPECT_GE(maker->width(), maker->sizeHint().width());
        EXPECT_EQ(maker->visibleRegion().boundingRect(), maker->rect());
    }

    const QTreeWidget *list = parts->partList();
    ASSERT_GT(list->topLevelItemCount(), 0);
    EXPECT_LE(list->header()->sectionViewportPosition(1) + list->columnWidth(1), list->viewport()->width());
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = list->topLevelItem(row);
        EXPECT_EQ(item->toolTip(1), item->text(1));
    }

    frame->resize(1600, 1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_LE(list->header()->sectionViewportPosition(1) + list->columnWidth(1), list->viewport()->width());
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = list->topLevelItem(row);
        const int needed = QFontMetrics(item->font(1)).horizontalAdvance(item->text(1));
        EXPECT_LE(needed, list->columnWidth(1)) << item->text(1).toStdString();
    }
}

// Tools > Options > Default stores the report's logo: the Report pane shows it
// on the first page, the exported PDF carries it, and so does every project
// made afterwards.
TEST_F(ProgramWiringTest, TheChosenHeaderPictureReachesTheReportPaneAndThePdf)
{
    QFile::remove(Project::templateDatabasePath()); // as on a fresh install
    ASSERT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
    {
        OptionsDialog options(&program.session, frame.get());
        options.useDefault();
        ASSERT_TRUE(options.apply());
    }
    EXPECT_TRUE(prompts->messages.isEmpty());
    QFile logo(Folders::resolveProgramPath(QStringLiteral("\\Images\\logo-kz-report.jpg")));
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    const QByteArray logoBytes = logo.readAll();
    ASSERT_FALSE(logoBytes.isEmpty());

    frame->selectPane(QStringLiteral("Report"));
    ReportPane *pane = program.panes.report();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(pane->report()) << pane->buildError().toStdString();
    EXPECT_EQ(pane->report()->content().headerPicture, logoBytes);

    // The first page is drawn with the picture: it differs from the same page without one.
    ReportContent plainContent = pane->report()->content();
    plainContent.headerPicture.clear();
    const auto layout = ReportTemplate::load(ReportTemplate::programPath(), nullptr);
    ASSERT_TRUE(layout);
    const ReportDocument plain(*layout, plainContent);
    const auto firstPage = [](const ReportDocument &report) {
        QImage image(int(ReportDocument::PageWidth), int(ReportDocument::PageHeight), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        report.paintPage(painter, 0);
        return image;
    };
    EXPECT_NE(firstPage(*pane->report()), firstPage(plain));

    // The PDF holds the picture; the one without holds no image at all.
    QTemporaryDir folder;
    const auto imagesIn = [&folder](const ReportDocument &report, const QString &name) {
        const QString pdf = folder.filePath(name);
        QString error;
        EXPECT_TRUE(report.writePdf(pdf, &error)) << error.toStdString();
        QProcess process;
        process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        EXPECT_TRUE(process.waitForFinished(test::loadedMachineWaitMs()))
            << "pdfimages (poppler-utils) did not list the images " << test::withinLoadedMachineWait() << ": "
            << process.errorString().toStdString();
        // Two heading lines, then one line per image.
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).size() - 2;
    };
    EXPECT_GE(imagesIn(*pane->report(), QStringLiteral("with.pdf")), 1);
    EXPECT_EQ(imagesIn(plain, QStringLiteral("without.pdf")), 0);

    // A project made from now on starts with the picture.
    frame->closeMainWindow();
    ASSERT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
    EXPECT_EQ(HeaderPicture::load(program.project.database()).bytes, logoBytes);
    frame->closeMainWindow();
    QFile::remove(Project::templateDatabasePath()); // later tests start without a picture
}

} // namespace

// At 1024 x 768 the category tree shows every category's name whole (Chime
// and Chime/Strobe told apart), every node's name is its tooltip, and the
// grid gets as much height as the part list; at 1600 x 1000 the root's long
// panel name shows whole too.
TEST_F(ProgramWiringTest, TheCategoryNamesShowWholeAndTheGridGetsHalfThePane)
{
    frame->resize(1024, 768);
    ASSERT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
    frame->selectPane(QStringLiteral("Configuration"));
    auto *window = frame->findChild<ProjectView *>();
    ASSERT_TRUE(window);
    QTreeWidget *tree = window->explorer()->tree();
    tree->expandAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto whole = [tree](const QTreeWidgetItem *node) {
        // What the tree's own drawing needs for the picture and the whole text.
        const int needed = tree->sizeHintForIndex(tree->indexFromItem(node)).width();
        EXPECT_GT(needed, QFontMetrics(node->font(0)).horizontalAdvance(node->text(0)));
        return tree->visualItemRect(node).left() + needed <= tree->viewport()->width();
    };
    int nodes = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem *node = *it;
        ++nodes;
        EXPECT_EQ(node->toolTip(0), node->text(0));
        if (node->parent()) {
            EXPECT_TRUE(whole(node)) << node->text(0).toStdString();
        }
    }
    EXPECT_GT(nodes, 30);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Circuit Options - 4460 (QV Device Protocol)"));
    ConfigurationGridPane *grid = program.panes.grid();
    ASSERT_TRUE(grid);
    EXPECT_GE(grid->height() + 8, window->explorer()->height());
    EXPECT_GE(grid->height(), 300);

    frame->resize(1600, 1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(whole(tree->topLevelItem(0)));
}

// Beside the part list, the Device Settings and Optional Equipment tabs are
// both in view at 1024 x 768, where the column is too narrow for both whole
// captions (the options tab is not hidden behind scroll arrows), and each
// says its whole caption as a tooltip; at 1600 x 1000 both show whole.
TEST_F(ProgramWiringTest, BothPartTabsStayInViewWithTheirWholeCaptionsAsTooltips)
{
    frame->resize(1024, 768);
    ASSERT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
    frame->selectPane(QStringLiteral("Configuration"));
    auto *window = frame->findChild<ProjectView *>();
    ASSERT_TRUE(window);
    const QList<QTreeWidgetItem *> nodes =
        window->explorer()->tree()->findItems(QStringLiteral("Horn/Strobe"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(nodes.size(), 1);
    window->explorer()->selectNode(nodes.first());
    program.panes.categoryNodeClicked(CategoryExplorer::infoOf(nodes.first()));
    PartListPane *parts = program.panes.partList();
    ASSERT_TRUE(parts);
    QApplication::processEvents();
    ASSERT_TRUE(parts->isVisible());
    QTabBar *bar = parts->tabs()->tabBar();
    ASSERT_EQ(bar->count(), 2);
    const QString captions[2] = {QStringLiteral("Device Settings"), QStringLiteral("Optional Equipment")};
    const auto inView = [bar](int tab) {
        const QRect shown = bar->tabRect(tab);
        return bar->isTabVisible(tab) && shown.left() >= 0 && shown.right() < bar->width();
    };
    for (int tab = 0; tab < 2; ++tab) {
        SCOPED_TRACE(captions[tab].toStdString());
        EXPECT_EQ(bar->tabText(tab), captions[tab]);
        EXPECT_EQ(bar->tabToolTip(tab), captions[tab]);
        EXPECT_TRUE(inView(tab));
    }

    frame->resize(1600, 1000);
    QApplication::processEvents();
    for (int tab = 0; tab < 2; ++tab) {
        SCOPED_TRACE(captions[tab].toStdString());
        EXPECT_TRUE(inView(tab));
        EXPECT_GT(bar->tabRect(tab).width(), QFontMetrics(bar->font()).horizontalAdvance(captions[tab]));
    }
}

namespace {

// The whole of a widget is inside what its ancestors show of it (a scroll
// area's viewport among them): nothing of it is cut at a side.
bool shownWhole(const QWidget *widget) { return widget->visibleRegion().boundingRect() == widget->rect(); }

// Nothing of a widget is cut at the left or right of the page it scrolls in.
bool withinWidth(const QWidget *widget, const QScrollArea *page)
{
    const QPoint left = widget->mapTo(page->viewport(), QPoint(0, 0));
    return left.x() >= 0 && left.x() + widget->width() <= page->viewport()->width();
}

// The columns and rows the shown candela ratings stand in, as drawn.
QSize candelaColumnsAndRows(const PartListPane &parts)
{
    QSet<int> lefts;
    QSet<int> tops;
    for (const QRadioButton *button : parts.candelaSelector()->findChildren<QRadioButton *>()) {
        if (!button->isVisibleTo(&parts))
            continue;
        lefts.insert(button->x());
        tops.insert(button->y());
    }
    return {static_cast<int>(lefts.size()), static_cast<int>(tops.size())};
}

} // namespace

// At 1024 x 768 every candela rating, watt tap and optional part of every
// notification appliance and module, both tab captions and the four current
// boxes show whole, and no settings page scrolls sideways; the settings keep
// one width from category to category and part to part. The ratings stand
// four to a column, except the twelve of the strobe offering every rating,
// which stand in two columns of six there and as designed, three columns of
// four, at 1600 x 1000. The circuit options of the panel fit the pane's width too.
TEST_F(ProgramWiringTest, EveryPartSettingShowsWholeAtTheSmallestScreen)
{
    frame->resize(1024, 768);
    ASSERT_TRUE(program.session.roads().createWithProtocol(QStringLiteral("4460"), true, false));
    frame->selectPane(QStringLiteral("Configuration"));
    frame->action(QStringLiteral("Current"))->trigger(); // the current-draw strip shown
    auto *window = frame->findChild<ProjectView *>();
    ASSERT_TRUE(window);
    QApplication::processEvents();

    // The panel's circuit options: six kinds for each of the 4460's circuits.
    const auto *options = program.panes.panelOptions();
    ASSERT_TRUE(options);
    const auto *optionsPage = qobject_cast<QScrollArea *>(options->parentWidget()->parentWidget());
    ASSERT_TRUE(optionsPage);
    int circuitButtons = 0;
    for (const QRadioButton *button : options->findChildren<QRadioButton *>()) {
        if (!button->isVisibleTo(options))
            continue;
        ++circuitButtons;
        EXPECT_TRUE(withinWidth(button, optionsPage)) << button->objectName().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
    }
    EXPECT_EQ(circuitButtons, 36);
    EXPECT_EQ(optionsPage->horizontalScrollBar()->maximum(), 0);

    PartListPane *parts = program.panes.partList();
    ASSERT_TRUE(parts);
    int settingsWidth = -1;
    int candelaButtons = 0;
    int mostRatings = 0;
    int optionBoxes = 0;
    for (const char *category : {"Strobe", "Horn/Strobe", "Speaker/Strobe", "Speaker", "Chime/Strobe", "Modules"}) {
        const QList<QTreeWidgetItem *> nodes =
            window->explorer()->tree()->findItems(QString::fromLatin1(category), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(nodes.size(), 1) << category;
        window->explorer()->selectNode(nodes.first());
        program.panes.categoryNodeClicked(CategoryExplorer::infoOf(nodes.first()));
        for (int row = 1; row <= parts->partList()->topLevelItemCount(); ++row) {
            parts->itemClick(row);
            for (int tab : {PartListPane::CandelaTab, PartListPane::OptionsTab}) {
                if (!parts->tabs()->isTabVisible(tab))
                    continue;
                parts->tabs()->setCurrentIndex(tab);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QApplication::processEvents();
                const QString where = QStringLiteral("%1 row %2 tab %3").arg(QLatin1String(category)).arg(row).arg(tab);
                SCOPED_TRACE(where.toStdString());
                if (settingsWidth < 0)
                    settingsWidth = parts->tabs()->width();
                EXPECT_EQ(parts->tabs()->width(), settingsWidth) << "the settings keep one width";
                const QTabBar *bar = parts->tabs()->tabBar();
                for (int each = 0; each < bar->count(); ++each) {
                    if (!bar->isTabVisible(each))
                        continue;
                    const QRect shown = bar->tabRect(each);
                    const int whole = bar->fontMetrics().horizontalAdvance(bar->tabText(each))
                        + bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
                    EXPECT_GE(shown.width(), whole) << bar->tabText(each).toStdString();
                    EXPECT_TRUE(shown.left() >= 0 && shown.right() < bar->width());
                }
                const QScrollArea *page = parts->pageArea(tab);
                EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0);
                if (tab == PartListPane::CandelaTab) {
                    int ratings = 0;
                    for (const QWidget *selector : {static_cast<QWidget *>(parts->candelaSelector()),
                                                    static_cast<QWidget *>(parts->wattTapSelector())})
                        for (const QRadioButton *button : selector->findChildren<QRadioButton *>()) {
                            if (!button->isVisibleTo(parts))
                                continue;
                            ratings += selector == parts->candelaSelector() ? 1 : 0;
                            EXPECT_TRUE(shownWhole(button)) << button->text().toStdString();
                            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
                        }
                    candelaButtons += ratings;
                    mostRatings = std::max(mostRatings, ratings);
                    const QSize packed = candelaColumnsAndRows(*parts);
                    EXPECT_EQ(packed.height(), ratings > 8 ? 6 : std::min(ratings, 4));
                    EXPECT_EQ(packed.width(), ratings > 8 ? 2 : (ratings + 3) / 4);
                } else {
                    for (const QCheckBox *box : parts->optionBoxes()) {
                        if (!box->isVisibleTo(parts))
                            continue;
                        ++optionBoxes;
                        EXPECT_TRUE(withinWidth(box, page)) << box->text().toStdString();
                        EXPECT_GE(box->height(), box->heightForWidth(box->width())) << box->text().toStdString();
                    }
                }
            }
            for (int box = 0; box < 4; ++box) {
                const auto *current =
                    parts->currentStrip()->findChild<QLineEdit *>(QStringLiteral("txtCurrent%1").arg(box));
                ASSERT_TRUE(current);
                EXPECT_TRUE(shownWhole(current)) << "current box " << box;
            }
        }
    }
    EXPECT_EQ(mostRatings, 12) << "the strobe offering every rating was shown";
    EXPECT_GT(candelaButtons, 30);
    EXPECT_GT(optionBoxes, 10);

    // Where the screen has room, the twelve stand as designed.
    frame->resize(1600, 1000);
    const QList<QTreeWidgetItem *> strobes =
        window->explorer()->tree()->findItems(QStringLiteral("Strobe"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(strobes.size(), 1);
    window->explorer()->selectNode(strobes.first());
    program.panes.categoryNodeClicked(CategoryExplorer::infoOf(strobes.first()));
    const QList<QTreeWidgetItem *> every = parts->partList()->findItems(QStringLiteral("VN-ST-ALL"), Qt::MatchExactly);
    ASSERT_EQ(every.size(), 1);
    parts->itemClick(parts->partList()->indexOfTopLevelItem(every.first()) + 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    EXPECT_EQ(candelaColumnsAndRows(*parts), QSize(3, 4));
    EXPECT_EQ(parts->pageArea(PartListPane::CandelaTab)->horizontalScrollBar()->maximum(), 0);
    for (const QRadioButton *button : parts->candelaSelector()->findChildren<QRadioButton *>()) {
        EXPECT_TRUE(shownWhole(button)) << button->text().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
}

// Opening the same file again and again, and looking at the project each
// time, keeps no more memory than the Open before it: what a project's
// window made goes when the next Open replaces it, and the pictures drawn
// in code (the category tree's, the navigation bar's, the grid's and the
// bill's) are drawn once, not for every window and every paint, which Qt's
// pixmap cache kept a copy of each time. The heap in use after the
// twentieth Open is within 1 MB of that after the second.
TEST_F(ProgramWiringTest, OpeningTheSameFileTwentyTimesKeepsNoMoreMemory)
{
    ASSERT_NO_FATAL_FAILURE(newProjectWithMonitorModules());
    // A bill of materials of a few appliances besides the panel.
    {
        UnitOfWork work(program.project.database());
        for (const char *partNumber : {"VN-ST-W", "VN-CHS-W", "VN-HS-W", "VN-ST-R", "VN-CHS-R", "VN-HS-R"})
            BomLines(program.project).addToBom(QString::fromLatin1(partNumber), 4, {}, {});
        work.commit();
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("reopened.bvs"));
    prompts->paths << path;
    frame->flow().save();
    ASSERT_TRUE(QFile::exists(path));

    const auto heapInUse = [] {
        // What Qt deletes later and posts goes first, as the event loop would have it.
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        const struct mallinfo2 heap = mallinfo2();
        return static_cast<qint64>(heap.uordblks) + static_cast<qint64>(heap.hblkhd);
    };
    qint64 afterSecond = 0;
    qint64 afterTwentieth = 0;
    for (int open = 1; open <= 20; ++open) {
        SCOPED_TRACE(open);
        prompts->paths << path;
        frame->flow().openProject();
        ASSERT_TRUE(prompts->messages.isEmpty()) << prompts->messages.first().text.toStdString();
        ASSERT_TRUE(frame->isProjectShown());
        // The user looks at the configuration and the bill of materials, so
        // their pictures are drawn too.
        for (const char *pane : {"Configuration", "Bill of Materials", "Project Information"}) {
            frame->selectPane(QString::fromLatin1(pane));
            frame->repaint();
            QApplication::processEvents();
        }
        const qint64 heap = heapInUse();
        if (open == 2)
            afterSecond = heap;
        afterTwentieth = heap;
    }
    EXPECT_LE(afterTwentieth - afterSecond, 1024 * 1024)
        << "after the second Open " << afterSecond << " bytes, after the twentieth " << afterTwentieth;
}
