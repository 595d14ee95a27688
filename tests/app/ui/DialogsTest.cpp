/*
 * Drives the options dialog and the about box through their buttons, keys and public methods,
 * while a scripted prompter answers the file dialogs and records the messages. The options tests
 * follow a header picture from its choice, when it is only pending, through Apply or OK into the
 * template database and, with a project open, into the project too. Settings and databases are
 * files that outlast a test, so the fixture removes them before each one. The about box tests
 * cover the credits, which first type themselves out and then scroll through a window of fixed
 * width.
 */
#include "LoadedMachineWait.h"
#include "ScriptedPrompter.h"
#include "ShellFakes.h"
#include "TestEnvironment.h"

#include "app/ui/AboutDialog.h"
#include "app/ui/OptionsDialog.h"
#include "model/HeaderPicture.h"
#include "model/Project.h"
#include "model/WorkingDatabaseSchema.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// Reads the template through a connection of its own, so the tests compare what was really stored
// and not what a dialog still holds in memory.
HeaderPicture::Stored storedInTemplate()
{
    Database db(Project::templateDatabasePath());
    return HeaderPicture::load(db);
}

// Starts each options test with no settings file, no working database and a template without a
// picture, and provides a small red bitmap to choose. A test queues the path a file dialog shall
// return in the log before it triggers the dialog.
class OptionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        log = bvst::test::ScriptedPrompter::install();
        Folders::ensureUserDataFolder();
        QFile::remove(Settings::path());
        QFile::remove(Project::workingDatabasePath());
        // The template database of the per-user folder, without a picture.
        QFile::remove(Project::templateDatabasePath());
        WorkingDatabaseSchema::ensureTemplate(Project::templateDatabasePath());
        picture = bvst::test::temporaryRoot() + QStringLiteral("/header.bmp");
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its picture file.
        ASSERT_TRUE(image.save(picture, "BMP"));
    }
    // Looks a button up by its object name. An unknown name gives null, which the tests
    // dereference at once, so renaming a button in the dialog means changing the name here too.
    QPushButton *button(OptionsDialog &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    }
    QString picture;
    // Shared with the installed prompter: the tests put answers in and read the recorded dialogs
    // and messages out.
    std::shared_ptr<bvst::test::ScriptedPrompter::Log> log;
};

TEST_F(OptionsTest, LoadsCleanWithTheUpdateTabHidden)
{
    // Written before the dialog is built, because the check box is expected to show the stored
    // value as soon as the dialog exists.
    Settings::write(Settings::ProgramOptions, QStringLiteral("CheckUpdates"), QStringLiteral("True"));
    OptionsDialog dialog(nullptr);
    EXPECT_FALSE(button(dialog, "cmdApply")->isEnabled());
    EXPECT_FALSE(dialog.pictureShown());
    EXPECT_EQ(dialog.pictureChoice(), HeaderPicture::NoChoice);
    EXPECT_TRUE(dialog.findChild<QCheckBox *>(QStringLiteral("chkShowUpdate"))->isChecked());
    EXPECT_FALSE(dialog.findChild<QTabWidget *>(QStringLiteral("SSTab1"))->isTabVisible(1));
}

TEST_F(OptionsTest, DefaultTwiceChangesNothingTheSecondTime)
{
    OptionsDialog dialog(nullptr);
    dialog.useDefault();
    EXPECT_TRUE(button(dialog, "cmdApply")->isEnabled());
    EXPECT_EQ(dialog.pictureChoice(), HeaderPicture::DefaultLogo);
    EXPECT_TRUE(dialog.pendingPicture().endsWith(QStringLiteral("logo-kz-report.jpg")));
    // Puts the button back by hand to the state without changes. A second call that counted as a
    // change would enable it again, which is what the last check looks for.
    button(dialog, "cmdApply")->setEnabled(false);
    dialog.useDefault();
    EXPECT_FALSE(button(dialog, "cmdApply")->isEnabled());
}

// Add New's filter names every picture format the program reads, and a
// picture in any of them (a PNG among them) is taken.
TEST_F(OptionsTest, AddNewOffersEveryPictureFormatTheProgramReads)
{
    OptionsDialog dialog(nullptr);
    const QString png = bvst::test::temporaryRoot() + QStringLiteral("/header.png");
    QImage image(30, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(png, "PNG"));
    log->paths = {png};
    button(dialog, "cmdAddNew")->click();
    ASSERT_EQ(log->files.size(), 1);
    const QString filter = log->files.first().filter;
    ASSERT_TRUE(filter.startsWith(QStringLiteral("Graphic Files (")));
    // The opening text is 15 characters long and the closing bracket one, so what remains is the
    // list of patterns separated by spaces.
    const QStringList offered = filter.mid(15).chopped(1).split(QLatin1Char(' '));
    // The formats depend on the image plugins Qt finds, so they are asked for at run time; the
    // fixed list after this loop makes sure that the usual ones are among those offered.
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        EXPECT_TRUE(offered.contains(QStringLiteral("*.") + QString::fromLatin1(format).toLower())) << format.data();
    for (const char *usual : {"*.bmp", "*.jpg", "*.jpeg", "*.png", "*.gif"})
        EXPECT_TRUE(offered.contains(QString::fromLatin1(usual))) << usual;
    EXPECT_TRUE(log->messages.isEmpty());
    EXPECT_TRUE(dialog.pictureShown());
    EXPECT_EQ(dialog.pendingPicture(), png);
}

TEST_F(OptionsTest, ApplyStoresThePictureAndTheUpdateSetting)
{
    OptionsDialog dialog(nullptr);
    log->paths = {picture};
    button(dialog, "cmdAddNew")->click();
    EXPECT_TRUE(dialog.pictureShown());
    EXPECT_EQ(dialog.pictureChoice(), HeaderPicture::UserPicture);
    ASSERT_EQ(log->files.size(), 1);
    EXPECT_EQ(log->files.first().title, QStringLiteral("Open Header Graphic"));

    button(dialog, "cmdApply")->click();
    EXPECT_TRUE(log->messages.isEmpty());
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The stored bytes must equal the file's own bytes, so the picture is kept as it was chosen
    // and not encoded anew.
    const HeaderPicture::Stored stored = storedInTemplate();
    EXPECT_EQ(stored.bytes, file.readAll());
    EXPECT_EQ(stored.pictureId, HeaderPicture::UserPicture);
    EXPECT_FALSE(QFile::exists(Project::workingDatabasePath())) << "no project: template only";
    // A missing setting was unchecked, so it is now written as "False".
    EXPECT_EQ(Settings::read(Settings::ProgramOptions, QStringLiteral("CheckUpdates")), QStringLiteral("False"));
    // After a successful Apply nothing is pending, so the button goes back to disabled.
    EXPECT_FALSE(button(dialog, "cmdApply")->isEnabled());

    // The next opening shows the stored picture.
    OptionsDialog again(nullptr);
    EXPECT_TRUE(again.pictureShown());
    EXPECT_EQ(again.pictureChoice(), HeaderPicture::UserPicture);
}

TEST_F(OptionsTest, OpenProjectGetsItsOwnCopy)
{
    // With a session passed in, Apply stores the picture twice: in the project and, as without a
    // project, in the template.
    test::FakeSession project;
    OptionsDialog dialog(&project);
    log->paths = {picture};
    dialog.addNew();
    ASSERT_TRUE(dialog.apply());
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(project.storedPicture, file.readAll());
    EXPECT_EQ(project.storedPictureId, HeaderPicture::UserPicture);
    EXPECT_TRUE(storedInTemplate().present);
}

// A picture that is gone by the time Apply stores it is a failure the user is told about.
TEST_F(OptionsTest, APictureThatCannotBeReadIsReported)
{
    OptionsDialog dialog(nullptr);
    log->paths = {picture};
    dialog.addNew();
    // Removed between choosing and applying. Choosing alone has stored nothing, so Apply depends
    // on the file still being there.
    ASSERT_TRUE(QFile::remove(picture));
    EXPECT_FALSE(dialog.apply());
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages[0].text,
              QStringLiteral("The report header graphic could not be stored.\nThe picture \"") + picture
                  + QStringLiteral("\" could not be read."));
    EXPECT_FALSE(storedInTemplate().present);
}

// A fresh install has no template database yet: storing the picture makes it.
TEST_F(OptionsTest, ThePictureIsStoredWhenNoTemplateExistsYet)
{
    // Takes away the template that SetUp has just made.
    QFile::remove(Project::templateDatabasePath());
    OptionsDialog dialog(nullptr);
    dialog.useDefault();
    ASSERT_TRUE(dialog.apply());
    EXPECT_TRUE(log->messages.isEmpty());
    EXPECT_EQ(storedInTemplate().pictureId, HeaderPicture::DefaultLogo);
    EXPECT_TRUE(storedInTemplate().present);
}

TEST_F(OptionsTest, CancelAndUnchangedOkWriteNothing)
{
    {
        // Each dialog has a scope of its own, so it is gone before the stored state is checked and
        // the next one is opened.
        OptionsDialog dialog(nullptr);
        log->paths = {picture};
        dialog.addNew();
        button(dialog, "cmdCancel")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_FALSE(storedInTemplate().present);
    {
        OptionsDialog dialog(nullptr);
        button(dialog, "cmdOK")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // SetUp removed the settings file, so its mere existence would show that something was
    // written.
    EXPECT_FALSE(QFile::exists(Settings::path())) << "OK without a change writes not even the settings";
}

TEST_F(OptionsTest, AFailedStoreIsReportedAndKeepsTheDialogOpen)
{
    // A folder where the template database belongs: nothing can be stored.
    QFile::remove(Project::templateDatabasePath());
    // The subfolder keeps the folder from being empty, so it cannot be cleared away by removing an
    // empty folder.
    QDir().mkpath(Project::templateDatabasePath() + QStringLiteral("/blocked"));
    OptionsDialog dialog(nullptr);
    log->paths = {picture};
    dialog.addNew();
    // Shown first, because the later check that the dialog is still visible would mean nothing for
    // one that never was.
    dialog.show();
    button(dialog, "cmdOK")->click();
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages.first().title, QStringLiteral("Error"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(QFileInfo(Project::templateDatabasePath()).isDir()) << "nothing took the folder's place";
    dialog.close();
    // SetUp removes the template with a call that deletes files, not folders, so this folder would
    // stay in the way of the following tests.
    QDir(Project::templateDatabasePath()).removeRecursively();
}

TEST(AboutDialog, CreditsWindowIsAlwaysFiftyTwoCharactersAndWraps)
{
    const QString text = AboutDialog::creditsText();
    ASSERT_GT(text.size(), AboutDialog::CreditsWidth);
    // Positions count from 1, so the window's first character is the text's character at start -
    // 1. The two positions near the end make the window run past the last character and go on with
    // the first.
    for (int start : {1, 2, static_cast<int>(text.size()) - 10, static_cast<int>(text.size())}) {
        const QString window = AboutDialog::creditsWindow(text, start);
        EXPECT_EQ(window.size(), AboutDialog::CreditsWidth);
        EXPECT_EQ(window.at(0), text.at(start - 1));
    }
    // Starting at the third of three characters, a window of five takes "c", wraps to "abc" and
    // wraps again to "a".
    EXPECT_EQ(AboutDialog::creditsWindow(QStringLiteral("abc"), 3, 5), QStringLiteral("cabca"));
}

TEST(AboutDialog, EnterAndEscapeCloseTheBox)
{
    bvst::test::ScriptedPrompter::install();
    Settings::write(Settings::ProgramOptions, QStringLiteral("UpdateWebSite"), QStringLiteral("www.example.com"));
    // A new dialog for each key, since the first key has already closed its own.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        AboutDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Brenvale Zoredoduv Tool"));
        EXPECT_EQ(dialog.webAddress(), QStringLiteral("www.example.com"));
        EXPECT_FALSE(dialog.findChild<QLabel *>(QStringLiteral("lblEgg"))->isVisible());
        dialog.show();
        QTest::keyClick(&dialog, key);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(AboutDialog, DoubleClickDuringTypeOutLetsItFinishThenStops)
{
    // Step times of zero let the credits run as fast as the event loop allows. They are set for
    // the class and not for one dialog, so the test sets them again at its end.
    AboutDialog::setCreditsStepTimes(0, 0);
    AboutDialog dialog;
    dialog.show();
    auto *egg = dialog.findChild<QLabel *>(QStringLiteral("lblEgg"));
    dialog.toggleCredits();
    EXPECT_TRUE(egg->isVisible());
    EXPECT_TRUE(dialog.creditsRunning());
    // A toggle during the type-out does not cut it off: the credits run on until the first 52
    // characters stand, and only then stop instead of scrolling.
    dialog.toggleCredits(); // during the type-out
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.creditsRunning(); }, test::loadedMachineWaitMs()))
        << "the credits did not finish typing out " << test::withinLoadedMachineWait();
    EXPECT_EQ(egg->text(), AboutDialog::creditsText().left(AboutDialog::CreditsWidth));

    dialog.toggleCredits(); // a third time starts again
    EXPECT_EQ(egg->text().size(), 1);
    // While typing, the label holds the beginning of the credits, whatever its length. The first
    // moment it differs from a beginning of the same length, the window has moved on and scrolling
    // has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return egg->text() != AboutDialog::creditsText().left(egg->text().size()); },
                                test::loadedMachineWaitMs()))
        << "the credits did not begin to scroll " << test::withinLoadedMachineWait();
    dialog.toggleCredits(); // scrolling: stops and leaves the text
    EXPECT_FALSE(dialog.creditsRunning());
    EXPECT_EQ(egg->text().size(), AboutDialog::CreditsWidth);
    AboutDialog::setCreditsStepTimes(150, 75);
}

} // namespace
