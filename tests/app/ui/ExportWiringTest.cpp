#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "app/ui/MainFrame.h"
#include "app/ui/ProgramServices.h"
#include "output/ExportFolder.h"
#include "output/ui/BomView.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/WorkbookTemplate.h"
#include "setup/ui/ProjectInfoPane.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace bvst;
using namespace Qt::StringLiterals;

namespace {

// Stands in for the desktop's file opener: records what it was asked to open.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    QStringList paths;
public Q_SLOTS:
    void open(const QUrl &url) { paths << url.toLocalFile(); }
};

class ExportWiringTest : public testing::Test {
protected:
    void SetUp() override
    {
        prompts = test::ScriptedPrompter::install();
        QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
        Folders::ensureUserDataFolder();
        QDir(ExportFolder::path()).removeRecursively();
        program.state.userDataFolder = Folders::userDataFolder();
        frame = std::make_unique<MainFrame>(program.services());
        program.attachFrame(*frame);
        frame->disableProjectCommands();
        program.panes.preloadPartList();
        program.session.preloadNewProjectDialog();
        frame->show();
        ASSERT_TRUE(program.session.roads().createWithProtocol(u"4460"_s, true, false));
        prompts->messages.clear();
        program.panes.projectInfo()->boxFor(ProjectInformation::Customer)->setText(u"Harbor 'Depot'"_s);
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(u"file"_s);
        frame->closeMainWindow();
        frame.reset();
    }

    // Runs a command with the answers queued and gives the file it produced,
    // checking that it was opened and that the user was told where it is.
    QString runWorkbookExport(const std::function<void()> &command, const QString &expectedName)
    {
        prompts->messages.clear();
        opened.paths.clear();
        prompts->answers << PromptAnswer::Yes << PromptAnswer::Ok;
        command();
        const QString path = ExportFolder::path() + u'/' + expectedName;
        EXPECT_TRUE(QFile::exists(path)) << expectedName.toStdString();
        EXPECT_EQ(opened.paths, QStringList{path});
        EXPECT_FALSE(prompts->messages.isEmpty());
        if (!prompts->messages.isEmpty()) {
            EXPECT_TRUE(prompts->messages.last().text.contains(QDir::toNativeSeparators(path)));
        }
        return path;
    }

    std::shared_ptr<test::ScriptedPrompter::Log> prompts;
    OpenedFiles opened;
    ProgramServices program;
    std::unique_ptr<MainFrame> frame;
};

TEST_F(ExportWiringTest, SpreadsheetExportsWriteNewFilesAndOpenThem)
{
    const QString bom = runWorkbookExport([this] { frame->action(u"mnuExportExcel"_s)->trigger(); },
                                          u"Bill of Materials.xlsx"_s);
    EXPECT_EQ(prompts->messages.first().text, u"Do you wish to Export program information to an Excel Spreadsheet?"_s);
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(bom));
    EXPECT_EQ(book.cellText(u"Sheet1"_s, {5, 3}), u"4460"_s);

    // The bill-of-materials toolbar runs the same command into a new file.
    runWorkbookExport([this] { program.panes.bomView()->runToolbarKey(u"Excel"_s); },
                      u"Bill of Materials (2).xlsx"_s);

    const QString grid = runWorkbookExport([this] { frame->action(u"mnuExportCircuitGrid"_s)->trigger(); },
                                           u"Circuit Grid.xlsx"_s);
    EXPECT_EQ(prompts->messages.first().title, u"Export Circuit Grid"_s);
    ASSERT_TRUE(book.open(grid));
    EXPECT_EQ(book.cellText(u"Sheet1"_s, {3, 2}), u"4460"_s);

    // Declining asks and writes nothing.
    prompts->answers << PromptAnswer::No;
    frame->action(u"mnuExportCircuitGrid"_s)->trigger();
    EXPECT_FALSE(QFile::exists(ExportFolder::path() + u"/Circuit Grid (2).xlsx"_s));
}

TEST_F(ExportWiringTest, DatabaseExportWritesTheChosenFileAndOffersToOpenIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Export.db"_s);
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
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM [Bill of Materials]"_s).toInt(), 1);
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
    ASSERT_EQ(prompts->messages.size(), 2);
    EXPECT_EQ(prompts->messages.last().title, u"Export Error"_s);
    EXPECT_TRUE(opened.paths.isEmpty());
    QFile::remove(ExportFolder::path());
}

} // namespace

#include "ExportWiringTest.moc"
