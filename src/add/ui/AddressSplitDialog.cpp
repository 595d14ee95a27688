/*
 * Makes the user divide a required number of addresses between devices and modules. Both boxes
 * feed updateTotal(), which rewrites the total and its colour at each change, and OK closes the
 * dialog only when that total equals the number needed. Escape and closing the window are blocked,
 * so ask() can return the boxes' values without looking at how the dialog ended.
 */
#include "add/ui/AddressSplitDialog.h"

#include "platform/Prompter.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bvst {

namespace {

// Upper limit of each box by itself; the sum of the two may be higher.
constexpr int MostAddresses = 99999;

QSpinBox *addressBox(const QString &name, qint32 value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    // The range must be set before the value: a new QSpinBox stops at 99, so a preset of 120 would
    // be cut to 99. Values outside the range are pulled to its nearer end.
    box->setRange(0, MostAddresses);
    box->setValue(value);
    return box;
}

} // namespace

// The required total is fixed here for the life of the dialog; only the split between the two
// boxes can change.
AddressSplitDialog::AddressSplitDialog(const QString &headerString, const AddressSplit &start, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), totalNeeded_(start.totalNeeded)
{
    setObjectName(QStringLiteral("frmSLCAdd"));
    setWindowTitle(QStringLiteral("Assign Addresses"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    lblPartNumber_ = new QLabel(headerString, this);
    lblPartNumber_->setObjectName(QStringLiteral("lblPartNumber"));
    lblPartNumber_->setAlignment(Qt::AlignCenter);
    lblPartNumber_->setStyleSheet(QStringLiteral("background: #404040; color: white; font-size: 12pt; "
                                                 "font-weight: bold;"));
    layout->addWidget(lblPartNumber_);
    auto *label4 = new QLabel(QStringLiteral("This part requires you to assign Device and Module addresses on a SLC "
                                             "loop. Total Addresses Needed should match the Total selected."),
                              this);
    label4->setObjectName(QStringLiteral("Label4"));
    label4->setWordWrap(true);
    layout->addWidget(label4);

    auto *grid = new QGridLayout;
    txtDevices_ = addressBox(QStringLiteral("txtDevices"), start.devices, this);
    txtModules_ = addressBox(QStringLiteral("txtModules"), start.modules, this);
    txtTotal_ = new QLineEdit(QString::number(start.devices + start.modules), this);
    txtTotal_->setObjectName(QStringLiteral("txtTotal"));
    txtTotal_->setReadOnly(true);
    txtTotal_->setAlignment(Qt::AlignCenter);
    QFont bold = txtTotal_->font();
    bold.setBold(true);
    txtTotal_->setFont(bold);
    auto *label3 = new QLabel(QStringLiteral("<u>Total Addresses Needed</u>"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    lblTotalNeeded_ = new QLabel(QString::number(totalNeeded_), this);
    lblTotalNeeded_->setObjectName(QStringLiteral("lblTotalNeeded"));
    lblTotalNeeded_->setAlignment(Qt::AlignCenter);
    lblTotalNeeded_->setStyleSheet(QStringLiteral("font-size: 13.5pt; font-weight: bold;"));
    grid->addWidget(new QLabel(QStringLiteral("Devices:"), this), 0, 0);
    grid->addWidget(txtDevices_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Modules:"), this), 1, 0);
    grid->addWidget(txtModules_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Total:"), this), 2, 0);
    grid->addWidget(txtTotal_, 2, 1);
    grid->addWidget(label3, 0, 2);
    grid->addWidget(lblTotalNeeded_, 1, 2);
    layout->addLayout(grid);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &AddressSplitDialog::confirm);
    // Connected after the boxes have their starting values, so those cause no signal; hence the
    // direct updateTotal() call at the end.
    connect(txtDevices_, &QSpinBox::valueChanged, this, &AddressSplitDialog::updateTotal);
    connect(txtModules_, &QSpinBox::valueChanged, this, &AddressSplitDialog::updateTotal);
    // The total follows the two boxes from the start, whatever total it was given.
    updateTotal();
}

// Read from the boxes on each call, so there is no second copy of the numbers to keep in step.
AddressSplit AddressSplitDialog::split() const { return {txtDevices_->value(), txtModules_->value(), totalNeeded_}; }

// Reads the colour back from the palette that updateTotal() sets, so it reports what the field
// really shows.
bool AddressSplitDialog::totalShownInRed() const { return txtTotal_->palette().color(QPalette::Text) == Qt::red; }

void AddressSplitDialog::updateTotal()
{
    const AddressSplit current = split();
    txtTotal_->setText(QString::number(current.total()));
    QPalette palette = txtTotal_->palette();
    // Red only warns while the numbers are being edited; it is confirm() that holds back a wrong
    // total.
    palette.setColor(QPalette::Text, current.matchesNeed() ? Qt::black : Qt::red);
    txtTotal_->setPalette(palette);
}

void AddressSplitDialog::confirm()
{
    // Compares the texts on screen. Both are written by QString::number, so equal numbers give
    // equal texts; with 4 needed and 3 shown the message appears and the dialog stays open with
    // the entries untouched.
    if (lblTotalNeeded_->text() != txtTotal_->text()) {
        showMessage(AddressSplit::mismatchMessage(), PromptIcon::Exclamation, QStringLiteral("Error"));
        return;
    }
    accept();
}

// No way out but OK: Escape and the close box do nothing.
void AddressSplitDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog's own handler would reject the dialog on Escape, so the key must not reach it; other
    // keys do, which keeps Enter working for the default button.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AddressSplitDialog::closeEvent(QCloseEvent *event)
{
    // accept() sets the result before the window goes away, so a close that follows OK is let
    // through. Until then the result is not Accepted and the close is ignored.
    if (result() != QDialog::Accepted)
        event->ignore();
}

// Blocks until OK is accepted. The boxes keep their values after the dialog is hidden, so the
// split can still be read once exec() has returned.
SlcAddresses AddressSplitDialog::ask(const QString &partNumber, qint32 totalNeeded, SlcAddresses preset,
                                     QWidget *parent)
{
    AddressSplitDialog dialog(partNumber, {preset.devices, preset.modules, totalNeeded}, parent);
    dialog.exec();
    return dialog.split().addresses();
}

} // namespace bvst
