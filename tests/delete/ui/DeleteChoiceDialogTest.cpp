/*
 * Drives the circuit chooser that opens when a speaker-strobe line to be deleted is paired with
 * more than one circuit. The fixture builds a voice system with two speaker circuits, then runs
 * the real row deletion with dialog pickers that hand each dialog to a test's function. That
 * function finds widgets by object name, ticks circuits and presses buttons, and the test then
 * compares table dumps taken around the adds. The last test builds the dialog directly, without a
 * project line.
 */
#include "DeletionFixture.h"

#include "delete/SpeakerStrobeDeletion.h"
#include "delete/ui/DeleteChoiceDialog.h"
#include "delete/ui/DialogDeletePickers.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

template <typename T> T *control(QDialog &dialog, const char *name)
{
    T *widget = dialog.findChild<T *>(QLatin1String(name));
    EXPECT_TRUE(widget) << name;
    return widget;
}

QStringList listed(QDialog &dialog)
{
    QStringList names;
    auto *list = control<QListWidget>(dialog, "lstCircuits");
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Matches on the whole text and leaves other ticks alone; a circuit that is not listed changes
// nothing and reports nothing.
void tick(QDialog &dialog, const QString &circuit)
{
    auto *list = control<QListWidget>(dialog, "lstCircuits");
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == circuit)
            list->item(i)->setCheckState(Qt::Checked);
}

// "Select Circuit(s)" as the Delete button of a speaker-strobe line shows it.
class DeleteChoiceDialogTest : public GridDeletionTest {
protected:
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        // A fatal failure in the base setup only returns from that function, so it has to be
        // checked here before building on it.
        if (HasFatalFailure())
            return;
        addVoiceSystemWithTwoSpeakerCircuits();
    }
    void clickDeleteWith(const QString &circuit, const std::function<void(QDialog &)> &drive)
    {
        DialogDeletePickers dialogs(context, nullptr, [&](QDialog &dialog) {
            ++shown;
            dialog.show();
            QApplication::processEvents();
            drive(dialog);
        });
        RowDeletion(context, dialogs).run(rowOf(u"VN-SPS-W"_s, circuit));
    }
    int shown = 0;
};

TEST_F(DeleteChoiceDialogTest, TheCloseBoxAnEmptyOkAndTickedCircuits)
{
    addSpeakerStrobes(2, u"NAC 1"_s, u"15 Candela"_s, u"Speaker 2"_s, u"1 Watt Tap"_s);
    // Taken between the two adds: deleting the three Speaker 1 units must bring back exactly this
    // state, with two units left on Speaker 2.
    const QStringList before = addpart::tableDump(db());
    addSpeakerStrobes(3, u"NAC 1"_s, u"15 Candela"_s, u"Speaker 1"_s, u"1 Watt Tap"_s);
    const QStringList both = addpart::tableDump(db());
    const PairingCollection records = project.speakerStrobeEntries();

    clickDeleteWith(u"NAC 1"_s, [](QDialog &dialog) {
        EXPECT_EQ(dialog.objectName(), u"frmChoiceDelete"_s);
        EXPECT_EQ(dialog.windowTitle(), u"Select Circuit(s)"_s);
        EXPECT_EQ(control<QLabel>(dialog, "lblChoiceText")->text(),
                  u"VN-SPS-W has Speakers connected to multiple circuits. Select the circuit(s) to Delete the device "
                  "from."_s);
        EXPECT_EQ(listed(dialog), (QStringList{u"Speaker 1"_s, u"Speaker 2"_s}));
        tick(dialog, u"Speaker 1"_s);
        dialog.close();
    });
    // The checks above run only if the dialog opened, so this count keeps them from being skipped
    // unnoticed.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(addpart::tableDump(db()), both);
    EXPECT_EQ(project.speakerStrobeEntries(), records);

    clickDeleteWith(u"NAC 1"_s, [this](QDialog &dialog) {
        // Messages from the earlier click are still held; clearing them makes the count below
        // cover the empty OK alone.
        prompts->messages.clear();
        control<QPushButton>(dialog, "cmdOK")->click();
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages.front().text, u"Select the circuit(s) you wish to delete devices from."_s);
        EXPECT_EQ(prompts->messages.front().title, u"Select Circuit(s)"_s);
        EXPECT_EQ(prompts->messages.front().icon, PromptIcon::Exclamation);
        EXPECT_TRUE(dialog.isVisible());
        tick(dialog, u"Speaker 1"_s);
        control<QPushButton>(dialog, "cmdOK")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(addpart::tableDump(db()), before);
    invariants.expectAll();
}

TEST_F(DeleteChoiceDialogTest, CircuitsAreListedInTextOrderAndTakenInListOrder)
{
    // Text order compares character by character, so Speaker 10 comes before Speaker 2. Speaker 3
    // is ticked first, yet Speaker 1 leads the result.
    DeleteChoiceDialog dialog({u"Speaker 2"_s, u"Speaker 10"_s, u"Speaker 1"_s, u"Speaker 3"_s}, u"Choose"_s);
    EXPECT_EQ(listed(dialog), (QStringList{u"Speaker 1"_s, u"Speaker 10"_s, u"Speaker 2"_s, u"Speaker 3"_s}));
    tick(dialog, u"Speaker 3"_s);
    tick(dialog, u"Speaker 1"_s);
    dialog.pressOk();
    ASSERT_TRUE(dialog.chosen().has_value());
    EXPECT_EQ(*dialog.chosen(), (QStringList{u"Speaker 1"_s, u"Speaker 3"_s}));
}

} // namespace
