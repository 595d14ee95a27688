#pragma once

#include "app/ui/ShellServices.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QTreeWidgetItem;

namespace bvst {

class CategoryExplorer;
class NavigationBar;

// The one child of the frame while a project is open: the navigation bar with
// the project information, configuration, bill of materials and report panes
// and the Battery Calculations action; the configuration pane holds the
// category explorer above the configuration grid. Destroying it is the
// project reset's first half (the panes go with it); the frame then asks the
// session to close the project's data.
class ProjectView : public QWidget {
    Q_OBJECT
public:
    ProjectView(const ShellServices &services, QWidget *parent = nullptr);
    ~ProjectView() override;

    // Builds the bar, the panes, the tree and the splitters, then shows the
    // Project Information pane.
    void load();

    NavigationBar *bar() const { return bar_; }
    CategoryExplorer *explorer() const { return explorer_; }
    QString currentPane() const { return currentPane_; }
    bool loadFinished() const { return loadFinished_; }

    void selectPane(const QString &key);

Q_SIGNALS:
    void wantsFrameFocus();

private:
    void addItems();
    void buildTree();
    void applySplitters();
    void onItemActivated(int position);
    void onItemChanged(int position);
    void activateProjectInformation();
    void activateConfiguration();
    void activateBillOfMaterials();
    void activateReport();
    void activateBattery();
    void rebuildReport();
    void finishActivation();

    ShellServices services_;
    NavigationBar *bar_ = nullptr;
    CategoryExplorer *explorer_ = nullptr;
    QPointer<QWidget> projectInfo_;
    QPointer<QWidget> grid_;
    QPointer<QWidget> bom_;
    QPointer<QWidget> report_;
    QPointer<QWidget> panelOptions_;
    QPointer<QWidget> partList_;
    QString currentPane_;
    bool loadFinished_ = false;
    bool returnFromBattery_ = false;
};

} // namespace bvst
