#pragma once

#include "datasheet/DataSheetFacts.h"

#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QModelIndex;
class QSortFilterProxyModel;
class QTableView;
class QToolBar;

namespace bvst {

class BomGroupHeader;
class BomTableModel;
class CatalogueLookup;
class Project;
class WheelScroller;

// What the view's toolbar and data-sheet buttons run. The exports are the
// frame's commands, which ask first; a missing hook does nothing.
struct BomViewActions {
    std::function<void()> exportToExcel;
    std::function<void()> exportToAccess;
    std::function<void()> exportToEcommerce;
    std::function<void()> printAllSelected;
    std::function<void()> exportTo2275;
    std::function<void(const DataSheetFacts &)> showDataSheet;
    std::function<void(const DataSheetFacts &)> printDataSheet;
};

// The "Bill Of Materials" window: the toolbar of exports and data-sheet
// commands above the grid of the open project's bill of materials, one line
// per part number, grouped into part and data-sheet information. Lines with
// a data sheet offer View and Print buttons and a tick that selects the
// sheet for printing all; the tick is stored as soon as it changes.
class BomView : public QWidget {
    Q_OBJECT
public:
    BomView(Project &project, BomViewActions actions, QWidget *parent = nullptr);
    ~BomView() override;

    QTableView *grid() const { return grid_; }
    QToolBar *toolbar() const { return toolbar_; }
    QLabel *gridCaption() const { return caption_; }
    BomGroupHeader *groupHeader() const { return groupHeader_; }
    BomTableModel *model() const { return model_; }
    // The action of a toolbar key ("Excel", "Select", ...); null for an unknown key.
    QAction *toolbarAction(const QString &key) const;

    // Redraws the View and Print pictures of the grid row and every row
    // after it; a row outside the grid does nothing.
    void setGridIcons(int row);
    // One row down for a wheel turned towards the user (negative rotation),
    // one up otherwise, when the screen point lies over the grid.
    void mouseWheel(int rotation, const QPoint &globalPoint);
    // Runs the toolbar action of the key; keys are compared exactly and an
    // unknown key does nothing.
    void runToolbarKey(const QString &key);
    void selectAllDatasheets();
    void deselectAllDatasheets();

    // The grid's single tooltip text, and the pointer-move step that sets it
    // (a point in the grid's viewport).
    QString gridToolTip() const;
    void pointerMovedTo(const QPoint &viewportPoint);
    // A click on a View or Print cell of a grid index.
    void clickCellButton(const QModelIndex &gridIndex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    void addToolbarButton(const QString &key, const QString &caption, const QString &toolTip, const QString &picture);
    void applyLayout();
    void applyColumns();
    void commitTick();
    void setGridToolTip(const QString &text);

    Project &project_;
    BomViewActions actions_;
    BomTableModel *model_ = nullptr;
    QSortFilterProxyModel *sorted_ = nullptr;
    QToolBar *toolbar_ = nullptr;
    QLabel *caption_ = nullptr;
    BomGroupHeader *groupHeader_ = nullptr;
    QTableView *grid_ = nullptr;
    WheelScroller *wheel_ = nullptr;
};

} // namespace bvst
