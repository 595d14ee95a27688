/*
 * Builds a modal form for a power supply's mode and circuits and turns the checked buttons into
 * one configuration of the model's template. The constructor creates the widgets first, then loads
 * the template, then lets the resulting offer enable, hide and preselect them, so the later steps
 * rely on pointers set while building. After that the radio buttons themselves hold the choices
 * until choices() reads them back. OK and the close box share applyConfiguration(), and finished_
 * tells the close handler that this has already been done.
 */
#include "add/ui/PowerSupplyDialog.h"

#include "platform/Prompter.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bvst {

namespace {

// Fifteen twips make one pixel here: 6600 / 15 = 440 and 7890 / 15 = 526. The pair is a lower
// bound for the window, not its final size.
constexpr int DesignedWidth = 440;  // 6600 twips
constexpr int DesignedHeight = 526; // 7890 twips

// The position in this table becomes the button id and later the nacArrangement value, so
// reordering the captions changes what a choice means.
const char *const NacArrangements[] = {
    "4 Class B (Style Y) NAC Circuits",
    "2 Class A (Style Z) NAC Circuits",
    "1 Class A, 2 Class B NAC Circuits",
};

// Indexed by circuit kind, in step with offer_.kindEnabled; buildCustomCircuit() reads
// CircuitKindCount entries, so the table must not be shorter than that.
const char *const CircuitKindCaptions[] = {
    "NAC", "Resettable", "Constant-Power", "Door Holder", "IDC (2-Wire)", "Sounder Sync",
};

// The parent matters beyond ownership: Qt makes radio buttons with the same parent exclusive, so
// each set needs its own group box.
QRadioButton *radio(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

PowerSupplyDialog::PowerSupplyDialog(const QString &partNumber, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), partNumber_(partNumber),
      offer_(PowerSupplyOffer::defaults(partNumber))
{
    setObjectName(QStringLiteral("frmAddPowerSupply"));
    setModal(true);
    buildForm();
    setWindowTitle(QStringLiteral("Add ") + partNumber_);
    showMode(0);
    // When loading fails, offer_ still holds the defaults from the initializer list, so
    // applyOffer() has something to work with either way.
    loadSupplyTemplate();
    applyOffer();
    // Must come last, because the frames that applyOffer() hides no longer count towards the size.
    setFixedSize(roomForBothModes());
}

void PowerSupplyDialog::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        QStringLiteral("First Select a Mode for the Power Supply then Select a Circuit Configuration."), this);
    intro->setObjectName(QStringLiteral("Label1"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *top = new QHBoxLayout;
    auto *fraMode = new QGroupBox(QStringLiteral("Mode"), this);
    fraMode->setObjectName(QStringLiteral("fraMode"));
    auto *modeLayout = new QVBoxLayout(fraMode);
    optMode_[0] = radio(QStringLiteral("NAC Expander"), QStringLiteral("optMode(0)"), fraMode);
    optMode_[1] = radio(QStringLiteral("Custom Configuration"), QStringLiteral("optMode(1)"), fraMode);
    optMode_[0]->setChecked(true);
    for (int mode = 0; mode < 2; ++mode) {
        modeLayout->addWidget(optMode_[mode]);
        connect(optMode_[mode], &QRadioButton::clicked, this, [this, mode] { showMode(mode); });
    }
    top->addWidget(fraMode);

    fraAux_ = new QGroupBox(QStringLiteral("Auxiliary Output Circuit Configuration"), this);
    fraAux_->setObjectName(QStringLiteral("fraAux"));
    auto *auxLayout = new QVBoxLayout(fraAux_);
    optAuxCircuit_[0] = radio(QStringLiteral("Constant Power"), QStringLiteral("optAuxCircuit(0)"), fraAux_);
    optAuxCircuit_[1] = radio(QStringLiteral("Door Holder* (See Note)"), QStringLiteral("optAuxCircuit(1)"), fraAux_);
    optAuxCircuit_[0]->setChecked(true);
    auxLayout->addWidget(optAuxCircuit_[0]);
    auxLayout->addWidget(optAuxCircuit_[1]);
    top->addWidget(fraAux_);
    layout->addLayout(top);

    fraCircuitConfig_[0] = new QGroupBox(QStringLiteral("Circuit Configuration"), this);
    fraCircuitConfig_[0]->setObjectName(QStringLiteral("fraCircuitConfig(0)"));
    auto *nacLayout = new QVBoxLayout(fraCircuitConfig_[0]);
    optNAC_ = new QButtonGroup(this);
    for (int arrangement = 0; arrangement < 3; ++arrangement) {
        auto *button = radio(QString::fromLatin1(NacArrangements[arrangement]),
                             QStringLiteral("optNAC(%1)").arg(arrangement), fraCircuitConfig_[0]);
        optNAC_->addButton(button, arrangement);
        nacLayout->addWidget(button);
    }
    optNAC_->button(0)->setChecked(true);
    layout->addWidget(fraCircuitConfig_[0]);

    fraCircuitConfig_[1] = new QGroupBox(QStringLiteral("Circuit Configuration"), this);
    fraCircuitConfig_[1]->setObjectName(QStringLiteral("fraCircuitConfig(1)"));
    auto *customLayout = new QGridLayout(fraCircuitConfig_[1]);
    // Fills rows of three: circuit index 4 lands in row 1, column 1.
    for (int circuit = 0; circuit < PowerSupplyOffer::CustomCircuitCount; ++circuit)
        customLayout->addWidget(buildCustomCircuit(circuit, fraCircuitConfig_[1]), circuit / 3, circuit % 3);
    layout->addWidget(fraCircuitConfig_[1]);

    lblNote_ = new QLabel(this);
    lblNote_->setObjectName(QStringLiteral("lblNote"));
    lblNote_->setWordWrap(true);
    layout->addWidget(lblNote_);
    layout->addStretch(1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &PowerSupplyDialog::confirm);
}

// The index is zero-based while captions and object names count from one: circuit 0 is titled
// "Circuit #1" and its kind 2 is named "optCircuit1(2)". The button ids are the kinds, so
// checkedId() gives the kind directly.
QGroupBox *PowerSupplyDialog::buildCustomCircuit(int circuit, QWidget *parent)
{
    auto *frame = new QGroupBox(QStringLiteral("Circuit #%1").arg(circuit + 1), parent);
    frame->setObjectName(QStringLiteral("fraCustom(%1)").arg(circuit));
    auto *frameLayout = new QVBoxLayout(frame);
    auto *group = new QButtonGroup(this);
    for (int kind = 0; kind < PowerSupplyOffer::CircuitKindCount; ++kind) {
        auto *button = radio(QString::fromLatin1(CircuitKindCaptions[kind]),
                             QStringLiteral("optCircuit%1(%2)").arg(circuit + 1).arg(kind), frame);
        group->addButton(button, kind);
        frameLayout->addWidget(button);
    }
    group->button(0)->setChecked(true);
    fraCustom_[static_cast<size_t>(circuit)] = frame;
    optCircuit_[static_cast<size_t>(circuit)] = group;
    return frame;
}

void PowerSupplyDialog::loadSupplyTemplate()
{
    template_ = SupplyTemplate::load(SupplyTemplate::supplyPath(partNumber_), &templateError_);
    if (!template_) {
        // The parser's reason, in a plain box with the program's title; the
        // dialog keeps its designed defaults.
        showMessage(templateError_);
        return;
    }
    offer_ = PowerSupplyOffer::fromTemplate(partNumber_, *template_);
}

void PowerSupplyDialog::applyOffer()
{
    optMode_[0]->setEnabled(offer_.nacExpanderEnabled);
    optMode_[1]->setEnabled(offer_.customEnabled);
    if (offer_.startsInCustomMode) {
        // setChecked() does not emit clicked, so the frame has to be switched by hand on the next
        // line.
        optMode_[1]->setChecked(true);
        showMode(1);
    }
    // With shownCustomCircuits at 4, frames 0 to 3 are shown and later ones hidden. Hidden
    // circuits get the initial kind too, which is why choices() passes the shown count along with
    // the kinds.
    for (int circuit = 0; circuit < PowerSupplyOffer::CustomCircuitCount; ++circuit) {
        fraCustom_[static_cast<size_t>(circuit)]->setVisible(circuit < offer_.shownCustomCircuits);
        QButtonGroup *group = optCircuit_[static_cast<size_t>(circuit)];
        for (int kind = 0; kind < PowerSupplyOffer::CircuitKindCount; ++kind)
            group->button(kind)->setEnabled(offer_.kindEnabled[static_cast<size_t>(kind)]);
        group->button(offer_.initialKind)->setChecked(true);
    }
    fraAux_->setVisible(offer_.auxiliaryOutput);
    lblNote_->setVisible(offer_.auxiliaryOutput);
    lblNote_->setText(offer_.note);
}

// A layout ignores hidden widgets, so one measurement would cover one mode only. Each mode is
// shown in turn and the larger width and height are kept: a hint of 500 x 400 against 440 x 526
// gives 500 x 526. The mode that was checked is shown again at the end.
QSize PowerSupplyDialog::roomForBothModes()
{
    // The two circuit frames share one place; the window is made big enough
    // for the larger of them.
    const int shownMode = optMode_[1]->isChecked() ? 1 : 0;
    QSize needed(DesignedWidth, DesignedHeight);
    for (int mode = 0; mode < 2; ++mode) {
        showMode(mode);
        // Drops the cached size hints, which could still describe the mode measured before.
        layout()->invalidate();
        needed = needed.expandedTo(minimumSizeHint());
    }
    showMode(shownMode);
    return needed;
}

// Takes 0 or 1 only, since 1 - mode is used as the index of the other frame. It leaves the mode
// buttons alone, so callers keep them in step.
void PowerSupplyDialog::showMode(int mode)
{
    fraCircuitConfig_[static_cast<size_t>(1 - mode)]->hide();
    fraCircuitConfig_[static_cast<size_t>(mode)]->show();
    fraCircuitConfig_[static_cast<size_t>(mode)]->raise();
}

PowerSupplyChoices PowerSupplyDialog::choices() const
{
    PowerSupplyChoices choices;
    choices.customMode = !optMode_[0]->isChecked();
    const int arrangement = optNAC_->checkedId();
    // checkedId() is -1 when no button of the group is checked, which becomes an empty choice.
    choices.nacArrangement = arrangement >= 0 ? std::optional<int>(arrangement) : std::nullopt;
    // isHidden() reports the frame's own state; isVisible() would also be false whenever the
    // dialog itself is not on screen.
    choices.auxiliaryOutputShown = !fraAux_->isHidden();
    choices.auxiliaryConstantPower = optAuxCircuit_[0]->isChecked();
    for (int circuit = 0; circuit < PowerSupplyOffer::CustomCircuitCount; ++circuit) {
        const int kind = optCircuit_[static_cast<size_t>(circuit)]->checkedId();
        choices.customKinds[static_cast<size_t>(circuit)] = kind >= 0 ? std::optional<int>(kind) : std::nullopt;
    }
    choices.shownCustomCircuits = offer_.shownCustomCircuits;
    return choices;
}

// The result says whether the dialog may end, not whether a configuration was found: a missing
// template gives true with configuration_ empty.
bool PowerSupplyDialog::applyConfiguration()
{
    // Cleared first, so that a failed attempt cannot leave an earlier result behind.
    configuration_.reset();
    if (!template_) {
        showMessage(templateError_);
        return true; // nothing can be chosen: the dialog ends without a configuration
    }
    configuration_ = choices().resolve(*template_);
    if (!configuration_) {
        showMessage(QStringLiteral("The ") + partNumber_
                        + QStringLiteral(" has no configuration for the chosen options. Choose another configuration."),
                    PromptIcon::Exclamation, QStringLiteral("Error"));
        return false;
    }
    return true;
}

void PowerSupplyDialog::confirm()
{
    if (!applyConfiguration())
        return;
    // Set before the dialog ends, so a close event arriving afterwards does not apply the choices
    // or show a message again.
    finished_ = true;
    if (configuration_)
        accept();
    else
        reject();
}

void PowerSupplyDialog::closeEvent(QCloseEvent *event)
{
    // Closing the window applies the choices as OK does; the close goes on
    // whether or not they matched a configuration.
    if (!finished_) {
        applyConfiguration();
        finished_ = true;
    }
    // QDialog::closeEvent() rejects a visible dialog, so with a configuration found the base
    // handler is bypassed and the result stays Accepted.
    if (configuration_) {
        accept();
        event->accept();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace bvst
