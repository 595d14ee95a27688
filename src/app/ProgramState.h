#pragma once

#include <QString>
#include <QStringList>

namespace bvst {

// The values the shell keeps for one run: the per-user folder, the file named
// on the command line and the mounted optical volumes. The open project's own
// values (panel, voltage, save file, changed flag) live in the Project.
struct ProgramState {
    QString userDataFolder;
    QString commandLineFile; // emptied once the frame has opened it
    QStringList cdRomDrives{QStringLiteral("NONE")};
};

} // namespace bvst
