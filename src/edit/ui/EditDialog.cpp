/*
 * Builds the Edit window, fills it from its own EditState and passes OK to a handler set by the
 * caller. The grids' models write straight into the rows of state_, while the quantity and the
 * circuits stay in their widgets until editedState() merges them. build() must run before fill(),
 * which writes to the widgets it creates, and loaded_ holds back quantityChanged() until the
 * models exist. From then on a change of the quantity text refreshes the totals of the splits and,
 * with the match box ticked, the included options.
 */
#include "edit/ui/EditDialog.h"

#include "edit/RatingSplit.h"
#include "edit/ui/EditGrid.h"
#include "edit/ui/OptionTableModel.h"
#include "edit/ui/RatingTableModel.h"
#include "widgets/CircuitChoiceLists.h"
#include "widgets/GridRows.h"
#include "widgets/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>

namespace bvst {

namespace {

QLabel *bannerLabel(const QString &text, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; background-color: #404040; }"));
    return label;
}

} // namespace

EditDialog::EditDialog(EditState state, QWidget *parent) : QDialog(parent), state_(std::move(state))
{
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Edit"));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    build();
    fill();
    // Only the starting size: showEvent() may enlarge the window once it is shown.
    resize(Twips::toPixels(6210), Twips::toPixels(5235));
}

EditDialog::~EditDialog() = default;

void EditDialog::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, Twips::toPixels(135));

    lblPartNumber_ = new QLabel(this);
    lblPartNumber_->setObjectName(QStringLiteral("lblPartNumber"));
    lblPartNumber_->setAlignment(Qt::AlignCenter);
    lblPartNumber_->setAutoFillBackground(true);
    lblPartNumber_->setStyleSheet(QStringLiteral("QLabel { color: white; background-color: #404040; }"));
    QFont banner = lblPartNumber_->font();
    banner.setPointSize(12);
    banner.setBold(true);
    lblPartNumber_->setFont(banner);
    lblPartNumber_->setMinimumHeight(Twips::toPixels(330));
    outer->addWidget(lblPartNumber_);

    auto *top = new QGridLayout;
    top->setContentsMargins(Twips::toPixels(135), Twips::toPixels(120), Twips::toPixels(135), 0);
    auto *lblQuantity = new QLabel(QStringLiteral("Quantity"), this);
    lblQuantity->setObjectName(QStringLiteral("lblQuantity"));
    txtQuantity_ = new QLineEdit(this);
    txtQuantity_->setObjectName(QStringLiteral("txtQuantity"));
    // The validator limits typing to 0 through 2147483647 but still lets the box be emptied, which
    // is why quantity() returns an optional.
    txtQuantity_->setValidator(new QIntValidator(0, std::numeric_limits<qint32>::max(), txtQuantity_));
    txtQuantity_->setMinimumWidth(Twips::toPixels(1050));
    lblCircuit_ = new QLabel(QStringLiteral("Circuit"), this);
    lblCircuit_->setObjectName(QStringLiteral("lblCircuit"));
    cmbCircuit_ = new QComboBox(this);
    cmbCircuit_->setObjectName(QStringLiteral("cmbCircuit"));
    lblSpeaker_ = new QLabel(QStringLiteral("Speaker Circuit"), this);
    lblSpeaker_->setObjectName(QStringLiteral("lblSpeaker"));
    cmbSpeaker_ = new QComboBox(this);
    cmbSpeaker_->setObjectName(QStringLiteral("cmbSpeaker"));
    top->addWidget(lblQuantity, 0, 0);
    top->addWidget(txtQuantity_, 1, 0);
    top->addWidget(lblCircuit_, 0, 1);
    top->addWidget(cmbCircuit_, 1, 1);
    top->addWidget(lblSpeaker_, 0, 2);
    top->addWidget(cmbSpeaker_, 1, 2);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(2, 1);
    outer->addLayout(top);

    tabEdit_ = new QTabWidget(this);
    tabEdit_->setObjectName(QStringLiteral("tabEdit"));
    auto *settings = new QWidget(tabEdit_);
    auto *settingsLayout = new QGridLayout(settings);
    lblCandela_ = bannerLabel(QStringLiteral("Strobe Candela Rating"), settings, "lblCandela");
    grdCandela_ = new EditGrid(QStringLiteral("grdCandela"), settings);
    lblSpeakerWattTap_ = bannerLabel(QStringLiteral("Speaker Watt Tap"), settings, "lblSpeakerWattTap");
    grdWattTap_ = new EditGrid(QStringLiteral("grdWattTap"), settings);
    settingsLayout->addWidget(lblCandela_, 0, 0);
    settingsLayout->addWidget(grdCandela_, 1, 0);
    settingsLayout->addWidget(lblSpeakerWattTap_, 0, 1);
    settingsLayout->addWidget(grdWattTap_, 1, 1);
    tabEdit_->addTab(settings, QStringLiteral("Device Settings"));

    auto *optional = new QWidget(tabEdit_);
    auto *optionalLayout = new QVBoxLayout(optional);
    grdOptional_ = new EditGrid(QStringLiteral("grdOptional"), optional);
    chkMatch_ = new QCheckBox(QStringLiteral("Included Optional Equipment Equals Quantity"), optional);
    chkMatch_->setObjectName(QStringLiteral("chkMatch"));
    optionalLayout->addWidget(grdOptional_);
    optionalLayout->addWidget(chkMatch_);
    tabEdit_->addTab(optional, QStringLiteral("Optional Equipment"));
    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(Twips::toPixels(90), Twips::toPixels(90), Twips::toPixels(90), 0);
    tabRow->addWidget(tabEdit_);
    outer->addLayout(tabRow, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, Twips::toPixels(90), Twips::toPixels(135), 0);
    buttons->addStretch();
    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    // Enter presses OK wherever the focus is, unless a cell editor takes it
    // (or the focus is on Cancel, which Enter then presses).
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *button : {cmdOK_, cmdCancel_})
        button->setMinimumSize(Twips::toPixels(1455), Twips::toPixels(510));
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    outer->addLayout(buttons);

    connect(cmdOK_, &QPushButton::clicked, this, &EditDialog::pressOk);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // textChanged also fires on setText(), so a quantity set by setQuantityText() after a refused
    // OK updates the totals and the matched options just as typing does.
    connect(txtQuantity_, &QLineEdit::textChanged, this, &EditDialog::quantityChanged);
    // clicked fires only on the user's action, so the setChecked() in fill() does not write the
    // setting back. A click stores the setting and leaves the option quantities as they are; the
    // new state counts from the next tick or quantity change.
    connect(chkMatch_, &QCheckBox::clicked, this, [](bool checked) { writeMatchSetting(checked); });
}

void EditDialog::fill()
{
    lblPartNumber_->setText(state_.partNumber);
    txtQuantity_->setText(QString::number(state_.quantity));
    txtQuantity_->setEnabled(!state_.quantityLocked);

    showCircuitChoices(state_.choices, cmbCircuit_, lblCircuit_, cmbSpeaker_, lblSpeaker_);

    // Tab 0 is Device Settings because build() adds it first; showEvent() relies on the same
    // position.
    tabEdit_->setTabVisible(0, state_.deviceSettingsVisible);
    lblCandela_->setEnabled(state_.candelaEnabled);
    grdCandela_->setEnabled(state_.candelaEnabled);
    lblSpeakerWattTap_->setEnabled(state_.wattTapEnabled);
    grdWattTap_->setEnabled(state_.wattTapEnabled);

    // Reads the box on each call, so a total is judged by the text of that moment and not by the
    // loaded quantity. It widens the number to the 64-bit type that RatingTableModel asks for.
    const auto lineQuantity = [this]() -> std::optional<qint64> {
        if (const std::optional<qint32> q = quantity())
            return *q;
        return std::nullopt;
    };
    // A split that does not apply to the line is not judged against its
    // quantity: its Total row reads plain "Total".
    const auto judgedBy = [&lineQuantity](bool enabled) -> RatingTableModel::LineQuantity {
        // The model receives its own copy of lineQuantity, so nothing it keeps refers to the
        // locals of fill().
        if (enabled)
            return lineQuantity;
        return [] { return std::optional<qint64>(); };
    };
    // The model refers to the rows in state_ and does not copy them. Quantities typed into the
    // grid therefore land in state_, where editedState() finds them.
    candelaModel_ =
        new RatingTableModel(state_.candelas, QStringLiteral("Candela"), judgedBy(state_.candelaEnabled), this);
    wattTapModel_ =
        new RatingTableModel(state_.wattTaps, QStringLiteral("Watt Tap"), judgedBy(state_.wattTapEnabled), this);
    // Both callbacks are asked at each tick, so the model needs no notice when the quantity or the
    // match box changes.
    optionModel_ = new OptionTableModel(
        state_.options, [this] { return quantity(); }, [this] { return chkMatch_->isChecked(); }, this);
    // The models go in before fitColumns(), since a resize mode for a single column needs that
    // column to exist.
    grdCandela_->setModel(candelaModel_);
    grdWattTap_->setModel(wattTapModel_);
    grdOptional_->setModel(optionModel_);
    // The quantities are as wide as they need; the rating labels and the
    // option descriptions take the rest.
    grdCandela_->fitColumns(RatingTableModel::LabelColumn);
    grdWattTap_->fitColumns(RatingTableModel::LabelColumn);
    grdOptional_->fitColumns(OptionTableModel::DescriptionColumn);
    grdOptional_->setEnabled(!state_.optionsLocked);

    // Restoring a ticked box changes no option: the options keep their loaded quantities until the
    // user changes the line quantity or ticks a row.
    chkMatch_->setChecked(readMatchSetting());
    loaded_ = true;
    // Taken from the boxes and not from state_, so these hold what the lists really show at the
    // end of loading, in the same form editedState() later reads.
    initialCircuit_ = cmbCircuit_->currentText();
    initialSpeakerCircuit_ = cmbSpeaker_->currentText();
}

void EditDialog::quantityChanged()
{
    // The setText() in fill() gets here while the model pointers are still null, so that first
    // signal must stop at this point.
    if (!loaded_)
        return;
    if (state_.deviceSettingsVisible) {
        // A disabled grid was given a callback that returns no quantity, so its total does not
        // depend on the box and needs no refresh.
        if (grdCandela_->isEnabled())
            candelaModel_->refreshTotal();
        if (grdWattTap_->isEnabled())
            wattTapModel_->refreshTotal();
    }
    // Runs at each keystroke: typing 15 over a selected 12 gives the included options 1 first and
    // then 15. While the box holds no number they keep what they last had.
    if (!state_.options.empty() && chkMatch_->isChecked())
        if (const std::optional<qint32> q = quantity())
            optionModel_->matchQuantities(*q);
}

QString EditDialog::quantityText() const { return txtQuantity_->text(); }

std::optional<qint32> EditDialog::quantity() const { return wholeQuantity(txtQuantity_->text()); }

EditState EditDialog::editedState() const
{
    // The copy already holds the grids' edits; only the values that live in widgets are still to
    // be added.
    EditState edited = state_;
    // A box without a number becomes 0 here. A caller that must tell this from a typed 0 needs
    // quantityText() as well, which is why EditRequest carries both.
    edited.quantity = quantity().value_or(0);
    edited.circuit = cmbCircuit_->currentText();
    edited.speakerCircuit = cmbSpeaker_->currentText();
    return edited;
}

void EditDialog::setQuantityText(const QString &text) { txtQuantity_->setText(text); }

void EditDialog::focusQuantity() { txtQuantity_->setFocus(); }

void EditDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Taller than drawn when a line has more ratings than the drawn size
    // shows (five ratings and up), so that every rating and the Total row
    // show whole without a scroll bar, as far as the screen allows.
    if (tabEdit_->isTabVisible(0))
        GridRows::growToShowEveryRow(*this, {grdCandela_, grdWattTap_});
}

void EditDialog::pressOk()
{
    // An editor still open over a cell gives its value first, as leaving the cell does.
    cmdOK_->setFocus();
    // A false result keeps the dialog open for another try, and so does a missing handler;
    // accept() runs only after the handler reports success.
    if (okHandler_ && okHandler_(*this))
        accept();
}

} // namespace bvst
