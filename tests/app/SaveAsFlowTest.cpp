#include "../model/ConfigurationBuilder.h"

#include "app/SaveAsFlow.h"
#include "model/ProjectFormState.h"
#include "platform/Prompter.h"
#include "platform/RecentFiles.h"

#include <QDir>
#include <QFileInfo>

using namespace bvst;
using namespace bvst::test;

namespace {

// The Save As command over a small configuration: the dialog it opens, the
// path it saves to and the current save file it leaves.
class SaveAsFlowTest : public ConfigurationTestBase {
protected:
    void SetUp() override
    {
        ConfigurationTestBase::SetUp();
        folder = temporaryRoot() + QStringLiteral("/save-as-")
            + QString::fromStdString(testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir().mkpath(folder);
    }
    QString path(const char *name) const { return folder + QLatin1Char('/') + QString::fromLatin1(name); }

    QString folder;
    ProjectFormState forms;
};

// A failed save is shown with its reason and keeps the current save file; a
// chosen path becomes the current save file; a cancelled dialog changes nothing.
TEST_F(SaveAsFlowTest, AFailedSaveIsShownAndTheCurrentSaveFileFollowsOnlyASavedOne)
{
    // Through Save As: shown with its reason, the current save file unchanged.
    state.currentSaveFile = QStringLiteral("/earlier.bvs");
    prompts->paths << QStringLiteral("/nonexistent-folder/x.bvs");
    EXPECT_EQ(SaveAsFlow::run(project, forms), SaveOutcome::Failed);
    EXPECT_EQ(state.currentSaveFile, QStringLiteral("/earlier.bvs"));
    ASSERT_EQ(prompts->messages.size(), 1);
    ASSERT_EQ(prompts->files.size(), 1);
    EXPECT_EQ(prompts->files[0].title, QStringLiteral("Save As..."));
    EXPECT_EQ(prompts->files[0].initialFileName, QStringLiteral("/earlier.bvs"));
    EXPECT_TRUE(prompts->files[0].save);

    prompts->paths << path("chosen.bvs");
    EXPECT_EQ(SaveAsFlow::run(project, forms), SaveOutcome::Saved);
    EXPECT_EQ(state.currentSaveFile, path("chosen.bvs"));
    EXPECT_EQ(SaveAsFlow::run(project, forms), SaveOutcome::Cancelled) << "a cancelled dialog";
    EXPECT_EQ(state.currentSaveFile, path("chosen.bvs"));
}

// A name typed without a suffix is saved as a ".bvs" file, which the Open
// dialog's filter shows; a name with a suffix is kept as typed.
TEST_F(SaveAsFlowTest, SaveAsAddsTheSuffixToANameTypedWithoutOne)
{
    struct Case {
        const char *typed;
        const char *saved;
    };
    for (const Case &c : {Case{"job1", "job1.bvs"}, Case{"job2.", "job2.bvs"}, Case{"job3.bvs", "job3.bvs"},
                          Case{"job4.xml", "job4.xml"}}) {
        prompts->paths << path(c.typed);
        EXPECT_EQ(SaveAsFlow::run(project, forms), SaveOutcome::Saved) << c.typed;
        EXPECT_EQ(state.currentSaveFile, path(c.saved)) << c.typed;
        EXPECT_TRUE(QFileInfo::exists(path(c.saved))) << c.typed;
        EXPECT_EQ(prompts->files.back().defaultSuffix, QStringLiteral("bvs"));
    }
    EXPECT_FALSE(QFileInfo::exists(path("job1")));
    EXPECT_EQ(SaveAsFlow::pathFor(QString()), QString()) << "a cancelled dialog stays cancelled";
}

// Save As never offers a folder that is not there (the dialog then started in
// the home folder with the folder's name as the file name): a new project
// starts nameless in the documents folder, made when missing, or where a file
// was last opened or saved; a saved project in its own folder under its name.
TEST_F(SaveAsFlowTest, SaveAsStartsInAFolderThatIsThere)
{
    const QString documents = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    ASSERT_FALSE(documents.isEmpty());
    QDir(documents).removeRecursively();
    state.currentSaveFile.clear();
    prompts->paths << QString() << QString() << QString();

    EXPECT_EQ(SaveAsFlow::run(project, forms), SaveOutcome::Cancelled);
    ASSERT_EQ(prompts->files.size(), 1);
    EXPECT_EQ(QDir(prompts->files[0].initialFolder), QDir(documents));
    EXPECT_TRUE(QDir(documents).exists());
    EXPECT_EQ(prompts->files[0].initialFileName, QString());

    const QString used = folder + QStringLiteral("/jobs");
    QDir().mkpath(used);
    RecentFiles::add(used + QStringLiteral("/site.bvs"));
    RecentFiles::add(folder + QStringLiteral("/gone/older.bvs")); // newest, but its folder is not there
    EXPECT_EQ(SaveAsFlow::run(project, forms), SaveOutcome::Cancelled);
    ASSERT_EQ(prompts->files.size(), 2);
    EXPECT_EQ(QDir(prompts->files[1].initialFolder), QDir(used));
    EXPECT_EQ(prompts->files[1].initialFileName, QString());

    state.currentSaveFile = folder + QStringLiteral("/job.bvs");
    EXPECT_EQ(SaveAsFlow::run(project, forms), SaveOutcome::Cancelled);
    ASSERT_EQ(prompts->files.size(), 3);
    EXPECT_EQ(QDir(prompts->files[2].initialFolder), QDir(folder));
    EXPECT_EQ(prompts->files[2].initialFileName, folder + QStringLiteral("/job.bvs"));
}

} // namespace
