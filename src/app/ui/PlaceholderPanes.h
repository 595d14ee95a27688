#pragma once

#include "app/ui/ShellPanes.h"

#include <QPointer>

class QLabel;

namespace bvst {

// Stands in for the panes of project setup, the configuration grid, the part
// list, the bill of materials and the report until they are plugged in: each
// pane is a plain page naming what will be there. The navigation dividers
// are kept in the settings file as the configuration grid will keep them.
class PlaceholderPanes final : public ShellPanes {
public:
    void preloadPartList() override {}
    QWidget *createProjectInfoPane(QWidget *parent) override;
    QWidget *createGridPane(QWidget *parent) override;
    QWidget *createBomPane(QWidget *parent) override;
    QWidget *createReportPane(QWidget *parent) override;
    QWidget *createPanelOptionsView(QWidget *parent) override;
    QWidget *createPartListView(QWidget *parent) override;
    void refreshProjectInfo() override {}
    void focusFirstJobInfoBox() override {}
    void setBomGridIcons() override {}
    void saveJobInfo() override {}
    void addPanelToBom(const QString &) override {}
    void categoryNodeClicked(const CategoryNodeInfo &node) override;
    void applyPartListSplitter(double) override {}
    void setCurrentDrawStripVisible(bool visible) override { currentDrawShown_ = visible; }
    void layoutPartList() override {}
    void navigationSplittersMoved(int option, int mid) override;

    bool currentDrawShown() const { return currentDrawShown_; }

private:
    QPointer<QLabel> partList_;
    bool currentDrawShown_ = false;
};

} // namespace bvst
