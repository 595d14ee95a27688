#include "delete/ui/DeletePickerDialog.h"

#include "platform/Prompter.h"
#include "widgets/GridRows.h"
#include "widgets/PercentBarDelegate.h"

#include <QApplication>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace bvst {

using namespace Qt::StringLiterals;

namespace {

enum Column { NameColumn, MaxColumn, UsedColumn, PercentColumn, ColumnCount = DeletePickerDialog::DeleteColumn + 1 };

QTableWidgetItem *readOnly(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// A tick cell holds no text, so the style's focus frame, drawn where the text
// would stand, would be an empty box beside the tick; the frame goes round
// the whole cell instead, so the keyboard's place is plain to see.
class TickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The frame first: a style that fills it leaves the tick drawn on top.
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = option.rect.adjusted(1, 1, -1, -1);
            focus.state |= QStyle::State_KeyboardFocusChange; // the styles draw the frame only then, as for any cell
            focus.backgroundColor = option.palette.color(QPalette::Base);
            const QWidget *view = option.widget;
            QStyle *style = view ? view->style() : QApplication::style();
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, view);
        }
        QStyleOptionViewItem withoutFocus(option);
        withoutFocus.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, withoutFocus, index);
    }
};

// A label the tests find by its control name.
QLabel *namedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The picker's grid, measuring a column from the rows the table measures it
// from, but each text and tick once: a picker may list thousands of circuits whose
// numbers and ticks repeat, and the columns are measured more than once
// while the dialog is laid out.
class PickerGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    int sizeHintForColumn(int column) const override
    {
        const int rows = rowCount();
        // How many rows a column's width is taken from: the rows from the
        // first, as many as the precision of the header across asks for
        // (every row for less than one); once shown, rows in view first.
        const int precision = horizontalHeader()->resizeContentsPrecision();
        const int counted = precision > 0 ? precision : std::numeric_limits<int>::max();
        // Once shown, a long list or one measured only where it is in view
        // is measured round the rows in view: the table's own way.
        if (isVisible() && (precision == 0 || (precision > 0 && rows > precision)))
            return QTableWidget::sizeHintForColumn(column);
        if (column < 0 || column >= columnCount())
            return -1;
        ensurePolished();
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        QAbstractItemDelegate *delegate = itemDelegateForColumn(column);
        if (!delegate)
            delegate = itemDelegate();
        QHash<std::pair<QString, int>, int> measured;
        int hint = 0;
        int processed = 0;
        for (int row = 0; row < rows && processed < counted; ++row) {
            if (isRowHidden(row))
                continue;
            ++processed;
            const QModelIndex index = model()->index(row, column);
            const QVariant check = index.data(Qt::CheckStateRole);
            const std::pair<QString, int> cell{index.data(Qt::DisplayRole).toString(),
                                               check.isValid() ? check.toInt() : -1};
            auto width = measured.constFind(cell);
            if (width == measured.cend())
                width = measured.insert(cell, delegate->sizeHint(option, index).width());
            hint = std::max(hint, *width);
        }
        return showGrid() ? hint + 1 : hint;
    }
};

QTableWidget *pickerGrid(const QString &nameHeader, const QString &percentHeader,
                         const std::vector<DeletePickerDialog::Row> &rows, QWidget *parent)
{
    auto *grid = new PickerGrid(static_cast<int>(rows.size()), ColumnCount, parent);
    grid->setObjectName(u"grdDelete"_s);
    grid->setHorizontalHeaderLabels({nameHeader, u"Max"_s, u"Used"_s, percentHeader, u"Delete"_s});
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tick column stands first, so a tick and its row's name are always
    // in view together; the numbers and ticks are as wide as they need, the
    // name takes the rest (the dialog widens for it, see fitToRows).
    QHeaderView *header = grid->horizontalHeader();
    header->moveSection(DeletePickerDialog::DeleteColumn, 0);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(PercentColumn, QHeaderView::Fixed);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int index = 0;
    for (const DeletePickerDialog::Row &row : rows) {
        QTableWidgetItem *name = readOnly(row.name);
        name->setToolTip(row.name); // the whole name, should the column cut it
        grid->setItem(index, NameColumn, name);
        grid->setItem(index, MaxColumn, readOnly(QString::number(row.max)));
        grid->setItem(index, UsedColumn, readOnly(QString::number(row.used)));
        grid->setItem(index, PercentColumn, readOnly(QString::number(row.percentUsed)));
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        tick->setData(Qt::UserRole, row.id);
        grid->setItem(index, DeletePickerDialog::DeleteColumn, tick);
        ++index;
    }
    // The percent used drawn as a bar, as in the configuration grid.
    grid->setItemDelegateForColumn(PercentColumn, new PercentBarDelegate(grid));
    grid->setItemDelegateForColumn(DeletePickerDialog::DeleteColumn, new TickDelegate(grid));
    header->resizeSection(
        PercentColumn,
        std::max(header->sectionSizeHint(PercentColumn), grid->fontMetrics().horizontalAdvance(u"100%"_s) * 2));
    return grid;
}

// The width the grid needs to show every column whole without a sideways scroll.
int neededGridWidth(const QTableWidget *grid)
{
    const QHeaderView *header = grid->horizontalHeader();
    const auto *view = static_cast<const QAbstractItemView *>(grid);
    int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < ColumnCount; ++column) {
        if (column == PercentColumn)
            width += header->sectionSize(column);
        else
            width += std::max(header->sectionSizeHint(column), view->sizeHintForColumn(column));
    }
    return width;
}

} // namespace

DeletePickerDialog::DeletePickerDialog(const Captions &captions, const std::vector<Row> &rows, QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    auto *lblMsg = namedLabel(u"lblMsg"_s, captions.message, this);
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    layout->addWidget(lblMsg);

    grdDelete_ = pickerGrid(captions.nameHeader, captions.percentHeader, rows, this);
    layout->addWidget(grdDelete_);

    // Row 0 is left for a picker's own controls; an empty row takes no room.
    counts_ = new QGridLayout;
    label1_ = namedLabel(u"Label1"_s, u"Selected:"_s, this);
    lblSelected_ = namedLabel(u"lblSelected"_s, u"0"_s, this);
    counts_->addWidget(label1_, 1, 0);
    counts_->addWidget(lblSelected_, 1, 1);
    counts_->addWidget(namedLabel(u"Label2"_s, u"Maximum:"_s, this), 2, 0);
    counts_->addWidget(namedLabel(u"lblMax"_s, QString::number(captions.maximum), this), 2, 1);
    cmdOK_ = new QPushButton(u"OK"_s, this);
    cmdOK_->setObjectName(u"cmdOK"_s);
    counts_->addWidget(cmdOK_, 1, 2, 2, 1);
    counts_->setColumnStretch(2, 1);
    layout->addLayout(counts_);

    connect(grdDelete_, &QTableWidget::itemChanged, this, &DeletePickerDialog::onItemChanged);
    connect(cmdOK_, &QPushButton::clicked, this, &DeletePickerDialog::accept);
}

std::vector<int> DeletePickerDialog::tickedIds() const
{
    std::vector<int> ids;
    for (int row = 0; row < grdDelete_->rowCount(); ++row) {
        const QTableWidgetItem *tick = grdDelete_->item(row, DeleteColumn);
        if (tick->checkState() == Qt::Checked)
            ids.push_back(tick->data(Qt::UserRole).toInt());
    }
    return ids;
}

void DeletePickerDialog::setTickedIds(const std::vector<int> &ids)
{
    updating_ = true;
    for (int row = 0; row < grdDelete_->rowCount(); ++row) {
        QTableWidgetItem *tick = grdDelete_->item(row, DeleteColumn);
        const bool on = std::find(ids.begin(), ids.end(), tick->data(Qt::UserRole).toInt()) != ids.end();
        tick->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    updating_ = false;
    recount();
}

void DeletePickerDialog::onItemChanged(QTableWidgetItem *item)
{
    if (updating_ || item->column() != DeleteColumn)
        return;
    // Setting a tick is checked; clearing one never is.
    if (item->checkState() == Qt::Checked) {
        const QString refusal = tickRefusal(item->data(Qt::UserRole).toInt());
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

void DeletePickerDialog::recount()
{
    const std::vector<int> ids = tickedIds();
    const int count = static_cast<int>(ids.size());
    const bool valid = ticksValid(ids);
    lblSelected_->setText(QString::number(count));
    const QString style = valid ? QString() : u"color: rgb(255, 0, 0); font-weight: bold;"_s;
    lblSelected_->setStyleSheet(style);
    label1_->setStyleSheet(style);
    cmdOK_->setEnabled(valid);
}

void DeletePickerDialog::fitToRows(const QSize &drawn)
{
    // Wider than drawn when the names need it, as far as the screen allows.
    resize(drawn);
    layout()->activate();
    int wide = std::max(drawn.width(), drawn.width() + neededGridWidth(grdDelete_) - grdDelete_->width());
    if (const QScreen *shown = screen())
        wide = std::min(wide, shown->availableGeometry().width());
    resize(wide, drawn.height());
}

void DeletePickerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Taller than drawn when the rows need it, so that a module's circuits can be ticked
    // without scrolling, as far as the screen allows. Measured once shown, when the
    // message has wrapped at the dialog's width.
    GridRows::growToShowEveryRow(*this, {grdDelete_});
}

void DeletePickerDialog::accept()
{
    if (commitTicked(tickedIds()))
        QDialog::accept();
}

} // namespace bvst
