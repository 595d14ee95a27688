/*
 * Asks for a quantity and circuits, turns the form into an AddRequest and lets AddPartOperation
 * carry it out. The constructor works out the category, builds the widgets and fills the circuit
 * lists; a refusal met there is only stored, and is shown once the dialog is on screen. Each OK
 * takes a fresh snapshot of the form, stores the outcome and lets it decide whether the dialog
 * closes. Further questions during the add go through the interaction callbacks, which must be set
 * before OK is pressed.
 */
#include "add/ui/AddDialog.h"

#include "add/AddPartOperation.h"
#include "add/ui/AdditionalPowerDialog.h"
#include "add/ui/PowerSupplyDialog.h"
#include "add/ui/VoiceSystemDialog.h"
#include "catalogue/ui/WarningDialog.h"
#include "model/CategoryCodes.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "rules/ChosenOptions.h"
#include "rules/EligibleCircuits.h"
#include "rules/RuleContext.h"
#include "widgets/CircuitChoiceLists.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>

namespace bvst {

namespace {

// Upper limit of the quantity box, and also the number whose printed width decides how wide the
// box must be.
constexpr int MostUnits = 99999;

// An empty rating stays empty, so that no lone "@ " stands beside a circuit list.
QString ratingCaption(const QString &text) { return text.isEmpty() ? QString() : QStringLiteral("@ ") + text; }

} // namespace

// The context is kept by reference and read again at each OK, so the caller must keep it alive as
// long as the dialog.
AddDialog::AddDialog(const RuleContext &context, AddDialogInput input, AddInteractions interactions, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      context_(context), input_(std::move(input)), interactions_(std::move(interactions))
{
    setObjectName(QStringLiteral("frmAdd"));
    setWindowTitle(QStringLiteral("Add"));
    setModal(true);
    // A request holding just the part number and nodes is enough to derive the category, and uses
    // the same rule as a full request. The category must be known before the circuit choices are
    // filled and the starting quantity is set.
    AddRequest probe;
    probe.partNumber = input_.partNumber;
    probe.partNodes = input_.partNodes;
    category_ = probe.categoryCode();
    buildForm();
    fillCircuitChoices();
    for (const PartEntry &node : input_.partNodes)
        if (node.partNumber() == input_.partNumber) {
            // Only the part's own entry supplies the picture, not those of its options. A file
            // that is absent or unreadable gives a null pixmap, and the box stays blank.
            const QPixmap picture(
                Folders::resolveProgramPath(QStringLiteral("\\Images\\") + node.picture() + QStringLiteral(".gif")));
            // The pictures are larger than the box; shrink rather than cut them.
            if (!picture.isNull())
                imgPart_->setPixmap(picture.scaled(imgPart_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    lblPartNumber_->setText(input_.partNumber);
    lblDescription_->setText(input_.description);
    lblWattTap_->setText(ratingCaption(input_.wattTapCaption));
    lblCandela_->setText(ratingCaption(input_.candelaText));
    // The design size is 4245 x 3090 twips; with a larger system font the
    // dialog grows to its contents instead of squeezing the quantity box and
    // cutting the labels.
    setFixedSize(sizeHint().expandedTo(QSize(283, 206)));
    // Batteries come in pairs.
    txtQuantity_->setValue(category::isBattery(category_) ? 2 : 1);
}

void AddDialog::buildForm()
{
    auto *grid = new QGridLayout(this);
    imgPart_ = new QLabel(this);
    imgPart_->setObjectName(QStringLiteral("imgPart"));
    imgPart_->setFixedSize(40, 40);
    grid->addWidget(imgPart_, 0, 0);
    lblPartNumber_ = new QLabel(this);
    lblPartNumber_->setObjectName(QStringLiteral("lblPartNumber"));
    lblPartNumber_->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; font-size: 9.75pt;"));
    grid->addWidget(lblPartNumber_, 0, 1, 1, 2);

    auto *lblQuantity = new QLabel(QStringLiteral("Quantity"), this);
    lblQuantity->setObjectName(QStringLiteral("lblQuantity"));
    grid->addWidget(lblQuantity, 1, 0);
    txtQuantity_ = new QSpinBox(this);
    txtQuantity_->setObjectName(QStringLiteral("txtQuantity"));
    // Zero can be entered, so the box does not guarantee a positive quantity; the request passes
    // on whatever it shows.
    txtQuantity_->setRange(0, MostUnits);
    // Room for the largest quantity beside the arrows.
    txtQuantity_->setMinimumWidth(txtQuantity_->fontMetrics().horizontalAdvance(QString::number(MostUnits)) + 32);
    auto *quantityRow = new QHBoxLayout;
    quantityRow->setSpacing(2);
    quantityRow->addWidget(txtQuantity_);
    // Each button replaces the quantity rather than adding to it, then returns the focus to the
    // box for further typing. Names follow the index, not the amount: cmdHotButton_0 sets 5 and
    // cmdHotButton_5 sets 30.
    for (std::size_t i = 0; i < HotQuantities.size(); ++i) {
        auto *button = new QPushButton(QString::number(HotQuantities[i]), this);
        button->setObjectName(QStringLiteral("cmdHotButton_%1").arg(i));
        button->setFixedWidth(28);
        connect(button, &QPushButton::clicked, this, [this, i] {
            txtQuantity_->setValue(HotQuantities[i]);
            txtQuantity_->setFocus();
        });
        quantityRow->addWidget(button);
    }
    grid->addLayout(quantityRow, 1, 1, 1, 2);

    lblCircuit_ = new QLabel(QStringLiteral("Circuit"), this);
    lblCircuit_->setObjectName(QStringLiteral("lblCircuit"));
    grid->addWidget(lblCircuit_, 2, 0);
    cmbCircuit_ = new QComboBox(this);
    cmbCircuit_->setObjectName(QStringLiteral("cmbCircuit"));
    grid->addWidget(cmbCircuit_, 2, 1);
    lblCandela_ = new QLabel(this);
    lblCandela_->setObjectName(QStringLiteral("lblCandela"));
    grid->addWidget(lblCandela_, 2, 2);

    lblSpeaker_ = new QLabel(QStringLiteral("Speaker Circuit"), this);
    lblSpeaker_->setObjectName(QStringLiteral("lblSpeaker"));
    grid->addWidget(lblSpeaker_, 3, 0);
    cmbSpeaker_ = new QComboBox(this);
    cmbSpeaker_->setObjectName(QStringLiteral("cmbSpeaker"));
    grid->addWidget(cmbSpeaker_, 3, 1);
    lblWattTap_ = new QLabel(this);
    lblWattTap_->setObjectName(QStringLiteral("lblWattTap"));
    grid->addWidget(lblWattTap_, 3, 2);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    grid->addWidget(buttons, 4, 0, 1, 3);
    connect(ok, &QPushButton::clicked, this, &AddDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Never laid out or shown: this label only holds the description until request() reads it
    // back.
    lblDescription_ = new QLabel(this);
    lblDescription_->setObjectName(QStringLiteral("lblDescription"));
    lblDescription_->hide();
}

void AddDialog::fillCircuitChoices()
{
    CircuitChoices choices;
    // The return value is the refusal, empty when a circuit can be offered. It is kept because
    // this runs in the constructor, before there is a window to show a message over.
    noCircuit_ = EligibleCircuits(context_).fillCircuitChoices(
        input_.partNumber, category_, ChosenOptions::optionsOf(input_.partNodes, input_.partNumber), choices);
    showCircuitChoices(choices, cmbCircuit_, lblCircuit_, cmbSpeaker_, lblSpeaker_);
}

// Keeps the dialog from running off the right or bottom edge. On a 1920 x 1080 screen at the
// origin, a 283 x 206 dialog opens at the cursor up to x 1637 and y 874; with the cursor at (1700,
// 500) it is centred at (818, 437) instead.
QPoint AddDialog::placement(const QPoint &cursor, const QSize &dialogSize, const QRect &screen)
{
    // QRect's bottom() and right() name the last pixel inside the rectangle, hence the + 1 to get
    // the real edge.
    const bool fits = cursor.y() <= screen.bottom() + 1 - dialogSize.height()
        && cursor.x() <= screen.right() + 1 - dialogSize.width();
    if (fits)
        return cursor;
    return {screen.x() + (screen.width() - dialogSize.width()) / 2,
            screen.y() + (screen.height() - dialogSize.height()) / 2};
}

void AddDialog::placeAt(const QPoint &cursor)
{
    // screenAt() gives null when the point lies on no screen; the primary screen then serves, and
    // an empty rectangle if there is none either.
    QScreen *screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    move(placement(cursor, frameGeometry().size(), screen ? screen->availableGeometry() : QRect()));
}

// Returns true when it has refused and closed the dialog, false when there is a circuit to offer
// and nothing was done.
bool AddDialog::refuseWhenNoCircuit()
{
    if (!noCircuit_)
        return false;
    showMessage(noCircuit_.message, PromptIcon::Exclamation, QStringLiteral("Error"));
    reject();
    return true;
}

void AddDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can come more than once, but the check runs only for the first. The zero timer
    // puts it off until control is back in the event loop, so the message box and reject() do not
    // run inside the show event.
    if (!activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, [this] { refuseWhenNoCircuit(); });
    }
}

// Circuit texts are sent together with the enabled state of their lists, so that the add can tell
// a usable choice from text in a disabled list. The ratings come from the input taken at opening,
// as they cannot be changed here.
AddRequest AddDialog::request() const
{
    AddRequest request;
    request.partNumber = lblPartNumber_->text();
    request.description = lblDescription_->text();
    request.partNodes = input_.partNodes;
    request.quantity = txtQuantity_->value();
    request.circuit = cmbCircuit_->currentText();
    request.circuitListEnabled = cmbCircuit_->isEnabled();
    request.speakerCircuit = cmbSpeaker_->currentText();
    request.speakerListEnabled = cmbSpeaker_->isEnabled();
    request.candelaText = input_.candelaText;
    request.candelaKey = input_.candelaKey;
    request.wattTapCaption = input_.wattTapCaption;
    return request;
}

// The message comes first, while the form still shows what the user entered; only then is the
// quantity corrected and focused. An added part closes the dialog even if there was a message, and
// a refusal closes it unless the outcome asks to keep it open.
void AddDialog::confirm()
{
    outcome_ = AddPartOperation(context_, interactions_).run(request());
    if (!outcome_.message.isEmpty())
        showMessage(outcome_.message, PromptIcon::Exclamation, QStringLiteral("Error"));
    if (outcome_.quantityToShow)
        txtQuantity_->setValue(*outcome_.quantityToShow);
    if (outcome_.focusQuantity)
        txtQuantity_->setFocus();
    if (outcome_.added())
        accept();
    else if (!outcome_.keepDialogOpen)
        reject();
}

// The callbacks hold the bare dialog pointer and references to the project and catalogue, so they
// must not be called after any of these is gone.
AddInteractions AddDialog::standardInteractions(Project &project, Catalogue &catalogue, AddDialog *dialog)
{
    AddInteractions interactions;
    interactions.askAdditionalPower = [&project, dialog](const AdditionalPowerRequest &request) {
        dialog->hide();
        // The Add dialog is hidden by now, so its parent becomes the owner of the new window. The
        // same holds for the power supply and voice system dialogs.
        AdditionalPowerDialog power(project, request, dialog->parentWidget());
        power.exec();
        return power.choice();
    };
    interactions.askPowerSupply = [dialog](const QString &partNumber) {
        dialog->hide();
        PowerSupplyDialog supply(partNumber, dialog->parentWidget());
        supply.exec();
        return supply.configuration();
    };
    interactions.askVoiceSystem = [dialog](const QString &partNumber) {
        dialog->hide();
        // The voice system dialog takes part numbers, not entries: the part's and its options', in
        // the order of the input.
        QStringList numbers;
        for (const PartEntry &node : dialog->input_.partNodes)
            numbers << node.partNumber();
        VoiceSystemDialog voice(partNumber, numbers, dialog->parentWidget());
        voice.exec();
        return voice.configuration();
    };
    interactions.showWarnings = [&catalogue, dialog](const QList<PartEntry> &partNodes) {
        // Unlike the other callbacks this one does not hide the Add dialog, but uses it as the
        // owner of the warnings.
        WarningDialog::showPartWarnings(catalogue, partNodes, dialog);
    };
    return interactions;
}

} // namespace bvst
