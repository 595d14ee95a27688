/*
 * Hosts the configuration grid with its toolbar and caption, and carries layout, open rows and
 * scroll position across changes of the project's tree. Each treeRequeried signal leads to
 * rebind(), which either applies the default layout or updates the model and puts back what
 * GridMemory holds. In the other direction, sizing a column or opening a row writes to that memory
 * at once. restoringExpandState_ must be set while the pane itself opens or closes rows, or
 * half-finished states would be recorded. Splitter positions are written after a pause by a timer
 * that each resize restarts.
 */
#include "grid/ui/ConfigurationGridPane.h"

#include "grid/ConfigurationGridModel.h"
#include "grid/GridActions.h"
#include "grid/GridLevelPlan.h"
#include "grid/GridMemory.h"
#include "grid/ui/ConfigurationGridView.h"
#include "grid/ui/GridPictures.h"
#include "model/PanelMapping.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/SplitterPositions.h"
#include "widgets/WheelScroller.h"

#include <QAction>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

namespace bvst {

namespace {

constexpr int ToolbarWidthTwips = 420;
constexpr int SplitterSaveDelayMs = 500;

struct ToolbarButton {
    const char *key;
    const char *tooltip;
    const char *picture;
    int level; // 1 to 4 for the level buttons, 0 otherwise
};

// The keys become object names, by which toolbarButton() finds an action and onToolbarAction()
// tells them apart, so they must differ from each other and from Reset and Export.
constexpr ToolbarButton LevelButtons[] = {
    {"PowerSource", "Power Source Level", "L1", 1},
    {"Circuit", "Circuit Level", "L2", 2},
    {"Part", "Part Level", "L3", 3},
    {"Accessory", "Accessory Level", "L4", 4},
};

const QString AccessoryKey = QStringLiteral("Accessory");
const QString ResetKey = QStringLiteral("Reset");
const QString ExportKey = QStringLiteral("Export");
const char *LevelProperty = "gridLevel";

} // namespace

ConfigurationGridPane::ConfigurationGridPane(Project &project, GridMemory &memory, GridActions *actions,
                                             QWidget *parent)
    : QWidget(parent), project_(project), memory_(memory), actions_(actions)
{
    setObjectName(QStringLiteral("frmGrid"));
    const SplitterPositions stored = SplitterPositions::read();
    // Starting from the stored positions matters because a mere resize also triggers a write:
    // without a divider move, the same values go back.
    splitterOption_ = stored.outlookOption;
    splitterMid_ = stored.outlookMid;
    splitterWriter_ = &SplitterPositions::writeNavigation;

    buildToolbar();
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("grid1Caption"));
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    caption_->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128); padding: 2px;"));
    model_ = new ConfigurationGridModel(this);
    grid_ = new ConfigurationGridView(this);
    grid_->setObjectName(QStringLiteral("grid1"));
    grid_->setGridModel(model_);
    grid_->setCellPictures(GridPictures::editCell(), GridPictures::deleteCell());

    tmrDraw_ = new QTimer(this);
    tmrDraw_->setObjectName(QStringLiteral("tmrDraw"));
    tmrDraw_->setInterval(SplitterSaveDelayMs);
    // Each start() begins the wait anew, so dragging a divider leads to one write once it rests,
    // not to one per step.
    tmrDraw_->setSingleShot(true);
    connect(tmrDraw_, &QTimer::timeout, this, &ConfigurationGridPane::writeSplitters);

    connect(grid_, &ConfigurationGridView::columnSized, this, &ConfigurationGridPane::saveGridLayout);
    connect(grid_, &QTreeView::expanded, this, &ConfigurationGridPane::onRowExpansionChanged);
    connect(grid_, &QTreeView::collapsed, this, &ConfigurationGridPane::onRowExpansionChanged);
    connect(grid_, &ConfigurationGridView::cellButtonClicked, this, &ConfigurationGridPane::onCellButton);

    // With the flag false, populateGrid() takes the default path, which also overwrites what an
    // earlier pane left in the shared memory.
    layoutInitialized_ = false;
    populateGrid();
    // The pane shows the tree the project holds; reading the tables again
    // and rebuilding the circuit names is the model's, after each change.
    connect(&project_, &Project::treeRequeried, this, &ConfigurationGridPane::rebind);
    showLevelPressed(AccessoryKey);

    wheel_ = new WheelScroller(this);
    wheel_->install(this);
}

// Runs while the child widgets and the scroller still exist; QWidget's destructor deletes the
// children only after this body.
ConfigurationGridPane::~ConfigurationGridPane() { wheel_->uninstall(this); }

void ConfigurationGridPane::buildToolbar()
{
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setOrientation(Qt::Vertical);
    toolbar_->setIconSize(QSize(16, 16));
    // At 96 dpi, 420 twips are 28 pixels.
    toolbar_->setFixedWidth(GridLayout::twipsToPixels(ToolbarWidthTwips, logicalDpiX()));
    for (const ToolbarButton &b : LevelButtons) {
        QAction *action = toolbar_->addAction(GridPictures::toolbar(QString::fromLatin1(b.picture)), QString());
        action->setObjectName(QString::fromLatin1(b.key));
        action->setToolTip(QString::fromLatin1(b.tooltip));
        action->setCheckable(true);
        // Reset and Export get no such property, and a missing one reads back as 0, which
        // onToolbarAction() takes as no level.
        action->setProperty(LevelProperty, b.level);
    }
    toolbar_->addSeparator();
    QAction *reset = toolbar_->addAction(GridPictures::toolbar(ResetKey), QString());
    reset->setObjectName(ResetKey);
    reset->setToolTip(QStringLiteral("Reset Grid Format"));
    auto *gap = new QWidget(toolbar_);
    gap->setFixedHeight(8);
    toolbar_->addWidget(gap);
    QAction *exportGrid = toolbar_->addAction(GridPictures::toolbar(ExportKey), QString());
    exportGrid->setObjectName(ExportKey);
    exportGrid->setToolTip(QStringLiteral("Export Grid to Excel"));
    connect(toolbar_, &QToolBar::actionTriggered, this, &ConfigurationGridPane::onToolbarAction);
}

QAction *ConfigurationGridPane::toolbarButton(const QString &key) const
{
    // The toolbar is the parent of the actions it creates, so direct children are enough. An
    // unknown key gives null.
    return toolbar_->findChild<QAction *>(key, Qt::FindDirectChildrenOnly);
}

QString ConfigurationGridPane::caption() const { return caption_->text(); }

void ConfigurationGridPane::populateGrid()
{
    // The tree has to be in the model first, because the layout step records or restores the state
    // of the model's rows. The widths come last, measured with the layout then in force.
    model_->setTree(project_.sharedTree());
    caption_->setText(PanelMapping::displayName(project_.state().panelPartNumber) + QStringLiteral(" Configuration"));
    initializeLayout();
    fitColumns();
}

// Part numbers and circuit names show whole: a column the user has not sized
// is drawn as wide as its widest cell.
void ConfigurationGridPane::fitColumns() { grid_->fitColumnsToContent(); }

void ConfigurationGridPane::rebind()
{
    // Reset arrives here with layoutInitialized_ cleared. Either flag discards the remembered
    // layout, and applyDefaultLayout() settles both, so the next rebind keeps the user's changes
    // again.
    if (!layoutInitialized_ || loadingSaveFile_) {
        model_->setTree(project_.sharedTree());
        applyDefaultLayout();
        fitColumns();
        return;
    }
    // Has to be taken before the model changes, as the top row may be moved or gone afterwards.
    const ViewPlace place = viewPlace();
    const ConfigurationGridModel::Change change = model_->updateTree(project_.sharedTree());
    // A rebuild gives the view new rows, so the whole expansion must be put back; otherwise only
    // rows that gained or lost children need attention.
    if (change.rebuilt) {
        restoreLayout(true);
    } else {
        followRowChange(change);
        // Rows kept in place keep their layout; the same one again would only
        // lay every row out anew.
        GridLayout layout = grid_->gridLayout();
        // If the buffer cannot be read, layout remains a copy of the grid's own, and the
        // comparison below finds no difference beyond the button columns.
        layout.loadFromBuffer(memory_.layoutBuffer);
        layout.restoreButtonColumns();
        if (!(layout == grid_->gridLayout()))
            grid_->setGridLayout(layout);
    }
    fitColumns();
    // Rows that came or went above the top of the view, or a rebuild, would
    // move it; the user's place is put back.
    showPlace(place);
}

ConfigurationGridPane::ViewPlace ConfigurationGridPane::viewPlace() const
{
    ViewPlace place;
    place.across = grid_->horizontalScrollBar()->value();
    const QModelIndex top = grid_->indexAt(QPoint(1, 1));
    place.row = top.siblingAtColumn(0);
    // Climbs to the nearest row that has a key. Accessory rows have none, so with one of them at
    // the top, a row above it in the tree is remembered for use after a rebuild.
    for (QModelIndex row = top; row.isValid(); row = row.parent()) {
        if ((place.top = model_->rowKey(row.siblingAtColumn(0))))
            break;
    }
    return place;
}

void ConfigurationGridPane::showPlace(const ViewPlace &place)
{
    // The very row while it stays; after a rebuild, the row of its key.
    const QModelIndex row = place.row.isValid() ? QModelIndex(place.row)
        : place.top                             ? model_->indexOf(*place.top)
                                                : QModelIndex();
    if (row.isValid() && grid_->indexAt(QPoint(1, 1)).siblingAtColumn(0) != row)
        grid_->scrollTo(row, QAbstractItemView::PositionAtTop);
    // Set last, because scrollTo() can move the view sideways as well.
    grid_->horizontalScrollBar()->setValue(place.across);
}

void ConfigurationGridPane::followRowChange(const ConfigurationGridModel::Change &change)
{
    std::vector<std::pair<QModelIndex, bool>> rows;
    for (const GridRowKey &key : change.gainedChildren) {
        // Nothing remembered (the row had no children when the rows were
        // opened or closed last): it starts closed, whatever the view noted.
        const bool open = memory_.expansion.recorded(key).value_or(false);
        const QModelIndex row = model_->indexOf(key);
        if (row.isValid() && grid_->isExpanded(row) != open)
            rows.emplace_back(row, open);
    }
    // A row that lost its children is closed, so that the view keeps no open mark on a row with
    // nothing to show.
    for (const GridRowKey &key : change.lostChildren) {
        const QModelIndex row = model_->indexOf(key);
        if (row.isValid() && grid_->isExpanded(row))
            rows.emplace_back(row, false);
    }
    // The flag stops onRowExpansionChanged() from recording while only some of the rows have
    // reached their state.
    restoringExpandState_ = true;
    grid_->setRowsExpanded(rows);
    restoringExpandState_ = false;
}

void ConfigurationGridPane::initializeLayout()
{
    // The same test as in rebind(): a settled pane gets its remembered layout, any other the
    // defaults.
    if (layoutInitialized_ && !loadingSaveFile_)
        restoreLayout(true);
    else
        applyDefaultLayout();
}

void ConfigurationGridPane::applyDefaultLayout()
{
    // A rebuilt model shows every row closed; that is the state recorded.
    grid_->forgetUserSizing();
    // Must come before the two save calls, so that the memory receives the defaults and not the
    // layout the grid had until now.
    grid_->setGridLayout(GridLayout::defaults());
    saveGridLayout();
    saveExpandState();
    // From here on, rebind() and initializeLayout() restore instead of starting over.
    layoutInitialized_ = true;
    loadingSaveFile_ = false;
}

void ConfigurationGridPane::restoreLayout(bool rebuilt)
{
    GridLayout layout = grid_->gridLayout();
    layout.loadFromBuffer(memory_.layoutBuffer);
    restoreExpandState();
    // Loading may have overwritten the Edit and Delete columns, so they are set up again before
    // the layout is compared and applied.
    layout.restoreButtonColumns();
    // Rows kept in place keep their layout; the same one again would only lay
    // every row out anew.
    if (rebuilt || !(layout == grid_->gridLayout()))
        grid_->setGridLayout(layout);
}

void ConfigurationGridPane::saveGridLayout() { memory_.layoutBuffer = grid_->gridLayout().toBuffer(); }

// Asks the view about rows of the model's present tree, so both must already be in step when this
// runs.
void ConfigurationGridPane::saveExpandState()
{
    memory_.expansion.record(model_->tree(),
                             [this](const GridRowKey &key) { return grid_->isExpanded(model_->indexOf(key)); });
}

void ConfigurationGridPane::restoreExpandState()
{
    // Only rows whose state differs are touched, all at once: after a rebuild
    // the open ones, after a change in place normally none.
    std::vector<std::pair<QModelIndex, bool>> rows;
    memory_.expansion.restore(model_->tree(), [this, &rows](const GridRowKey &key, bool expanded) {
        const QModelIndex row = model_->indexOf(key);
        // A key for which the model has no row gives an invalid index and is skipped.
        if (row.isValid() && grid_->isExpanded(row) != expanded)
            rows.emplace_back(row, expanded);
    });
    restoringExpandState_ = true;
    grid_->setRowsExpanded(rows);
    restoringExpandState_ = false;
}

void ConfigurationGridPane::onRowExpansionChanged()
{
    // Changes made by the pane itself are ignored; those the user makes by opening or closing a
    // row are recorded.
    if (!restoringExpandState_)
        saveExpandState();
}

void ConfigurationGridPane::expandGridLevel(int level)
{
    const std::optional<GridLevelPlan> plan = GridLevelPlan::forLevel(model_->tree(), level);
    if (!plan)
        return;
    // Opening rows one by one would record after each; the caller records
    // once at the end, which is the recording that counts.
    restoringExpandState_ = true;
    if (plan->expandAll) {
        grid_->expandAll();
    } else {
        // Closing everything first makes the result independent of what was open: level 2 pressed
        // after level 4 leaves only the power sources open.
        grid_->collapseAll();
        std::vector<std::pair<QModelIndex, bool>> rows;
        rows.reserve(plan->expand.size());
        for (const GridRowKey &key : plan->expand)
            rows.emplace_back(model_->indexOf(key), true);
        grid_->setRowsExpanded(rows);
    }
    restoringExpandState_ = false;
}

void ConfigurationGridPane::showLevelPressed(const QString &key)
{
    for (const ToolbarButton &b : LevelButtons) {
        // Clicking a pressed level button would release it; setting all four here presses it
        // again. setChecked() does not emit triggered, so this does not lead back into
        // onToolbarAction().
        if (QAction *action = toolbarButton(QString::fromLatin1(b.key)))
            action->setChecked(key == QLatin1String(b.key));
    }
}

void ConfigurationGridPane::onToolbarAction(QAction *action)
{
    const QString key = action->objectName();
    if (key == ResetKey) {
        // Cleared before requery(), so that the rebind() it leads to applies the defaults; in the
        // other order the old layout would be restored.
        layoutInitialized_ = false;
        project_.requery();
        showLevelPressed(AccessoryKey);
        return;
    }
    if (key == ExportKey) {
        if (actions_)
            actions_->exportGrid();
        return;
    }
    const int level = action->property(LevelProperty).toInt();
    if (level == 0)
        return;
    showLevelPressed(key);
    expandGridLevel(level);
    saveExpandState();
}

void ConfigurationGridPane::onCellButton(const QModelIndex &cell)
{
    std::optional<PartRowSnapshot> row = model_->partRow(cell);
    // A cell without a part row changes nothing, so currentPartRow_ keeps the row clicked before.
    if (!row)
        return;
    // Kept even when there are no actions. The actions receive this snapshot and not the index,
    // which a change to the tree can invalidate.
    currentPartRow_ = std::move(row);
    if (!actions_)
        return;
    const QString key = model_->columnKey(cell);
    if (key == QLatin1String("Edit"))
        actions_->editPart(*currentPartRow_);
    else if (key == QLatin1String("Delete"))
        actions_->deleteRow(*currentPartRow_);
}

void ConfigurationGridPane::resizeEvent(QResizeEvent *event)
{
    tmrDraw_->stop();
    // While the window is minimized the children keep their geometry, but the timer is started
    // again all the same.
    if (!window()->isMinimized()) {
        const int toolbarWidth = toolbar_->width();
        toolbar_->setGeometry(0, 0, toolbarWidth, height());
        const int captionHeight = caption_->sizeHint().height();
        const int gridWidth = width() - toolbarWidth;
        // A pane narrower than the toolbar gives a negative width, for example 20 - 28 = -8; the
        // grid is then moved but not resized.
        if (gridWidth >= 0) {
            caption_->setGeometry(toolbarWidth, 0, gridWidth, captionHeight);
            grid_->setGeometry(toolbarWidth, captionHeight, gridWidth, std::max(0, height() - captionHeight));
        } else {
            grid_->move(toolbarWidth, captionHeight);
        }
    }
    tmrDraw_->start();
    QWidget::resizeEvent(event);
}

void ConfigurationGridPane::noteNavigationSplitters(int option, int mid)
{
    splitterOption_ = option;
    splitterMid_ = mid;
    // The dividers resize this form; the positions wait for the same pause.
    tmrDraw_->start();
}

void ConfigurationGridPane::writeSplitters()
{
    // Also cancels a pending timeout when this is called directly, so the same positions are not
    // written twice.
    tmrDraw_->stop();
    // An empty writer means that nothing is stored.
    if (splitterWriter_)
        splitterWriter_(splitterOption_, splitterMid_);
}

} // namespace bvst
