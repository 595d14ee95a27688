#pragma once

#include "CheckedModel.h"

#include "grid/ConfigurationGridModel.h"
#include "model/Project.h"
#include "output/BomTableModel.h"

#include <QObject>

namespace bvst::test {

// The configuration grid's model and the bill of materials' model as the
// main window keeps them, following the project's notices (the grid patched
// in place from each new tree), both under the model tester for as long as
// this lives.
class CheckedViews {
public:
    explicit CheckedViews(Project &project) : project_(project), bill_(project)
    {
        if (project.sharedTree())
            showTree();
        QObject::connect(&project, &Project::treeRequeried, &grid_, [this] { showTree(); });
    }

    const ConfigurationGridModel &grid() const { return grid_; }
    const BomTableModel &bill() const { return bill_; }

private:
    void showTree()
    {
        if (shown_) {
            grid_.updateTree(project_.sharedTree());
        } else {
            grid_.setTree(project_.sharedTree());
            shown_ = true;
        }
    }

    Project &project_;
    ConfigurationGridModel grid_;
    BomTableModel bill_;
    bool shown_ = false;
    CheckedModel checkedGrid_{&grid_};
    CheckedModel checkedBill_{&bill_};
};

} // namespace bvst::test
