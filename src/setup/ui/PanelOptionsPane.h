#pragma once

#include "setup/CircuitOptionChoices.h"
#include "setup/CircuitTypeChange.h"

#include <QWidget>

#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QTextBrowser;

namespace bvst {

class Project;

// The pane that presents the project's panel: its title, description and
// picture and, for the panels with configurable circuits, one row of option
// buttons per circuit. Choosing another option changes the circuit's kind
// (checks, confirmation, emptying, renaming, renumbering); a refusal selects
// the row's previous option again and gives it the focus.
class PanelOptionsPane : public QWidget {
    Q_OBJECT
public:
    explicit PanelOptionsPane(Project &project, QWidget *parent = nullptr);

    // The type change, for its removal checks.
    CircuitTypeChange &typeChange() { return typeChange_; }
    const CircuitOptionChoices &choices() const { return choices_; }

    // The selected option of every row, as the save file keeps them.
    std::vector<SavedCircuitOption> savedOptions() const { return choices_.saved(); }
    // Selects saved options again; each one that differs runs the change
    // (on a just-built configuration: a rename and renumbering).
    void applySavedOptions(const std::vector<SavedCircuitOption> &options);
    // Only shows saved options as selected, for a loader that has restored
    // the circuits' rows and names itself: no change runs.
    void showSavedOptions(const std::vector<SavedCircuitOption> &options);
    // Selects an option as a click would.
    void selectOption(int circuit, int index);

private:
    struct Row {
        int circuit = 0;
        QButtonGroup *buttons = nullptr;
    };

    void showPanel();
    QGroupBox *buildFrame(const CircuitOptionFrame &frame);
    void optionToggled(int circuit, int index, bool checked);
    void restoreOption(int circuit, bool focus = true);
    QButtonGroup *rowButtons(int circuit) const;

    Project &project_;
    CircuitTypeChange typeChange_;
    CircuitOptionChoices choices_;
    QLabel *title_ = nullptr;
    QTextBrowser *description_ = nullptr;
    QLabel *picture_ = nullptr;
    std::vector<QGroupBox *> frames_;
    std::vector<Row> rows_;  // the rows of the frame shown
    bool restoring_ = false; // set while the pane re-selects an option itself
};

} // namespace bvst
