#pragma once

#include "model/Project.h"
#include "platform/Database.h"

#include <QObject>

namespace bvst::test {

// Counts what the project tells its views: tree reads and bill-of-materials
// changes, and how many of them came while a unit of work was still open.
struct ViewNotices {
    explicit ViewNotices(Project &project)
    {
        QObject::connect(&project, &Project::treeRequeried, [this, &project] { told(trees, project); });
        QObject::connect(&project, &Project::bomChanged, [this, &project] { told(bills, project); });
    }

    void reset() { trees = bills = insideWork = 0; }

    int trees = 0;
    int bills = 0;
    int insideWork = 0;

private:
    void told(int &count, Project &project)
    {
        ++count;
        insideWork += project.database().inTransaction() ? 1 : 0;
    }
};

} // namespace bvst::test
