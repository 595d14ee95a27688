#pragma once

#include "grid/ConfigurationGridModel.h"
#include "grid/GridRowKey.h"
#include "model/PartRowSnapshot.h"

#include <QPersistentModelIndex>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QTimer;
class QToolBar;

namespace bvst {

class ConfigurationGridView;
class GridActions;
class Project;
class WheelScroller;
struct GridMemory;

// The configuration grid form: the open project's configuration as a
// four-level grid under a caption, with a narrow toolbar at its left that
// expands the grid to a level, resets its format and exports it. The grid
// follows every requery of the project: it rebinds and puts back the user's
// column widths and the expansion of every row, by key. A requery that
// leaves every row where it was only changes the values shown, so the view
// stays as it is, scroll position included; one that rebuilds the rows (an
// add, a deletion) keeps the row that stood at the top there. One form lives as
// long as one open project; the memory it records into outlives it.
class ConfigurationGridPane : public QWidget {
    Q_OBJECT
public:
    using SplitterWriter = std::function<void(int option, int mid)>;

    // Loading: binds the grid (which applies and records the default
    // layout), rebuilds the project's circuit names (a requery, which
    // restores what was just recorded) and shows "Accessory" pressed.
    ConfigurationGridPane(Project &project, GridMemory &memory, GridActions *actions, QWidget *parent = nullptr);
    ~ConfigurationGridPane() override;

    ConfigurationGridView *grid() const { return grid_; }
    ConfigurationGridModel *gridModel() const { return model_; }
    QToolBar *toolbar() const { return toolbar_; }
    QAction *toolbarButton(const QString &key) const;
    QString caption() const;

    // Set by the save-file loader just before its last requery: that rebind
    // applies the default layout instead of the remembered one.
    bool loadingSaveFile() const { return loadingSaveFile_; }
    void setLoadingSaveFile(bool loading) { loadingSaveFile_ = loading; }

    // The part row whose Edit or Delete button was clicked last.
    const std::optional<PartRowSnapshot> &currentPartRow() const { return currentPartRow_; }

    // Level 1 to 4 as the level buttons give it; other levels do nothing.
    void expandGridLevel(int level);
    void saveGridLayout();
    void saveExpandState();
    void restoreExpandState();

    // The main window's navigation-bar dividers moved; they are written once
    // the form has not been resized for half a second.
    void noteNavigationSplitters(int option, int mid);
    void setSplitterWriter(SplitterWriter writer) { splitterWriter_ = std::move(writer); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildToolbar();
    void populateGrid();
    void rebind();
    void initializeLayout();
    void applyDefaultLayout();
    void fitColumns();
    void restoreLayout(bool rebuilt);
    // The row at the top of the view, its key (a keyless accessory row stands
    // for its part line's) and the sideways scroll, to be shown again after
    // rows changed.
    struct ViewPlace {
        QPersistentModelIndex row;
        std::optional<GridRowKey> top;
        int across = 0;
    };
    ViewPlace viewPlace() const;
    void showPlace(const ViewPlace &place);
    // After rows changed in place: the rows that gained child rows take
    // their remembered state, those that lost them all close.
    void followRowChange(const ConfigurationGridModel::Change &change);
    void onToolbarAction(QAction *action);
    void showLevelPressed(const QString &key);
    void onCellButton(const QModelIndex &cell);
    void onRowExpansionChanged();
    void writeSplitters();

    Project &project_;
    GridMemory &memory_;
    GridActions *actions_;
    ConfigurationGridModel *model_ = nullptr;
    ConfigurationGridView *grid_ = nullptr;
    QLabel *caption_ = nullptr;
    QToolBar *toolbar_ = nullptr;
    QTimer *tmrDraw_ = nullptr;
    WheelScroller *wheel_ = nullptr;
    bool layoutInitialized_ = false;
    bool loadingSaveFile_ = false;
    bool restoringExpandState_ = false;
    std::optional<PartRowSnapshot> currentPartRow_;
    int splitterOption_ = 0;
    int splitterMid_ = 0;
    SplitterWriter splitterWriter_;
};

} // namespace bvst
