#include "output/ui/BomPane.h"

#include "app/ui/MainFrame.h"
#include "catalogue/ui/DataSheetDesktop.h"
#include "model/Project.h"
#include "output/BomPanelLine.h"

namespace bvst {

QWidget *BomPane::createBomPane(QWidget *parent)
{
    view_ = new BomView(project_, actions_, parent);
    return view_;
}

void BomPane::setBomGridIcons()
{
    if (view_)
        view_->setGridIcons(0);
}

void BomPane::addPanelToBom(const QString &panelPartNumber)
{
    if (project_.isOpen())
        BomPanelLine(project_).addPanelToBom(panelPartNumber);
}

BomViewActions BomPane::desktopActions(MainFrame &frame, const QStringList &cdRomDrives,
                                       std::function<void()> printAllSelected)
{
    BomViewActions actions;
    QPointer<MainFrame> guarded(&frame);
    auto onFrame = [guarded](void (MainFrame::*command)()) {
        return [guarded, command] {
            if (guarded)
                (guarded.data()->*command)();
        };
    };
    actions.exportToExcel = onFrame(&MainFrame::exportToExcel);
    actions.exportToAccess = onFrame(&MainFrame::exportToAccess);
    actions.exportToEcommerce = onFrame(&MainFrame::exportToEcommerce);
    actions.exportTo2275 = onFrame(&MainFrame::exportTo2275);
    actions.printAllSelected = std::move(printAllSelected);
    actions.showDataSheet = [guarded, cdRomDrives](const DataSheetFacts &facts) {
        DataSheetDesktop::actions(cdRomDrives, guarded.data()).show(facts);
    };
    actions.printDataSheet = [guarded, cdRomDrives](const DataSheetFacts &facts) {
        DataSheetDesktop::actions(cdRomDrives, guarded.data()).print(facts);
    };
    return actions;
}

} // namespace bvst
