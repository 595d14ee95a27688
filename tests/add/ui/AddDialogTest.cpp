/*
 * Drives the add dialog, the address split dialog and the Add command through their real widgets,
 * found by object name, and checks the prompts, the dialog result and the rows written. The dialog
 * tests build an AddDialogInput from the catalogue, press OK and look at whether the dialog stays
 * open or closes. A refused add leaves it open for another try. The command tests put a part list
 * pane in front and replace the running of the dialog with a callback, so that nothing waits for a
 * user.
 */
#include "../AddPartFixture.h"

#include "add/AddPartOperation.h"
#include "add/SupplyTemplate.h"
#include "add/ui/AddCommand.h"
#include "add/ui/AddDialog.h"
#include "add/ui/AddressSplitDialog.h"
#include "catalogue/ui/PartListPane.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTreeWidget>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;

namespace {

class AddDialogTest : public AddPartTest {
public:
    AddDialogInput input(const QString &part, const QStringList &options = {})
    {
        // Mirrors a selection in the part list: the part comes first, followed by its checked
        // options. The caption of the watt tap stays empty unless a test fills it in.
        AddDialogInput in;
        in.partNumber = part;
        in.description = catalogue.firstEntry(part).description();
        in.partNodes = catalogue.selectPartNodes(QStringList{part} + options, panel());
        return in;
    }
    template <typename T> static T *child(const QWidget &parent, const QString &name)
    {
        T *widget = parent.findChild<T *>(name);
        // A missing widget is reported by name here, before the caller uses the pointer.
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    static QSpinBox *quantity(const AddDialog &d) { return child<QSpinBox>(d, QStringLiteral("txtQuantity")); }
    static void clickOk(const AddDialog &d) { child<QPushButton>(d, QStringLiteral("cmdOK"))->click(); }
    void addVoiceSystem()
    {
        // Answers the voice system question in place of a dialog, with mode 0, arrangement 1 and
        // no auxiliary term. Tests that add a speaker call this first, because the panel alone
        // offers no circuit for one.
        interactions.askVoiceSystem = [](const QString &part) {
            return SupplyTemplate::load(SupplyTemplate::voicePath(part))->select({0, 1, std::nullopt});
        };
        ASSERT_TRUE(add(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules"))).added());
    }
};

TEST_F(AddDialogTest, BatteriesOpenWithTwoUnitsEverythingElseWithOne)
{
    AddDialog battery(context, input(QStringLiteral("BAT-12V7")), {});
    EXPECT_EQ(battery.categoryCode(), QStringLiteral("BTBATTERYSPS"));
    EXPECT_EQ(quantity(battery)->value(), 2);
    AddDialog detector(context, input(QStringLiteral("QV-PS")), {});
    EXPECT_EQ(quantity(detector)->value(), 1);
    EXPECT_EQ(child<QLabel>(detector, QStringLiteral("lblPartNumber"))->text(), QStringLiteral("QV-PS"));
    EXPECT_EQ(child<QComboBox>(detector, QStringLiteral("cmbCircuit"))->currentText(), QStringLiteral("SLC 1"));
    EXPECT_EQ(detector.windowTitle(), QStringLiteral("Add"));
}

TEST_F(AddDialogTest, HotButtonThenPanelLimitKeepsTheDialogWithTheLimitShown)
{
    AddDialog dialog(context, input(QStringLiteral("LXM-7")), {});
    dialog.show();
    child<QPushButton>(dialog, QStringLiteral("cmdHotButton_4"))->click();
    EXPECT_EQ(quantity(dialog)->value(), 25);
    clickOk(dialog);
    // Fatal, because the next lines index into the list.
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(prompts->messages[0].icon, PromptIcon::Exclamation);
    EXPECT_TRUE(prompts->messages[0].text.contains(QStringLiteral("You are only allowed 1 LXM-7 on this FACP.")));
    // The refusal has put the permitted 1 in place of the 25, and no part has been written. That
    // is why a second OK with nothing changed in between can succeed.
    EXPECT_EQ(quantity(dialog)->value(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(count("Parts"), 0);
    // The checks run again from the start: now it goes through and the dialog closes.
    clickOk(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(count("Parts"), 1);
}

TEST_F(AddDialogTest, ZeroQuantityKeepsTheDialogOpen)
{
    AddDialog dialog(context, input(QStringLiteral("QV-PS")), {});
    dialog.show();
    // The box itself accepts 0, so it is the check behind OK that has to refuse it.
    quantity(dialog)->setValue(0);
    clickOk(dialog);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Select a quantity greater than 0.")});
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(AddDialogTest, SpeakerGoesOnTheSpeakerCircuitAloneWithItsTap)
{
    addVoiceSystem();
    AddDialogInput in = input(QStringLiteral("VN-SP-W"));
    in.wattTapCaption = QStringLiteral("2 Watt Tap");
    AddDialog dialog(context, in, interactions);
    // A speaker may go on speaker circuits alone, so the ordinary circuit box is switched off and
    // just the speaker box can be used.
    EXPECT_FALSE(child<QComboBox>(dialog, QStringLiteral("cmbCircuit"))->isEnabled());
    EXPECT_TRUE(child<QComboBox>(dialog, QStringLiteral("cmbSpeaker"))->isEnabled());
    EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("lblWattTap"))->text(), QStringLiteral("@ 2 Watt Tap"));
    EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("lblCandela"))->text(), QString());
    dialog.show();
    clickOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << messages().join(QLatin1Char('\n')).toStdString();
    // One speaker at the 2 watt tap books 2.0 on the first speaker circuit.
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("Speaker 1")), 2.0);
}

TEST_F(AddDialogTest, APartWithoutAnEligibleCircuitIsRefusedWhenShown)
{
    // The same part as in the speaker test, but without a voice system in the project there is no
    // circuit for it.
    AddDialog dialog(context, input(QStringLiteral("VN-SP-W")), {});
    EXPECT_FALSE(dialog.circuitsOffered());
    dialog.show();
    // Lets work that was queued by showing the dialog run before its state is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Error"));
}

// The quantity box, the labels and the rating caption get the room their
// text needs; the dialog grows rather than squeezing them.
TEST_F(AddDialogTest, EveryControlGetsTheRoomItsTextNeeds)
{
    addVoiceSystem();
    AddDialogInput in = input(QStringLiteral("VN-SP-W"));
    in.wattTapCaption = QStringLiteral("2 Watt Tap");
    AddDialog dialog(context, in, interactions);
    dialog.show();
    // The sizes are compared after the pending layout events have been handled.
    QCoreApplication::processEvents();
    const auto *quantity = child<QSpinBox>(dialog, QStringLiteral("txtQuantity"));
    // Measured in the box's own font, so the expectation follows the font of the machine the test
    // runs on.
    const int digits = quantity->fontMetrics().horizontalAdvance(QStringLiteral("99999"));
    EXPECT_GE(quantity->width(), digits + 16);
    for (const char *name : {"lblQuantity", "lblCircuit", "lblSpeaker", "lblWattTap", "lblPartNumber"}) {
        const auto *label = child<QLabel>(dialog, QString::fromLatin1(name));
        EXPECT_GE(label->width(), label->sizeHint().width()) << name;
        // Being wide enough is not sufficient: a label pushed over the edge would still be cut
        // off.
        EXPECT_TRUE(dialog.rect().contains(label->geometry())) << name;
    }
    EXPECT_GE(dialog.width(), 283);
    EXPECT_GE(dialog.height(), 206);
}

TEST_F(AddDialogTest, OpensAtTheCursorWhenItFitsElseCentred)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize size(283, 206);
    EXPECT_EQ(AddDialog::placement({100, 100}, size, screen), QPoint(100, 100));
    // 717 + 283 is 1000 and 594 + 206 is 800, so the dialog touches both far edges of the screen
    // and still counts as fitting.
    EXPECT_EQ(AddDialog::placement({717, 594}, size, screen), QPoint(717, 594));
    const QPoint centred((1000 - 283) / 2, (800 - 206) / 2);
    // One pixel further, 718 + 283 = 1001, no longer fits. Overrunning on one axis is enough to
    // centre the dialog on both, which gives (358, 297) after integer division.
    EXPECT_EQ(AddDialog::placement({718, 100}, size, screen), centred);
    EXPECT_EQ(AddDialog::placement({100, 595}, size, screen), centred);
}

// --- The address split dialog ---

struct SplitDialogCase {
    const char *name;
    // Devices, modules and the total needed, in that order.
    AddressSplit start;
    // The sum of the first two as the total box shows it, and below it whether that sum is marked
    // as not matching the total needed.
    const char *totalShown;
    bool red;
};

TEST_F(AddDialogTest, AddressSplitOpensWithTheTotalOfItsBoxes)
{
    // The shown total comes from the boxes and not from what is needed: 4 + 2 shows 6 in both
    // editing cases, red against a need of 8 and not red against 6.
    for (const SplitDialogCase &c : {SplitDialogCase{"adding 3 units of ?2", {0, 0, 6}, "0", true},
                                     SplitDialogCase{"editing to 4 units", {4, 2, 8}, "6", true},
                                     SplitDialogCase{"editing at the same quantity", {4, 2, 6}, "6", false}}) {
        // Adds the name of the case to failures inside the loop.
        SCOPED_TRACE(c.name);
        AddressSplitDialog dialog(QStringLiteral("QV-MONITOR-2"), c.start);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Assign Addresses"));
        EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("txtTotal"))->text(), QLatin1String(c.totalShown));
        EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("lblTotalNeeded"))->text(),
                  QString::number(c.start.totalNeeded));
        EXPECT_EQ(dialog.totalShownInRed(), c.red);
    }
}

TEST_F(AddDialogTest, AddressSplitAcceptsOnlyAMatchingTotal)
{
    AddressSplitDialog dialog(QStringLiteral("QV-MONITOR-2"), {0, 0, 6});
    dialog.show();
    // Both boxes are at 0 while 6 addresses are needed, so OK has to refuse.
    child<QPushButton>(dialog, QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("Total Addresses Needed must match the Total selected. Make sure "
                                         "the total of devices and modules equal the Total Addresses "
                                         "Needed.")});
    EXPECT_TRUE(dialog.isVisible());
    dialog.close(); // no way out but OK
    EXPECT_TRUE(dialog.isVisible());
    // 4 devices and 2 modules make the 6 needed, and the total follows the boxes without OK being
    // pressed.
    child<QSpinBox>(dialog, QStringLiteral("txtDevices"))->setValue(4);
    child<QSpinBox>(dialog, QStringLiteral("txtModules"))->setValue(2);
    EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("txtTotal"))->text(), QStringLiteral("6"));
    EXPECT_FALSE(dialog.totalShownInRed());
    child<QPushButton>(dialog, QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.split().addresses(), (SlcAddresses{4, 2}));

    // The units need not be spread over both kinds: 6 and 0 is as good as 0 and 6, as long as the
    // sum is right.
    for (const SlcAddresses all : {SlcAddresses{6, 0}, SlcAddresses{0, 6}}) {
        AddressSplitDialog one(QStringLiteral("QV-MONITOR-2"), {all.devices, all.modules, 6});
        one.show();
        child<QPushButton>(one, QStringLiteral("cmdOK"))->click();
        EXPECT_EQ(one.result(), QDialog::Accepted);
    }
}

// --- The Add command of the part list ---

class AddDialogCommandTest : public AddDialogTest {
public:
    void SetUp() override
    {
        // The base comes first, since the pane and the command are built on the project and state
        // it prepares.
        AddDialogTest::SetUp();
        form = std::make_unique<PartListPane>(catalogue, state, project.slcCounters());
        form->resize(900, 500);
        form->show();
        command = std::make_unique<AddCommand>(*form, project, catalogue);
        // Takes the place of running the dialog modally. It notes the part the dialog opened for
        // and then lets the test act on it; with no onDialog set the dialog is left unconfirmed
        // and adds nothing.
        command->setDialogRunner([this](AddDialog &dialog) {
            opened << child<QLabel>(dialog, QStringLiteral("lblPartNumber"))->text();
            if (onDialog)
                onDialog(dialog);
        });
    }
    void TearDown() override
    {
        // The command holds on to the pane, so it goes before the pane, and both go before the
        // project is torn down.
        command.reset();
        form.reset();
        AddDialogTest::TearDown();
    }
    // Writes the label of the details pane directly, which is where the command takes its part
    // from. A test can thus name a part without selecting a row.
    void showPart(const QString &part) { child<QLabel>(*form, QStringLiteral("lblPartNumber"))->setText(part); }

    std::unique_ptr<PartListPane> form;
    std::unique_ptr<AddCommand> command;
    QStringList opened;
    std::function<void(AddDialog &)> onDialog;
};

TEST_F(AddDialogCommandTest, RefusesWithoutAPartAndOnTheEmptyCategoryRow)
{
    showPart(QString());
    form->addButton()->click();
    showPart(QStringLiteral("N/A"));
    form->addButton()->click();
    // An empty label and "N/A" are told apart, each with its own message, and neither gets as far
    // as a dialog.
    EXPECT_EQ(messages(),
              (QStringList{QStringLiteral("No part currently selected. Select a part to add."),
                           QStringLiteral("No parts in this category. Cannot add.")}));
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(AddDialogCommandTest, PreCheckRefusalShowsItsMessageAndOpensNothing)
{
    const QString part = QStringLiteral("QV-NET-FIBER");
    // The expected text is taken from the pre-checks themselves, so the test does not depend on
    // its wording. The assertion after it makes sure that the part really is refused on this
    // panel; otherwise an empty text would be expected.
    const QString expected = AddPreChecks(context).run(part, catalogue.selectPartNodes({part}, panel())).message;
    ASSERT_FALSE(expected.isEmpty());
    QSignalSpy finished(command.get(), &AddCommand::finished);
    showPart(part);
    form->addButton()->click();
    EXPECT_EQ(messages(), QStringList{expected});
    EXPECT_TRUE(opened.isEmpty());
    // The signal is sent for a refused add too, and just once.
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(AddDialogCommandTest, ButtonDoubleClickAndPopupOpenTheDialogForThePartShown)
{
    // Confirms at once, as a press on OK would, so each way of opening the dialog ends in an added
    // part.
    onDialog = [](AddDialog &dialog) { dialog.confirm(); };
    form->nodeClick({1, QStringLiteral("IDA"), QStringLiteral("Addressable Initiating Devices"),
                     QStringLiteral("Circuit Options - RN4460SS")});
    QTreeWidget *list = form->partList();
    // Rows 0 and 1 are both used below, so the category must hold at least two parts.
    ASSERT_GT(list->topLevelItemCount(), 1);
    showPart(QStringLiteral("QV-PS"));
    form->addButton()->click();
    // The signal is sent by hand for row 0, while the details pane still shows QV-PS.
    Q_EMIT list->itemDoubleClicked(list->topLevelItem(0), 0);
    ASSERT_TRUE(form->preparePopup(list->visualItemRect(list->topLevelItem(1)).center()));
    const QString rowPart = list->topLevelItem(1)->text(0);
    // The caption names the row under the pointer, but what is added is the part in the details
    // pane.
    EXPECT_EQ(form->popupAddItem()->text(), QStringLiteral("Add: ") + rowPart);
    form->popupAddItem()->trigger();
    // Every road adds the part shown in the details pane.
    EXPECT_EQ(opened, QStringList(3, QStringLiteral("QV-PS")));
    // Three adds of one unit each are gathered in a single part row with a quantity of 3.
    EXPECT_EQ(partRow(1).value(QStringLiteral("Quantity")).toInt(), 3);
}

TEST_F(AddDialogCommandTest, PopupOffersTheDataSheetOfTheRowUnderThePointer)
{
    form->nodeClick({1, QStringLiteral("IDA"), QStringLiteral("Addressable Initiating Devices"),
                     QStringLiteral("Circuit Options - RN4460SS")});
    QTreeWidget *list = form->partList();
    QTreeWidgetItem *row = list->topLevelItem(0);
    const QString part = row->text(0);
    const QString sheet = catalogue.dataSheet(part);
    // Without a data sheet for the first row the rest would prove nothing, so the test stops here.
    ASSERT_FALSE(sheet.isEmpty());
    QSignalSpy requested(form.get(), &PartListPane::dataSheetRequested);
    ASSERT_TRUE(form->preparePopup(list->visualItemRect(row).center()));
    EXPECT_TRUE(form->popupDataSheetItem()->isVisible());
    EXPECT_EQ(form->popupDataSheetItem()->text(), QStringLiteral("View Data Sheet: ") + sheet + QStringLiteral(".pdf"));
    form->popupDataSheetItem()->trigger();
    ASSERT_EQ(requested.count(), 1);
    // The menu text appends ".pdf", but the signal carries the bare sheet name, followed by the
    // part.
    EXPECT_EQ(requested[0][0].toString(), sheet);
    EXPECT_EQ(requested[0][1].toString(), part);
    // Where no row lies there is no popup.
    form->nodeClick({0, QStringLiteral("Root"), QStringLiteral("Circuit Options - RN4460SS"), QString()});
    EXPECT_FALSE(form->preparePopup(QPoint(5, 5)));
}

} // namespace
