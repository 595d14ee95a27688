#pragma once

#include <QString>

namespace bvst {
class Project;
}

namespace bvst::test {

// Opens a file into the project as File > Open does: the program's frame is
// built around the project and its catalogue, the file is opened through the
// frame's command, which builds the main window and its panes, and what the
// panes show is checked against what the project holds and the file says
// (each loop's counters). The frame then goes; the project stays open with
// what the Open and its panes left. `recordTaken`, where given, says whether
// the file's record of who brought what was believed.
bool openedInTheFrame(Project &project, const QString &path, bool *recordTaken = nullptr);

} // namespace bvst::test
