/*
 * Checks the modal choice dialog that QtPrompter shows, by working it from inside its own event
 * loop. The test queues ChoiceDriver::run on a timer and then blocks in prompter.choice; the
 * driver reads the dialog, may click an option and presses OK, which lets choice return. What the
 * driver stored is compared afterwards, so it must outlive the call.
 */
#include "platform/ui/QtPrompter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// Works the modal choice dialog once it is shown: records what it offers,
// optionally picks an option, and presses OK.
struct ChoiceDriver {
    int pick = -1;
    QString text;
    QString frame;
    QStringList options;
    int checked = -1;
    bool closeBox = true;

    // With no modal dialog up yet it tries again in 10 ms, as the event loop keeps delivering
    // timers. The checked index is read before the pick, so it holds the dialog's initial choice.
    void run()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog) {
            QTimer::singleShot(10, [this] { run(); });
            return;
        }
        closeBox = dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        text = dialog->findChild<QLabel *>(QStringLiteral("lblMsg"))->text();
        frame = dialog->findChild<QGroupBox *>()->title();
        const QList<QRadioButton *> buttons = dialog->findChildren<QRadioButton *>();
        for (int i = 0; i < buttons.size(); ++i) {
            options << buttons.at(i)->text();
            if (buttons.at(i)->isChecked())
                checked = i;
        }
        if (pick >= 0)
            buttons.at(pick)->click();
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }
};

TEST(ChoiceDialog, OffersTheOptionsWithTheInitialOneSelectedAndGivesTheChosenOne)
{
    ChoicePrompt prompt;
    prompt.title = QStringLiteral("Select Voltage");
    prompt.text = QStringLiteral("Select Voltage for the EVS-90W Emergency Communication System:");
    prompt.groupCaption = QStringLiteral("EVS-90W Voltage");
    prompt.options = {QStringLiteral("25 Volts"), QStringLiteral("70.7 Volts")};
    QtPrompter prompter;
    for (const int pick : {-1, 1}) {
        ChoiceDriver driver;
        driver.pick = pick;
        // This must be queued before choice blocks, or nothing would press OK.
        QTimer::singleShot(0, [&driver] { driver.run(); });
        EXPECT_EQ(prompter.choice(prompt), pick < 0 ? 0 : 1);
        EXPECT_EQ(driver.text, prompt.text);
        EXPECT_EQ(driver.frame, prompt.groupCaption);
        EXPECT_EQ(driver.options, prompt.options);
        EXPECT_EQ(driver.checked, 0);
        EXPECT_FALSE(driver.closeBox);
    }
}

} // namespace
