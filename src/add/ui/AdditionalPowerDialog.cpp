/*
 * Collects a second circuit and, for a part that brings circuits, their wire style and a power
 * source for each. The form is built once, then loadChoices() cuts it down to what the request
 * needs. AdditionalPowerSetup owns the request, supplies the lists and row counts and judges the
 * answers, while the dialog only shows and gathers them. The grid has one row per added circuit
 * and is rebuilt when a new wire style changes their number.
 */
#include "add/ui/AdditionalPowerDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bvst {

namespace {

// Columns of the added-circuit grid; the first two are kept for the row's
// number and its never-read flag and stay hidden.
enum Column { PowerIdColumn, UseColumn, CircuitColumn, PowerWithColumn, ColumnCount };

// Twips are turned into pixels at 15 to the pixel: 5790 / 15 = 386, 6480 / 15 = 432 and 2250 / 15
// = 150.
constexpr int DesignedWidth = 386;   // 5790 twips
constexpr int DesignedHeight = 432;  // 6480 twips
constexpr int SmallFormHeight = 150; // 2250 twips: the second circuit alone

} // namespace

// The window flags leave out the close button. The request is moved into setup_, so from here on
// it is read through setup_.request().
AdditionalPowerDialog::AdditionalPowerDialog(Project &project, AdditionalPowerRequest request, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), setup_(project, std::move(request))
{
    setObjectName(QStringLiteral("frmAdditionalPower"));
    setWindowTitle(QStringLiteral("Additional Power..."));
    setModal(true);
    buildForm();
    loadChoices();
}

void AdditionalPowerDialog::buildForm()
{
    auto *layout = new QVBoxLayout(this);

    label1_ = new QLabel(QStringLiteral("This device requires additional power from a 2nd Circuit:"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label1_);
    cmbCircuit_ = new QComboBox(this);
    cmbCircuit_->setObjectName(QStringLiteral("cmbCircuit"));
    cmbCircuit_->setEditable(false);
    layout->addWidget(cmbCircuit_);

    lblAdditional_ =
        new QLabel(QStringLiteral("This device adds additional circuits that will need to be configured."), this);
    lblAdditional_->setObjectName(QStringLiteral("lblAdditional"));
    lblAdditional_->setWordWrap(true);
    layout->addWidget(lblAdditional_);

    fraCircuitConfig_ = new QGroupBox(QStringLiteral("Additional Circuit Configuration"), this);
    fraCircuitConfig_->setObjectName(QStringLiteral("fraCircuitConfig"));
    auto *configLayout = new QVBoxLayout(fraCircuitConfig_);

    auto *stepOne = new QLabel(QStringLiteral("1) Select Wire Style for Circuit(s)"), fraCircuitConfig_);
    stepOne->setObjectName(QStringLiteral("lblMsg(0)"));
    configLayout->addWidget(stepOne);
    auto *wireStyle = new QGroupBox(QStringLiteral("Wire Style"), fraCircuitConfig_);
    wireStyle->setObjectName(QStringLiteral("Frame1"));
    auto *wireLayout = new QHBoxLayout(wireStyle);
    optClassB_ = new QRadioButton(QStringLiteral("Class B"), wireStyle);
    optClassB_->setObjectName(QStringLiteral("optWireStyle(0)"));
    // Class B is the starting style, and loadChoices() builds the first rows for it. The two must
    // agree, because setting the button in code emits no clicked signal that would build them.
    optClassB_->setChecked(true);
    optClassA_ = new QRadioButton(QStringLiteral("Class A"), wireStyle);
    optClassA_->setObjectName(QStringLiteral("optWireStyle(1)"));
    wireLayout->addWidget(optClassB_);
    wireLayout->addWidget(optClassA_);
    configLayout->addWidget(wireStyle);

    lblPowerSource_ = new QLabel(QStringLiteral("2) Select a source of power for the circuit."), fraCircuitConfig_);
    lblPowerSource_->setObjectName(QStringLiteral("lblMsg(2)"));
    configLayout->addWidget(lblPowerSource_);

    gridCaption_ = new QLabel(fraCircuitConfig_);
    gridCaption_->setObjectName(QStringLiteral("gridPowerCaption"));
    configLayout->addWidget(gridCaption_);
    gridPower_ = new QTableWidget(0, ColumnCount, fraCircuitConfig_);
    gridPower_->setObjectName(QStringLiteral("gridPower"));
    gridPower_->setHorizontalHeaderLabels(
        {QStringLiteral("PowerID"), QStringLiteral("Use"), QStringLiteral("Circuit"), QStringLiteral("Power With")});
    // Hidden columns keep their index, so the Column values stay valid for items and cell widgets.
    gridPower_->setColumnHidden(PowerIdColumn, true);
    gridPower_->setColumnHidden(UseColumn, true);
    // 2300 / 15 = 153.3, cut to 153 pixels.
    gridPower_->setColumnWidth(CircuitColumn, 153); // 2300 twips
    gridPower_->setColumnWidth(PowerWithColumn, 153);
    gridPower_->setSelectionMode(QAbstractItemView::NoSelection);
    gridPower_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridPower_->verticalHeader()->setVisible(false);
    gridPower_->horizontalHeader()->setSectionsMovable(false);
    QFont gridFont = gridPower_->font();
    gridFont.setPointSize(10);
    gridPower_->setFont(gridFont);
    configLayout->addWidget(gridPower_);
    layout->addWidget(fraCircuitConfig_);

    fraOK_ = new QWidget(this);
    fraOK_->setObjectName(QStringLiteral("fraOK"));
    auto *buttonRow = new QHBoxLayout(fraOK_);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QDialogButtonBox(fraOK_);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttonRow->addWidget(buttons);
    layout->addWidget(fraOK_);

    connect(ok, &QPushButton::clicked, this, &AdditionalPowerDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked comes only from the button the user pressed, whereas toggled would also fire for the
    // one being switched off and handle each change twice.
    connect(optClassB_, &QRadioButton::clicked, this, [this] { wireStyleClicked(WireStyle::ClassB); });
    connect(optClassA_, &QRadioButton::clicked, this, [this] { wireStyleClicked(WireStyle::ClassA); });
}

// Must run after buildForm(), whose widgets it fills, hides and sizes.
void AdditionalPowerDialog::loadChoices()
{
    const AdditionalPowerRequest &request = setup_.request();
    cmbCircuit_->addItems(setup_.secondCircuitChoices());
    if (cmbCircuit_->count() > 0)
        cmbCircuit_->setCurrentIndex(0);

    // With the whole group hidden and no rows built, the grid stays empty and powerWithTexts()
    // returns an empty list.
    if (!request.bringsCircuits()) {
        // Only the second circuit is asked for.
        fraCircuitConfig_->hide();
        lblAdditional_->hide();
        setFixedSize(DesignedWidth, SmallFormHeight);
        return;
    }
    // Has to be set before the rows are built, since each row's list is filled from it.
    powerWithChoices_ = setup_.powerWithChoices();
    optClassB_->setProperty("circuitCount", request.classBCount);
    optClassA_->setProperty("circuitCount", request.classACount);
    // When the added circuits are only listed and not configured, the step text and the Power With
    // column disappear. The rows still get their lists, which stay on the blank entry, so
    // confirm() receives one empty text per row.
    lblPowerSource_->setVisible(request.configureAddedCircuits);
    gridPower_->setColumnHidden(PowerWithColumn, !request.configureAddedCircuits);
    gridCaption_->setText(request.configureAddedCircuits ? QStringLiteral("Configure Added Circuit(s)")
                                                         : QStringLiteral("Added Circuit(s)"));
    buildPowerCircuitRows(setup_.rowCount(WireStyle::ClassB));
    // The designed size is a minimum: larger fonts may need more room, and a fixed size could not
    // be stretched by the user.
    setFixedSize(QSize(DesignedWidth, DesignedHeight).expandedTo(minimumSizeHint()));
}

// Starts from an empty grid each time, so choices made in earlier rows are lost and each new row
// begins blank.
void AdditionalPowerDialog::buildPowerCircuitRows(int rows)
{
    // The old lists go at once, not at the next event loop turn, so that
    // only the new rows' lists are found by name.
    for (int row = 0; row < gridPower_->rowCount(); ++row)
        delete gridPower_->cellWidget(row, PowerWithColumn);
    // Going through zero rows drops the old items, so that nothing from the previous style is left
    // in rows that exist under both.
    gridPower_->setRowCount(0);
    gridPower_->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        // The shown number starts at 1 but the list's name at 0: the first row holds "1" and its
        // list is cmbPowerWith(0).
        gridPower_->setItem(row, PowerIdColumn, new QTableWidgetItem(QString::number(row + 1)));
        gridPower_->setItem(row, UseColumn, new QTableWidgetItem(QStringLiteral("False")));
        gridPower_->setItem(row, CircuitColumn, new QTableWidgetItem(setup_.request().addedCircuitType));
        // Chosen from the list only; "" until the user picks a circuit.
        auto *powerWith = new QComboBox(gridPower_);
        powerWith->setObjectName(QStringLiteral("cmbPowerWith(%1)").arg(row));
        powerWith->addItem(QString());
        powerWith->addItems(powerWithChoices_);
        // The table takes ownership of the list, which is why a rebuild deletes it through the
        // cell and keeps no pointer elsewhere.
        gridPower_->setCellWidget(row, PowerWithColumn, powerWith);
    }
}

void AdditionalPowerDialog::wireStyleClicked(WireStyle style)
{
    // With equal counts the rows and the choices made in them stay.
    if (!setup_.wireStyleChangesRows())
        return;
    // The style comes from the button that was pressed, and setup_ decides how many rows it needs.
    buildPowerCircuitRows(setup_.rowCount(style));
}

// Both buttons share one parent, so Qt keeps them exclusive and testing one is enough.
WireStyle AdditionalPowerDialog::wireStyle() const
{
    return optClassB_->isChecked() ? WireStyle::ClassB : WireStyle::ClassA;
}

// Returns one text per row in row order, so an entry's position tells which added circuit it
// belongs to; a row without a list still adds an empty text to keep the positions aligned.
QStringList AdditionalPowerDialog::powerWithTexts() const
{
    QStringList texts;
    for (int row = 0; row < gridPower_->rowCount(); ++row) {
        const auto *box = qobject_cast<QComboBox *>(gridPower_->cellWidget(row, PowerWithColumn));
        texts.append(box ? box->currentText() : QString());
    }
    return texts;
}

void AdditionalPowerDialog::confirm()
{
    // An empty result leaves the dialog open for another try. As a choice that is set closes the
    // dialog at once, Cancel can only be reached while choice_ is still empty, and that is what
    // marks the add as abandoned.
    choice_ = setup_.confirm(cmbCircuit_->currentText(), wireStyle(), powerWithTexts());
    if (choice_)
        accept();
}

} // namespace bvst
