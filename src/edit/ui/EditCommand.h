#pragma once

#include "model/PartRowSnapshot.h"

#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace bvst {

class Catalogue;
class EditDialog;
class Project;

// The Edit cell of a part row: refuses the lines that cannot be edited, lets
// the user pick the other-side circuit of a speaker-strobe paired with
// several, and opens the Edit dialog modally on a snapshot of the line taken
// now. Nothing of one click is kept for the next.
class EditCommand {
public:
    using Chooser = std::function<std::optional<QString>(const QStringList &circuits, const QString &prompt)>;
    using DialogRunner = std::function<void(EditDialog &)>;

    EditCommand(Project &project, const Catalogue &catalogue, QWidget *parent = nullptr);

    void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }
    void setDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }

    void run(const PartRowSnapshot &row);

private:
    Project &project_;
    const Catalogue &catalogue_;
    QWidget *parent_ = nullptr;
    Chooser chooser_;
    DialogRunner runner_;
};

} // namespace bvst
