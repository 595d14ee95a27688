/*
 * Builds the bill-of-materials window and turns what the user does in it into model calls or the
 * hooks handed in. A sorting proxy stands between the table model and the grid, so a grid index is
 * mapped back to the model before its line is looked up. Each model reset runs the layout again
 * from the start, which is why the layout steps set fixed states and add nothing to earlier ones.
 * Toolbar commands are told apart by text keys, and pointer moves reach the view through event
 * filters on the grid's and header's viewports.
 */
#include "output/ui/BomView.h"

#include "model/Project.h"
#include "output/BomDataSheetFacts.h"
#include "output/BomGridLayout.h"
#include "output/BomTableModel.h"
#include "output/BomToolTip.h"
#include "output/ui/BomCellDelegate.h"
#include "output/ui/BomGroupHeader.h"
#include "output/ui/BomPictures.h"
#include "widgets/WheelScroller.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace bvst {

namespace {
// Calling an empty std::function throws, so a hook that was not set is skipped here.
void run(const std::function<void()> &action)
{
    if (action)
        action();
}
} // namespace

// The order matters: applyLayout() and the event filter use the caption, grid, proxy and group
// header without null checks, so these exist before the layout runs and before the filters are
// installed.
BomView::BomView(Project &project, BomViewActions actions, QWidget *parent)
    : QWidget(parent), project_(project), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("frmBOM"));
    setWindowTitle(QStringLiteral("Bill Of Materials"));

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buildToolbar();

    caption_ = new QLabel(BomGridLayout::gridCaption(), this);
    caption_->setObjectName(QStringLiteral("gridBOMCaption"));
    caption_->setAlignment(Qt::AlignCenter);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("gridBOM"));
    model_ = new BomTableModel(project_, this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(BomTableModel::SortRole);
    // A view does not own its delegate, so the grid is passed as the parent that deletes it.
    grid_->setItemDelegate(new BomCellDelegate(BomTableModel::ViewColumn, BomTableModel::PrintColumn,
                                               BomTableModel::IncludeColumn, grid_));
    // The model is set before any layout, because columns can be hidden or sized only once the
    // header has their sections.
    grid_->setModel(sorted_);
    groupHeader_ = new BomGroupHeader(grid_, this);
    groupHeader_->setObjectName(QStringLiteral("gridBOMGroups"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(caption_);
    layout->addWidget(groupHeader_);
    layout->addWidget(grid_, 1);

    // Without tracking, move events come only while a button is held, and the tooltip would not
    // follow the pointer.
    grid_->setMouseTracking(true);
    // A scroll area gets its mouse events on its viewport, so the filters sit there and not on the
    // grid and header themselves.
    grid_->viewport()->installEventFilter(this);
    grid_->horizontalHeader()->viewport()->installEventFilter(this);
    connect(grid_, &QTableView::clicked, this, &BomView::clickCellButton);
    connect(model_, &BomTableModel::includeStored, this, &BomView::commitTick);
    // Every rebinding lays the grid out again and sets the pictures.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyLayout();
        // The proxy connected to the model's reset earlier, in setSourceModel, so its row count is
        // already the new one here.
        setGridIcons(0);
    });
    // The connection above serves later resets only; the first layout is run by hand.
    applyLayout();
    setGridIcons(0);

    wheel_ = new WheelScroller(this);
    wheel_->install(this);
}

BomView::~BomView()
{
    // The helper is told while this is still a whole BomView, before the members and the QWidget
    // base are destroyed.
    if (wheel_)
        wheel_->uninstall(this);
}

// The first argument is the command key that runToolbarKey() compares, the last one the picture
// key. They are separate names: "Access" draws "access", and "Select" draws "check".
void BomView::buildToolbar()
{
    addToolbarButton(QStringLiteral("Excel"), QStringLiteral("Export to Excel"), QStringLiteral("Export BOM to Excel"),
                     QStringLiteral("Excel"));
    toolbar_->addSeparator();
    addToolbarButton(QStringLiteral("Access"), QStringLiteral("Export to Access"),
                     QStringLiteral("Export BOM to Access"), QStringLiteral("access"));
    toolbar_->addSeparator();
    addToolbarButton(QStringLiteral("Ecomm"), QStringLiteral("Export to Ecommerce"),
                     QStringLiteral("Export BOM to Ecommerce"), QStringLiteral("ecomm"));
    toolbar_->addSeparator();
    addToolbarButton(QStringLiteral("PrintAll"), QStringLiteral("Print All Selected"),
                     QStringLiteral("Print All Selected Data Sheets"), QStringLiteral("print"));
    // The frame hides the same command's menu entry: this button is the one
    // way to the dealer work-form export.
    addToolbarButton(QStringLiteral("DLX2275"), QStringLiteral("Export to 2275 Form"), QStringLiteral("Export to 2275"),
                     QStringLiteral("DLX2275"));
    toolbar_->addSeparator();
    addToolbarButton(QStringLiteral("Select"), QStringLiteral("Select All"), QStringLiteral("Select All Data Sheets"),
                     QStringLiteral("check"));
    toolbar_->addSeparator();
    addToolbarButton(QStringLiteral("Deselect"), QStringLiteral("Deselect All "),
                     QStringLiteral("Deselect All Data Sheets"), QStringLiteral("uncheck"));
    toolbar_->addSeparator();
}

void BomView::addToolbarButton(const QString &key, const QString &caption, const QString &toolTip,
                               const QString &picture)
{
    QAction *action = toolbar_->addAction(BomPictures::toolbar(picture), caption);
    action->setObjectName(key);
    action->setData(key);
    action->setToolTip(toolTip);
    // The key is captured by value, since the connection outlives the parameter it refers to.
    connect(action, &QAction::triggered, this, [this, key] { runToolbarKey(key); });
}

QAction *BomView::toolbarAction(const QString &key) const
{
    for (QAction *action : toolbar_->actions()) {
        // Separators are actions too, with no data; their data reads as an empty string, so
        // without this test an empty key would find one.
        if (!action->isSeparator() && action->data().toString() == key)
            return action;
    }
    return nullptr;
}

// Exports and printing go out through the hooks, while the two selection commands are done by the
// view itself. Case counts: "Access" runs the export, "access" falls through every branch.
void BomView::runToolbarKey(const QString &key)
{
    if (key == QLatin1String("Excel"))
        run(actions_.exportToExcel);
    else if (key == QLatin1String("Access"))
        run(actions_.exportToAccess);
    else if (key == QLatin1String("Ecomm"))
        run(actions_.exportToEcommerce);
    else if (key == QLatin1String("PrintAll"))
        run(actions_.printAllSelected);
    else if (key == QLatin1String("DLX2275"))
        run(actions_.exportTo2275);
    else if (key == QLatin1String("Select"))
        selectAllDatasheets();
    else if (key == QLatin1String("Deselect"))
        deselectAllDatasheets();
}

void BomView::applyLayout()
{
    QFont captionFont = caption_->font();
    captionFont.setBold(true);
    caption_->setFont(captionFont);

    // Sorting by one column at a time through the header; no sort until the
    // user asks for one, so lines first come in the table's order.
    grid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's current section, so the indicator is cleared
    // first; section -1 keeps the source order. After a reset the user's chosen sort is therefore
    // gone.
    grid_->setSortingEnabled(true);
    grid_->verticalHeader()->hide();
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    // With edit triggers off no editor opens, yet the view still passes mouse events to the
    // delegate.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setSectionsMovable(false);
    grid_->viewport()->setCursor(Qt::ArrowCursor);

    QFont groupFont = groupHeader_->font();
    groupFont.setPointSize(BomGridLayout::GroupHeaderPointSize);
    groupHeader_->setFont(groupFont);
    groupHeader_->setGroups(BomGridLayout::groups());

    QFont headerFont = grid_->horizontalHeader()->font();
    headerFont.setPointSize(BomGridLayout::ColumnHeaderPointSize);
    grid_->horizontalHeader()->setFont(headerFont);
    applyColumns();
}

void BomView::applyColumns()
{
    QHeaderView *header = grid_->horizontalHeader();
    // Widths are kept in twips and converted with the grid's own resolution, so a column keeps its
    // physical width on denser screens. A width of zero or less takes the header's default.
    const int dpi = grid_->logicalDpiX();
    for (int column = 0; column < BomTableModel::ColumnCount; ++column) {
        const bool shown = BomGridLayout::isShown(column);
        grid_->setColumnHidden(column, !shown);
        if (!shown)
            continue;
        const int twips = BomGridLayout::widthTwips(column);
        grid_->setColumnWidth(column,
                              twips > 0 ? BomGridLayout::twipsToPixels(twips, dpi) : header->defaultSectionSize());
    }
}

void BomView::setGridIcons(int row)
{
    // Rows are counted in the grid's sorted order. With 10 rows, row 7 redraws rows 7 to 9 and row
    // 10 does nothing; in an empty grid even row 0 stops here.
    if (row < 0 || row >= sorted_->rowCount())
        return;
    for (int r = row; r < sorted_->rowCount(); ++r) {
        grid_->update(sorted_->index(r, BomTableModel::ViewColumn));
        grid_->update(sorted_->index(r, BomTableModel::PrintColumn));
    }
}

void BomView::mouseWheel(int rotation, const QPoint &globalPoint)
{
    if (WheelScroller::pointInWidget(grid_, globalPoint))
        WheelScroller::scrollOneRow(grid_, rotation);
}

void BomView::selectAllDatasheets()
{
    model_->selectAllDataSheets();
    grid_->viewport()->update();
}

void BomView::deselectAllDatasheets()
{
    model_->deselectAllDataSheets();
    grid_->viewport()->update();
}

// Runs after the model has reported the tick as stored, so it only redraws and gives the keyboard
// focus back to the grid.
void BomView::commitTick()
{
    grid_->viewport()->update();
    grid_->setFocus();
}

QString BomView::gridToolTip() const { return grid_->viewport()->toolTip(); }

void BomView::setGridToolTip(const QString &text) { grid_->viewport()->setToolTip(text); }

void BomView::pointerMovedTo(const QPoint &viewportPoint)
{
    // Over empty space indexAt() gives an invalid index, which maps to an invalid one; the pointed
    // element then keeps its defaults.
    const QModelIndex index = sorted_->mapToSource(grid_->indexAt(viewportPoint));
    BomPointedElement pointed;
    if (index.isValid()) {
        const BomLine &line = model_->line(index.row());
        pointed.column = index.column();
        pointed.hasDataSheet = line.hasDataSheet();
        pointed.checked = line.include;
        if (pointed.column == BomTableModel::IncludeColumn)
            pointed.element = BomGridElement::CheckBox;
        else if (pointed.column == BomTableModel::ViewColumn || pointed.column == BomTableModel::PrintColumn)
            pointed.element = BomGridElement::Button;
        else
            pointed.element = BomGridElement::CellText;
    }
    // The present text goes in with the pointed element, so the new text may depend on the old
    // one.
    setGridToolTip(bomToolTip(gridToolTip(), pointed));
}

void BomView::clickCellButton(const QModelIndex &gridIndex)
{
    const QModelIndex index = sorted_->mapToSource(gridIndex);
    if (!index.isValid())
        return;
    const int column = index.column();
    // The grid reports clicks on all its cells; only the two button columns go further.
    if (column != BomTableModel::ViewColumn && column != BomTableModel::PrintColumn)
        return;
    const BomLine &line = model_->line(index.row());
    if (!line.hasDataSheet())
        return;
    const DataSheetFacts facts = bomDataSheetFacts(line, project_.catalogue());
    // Both choices are members of the same type, so the reference binds to the hook itself and
    // copies nothing. It takes an argument, so run() cannot serve it.
    const auto &action = column == BomTableModel::ViewColumn ? actions_.showDataSheet : actions_.printDataSheet;
    if (action)
        action(facts);
}

bool BomView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == grid_->viewport())
            pointerMovedTo(static_cast<QMouseEvent *>(event)->position().toPoint());
        else if (watched == grid_->horizontalHeader()->viewport())
            setGridToolTip(bomToolTip(gridToolTip(), {BomGridElement::FreeText}));
    }
    // The filter only watches: moves go on to the base class, so the grid and header still handle
    // them.
    return QWidget::eventFilter(watched, event);
}

} // namespace bvst
