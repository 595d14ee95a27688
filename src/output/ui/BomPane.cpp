#include "output/ui/BomPane.h"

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

} // namespace bvst
