/*
 * Creates the view under the given parent and forwards icon requests while it exists.
 */
#include "output/ui/BomPane.h"

#include "model/Project.h"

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

} // namespace bvst
