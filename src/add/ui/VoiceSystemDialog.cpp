/*
 * Asks for the wire style and power mode of a voice system and looks up the matching configuration
 * in the model's template. The constructor builds the form and then lets loadModes() restrict the
 * mode buttons by part number and checked options. OK stays disabled until a wire style is
 * checked. The template is read only in confirm(), so a template that fails to load is reported
 * when OK is pressed, not when the dialog opens.
 */
#include "add/ui/VoiceSystemDialog.h"

#include "platform/Prompter.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bvst {

namespace {
// At 15 twips to the pixel, 3180 / 15 = 212 and 3585 / 15 = 239; the window grows beyond this if
// its contents need more room.
constexpr int DesignedWidth = 212;  // 3180 twips
constexpr int DesignedHeight = 239; // 3585 twips

QRadioButton *radio(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}
} // namespace

VoiceSystemDialog::VoiceSystemDialog(const QString &partNumber, const QStringList &partNodeNumbers, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), partNumber_(partNumber),
      partNodeNumbers_(partNodeNumbers)
{
    setObjectName(QStringLiteral("frmAddVoiceSystem"));
    setModal(true);
    buildForm();
    setWindowTitle(QStringLiteral("Add ") + partNumber_);
    loadModes();
    setFixedSize(QSize(DesignedWidth, DesignedHeight).expandedTo(minimumSizeHint()));
}

void VoiceSystemDialog::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    auto *wireStyle = new QGroupBox(QStringLiteral("Wire Style"), this);
    wireStyle->setObjectName(QStringLiteral("Frame1"));
    auto *wireLayout = new QVBoxLayout(wireStyle);
    optWireStyle_[0] = radio(QStringLiteral("Class B (Style Y)"), QStringLiteral("optWireStyle(0)"), wireStyle);
    optWireStyle_[1] = radio(QStringLiteral("Class A (Style Z)"), QStringLiteral("optWireStyle(1)"), wireStyle);
    wireLayout->addWidget(optWireStyle_[0]);
    wireLayout->addWidget(optWireStyle_[1]);
    layout->addWidget(wireStyle);

    fraMode_ = new QGroupBox(QStringLiteral("Mode"), this);
    fraMode_->setObjectName(QStringLiteral("fraMode"));
    auto *modeLayout = new QVBoxLayout(fraMode_);
    optMode_[0] = radio(QStringLiteral("50 Watts (w/50 Watt Backup)"), QStringLiteral("optMode(0)"), fraMode_);
    optMode_[1] = radio(QStringLiteral("100 Watts"), QStringLiteral("optMode(1)"), fraMode_);
    modeLayout->addWidget(optMode_[0]);
    modeLayout->addWidget(optMode_[1]);
    layout->addWidget(fraMode_);

    auto *buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("cmdOK"));
    ok_->setDefault(true);
    layout->addWidget(buttons);
    connect(ok_, &QPushButton::clicked, this, &VoiceSystemDialog::confirm);
    // No wire style is chosen at first; the circuits are not wired on a
    // guess, so OK waits for the user's choice.
    ok_->setEnabled(false);
    // Listening to toggled rather than clicked also catches a style that is checked from code.
    for (QRadioButton *style : optWireStyle_)
        connect(style, &QRadioButton::toggled, this, [this] { ok_->setEnabled(wireStyleChosen()); });
}

bool VoiceSystemDialog::wireStyleChosen() const
{
    return optWireStyle_[0]->isChecked() || optWireStyle_[1]->isChecked();
}

// Where the model offers no power mode, both buttons stay unchecked and choices() leaves powerMode
// at its initial value. Otherwise a backup amplifier among the parts rules out the first mode and
// preselects 100 Watts, and without one the first mode is preselected and both remain available.
void VoiceSystemDialog::loadModes()
{
    if (!VoiceSystemChoices::choosesPowerMode(partNumber_)) {
        fraMode_->setEnabled(false);
        optMode_[0]->setEnabled(false);
        optMode_[1]->setEnabled(false);
        return;
    }
    if (VoiceSystemChoices::hasBackupAmplifier(partNodeNumbers_)) {
        optMode_[0]->setEnabled(false);
        optMode_[1]->setChecked(true);
    } else {
        optMode_[0]->setChecked(true);
    }
}

VoiceSystemChoices VoiceSystemDialog::choices() const
{
    VoiceSystemChoices choices;
    choices.partNumber = partNumber_;
    choices.partNodeNumbers = partNodeNumbers_;
    // False means Class A only once wireStyleChosen() holds; before that it is false as well,
    // because nothing is checked.
    choices.classBSelected = optWireStyle_[0]->isChecked();
    if (optMode_[0]->isChecked())
        choices.powerMode = 0;
    else if (optMode_[1]->isChecked())
        choices.powerMode = 1;
    return choices;
}

void VoiceSystemDialog::confirm()
{
    // Repeats the condition that enables OK, since choices() cannot tell an unmade choice from
    // Class A.
    if (!wireStyleChosen())
        return;
    // A retry after a refused choice starts without any earlier result.
    configuration_.reset();
    QString error;
    const std::optional<SupplyTemplate> voiceTemplate =
        SupplyTemplate::load(SupplyTemplate::voicePath(partNumber_), &error);
    if (!voiceTemplate) {
        // The parser's reason, with the program's title; nothing can be chosen.
        showMessage(error);
        // Another choice could not help without a template, so the dialog ends here, whereas an
        // unmatched choice below returns with it still open.
        reject();
        return;
    }
    configuration_ = voiceTemplate->select(choices().query());
    if (!configuration_) {
        showMessage(QStringLiteral("The ") + partNumber_
                        + QStringLiteral(" has no configuration for the chosen options. Choose another configuration."),
                    PromptIcon::Exclamation, QStringLiteral("Error"));
        return;
    }
    accept();
}

} // namespace bvst
