#include "model/ConfigurationFile.h"

#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/ProjectWork.h"
#include "model/SaveFileCheck.h"
#include "model/SaveFileReader.h"
#include "model/SaveFileWriter.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/OwnershipDerivation.h"
#include "model/ownership/RingFreeSharing.h"
#include "model/ownership/SaveFileOwnership.h"
#include "platform/Database.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

QString thingName(const HangingRelation::Thing &thing)
{
    switch (thing.kind) {
    case HangingRelation::Kind::PowerSource:
        return u"power source %1"_s.arg(thing.id);
    case HangingRelation::Kind::Circuit:
        return u"circuit %1"_s.arg(thing.id);
    case HangingRelation::Kind::Line:
        break;
    }
    return u"part line %1"_s.arg(thing.id);
}

// A power source powers its circuits, a circuit those linked to it and the
// lines standing on it, and a supply's line the power sources its units
// brought: once who brought what is settled, a power source that powers
// itself through that, surely or whichever line brought it, makes the file
// damaged (SaveFileError naming it by the file's ids). Where no power source
// is brought by a line there is nothing to look at.
void refusePowerRing(Project &project)
{
    if (Ownership(project).powerSources().empty())
        return;
    const std::optional<HangingRelation::PowerRing> found = HangingRelation(project).powerRing();
    if (!found)
        return;
    if (!found->ring.empty()) {
        QStringList ring;
        for (const HangingRelation::Thing &thing : found->ring)
            ring << thingName(thing);
        throw SaveFileError(u"The power source id %1 is powered through a ring: %2."_s.arg(found->powerSourceId)
                                .arg(ring.join(u", "_s)));
    }
    QStringList lines;
    for (const int line : found->lines)
        lines << QString::number(line);
    const QString last = lines.takeLast();
    throw SaveFileError(u"The power source id %1 is powered through a ring whichever of the part lines %2 and %3 "
                        "brought it: it powers each of them."_s.arg(found->powerSourceId)
                            .arg(lines.join(u", "_s), last));
}

} // namespace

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
    // either fails the load, with the reason of the write. A file whose
    // power sources then power themselves is damaged.
    std::optional<QString> damage;
    if (opening.looks
        && !runProjectOperation(
            target,
            [this, &opening, &target, &recorded, &damage] {
                ownershipRead_ = recorded && SaveFileOwnership::take(target, *recorded, opening.looks);
                if (!ownershipRead_)
                    OwnershipDerivation::derive(target, opening.looks);
                // What is left open either way is shared out as far as the
                // rows allow no ring.
                RingFreeSharing::narrow(target, opening.looks);
                try {
                    refusePowerRing(target);
                } catch (const SaveFileError &e) {
                    damage = e.message();
                    throw;
                }
            },
            &reason)) {
        ownershipFailed_ = !damage;
        if (damage)
            reason = SaveFileReader::damaged(path, *damage);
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
