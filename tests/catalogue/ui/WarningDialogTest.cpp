/*
 * Runs the modal part warnings against the fixture catalogue with a simulated user.
 * WarningDialog::showPartWarnings blocks while a window is open, so a WarningUser must exist
 * beforehand; its timer fires inside the window's own event loop, records what is displayed and
 * closes it. Once the call returns, the tests compare the recorded windows with the catalogue's
 * warning state and with the file that keeps switched-off warnings. The last test checks a dialog
 * that is never opened and needs no user.
 */
#include "../CatalogueFixture.h"

#include "ScriptedPrompter.h"
#include "catalogue/PartWarnings.h"
#include "catalogue/ui/WarningDialog.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace bvst;
using bvst::test::IntelligentPanel;

namespace {

// What the user does in each warning window, in turn. Every window shown is
// recorded; one with no action left is closed by its close box, so no test
// can wait on a modal window.
class WarningUser {
public:
    enum class Action { Ok, TickAndOk, TickAndClose };

    explicit WarningUser(QList<Action> actions) : actions_(std::move(actions))
    {
        // The lambda captures this, which is sound because the timer is a member and stops firing
        // when the object is destroyed.
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(5);
    }

    struct Seen {
        QString caption;
        QString text;
        QString image;
        // Also false when the test gave no caller.
        bool callerHidden;
    };
    QList<Seen> seen;
    QWidget *caller = nullptr;

private:
    void answer()
    {
        auto *dialog = qobject_cast<WarningDialog *>(QApplication::activeModalWidget());
        // The timer may fire again while an answered window is still the active one. The mark on
        // the dialog keeps it from being recorded twice and from using up the next window's
        // action.
        if (!dialog || dialog->property("answered").toBool())
            return;
        dialog->setProperty("answered", true);
        // Recorded before the window is closed, and the text is read from the label, so it is what
        // the user would see.
        seen.append({dialog->windowTitle(), dialog->findChild<QLabel *>(QStringLiteral("lblMessage"))->text(),
                     dialog->imageName(), caller && caller->isHidden()});
        // An unplanned window still lands in seen, so the size checks catch it, and closing it
        // this way leaves its warning switched on.
        const Action action = actions_.isEmpty() ? Action::TickAndClose : actions_.takeFirst();
        if (action != Action::Ok)
            dialog->findChild<QCheckBox *>(QStringLiteral("chkNoShow"))->setChecked(true);
        if (action == Action::TickAndClose)
            dialog->reject();
        else
            dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    }

    QList<Action> actions_;
    QTimer timer_;
};

class WarningDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log = test::ScriptedPrompter::install();
        Folders::setProgramFolderOverride(test::fixtureCatalogueFolder());
        // A catalogue loaded while this file exists reports the warnings in it as switched off, so
        // a file left by an earlier test has to go before loading.
        QFile::remove(WarningSuppressions::filePath());
        catalogue.loadCatalog(test::fixtureCataloguePath());
    }
    // The override lives outside the fixture and would otherwise carry over into later tests.
    void TearDown() override { Folders::setProgramFolderOverride(QString()); }

    void addWarnings(const QStringList &partNumbers, WarningUser &user, QWidget *caller = nullptr)
    {
        // Set before the blocking call, since the timer reads it while the windows are open.
        user.caller = caller;
        WarningDialog::showPartWarnings(catalogue, catalogue.selectPartNodes(partNumbers, IntelligentPanel), caller);
    }

    std::shared_ptr<test::ScriptedPrompter::Log> log;
    Catalogue catalogue;
};

TEST_F(WarningDialogTest, ShowsOneWindowPerWarnedPartAfterHidingTheCaller)
{
    QWidget addDialog;
    addDialog.show();
    WarningUser user({WarningUser::Action::Ok, WarningUser::Action::Ok, WarningUser::Action::Ok});
    addWarnings({QStringLiteral("PD-1"), QStringLiteral("B-1"), QStringLiteral("WARN-LOW"), QStringLiteral("B-2")},
                user, &addDialog);
    // Four parts give three windows, as one part brings up none. The assertion also guards the
    // indexing below.
    ASSERT_EQ(user.seen.size(), 3);
    EXPECT_EQ(user.seen[0].caption, QStringLiteral("Caution"));
    EXPECT_EQ(user.seen[0].text, QStringLiteral("Keep covered during construction."));
    EXPECT_EQ(user.seen[0].image, QStringLiteral("Caution.gif"));
    EXPECT_TRUE(user.seen[0].callerHidden);
    EXPECT_EQ(user.seen[1].text, QStringLiteral("Base warning."));
    EXPECT_EQ(user.seen[2].caption, QStringLiteral("Notice"));
    // OK without the tick leaves every warning on.
    EXPECT_TRUE(catalogue.warningMessage(QStringLiteral("PD-1")).isShown());
}

TEST_F(WarningDialogTest, TickAndOkSwitchesTheWarningOffAcrossARestart)
{
    {
        // The block ends this user before the next one starts. Were its timer still running, it
        // would have no actions left and could close the later windows by the close box.
        WarningUser user({WarningUser::Action::TickAndOk, WarningUser::Action::Ok});
        addWarnings({QStringLiteral("PD-1"), QStringLiteral("B-1")}, user);
        ASSERT_EQ(user.seen.size(), 2);
    }

    // A second catalogue object shares no memory with the first, so a warning that is off here
    // must have been read back from storage.
    Catalogue restarted;
    restarted.loadCatalog(test::fixtureCataloguePath());
    EXPECT_FALSE(restarted.warningMessage(QStringLiteral("PD-1")).isShown());
    EXPECT_TRUE(restarted.warningMessage(QStringLiteral("B-1")).isShown());
    WarningUser again({WarningUser::Action::Ok});
    WarningDialog::showPartWarnings(
        restarted, restarted.selectPartNodes({QStringLiteral("PD-1"), QStringLiteral("B-1")}, IntelligentPanel),
        nullptr);
    // PD-1 no longer opens a window, so the single one recorded belongs to B-1.
    ASSERT_EQ(again.seen.size(), 1);
    EXPECT_EQ(again.seen[0].text, QStringLiteral("Base warning."));
    EXPECT_TRUE(log->messages.isEmpty());
}

TEST_F(WarningDialogTest, TheCloseBoxIgnoresTheTick)
{
    WarningUser user({WarningUser::Action::TickAndClose});
    addWarnings({QStringLiteral("PD-1")}, user);
    ASSERT_EQ(user.seen.size(), 1);
    EXPECT_TRUE(catalogue.warningMessage(QStringLiteral("PD-1")).isShown());
    // SetUp removed the file, so its absence shows that closing wrote nothing.
    EXPECT_FALSE(QFile::exists(WarningSuppressions::filePath()));
}

TEST(WarningDialogForm, CarriesItsPropertiesAndControls)
{
    WarningDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Warning"));
    dialog.setHeaderText(QStringLiteral("Caution"));
    dialog.setDisplayMessage(QStringLiteral("Text"));
    dialog.setImageName(QStringLiteral("Missing.gif")); // a missing picture shows none
    EXPECT_EQ(dialog.headerText(), QStringLiteral("Caution"));
    EXPECT_EQ(dialog.displayMessage(), QStringLiteral("Text"));
    EXPECT_FALSE(dialog.findChild<QCheckBox *>(QStringLiteral("chkNoShow"))->isChecked());
    EXPECT_EQ(dialog.findChild<QCheckBox *>(QStringLiteral("chkNoShow"))->text(),
              QStringLiteral("Do not show this message again."));
    EXPECT_FALSE(dialog.suppressRequested());
}

} // namespace
