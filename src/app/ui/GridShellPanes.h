#pragma once

#include "app/ui/ShellPanes.h"

#include <QPointer>

#include <functional>

namespace bvst {

class ConfigurationGridForm;

// Puts the configuration grid into the main window: a pass-through over the
// other subsystems' panes that creates the grid pane itself and hands the
// navigation bar's divider moves to the grid, which writes them after a pause.
class GridShellPanes : public ShellPanes {
public:
    using GridFactory = std::function<ConfigurationGridForm *(QWidget *parent)>;

    GridShellPanes(ShellPanes &others, GridFactory makeGrid);

    ConfigurationGridForm *gridForm() const { return grid_; }

    void preloadPartList() override { others_.preloadPartList(); }
    QWidget *createProjectInfoPane(QWidget *parent) override { return others_.createProjectInfoPane(parent); }
    QWidget *createGridPane(QWidget *parent) override;
    QWidget *createBomPane(QWidget *parent) override { return others_.createBomPane(parent); }
    QWidget *createReportPane(QWidget *parent) override { return others_.createReportPane(parent); }
    QWidget *createPanelOptionsView(QWidget *parent) override { return others_.createPanelOptionsView(parent); }
    QWidget *createPartListView(QWidget *parent) override { return others_.createPartListView(parent); }
    void refreshProjectInfo() override { others_.refreshProjectInfo(); }
    void focusFirstJobInfoBox() override { others_.focusFirstJobInfoBox(); }
    void setBomGridIcons() override { others_.setBomGridIcons(); }
    void saveJobInfo() override { others_.saveJobInfo(); }
    void addPanelToBom(const QString &panelPartNumber) override { others_.addPanelToBom(panelPartNumber); }
    void categoryNodeClicked(const CategoryNodeInfo &node) override { others_.categoryNodeClicked(node); }
    void applyPartListSplitter(double position) override { others_.applyPartListSplitter(position); }
    void setCurrentDrawStripVisible(bool visible) override { others_.setCurrentDrawStripVisible(visible); }
    void navigationSplittersMoved(int option, int mid) override;

private:
    ShellPanes &others_;
    GridFactory makeGrid_;
    QPointer<ConfigurationGridForm> grid_;
};

} // namespace bvst
