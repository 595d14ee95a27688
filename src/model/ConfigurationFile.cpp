#include "model/ConfigurationFile.h"

#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/ProjectWork.h"
#include "model/SaveFileReader.h"
#include "model/SaveFileWriter.h"
#include "model/ownership/OwnershipDerivation.h"
#include "model/ownership/RingFreeSharing.h"
#include "model/ownership/SaveFileOwnership.h"
#include "platform/Database.h"

#include <memory>

namespace bvst {

bool ConfigurationFile::save(const QString &path, const ProjectFormState &forms, QString *error)
{
    if (!SaveFileWriter(project_).write(path, forms, error))
        return false;
    project_.state().configurationChanged = false;
    return true;
}

bool ConfigurationFile::load(const QString &path, ProjectFormState *forms, const Opening &opening, QString *error)
{
    ownershipRead_ = false;
    ownershipFailed_ = false;
    QString reason;
    const auto fail = [&reason, error] {
        if (error)
            *error = reason;
        return false;
    };
    // While a project is open the file is read into a project of its own
    // beside it, which takes the open one's place only once the file has
    // been read whole and who brought what is known: whatever fails on the
    // way leaves the open project as it was, rows, memory and views.
    std::unique_ptr<Project> opened;
    if (project_.isOpen()) {
        opened = std::make_unique<Project>(project_.catalogue(), Project::openingDatabasePath());
        opened->state() = project_.state();
    }
    Project &target = opened ? *opened : project_;
    auto reader = std::make_unique<SaveFileReader>(target);
    // A file that is refused on its own touches no project at all.
    if (!reader->check(path, reason))
        return fail();
    if (opening.prepare)
        opening.prepare();
    target.reset();
    ProjectState &state = target.state();
    // Nothing of the program-wide values changes with a file that fails.
    const ProjectState before = state;
    const auto undo = [&target, &state, &before] {
        target.reset();
        state = before;
    };
    ProjectFormState loadedForms;
    if (!reader->apply(loadedForms, reason)) {
        undo();
        return fail();
    }
    const std::optional<SaveFileOwnership::Recorded> recorded = reader->recordedOwnership();
    // The parsed file is let go before the tree is read, which takes its memory.
    reader.reset();
    try {
        target.loadCircuitNames();
    } catch (const DatabaseError &e) {
        reason = QStringLiteral("%1: %2").arg(path, e.message());
        undo();
        return fail();
    }
    // What the file says of who brought what is taken where it can be
    // believed, and told again from its rows otherwise; a failing write of
    // either fails the load, with the reason of the write.
    if (opening.looks
        && !runProjectOperation(
            target,
            [this, &opening, &target, &recorded] {
                ownershipRead_ = recorded && SaveFileOwnership::take(target, *recorded, opening.looks);
                if (!ownershipRead_)
                    OwnershipDerivation::derive(target, opening.looks);
                // What is left open either way is shared out as far as the
                // rows allow no ring.
                RingFreeSharing::narrow(target, opening.looks);
            },
            &reason)) {
        ownershipFailed_ = true;
        undo();
        return fail();
    }
    state.configurationChanged = false;
    if (opened) {
        if (opening.replacing)
            opening.replacing();
        try {
            project_.takeOver(*opened);
        } catch (const std::exception &e) {
            // Only moving the finished working database can fail here; the
            // open project was closed for it, and none is left open.
            reason = QStringLiteral("%1: %2").arg(path, QString::fromStdString(e.what()));
            return fail();
        }
    }
    project_.setBroughtCircuitLooks(opening.looks);
    // The rows are those the sharing just left, now under the project's own
    // connection: the first deletion need not share them out again.
    if (opening.looks)
        RingFreeSharing::remember(project_, target);
    if (forms)
        *forms = loadedForms;
    return true;
}

} // namespace bvst
