/*
 * Checks VoiceSystemDialog, which takes a model and the list of parts being added with it. The
 * parts decide the mode the dialog starts in and whether the user may change it; the wire style is
 * left to the user, and cmdOK stays disabled until one is picked. Each test therefore clicks a
 * style before OK and then reads configuration(). The fixture supplies the shipped templates
 * through the program folder and records messages in a log.
 */
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "add/ui/VoiceSystemDialog.h"
#include "platform/Folders.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace bvst;
using namespace bvst::test;

namespace {

class VoiceDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before any dialog exists, so that templates are found in the shipped data, and
        // cleared in TearDown because the setting outlasts the fixture object.
        Folders::setProgramFolderOverride(shippedDataPath(QString()));
        prompts = ScriptedPrompter::install();
    }
    void TearDown() override { Folders::setProgramFolderOverride(QString()); }

    QRadioButton *option(const QDialog &dialog, const QString &name)
    {
        auto *button = dialog.findChild<QRadioButton *>(name);
        EXPECT_NE(button, nullptr) << name.toStdString();
        return button;
    }
    // QAbstractButton::click() does nothing on a disabled button, so clicking cmdOK before a wire
    // style is chosen has no effect and raises no failure here.
    void click(const QDialog &dialog, const QString &name)
    {
        auto *button = dialog.findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }

    std::shared_ptr<ScriptedPrompter::Log> prompts;
};

TEST_F(VoiceDialogTest, TheBackupAmplifierLeavesTheEvs90WOnlyItsHundredWattMode)
{
    // The second argument holds the parts of the add, the model itself included. EVS-90WBU among
    // them locks the mode to 1.
    VoiceSystemDialog dialog(QStringLiteral("EVS-90W"), {"EVS-90W", "EVS-90WBU"});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add EVS-90W"));
    EXPECT_FALSE(option(dialog, "optMode(0)")->isEnabled());
    EXPECT_TRUE(option(dialog, "optMode(1)")->isChecked());
    EXPECT_FALSE(option(dialog, "optWireStyle(0)")->isChecked());
    EXPECT_FALSE(option(dialog, "optWireStyle(1)")->isChecked());
    click(dialog, "optWireStyle(1)");
    click(dialog, "cmdOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.configuration().has_value());
    EXPECT_EQ(dialog.configuration()->modeId, QStringLiteral("1"));
    EXPECT_EQ(dialog.configuration()->circuitConfigId, QStringLiteral("1"));
    // The capacity is kept as text, so it is compared as a string.
    EXPECT_EQ(dialog.configuration()->capacity, QStringLiteral("100"));
}

TEST_F(VoiceDialogTest, AnEvs90WWithoutBackupStartsAtFiftyWattsAndMaySwitch)
{
    VoiceSystemDialog fifty(QStringLiteral("EVS-90W"), {"EVS-90W"});
    EXPECT_TRUE(option(fifty, "optMode(0)")->isChecked());
    EXPECT_TRUE(option(fifty, "optMode(0)")->isEnabled());
    click(fifty, "optWireStyle(0)");
    click(fifty, "cmdOK");
    ASSERT_TRUE(fifty.configuration().has_value());
    EXPECT_EQ(fifty.configuration()->modeId, QStringLiteral("0"));
    EXPECT_EQ(fifty.configuration()->circuitConfigId, QStringLiteral("0"));
    // With wire style 0 the fifty watt mode has two circuits; the hundred watt mode below has four
    // with the same style.
    EXPECT_EQ(fifty.configuration()->circuits.size(), 2u);

    // A second dialog is needed because the first has already been accepted. Its parts are the
    // same, so only the click on optMode(1) makes the difference.
    VoiceSystemDialog hundred(QStringLiteral("EVS-90W"), {"EVS-90W"});
    click(hundred, "optMode(1)");
    click(hundred, "optWireStyle(0)");
    click(hundred, "cmdOK");
    ASSERT_TRUE(hundred.configuration().has_value());
    EXPECT_EQ(hundred.configuration()->modeId, QStringLiteral("1"));
    EXPECT_EQ(hundred.configuration()->circuits.size(), 4u);
}

TEST_F(VoiceDialogTest, OtherModelsTakeTheirModeFromTheZoneCardsWithTheModeFrameDisabled)
{
    VoiceSystemDialog dialog(QStringLiteral("QVE-130/70"), {"QVE-130/70", "QVE-ZN6", "QVE-ZN4"});
    EXPECT_FALSE(dialog.findChild<QGroupBox *>(QStringLiteral("fraMode"))->isEnabled());
    EXPECT_FALSE(option(dialog, "optMode(0)")->isEnabled());
    EXPECT_FALSE(option(dialog, "optMode(1)")->isEnabled());
    click(dialog, "optWireStyle(1)");
    click(dialog, "cmdOK");
    ASSERT_TRUE(dialog.configuration().has_value());
    // No mode option was clicked and both are disabled, so mode "2" can only come from the parts
    // list with its two zone cards.
    EXPECT_EQ(dialog.configuration()->modeId, QStringLiteral("2"));
    EXPECT_EQ(dialog.configuration()->circuitConfigId, QStringLiteral("1"));
    EXPECT_EQ(dialog.configuration()->capacity, QStringLiteral("130"));
}

// No wire style is chosen when the dialog opens; OK is unavailable, and does
// nothing, until one is, whatever the model.
TEST_F(VoiceDialogTest, OkWaitsForAWireStyle)
{
    for (const char *model : {"EVS-90W", "QVE-130/70"}) {
        for (const char *style : {"optWireStyle(0)", "optWireStyle(1)"}) {
            // Names the model and style in any failure, as the four combinations share the same
            // checks.
            SCOPED_TRACE(std::string(model) + " " + style);
            VoiceSystemDialog dialog(QString::fromLatin1(model), {QString::fromLatin1(model)});
            auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"));
            ASSERT_NE(ok, nullptr);
            EXPECT_FALSE(ok->isEnabled());
            // Clicked through the pointer while disabled: the result, the configuration and the
            // prompt log must all stay as they were.
            ok->click();
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_FALSE(dialog.configuration().has_value());
            click(dialog, style);
            EXPECT_TRUE(ok->isEnabled());
            click(dialog, "cmdOK");
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            ASSERT_TRUE(dialog.configuration().has_value());
            // The id matches the number in the option's name: optWireStyle(0) gives "0",
            // optWireStyle(1) gives "1".
            EXPECT_EQ(dialog.configuration()->circuitConfigId,
                      QString::fromLatin1(style) == QLatin1String("optWireStyle(0)") ? QStringLiteral("0")
                                                                                     : QStringLiteral("1"));
        }
    }
    // Checked once after all combinations, so waiting for a style must not have raised a message
    // in any of them.
    EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(VoiceDialogTest, AModeTheTemplateDoesNotHaveIsRefusedAndTheDialogStaysOpen)
{
    // The zone card leads to a mode that the EVS-45W template lacks. The template itself exists,
    // so OK reports an error and leaves the dialog open rather than ending it.
    VoiceSystemDialog dialog(QStringLiteral("EVS-45W"), {"EVS-45W", "QVE-ZN6"});
    click(dialog, "optWireStyle(0)");
    click(dialog, "cmdOK");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.configuration().has_value());
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Error"));
}

TEST_F(VoiceDialogTest, AMissingTemplateEndsTheDialogWithoutAConfiguration)
{
    // The slash in the model is replaced by an underscore to form the file name, so the message
    // below speaks of NO_SUCH.xml.
    VoiceSystemDialog dialog(QStringLiteral("NO/SUCH"), {"NO/SUCH"});
    click(dialog, "optWireStyle(0)");
    click(dialog, "cmdOK");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.configuration().has_value());
    // One message covers both opening the dialog and pressing OK.
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(prompts->messages[0].title.isEmpty());
    EXPECT_TRUE(prompts->messages[0].text.contains(QStringLiteral("NO_SUCH.xml")));
}

} // namespace
