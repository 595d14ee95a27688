#pragma once

#include <QObject>

#include <functional>

namespace bvst {

class AddDialog;
class Catalogue;
class PartListPane;
class Project;

// The part list's Add command: refuses when no part is shown, selects the
// catalogue entries of the part and its ticked options, runs the pre-checks
// and opens the Add dialog modally at the cursor.
class AddCommand : public QObject {
    Q_OBJECT
public:
    // Shows the dialog and returns once it is closed.
    using DialogRunner = std::function<void(AddDialog &)>;

    AddCommand(PartListPane &partList, Project &project, Catalogue &catalogue, QObject *parent = nullptr);

    void setDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }
    void run();

    static QString noPartsMessage();
    static QString noSelectionMessage();

Q_SIGNALS:
    // The command has ended (whatever the dialog did): the grid repaints.
    void finished();

private:
    PartListPane &partList_;
    Project &project_;
    Catalogue &catalogue_;
    DialogRunner runner_;
};

} // namespace bvst
