#include "grid/ui/DeletePowerSupplyDialog.h"

#include "platform/Prompter.h"
#include "widgets/PercentBarDelegate.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

enum Column { PowerSourceColumn, MaxColumn, UsedColumn, PercentColumn, DeleteColumn, ColumnCount };

QTableWidgetItem *readOnly(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

QLabel *namedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

DeletePowerSupplyDialog::DeletePowerSupplyDialog(PowerSupplyDeletion &deletion, QWidget *parent)
    : QDialog(parent, Qt::Tool), deletion_(deletion)
{
    setObjectName(u"frmDeletePowerSupply"_s);
    setWindowTitle(u"Delete Power Supply"_s);
    setModal(true);
    resize(6135 / 15, 3720 / 15);
    auto *layout = new QVBoxLayout(this);

    auto *lblMsg = namedLabel(u"lblMsg"_s, u"Select Power Supplies to delete. Click OK when complete."_s, this);
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    layout->addWidget(lblMsg);

    grdDelete_ = new QTableWidget(static_cast<int>(deletion.sources().size()), ColumnCount, this);
    grdDelete_->setObjectName(u"grdDelete"_s);
    grdDelete_->setHorizontalHeaderLabels({u"Power Source"_s, u"Max"_s, u"Used"_s, u"Percent Used"_s, u"Delete"_s});
    grdDelete_->verticalHeader()->hide();
    grdDelete_->setSelectionMode(QAbstractItemView::NoSelection);
    grdDelete_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDelete_->horizontalHeader()->setSectionResizeMode(PowerSourceColumn, QHeaderView::Stretch);
    int row = 0;
    for (const PowerSupplyDeletion::Source &source : deletion.sources()) {
        auto *name = readOnly(source.name);
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grdDelete_->setItem(row, PowerSourceColumn, name);
        grdDelete_->setItem(row, MaxColumn, readOnly(QString::number(source.max)));
        grdDelete_->setItem(row, UsedColumn, readOnly(QString::number(source.used)));
        grdDelete_->setItem(row, PercentColumn, readOnly(QString::number(source.progressBar)));
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        tick->setData(Qt::UserRole, source.powerSourceId);
        grdDelete_->setItem(row, DeleteColumn, tick);
        ++row;
    }
    // The percent used drawn as a bar, as in the configuration grid.
    grdDelete_->setItemDelegateForColumn(PercentColumn, new PercentBarDelegate(grdDelete_));
    layout->addWidget(grdDelete_);

    auto *counts = new QGridLayout;
    label1_ = namedLabel(u"Label1"_s, u"Selected:"_s, this);
    lblSelected_ = namedLabel(u"lblSelected"_s, u"0"_s, this);
    counts->addWidget(label1_, 0, 0);
    counts->addWidget(lblSelected_, 0, 1);
    counts->addWidget(namedLabel(u"Label2"_s, u"Maximum:"_s, this), 1, 0);
    counts->addWidget(namedLabel(u"lblMax"_s, QString::number(deletion.maximum()), this), 1, 1);
    cmdOK_ = new QPushButton(u"OK"_s, this);
    cmdOK_->setObjectName(u"cmdOK"_s);
    counts->addWidget(cmdOK_, 0, 2, 2, 1);
    counts->setColumnStretch(2, 1);
    layout->addLayout(counts);

    connect(grdDelete_, &QTableWidget::itemChanged, this, &DeletePowerSupplyDialog::onItemChanged);
    connect(cmdOK_, &QPushButton::clicked, this, &DeletePowerSupplyDialog::accept);
}

std::vector<int> DeletePowerSupplyDialog::tickedPowerSources() const
{
    std::vector<int> ids;
    for (int row = 0; row < grdDelete_->rowCount(); ++row)
        if (grdDelete_->item(row, DeleteColumn)->checkState() == Qt::Checked)
            ids.push_back(grdDelete_->item(row, DeleteColumn)->data(Qt::UserRole).toInt());
    return ids;
}

void DeletePowerSupplyDialog::onItemChanged(QTableWidgetItem *item)
{
    if (item->column() != DeleteColumn)
        return;
    // Setting a tick is checked; clearing one never is.
    if (item->checkState() == Qt::Checked) {
        const QString refusal = deletion_.tickRefusal(item->data(Qt::UserRole).toInt());
        if (!refusal.isEmpty()) {
            {
                const QSignalBlocker blocker(grdDelete_);
                item->setCheckState(Qt::Unchecked);
            }
            showMessage(refusal, PromptIcon::Exclamation, u"Cannot Delete"_s);
            return;
        }
    }
    recount();
}

void DeletePowerSupplyDialog::recount()
{
    const int count = static_cast<int>(tickedPowerSources().size());
    const bool valid = deletion_.countValid(count);
    lblSelected_->setText(QString::number(count));
    const QString style = valid ? QString() : u"color: rgb(255, 0, 0); font-weight: bold;"_s;
    lblSelected_->setStyleSheet(style);
    label1_->setStyleSheet(style);
    cmdOK_->setEnabled(valid);
}

void DeletePowerSupplyDialog::accept()
{
    if (deletion_.commit(tickedPowerSources()))
        QDialog::accept();
}

} // namespace bvst
