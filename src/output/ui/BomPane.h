#pragma once

#include "output/ui/BomView.h"

#include <QPointer>

namespace bvst {

// The bill of materials as the main window hosts it: the shell's pane
// seam forwards its bill-of-materials calls here. Each main window gets a
// fresh view, which the main window owns and destroys at the project reset.
class BomPane {
public:
    BomPane(Project &project, BomViewActions actions) : project_(project), actions_(std::move(actions)) { }

    QWidget *createBomPane(QWidget *parent);
    // Sets the pictures from the grid's first row (the pane is being shown).
    void setBomGridIcons();

    BomView *view() const { return view_; }

private:
    Project &project_;
    BomViewActions actions_;
    QPointer<BomView> view_;
};

} // namespace bvst
