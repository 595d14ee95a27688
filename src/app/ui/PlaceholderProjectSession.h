#pragma once

#include "app/ProgramState.h"
#include "app/ProjectSession.h"
#include "app/ShellControl.h"

#include <QStringList>

namespace bvst {

// Stands in for project setup and the configuration model until they are
// plugged in: its new-project dialog only picks a panel and shows the main
// window with that panel; save and load report that they are not available.
// The project reset deletes the working database like the real one.
class PlaceholderProjectSession final : public ProjectSession {
public:
    explicit PlaceholderProjectSession(ProgramState &state) : state_(state) {}
    void setShell(ShellControl *shell) { shell_ = shell; }

    void preloadNewProjectDialog() override;
    void showNewProjectDialog() override;
    bool loadConfiguration(const QString &path) override;
    bool saveConfiguration(const QString &path) override;
    SaveOutcome saveFileAs() override;
    void resetProject() override;

    // Builds the placeholder project for a panel, as the new-project dialog's OK does.
    void startProject(const QString &panelPartNumber);

private:
    ProgramState &state_;
    ShellControl *shell_ = nullptr;
    QStringList panels_;
};

} // namespace bvst
