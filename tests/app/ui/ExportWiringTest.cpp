/*
 * Triggers the export commands in the assembled program and checks what reaches the user and the
 * disk: questions, file dialogs, messages, the file written and the file handed to the desktop.
 * Answers and paths have to be queued before a command runs, since it takes them while running.
 * Questions and results land in the same message list, so a run that asks and then reports counts
 * two messages. Written workbooks and databases are opened again to see that the project's panel
 * and customer arrived in them.
 */
#include "HostileWorkbook.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "WholeProgramTest.h"
#include "WorkFormFixture.h"

#include "app/ui/MainWindow.h"
#include "app/ui/NavigationBar.h"
#include "app/ui/OptionsDialog.h"
#include "app/ui/ProgramServices.h"
#include "app/ui/ProjectView.h"
#include "model/ContactsStore.h"
#include "output/ExportFolder.h"
#include "output/ui/BomView.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/WorkbookTemplate.h"

#include "model/ContactsStore.h"
#include "platform/ui/DesktopOpener.h"
#include "setup/ui/ProjectInfoPane.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace bvst;
using namespace Qt::StringLiterals;

namespace {

// Stands in for the desktop's file opener: records what it was asked to open.
struct OpenedFiles {
    QStringList paths;
};

// Builds the whole program around a small project, one 4460 panel and a customer name, and records
// opened files instead of starting other applications. The exports folder is emptied before each
// test, so the numbers in new file names can be foretold.
class ExportWiringTest : public test::WholeProgramTest {
protected:
    void SetUp() override
    {
        // Set before the program is built, so nothing can reach the real desktop. The function
        // holds a pointer to this fixture, and TearDown therefore has to replace it.
        DesktopOpener::setLauncher(
            [this](const QUrl &url, const DesktopOpener::Failure &) { opened.paths << url.toLocalFile(); });
        QDir(ExportFolder::path()).removeRecursively();
        WholeProgramTest::SetUp();
        ASSERT_TRUE(program.session.roads().createWithProtocol(u"4460"_s, true, false));
        // Drops whatever was reported while the project was being set up, so the tests count only
        // the messages of their own commands.
        prompts->messages.clear();
        // The quotation marks in the name are there on purpose: they have to come through the
        // database export unchanged.
        program.panes.projectInfo()->boxFor(ProjectInformation::Customer)->setText(u"Harbor 'Depot'"_s);
    }
    void TearDown() override
    {
        // A launcher that does nothing takes over, because the one from SetUp would point to a
        // fixture that no longer exists.
        DesktopOpener::setLauncher([](const QUrl &, const DesktopOpener::Failure &) {});
        WholeProgramTest::TearDown();
    }

    // Runs a command with the answers queued and gives the file it produced,
    // checking that it was opened and that the user was told where it is.
    QString runWorkbookExport(const std::function<void()> &command, const QString &expectedName)
    {
        prompts->messages.clear();
        opened.paths.clear();
        // Yes agrees to the export and Ok closes the message that names the finished file.
        prompts->answers << PromptAnswer::Yes << PromptAnswer::Ok;
        command();
        const QString path = ExportFolder::path() + u'/' + expectedName;
        EXPECT_TRUE(QFile::exists(path)) << expectedName.toStdString();
        // Comparing the whole list also shows that the file was opened once and nothing else was.
        EXPECT_EQ(opened.paths, QStringList{path});
        EXPECT_FALSE(prompts->messages.isEmpty());
        // A fatal assertion cannot be used in a function that returns a value, so this condition
        // keeps last() from being called on an empty list.
        if (!prompts->messages.isEmpty()) {
            EXPECT_TRUE(prompts->messages.last().text.contains(QDir::toNativeSeparators(path)));
        }
        return path;
    }

    OpenedFiles opened;
};

TEST_F(ExportWiringTest, SpreadsheetExportsWriteNewFilesAndOpenThem)
{
    // The folder was emptied in SetUp, so the first file gets the plain name; the toolbar run
    // below finds it there and must take "(2)" instead of replacing it.
    const QString bom =
        runWorkbookExport([this] { frame->action(u"mnuExportExcel"_s)->trigger(); }, u"Bill of Materials.xlsx"_s);
    EXPECT_EQ(prompts->messages.first().text, u"Do you wish to Export program information to an Excel Spreadsheet?"_s);
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(bom));
    EXPECT_EQ(book.cellText(u"Sheet1"_s, {5, 3}), u"4460"_s);

    // The bill-of-materials toolbar runs the same command into a new file.
    runWorkbookExport([this] { program.panes.bomView()->runToolbarKey(u"Excel"_s); }, u"Bill of Materials (2).xlsx"_s);

    const QString grid =
        runWorkbookExport([this] { frame->action(u"mnuExportCircuitGrid"_s)->trigger(); }, u"Circuit Grid.xlsx"_s);
    EXPECT_EQ(prompts->messages.first().title, u"Export Circuit Grid"_s);
    ASSERT_TRUE(book.open(grid));
    EXPECT_EQ(book.cellText(u"Sheet1"_s, {3, 2}), u"4460"_s);

    // Declining asks and writes nothing.
    prompts->answers << PromptAnswer::No;
    // "Circuit Grid.xlsx" exists from the step above, so a file written in spite of the No would
    // be called "Circuit Grid (2).xlsx".
    frame->action(u"mnuExportCircuitGrid"_s)->trigger();
    EXPECT_FALSE(QFile::exists(ExportFolder::path() + u"/Circuit Grid (2).xlsx"_s));
}

TEST_F(ExportWiringTest, TheThreeBatteryCommandsEachWriteAndOpenANewWorkbook)
{
    // Three ways to the same command. Their order matters, because the files stay in the folder
    // and each run takes the next free number.
    const std::vector<std::pair<QString, std::function<void()>>> commands = {
        {u"Battery Calculations.xlsx"_s, [this] { frame->projectView()->bar()->selectKey(u"Battery Calculations"_s); }},
        {u"Battery Calculations (2).xlsx"_s, [this] { frame->action(u"mnuExportBatteryCalcs"_s)->trigger(); }},
        {u"Battery Calculations (3).xlsx"_s, [this] { frame->action(u"Battery"_s)->trigger(); }},
    };
    for (const auto &[name, command] : commands) {
        SCOPED_TRACE(name.toStdString());
        prompts->messages.clear();
        opened.paths.clear();
        command();
        const QString path = ExportFolder::path() + u'/' + name;
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(opened.paths, QStringList{path});
        // Unlike the other workbook exports this one asks nothing first: the single message is the
        // one that tells where the file is.
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_TRUE(prompts->messages.first().text.contains(QDir::toNativeSeparators(path)));
        WorkbookTemplate book;
        ASSERT_TRUE(book.open(path));
        EXPECT_EQ(book.sheetNames().size(), 1);
        EXPECT_TRUE(book.find(book.sheetNames().value(0), *parseCellRange(u"B7:B200"), u"Control Panel"_s));
    }
}

TEST_F(ExportWiringTest, ABatteryTemplateThatCannotBeReadShowsOneErrorAndLeavesNoFile)
{
    // An empty folder takes the place of the program folder, so the battery template is not found
    // there.
    QTemporaryDir programFolder;
    Folders::setProgramFolderOverride(programFolder.path());
    frame->action(u"Battery"_s)->trigger();
    // Put back right after the command and before any fatal assertion, which would leave the test
    // early and keep the override for the tests after it.
    Folders::setProgramFolderOverride(QString());
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages.first().title, u"Error"_s);
    EXPECT_TRUE(prompts->messages.first().text.endsWith(u"Contact Technical Support for problem resolution."_s));
    EXPECT_TRUE(opened.paths.isEmpty());
    EXPECT_FALSE(QFile::exists(ExportFolder::path() + u"/Battery Calculations.xlsx"_s));
}

TEST_F(ExportWiringTest, DatabaseExportWritesTheChosenFileAndOffersToOpenIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Export.db"_s);
    // The first Yes agrees to the export, the second to opening the finished database.
    prompts->answers << PromptAnswer::Yes << PromptAnswer::Yes;
    prompts->paths << path;
    frame->action(u"mnuExportAccess"_s)->trigger();
    ASSERT_EQ(prompts->files.size(), 1);
    EXPECT_TRUE(prompts->files.first().save);
    EXPECT_TRUE(prompts->files.first().filter.contains(u"*.db"_s));
    ASSERT_EQ(prompts->messages.size(), 2);
    EXPECT_EQ(prompts->messages.last().title, u"Open Database"_s);
    EXPECT_EQ(opened.paths, QStringList{path});
    {
        // The block closes this connection before the toolbar run below writes to the same path.
        Database db(path);
        EXPECT_EQ(db.scalar(u"SELECT [Part Number] FROM [Bill of Materials]"_s).toString(), u"4460"_s);
        EXPECT_EQ(db.scalar(u"SELECT Customer FROM [Job Information]"_s).toString(), u"Harbor 'Depot'"_s);
    }

    // From the toolbar, declining to open leaves the file written and closed.
    opened.paths.clear();
    prompts->messages.clear();
    prompts->answers << PromptAnswer::Yes << PromptAnswer::No;
    prompts->paths << path;
    program.panes.bomView()->runToolbarKey(u"Access"_s);
    EXPECT_EQ(prompts->messages.size(), 2);
    EXPECT_TRUE(opened.paths.isEmpty());
    Database db(path);
    // Both runs wrote to the same file, and the project has one line in its bill; a count of 1
    // shows that the second run replaced the rows and did not add to them.
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM [Bill of Materials]"_s).toInt(), 1);
}

// Each file dialog of the exports and of the header picture starts in a
// folder that exists, and afterwards where the user last left that same
// dialog, whichever dialogs were used in between.
TEST_F(ExportWiringTest, EachFileDialogStartsWhereItWasLastLeft)
{
    struct Case {
        QString title;
        QString fileName;
        std::function<void()> command;
    };
    // The file names only have to lead into a folder. For the 2275 form and the header picture no
    // such file exists, and yet the folder counts as the one last used.
    const std::vector<Case> cases = {
        {u"Export Report"_s, u"report.pdf"_s, [this] { frame->action(u"mnuExportReport"_s)->trigger(); }},
        {u"Export Access Database"_s, u"export.db"_s, [this] { frame->action(u"mnuExportAccess"_s)->trigger(); }},
        {u"Export To Ecommerce Spreadsheet"_s, u"order.xlsx"_s, [this] { frame->action(u"mnuEcomm"_s)->trigger(); }},
        {u"Open 2275 Work Form"_s, u"not a form.xlsx"_s, [this] { frame->action(u"mnuExport2275"_s)->trigger(); }},
        {u"Open Header Graphic"_s, u"header.png"_s,
         [this] {
             // A new options dialog is built on each run, so the folder has to be remembered
             // outside the dialog object.
             OptionsDialog options(&program.session, frame.get());
             options.addNew();
         }},
    };
    // Searches from the newest dialog backwards, since the list grows through both rounds and a
    // command may show more than one dialog. A missing title is reported as a failure and gives an
    // empty prompt, as a lambda with a return value cannot use a fatal assertion.
    const auto promptOf = [this](const QString &title) {
        for (auto it = prompts->files.crbegin(); it != prompts->files.crend(); ++it)
            if (it->title == title)
                return *it;
        ADD_FAILURE() << "no dialog " << title.toStdString();
        return FilePrompt();
    };
    // A temporary folder is deleted together with its object. All of them are kept until the
    // second round, which expects the dialogs to start in them.
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        folders.push_back(std::make_unique<QTemporaryDir>());
        prompts->paths = {folders.back()->filePath(c.fileName)};
        prompts->answers.clear();
        c.command();
        const QString start = promptOf(c.title).initialFolder;
        EXPECT_FALSE(start.isEmpty());
        EXPECT_TRUE(QFileInfo(start).isDir()) << start.toStdString();
        // The queued path is used up only when a dialog has really asked for it.
        EXPECT_TRUE(prompts->paths.isEmpty()) << "the dialog was shown";
    }
    // The second round starts after every dialog has been used once, each in a folder of its own.
    // A single folder shared by all dialogs would now be the last one used and fail for the first
    // case.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].title.toStdString());
        prompts->paths = {QString()}; // cancelled
        cases[i].command();
        EXPECT_EQ(QDir(promptOf(cases[i].title).initialFolder), QDir(folders[i]->path()));
    }
}

TEST_F(ExportWiringTest, AFailedExportShowsOneExportErrorAndLeavesNoFile)
{
    // The "Exports" folder cannot be made: a file stands in its place.
    QDir(ExportFolder::path()).removeRecursively();
    QFile blocker(ExportFolder::path());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    prompts->answers << PromptAnswer::Yes;
    frame->action(u"mnuExportExcel"_s)->trigger();
    // The question and the error, with no message of success between them.
    ASSERT_EQ(prompts->messages.size(), 2);
    EXPECT_EQ(prompts->messages.last().title, u"Export Error"_s);
    EXPECT_TRUE(opened.paths.isEmpty());
    // The folder removal in SetUp does not delete a plain file, so the blocker would make the
    // exports of later tests fail.
    QFile::remove(ExportFolder::path());
}

// Gives an empty array for a file that cannot be opened, so comparing it with the expected content
// fails without a separate check.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ExportWiringTest, EcommerceExportFillsTheChosenFileOnlyAfterTheSaveDialog)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"order.xlsx"_s);
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    // Plain text and no workbook, so any write by the export would show in the byte comparison.
    earlier.write("an earlier order");
    earlier.close();

    // The save dialog asks before replacing a file; cancelling it leaves the file alone.
    prompts->answers << PromptAnswer::Yes;
    // An empty path stands for a cancelled dialog.
    prompts->paths << QString();
    frame->action(u"mnuEcomm"_s)->trigger();
    ASSERT_EQ(prompts->files.size(), 1);
    EXPECT_TRUE(prompts->files.first().save) << "a save dialog, which confirms an overwrite";
    EXPECT_TRUE(prompts->files.first().filter.contains(u"*.xlsx"_s));
    EXPECT_EQ(bytesOf(path), QByteArray("an earlier order"));
    EXPECT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(opened.paths.isEmpty());

    // Confirmed, the file holds the filled order sheet and is opened.
    prompts->messages.clear();
    prompts->answers << PromptAnswer::Yes << PromptAnswer::Ok;
    prompts->paths << path;
    // The same export from the toolbar, now with a path: the earlier text file must have become a
    // workbook that can be opened.
    program.panes.bomView()->runToolbarKey(u"Ecomm"_s);
    EXPECT_EQ(opened.paths, QStringList{path});
    ASSERT_EQ(prompts->messages.size(), 2);
    EXPECT_TRUE(prompts->messages.last().text.contains(QDir::toNativeSeparators(path)));
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(path)) << book.errorText().toStdString();
    EXPECT_EQ(book.cellText(u"Sheet1"_s, {2, 1}), u"4460"_s);
    EXPECT_EQ(book.cellNumber(u"Sheet1"_s, {2, 2}), 1.0);
}

TEST_F(ExportWiringTest, WorkFormExportFillsANewCopyBesideTheChosenForm)
{
    // The form takes the sales rep's details from the contacts store and not from the project, so
    // the record has to be saved before the command runs.
    SalesRepRecord rep;
    rep.setValue(SalesRepRecord::Name, u"Pat Ridley"_s);
    rep.setValue(SalesRepRecord::StreetAddress, u"12 Mill Road"_s);
    rep.setValue(SalesRepRecord::LaborRate, u"75"_s);
    ContactsStore().saveSalesRep(rep);

    QTemporaryDir folder;
    const QString form = folder.filePath(u"2275 Work Form.xlsx"_s);
    test::writeWorkForm(form);
    // Kept to show after each later run that the chosen form has not changed by a single byte.
    const QByteArray original = bytesOf(form);
    const QString copy = folder.filePath(u"2275 Work Form (2).xlsx"_s);

    // The copy's name is proposed beside the form; cancelling writes nothing.
    prompts->answers << PromptAnswer::Yes;
    // The command shows two dialogs in turn, one to open the form and one to save the copy. The
    // empty second path cancels the save.
    prompts->paths << form << QString();
    frame->action(u"mnuExport2275"_s)->trigger();
    ASSERT_EQ(prompts->files.size(), 2);
    EXPECT_EQ(prompts->files.first().title, u"Open 2275 Work Form"_s);
    EXPECT_FALSE(prompts->files.first().save);
    EXPECT_TRUE(prompts->files.last().save);
    EXPECT_EQ(QDir(prompts->files.last().initialFolder), QDir(folder.path()));
    // The plain name is taken by the form itself in that folder, so the proposal carries "(2)".
    EXPECT_EQ(prompts->files.last().initialFileName, u"2275 Work Form (2).xlsx"_s);
    EXPECT_FALSE(QFile::exists(copy));

    // The form itself is never the target.
    prompts->messages.clear();
    prompts->answers << PromptAnswer::Yes;
    // Naming the form as its own copy ends in an error and leaves it as it was.
    prompts->paths << form << form;
    frame->action(u"mnuExport2275"_s)->trigger();
    ASSERT_EQ(prompts->messages.size(), 2);
    EXPECT_EQ(prompts->messages.last().title, u"Export Error"_s);
    EXPECT_EQ(bytesOf(form), original);

    prompts->messages.clear();
    prompts->answers << PromptAnswer::Yes << PromptAnswer::Ok;
    prompts->paths << form << copy;
    frame->action(u"mnuExport2275"_s)->trigger();
    EXPECT_EQ(opened.paths, QStringList{copy});
    EXPECT_EQ(bytesOf(form), original) << "the chosen form stays as it was";
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(copy)) << book.errorText().toStdString();
    // A name the workbook lacks gives an empty text, so the comparison fails with a readable
    // message and the empty result is never dereferenced.
    auto named = [&book](const QString &name) {
        const auto cell = book.namedCell(name);
        return cell ? book.cellText(cell->sheet, cell->cell) : QString();
    };
    EXPECT_EQ(named(u"SALESREP"_s), u"Pat Ridley"_s) << "from the user's own sales-rep record";
    EXPECT_EQ(named(u"DLX_ST"_s), u"12 Mill Road"_s);
    EXPECT_EQ(named(u"LABORATE"_s), u"75"_s);
    EXPECT_EQ(named(u"CUSTOMER"_s), u"Harbor 'Depot'"_s) << "the project information as it stands";
    EXPECT_EQ(book.cellNumber(u"Page 2"_s, {3, 2}), 1.0);
    EXPECT_EQ(book.cellText(u"Page 2"_s, {3, 3}), u"4460"_s);
}

TEST_F(ExportWiringTest, AWorkFormThatCannotTakeTheProjectIsRefusedBeforeTheSaveDialog)
{
    QTemporaryDir folder;
    struct Case {
        const char *what;
        test::WorkFormShape shape;
        QString message;
    };
    // Two forms that fail for different reasons: one lacks the "Proposal" sheet and is no valid
    // form, the other is valid but has no rows for the bill. The project has one line, hence the
    // "0 lines" and "has 1" in the expected message.
    test::WorkFormShape invalid;
    invalid.leaveOutSheets = {u"Proposal"_s};
    test::WorkFormShape full;
    full.tableRows = 0;
    const Case cases[] = {
        {"not a valid form", invalid,
         u"There was a problem exporting program information to the 2275 form. "
         u"Please be sure selected Excel file is a valid 2275 Form."_s},
        {"no room for the bill", full,
         u"The 2275 form has room for 0 lines of the bill of materials on \"Page 2\", but the project has 1. "
         u"Nothing was exported."_s},
    };
    for (const Case &c : cases) {
        const QString form = folder.filePath(u"form.xlsx"_s);
        // Both cases use the same file name, so the form of the case before is removed first.
        QFile::remove(form);
        test::writeWorkForm(form, c.shape);
        prompts->messages.clear();
        prompts->files.clear();
        prompts->answers << PromptAnswer::Yes;
        // Only the form's path is queued, because the refusal has to come before a second dialog
        // is shown.
        prompts->paths << form;
        frame->action(u"mnuExport2275"_s)->trigger();
        EXPECT_EQ(prompts->files.size(), 1) << c.what << ": no save dialog";
        ASSERT_EQ(prompts->messages.size(), 2) << c.what;
        EXPECT_EQ(prompts->messages.last().title, u"Export Error"_s);
        EXPECT_EQ(prompts->messages.last().text, c.message) << c.what;
        EXPECT_EQ(prompts->messages.last().icon, PromptIcon::Exclamation);
        // Listing the whole folder shows that neither a copy nor any other file was left beside
        // the form.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{u"form.xlsx"_s}) << c.what;
    }
}

TEST_F(ExportWiringTest, AHostileOrCancelledWorkFormExportLeavesNothingAndTheProgramGoesOn)
{
    QTemporaryDir folder;
    const QString form = folder.filePath(u"form.xlsx"_s);
    const QString copy = folder.filePath(u"form (2).xlsx"_s);
    test::writeWorkForm(form);
    // Adds a part to the workbook's package whose name leads out of the folder. The whole form has
    // to be refused, with a message that names the part.
    ASSERT_TRUE(test::changePackage(form, {{u"../evil.txt"_s, "evil"}}));
    prompts->messages.clear();
    prompts->answers << PromptAnswer::Yes;
    prompts->paths << form;
    frame->action(u"mnuExport2275"_s)->trigger();
    ASSERT_EQ(prompts->messages.size(), 2);
    EXPECT_EQ(prompts->messages.last().title, u"Export Error"_s);
    EXPECT_EQ(prompts->messages.last().text,
              u"There was a problem exporting program information to the 2275 form. Please be sure selected Excel "
              u"file is a valid 2275 Form.\n\nThe workbook \"%1\" holds a part named \"../evil.txt\", which points "
              u"outside the workbook."_s.arg(QDir::toNativeSeparators(form)));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{u"form.xlsx"_s});
    // The place where the part would land if its name were followed: the parent of the temporary
    // folder.
    EXPECT_FALSE(QFile::exists(QFileInfo(folder.path()).dir().filePath(u"evil.txt"_s)));

    // Reading and writing each show their progress; Cancel while writing
    // leaves no copy and says nothing more.
    QFile::remove(form);
    test::writeWorkForm(form);
    prompts->messages.clear();
    prompts->progressPrompts.clear();
    prompts->answers << PromptAnswer::Yes;
    prompts->paths << form << copy;
    // One value for each progress prompt in turn: 101 lets the reading run to its end, and 50
    // cancels the writing halfway.
    prompts->cancelAt << 101 << 50;
    frame->action(u"mnuExport2275"_s)->trigger();
    ASSERT_EQ(prompts->progressPrompts.size(), 2);
    EXPECT_EQ(prompts->progressPrompts.first().text, u"Reading the 2275 form..."_s);
    EXPECT_EQ(prompts->progressPrompts.last().text, u"Writing the filled 2275 form..."_s);
    EXPECT_EQ(prompts->messages.size(), 1) << "only the question";
    // Hidden files are listed too, so a partly written file under a hidden name would also be
    // noticed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"form.xlsx"_s});

    // The program goes on: the same export, not cancelled, writes the copy.
    prompts->messages.clear();
    prompts->answers << PromptAnswer::Yes << PromptAnswer::Ok;
    prompts->paths << form << copy;
    frame->action(u"mnuExport2275"_s)->trigger();
    // The list was not cleared in this test, so a single entry also shows that the refused run and
    // the cancelled run opened nothing.
    EXPECT_EQ(opened.paths, QStringList{copy});
    EXPECT_TRUE(QFile::exists(copy));
}

// File > Print Options shows the print dialog and nothing else.
TEST_F(ExportWiringTest, PrintOptionsShowsThePrintDialog)
{
    frame->action(u"mnuPrintOptions"_s)->trigger();
    // Counts how often the print dialog was asked for; the empty message list shows that no
    // question or error came with it.
    EXPECT_EQ(prompts->printOptions, 1);
    EXPECT_TRUE(prompts->messages.isEmpty());
}

} // namespace
