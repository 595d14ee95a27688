#pragma once

#include "model/PanelFamily.h"

#include <QString>

#include <functional>

namespace bvst {

class Project;
class ShellControl;

// The roads from the new-project dialog, the device protocol dialog and the
// panel selection wizard to an open project, with plain inputs. Every road
// that builds a configuration first checks that the panel's template exists
// and parses; only then is the open project closed and the new one built. A
// refusal shows one message and leaves the open project as it was.
class NewProjectRoads {
public:
    // What the user's choice in a panel list leads to.
    enum class Road { Wizard, Direct, Protocol };

    // Reads a save file into a fresh project and shows the main window; true
    // when it loaded (the configuration model's loader).
    using Loader = std::function<bool(const QString &path)>;

    // The frame may come later than the roads (it is made during start-up,
    // after the dialog is preloaded); no road runs before it is set.
    explicit NewProjectRoads(Project &project, ShellControl *shell = nullptr);
    void setShell(ShellControl *shell) { shell_ = shell; }
    ShellControl *shell() const { return shell_; }

    void setLoader(Loader loader) { loader_ = std::move(loader); }
    // Runs once a new configuration's rows are written and before it is
    // shown: what the program adds to every new configuration (the panel's
    // line of the bill of materials), so that showing it writes nothing.
    void setConfigurationBuiltHook(std::function<void()> hook) { configurationBuilt_ = std::move(hook); }
    // Runs after a new project is shown (the part list's image list, the
    // current-draw pane); its failures are its own.
    void setProjectShownHook(std::function<void()> hook) { projectShown_ = std::move(hook); }

    static Road roadFor(const QString &panelName, bool fromIntelligentList);

    // A conventional panel under its own name, or the intelligent "3180".
    bool createDirect(const QString &panelName, bool fromIntelligentList);
    // An intelligent model with its device protocol and, for the 4460, the voice system.
    bool createWithProtocol(const QString &model, bool qvProtocol, bool voiceSystem);
    // The panel the wizard recommended.
    bool createFromWizard(const QString &panelPartNumber);
    // A save file: refused with a warning when it does not exist. The current
    // save file is set, and the file listed as recent, only when it loaded.
    bool openExisting(const QString &path);

    // "4460" with the voice system is shown and mapped as "4460-EVS".
    static QString protocolModel(const QString &model, bool voiceSystem);
    static QString protocolPartNumber(const QString &model, bool qvProtocol, bool voiceSystem);

    static const QString MissingSaveFileText;

private:
    bool build(const QString &panelPartNumber, PanelFamily family);

    Project &project_;
    ShellControl *shell_ = nullptr;
    Loader loader_;
    std::function<void()> configurationBuilt_;
    std::function<void()> projectShown_;
};

} // namespace bvst
