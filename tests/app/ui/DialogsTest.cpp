#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "app/HeaderPicture.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/OptionsDialog.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

void makeJobInfoDatabase(const QString &path)
{
    QFile::remove(path);
    Database db(path);
    db.exec(
        QStringLiteral("CREATE TABLE JobInfo (HeaderID INTEGER, Image BLOB, ImageSize INTEGER, PictureID INTEGER)"));
    db.exec(QStringLiteral("INSERT INTO JobInfo (HeaderID) VALUES (1)"));
}

HeaderPicture::Stored storedIn(const QString &path)
{
    Database db(path);
    return HeaderPicture::load(db);
}

class OptionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        log = bvst::test::ScriptedPrompter::install();
        Folders::ensureUserDataFolder();
        state.userDataFolder = Folders::userDataFolder();
        QFile::remove(Settings::path());
        QFile::remove(OptionsDialog::workingDatabasePath(state));
        makeJobInfoDatabase(OptionsDialog::templateDatabasePath(state));
        picture = bvst::test::temporaryRoot() + QStringLiteral("/header.bmp");
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(picture, "BMP"));
    }
    QPushButton *button(OptionsDialog &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    }
    ProgramState state;
    QString picture;
    std::shared_ptr<bvst::test::ScriptedPrompter::Log> log;
};

TEST_F(OptionsTest, LoadsCleanWithTheUpdateTabHidden)
{
    Settings::write(Settings::ProgramOptions, QStringLiteral("CheckUpdates"), QStringLiteral("True"));
    OptionsDialog dialog(state, false);
    EXPECT_FALSE(button(dialog, "cmdApply")->isEnabled());
    EXPECT_FALSE(dialog.pictureShown());
    EXPECT_EQ(dialog.pictureChoice(), HeaderPicture::NoChoice);
    EXPECT_TRUE(dialog.findChild<QCheckBox *>(QStringLiteral("chkShowUpdate"))->isChecked());
    EXPECT_FALSE(dialog.findChild<QTabWidget *>(QStringLiteral("SSTab1"))->isTabVisible(1));
}

TEST_F(OptionsTest, DefaultTwiceChangesNothingTheSecondTime)
{
    OptionsDialog dialog(state, false);
    dialog.useDefault();
    EXPECT_TRUE(button(dialog, "cmdApply")->isEnabled());
    EXPECT_EQ(dialog.pictureChoice(), HeaderPicture::DefaultLogo);
    EXPECT_TRUE(dialog.pendingPicture().endsWith(QStringLiteral("logo-kz-report.jpg")));
    button(dialog, "cmdApply")->setEnabled(false);
    dialog.useDefault();
    EXPECT_FALSE(button(dialog, "cmdApply")->isEnabled());
}

TEST_F(OptionsTest, ApplyStoresThePictureAndTheUpdateSetting)
{
    OptionsDialog dialog(state, false);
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
    const HeaderPicture::Stored stored = storedIn(OptionsDialog::templateDatabasePath(state));
    EXPECT_EQ(stored.bytes, file.readAll());
    EXPECT_EQ(stored.pictureId, HeaderPicture::UserPicture);
    EXPECT_FALSE(QFile::exists(OptionsDialog::workingDatabasePath(state))) << "no project: template only";
    // A missing setting was unchecked, so it is now written as "False".
    EXPECT_EQ(Settings::read(Settings::ProgramOptions, QStringLiteral("CheckUpdates")), QStringLiteral("False"));
    EXPECT_FALSE(button(dialog, "cmdApply")->isEnabled());

    // The next opening shows the stored picture.
    OptionsDialog again(state, false);
    EXPECT_TRUE(again.pictureShown());
    EXPECT_EQ(again.pictureChoice(), HeaderPicture::UserPicture);
}

TEST_F(OptionsTest, OpenProjectGetsItsOwnCopy)
{
    makeJobInfoDatabase(OptionsDialog::workingDatabasePath(state));
    OptionsDialog dialog(state, true);
    log->paths = {picture};
    dialog.addNew();
    ASSERT_TRUE(dialog.apply());
    EXPECT_TRUE(storedIn(OptionsDialog::workingDatabasePath(state)).present);
    EXPECT_TRUE(storedIn(OptionsDialog::templateDatabasePath(state)).present);
}

TEST_F(OptionsTest, CancelAndUnchangedOkWriteNothing)
{
    {
        OptionsDialog dialog(state, false);
        log->paths = {picture};
        dialog.addNew();
        button(dialog, "cmdCancel")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_FALSE(storedIn(OptionsDialog::templateDatabasePath(state)).present);
    {
        OptionsDialog dialog(state, false);
        button(dialog, "cmdOK")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_FALSE(QFile::exists(Settings::path())) << "OK without a change writes not even the settings";
}

TEST_F(OptionsTest, AFailedStoreIsReportedAndKeepsTheDialogOpen)
{
    QFile::remove(OptionsDialog::templateDatabasePath(state));
    OptionsDialog dialog(state, false);
    log->paths = {picture};
    dialog.addNew();
    dialog.show();
    button(dialog, "cmdOK")->click();
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages.first().title, QStringLiteral("Error"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(QFile::exists(OptionsDialog::templateDatabasePath(state))) << "no database is made up";
}

TEST(AboutDialog, CreditsWindowIsAlwaysFiftyTwoCharactersAndWraps)
{
    const QString text = AboutDialog::creditsText();
    ASSERT_GT(text.size(), AboutDialog::CreditsWidth);
    for (int start : {1, 2, static_cast<int>(text.size()) - 10, static_cast<int>(text.size())}) {
        const QString window = AboutDialog::creditsWindow(text, start);
        EXPECT_EQ(window.size(), AboutDialog::CreditsWidth);
        EXPECT_EQ(window.at(0), text.at(start - 1));
    }
    EXPECT_EQ(AboutDialog::creditsWindow(QStringLiteral("abc"), 3, 5), QStringLiteral("cabca"));
}

TEST(AboutDialog, EnterAndEscapeCloseTheBox)
{
    bvst::test::ScriptedPrompter::install();
    Settings::write(Settings::ProgramOptions, QStringLiteral("UpdateWebSite"), QStringLiteral("www.example.com"));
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
    AboutDialog::setCreditsStepTimes(0, 0);
    AboutDialog dialog;
    dialog.show();
    auto *egg = dialog.findChild<QLabel *>(QStringLiteral("lblEgg"));
    dialog.toggleCredits();
    EXPECT_TRUE(egg->isVisible());
    EXPECT_TRUE(dialog.creditsRunning());
    dialog.toggleCredits(); // during the type-out
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.creditsRunning(); }, 5000));
    EXPECT_EQ(egg->text(), AboutDialog::creditsText().left(AboutDialog::CreditsWidth));

    dialog.toggleCredits(); // a third time starts again
    EXPECT_EQ(egg->text().size(), 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return egg->text() != AboutDialog::creditsText().left(egg->text().size()); }, 5000));
    dialog.toggleCredits(); // scrolling: stops and leaves the text
    EXPECT_FALSE(dialog.creditsRunning());
    EXPECT_EQ(egg->text().size(), AboutDialog::CreditsWidth);
    AboutDialog::setCreditsStepTimes(150, 75);
}

} // namespace
