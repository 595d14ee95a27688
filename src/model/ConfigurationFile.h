#pragma once

#include "model/ProjectFormState.h"
#include "model/ownership/OwnershipDerivation.h"

#include <QString>

#include <functional>

namespace bvst {

class Project;

// The ".bvs" save file as the user's commands see it: an XML document made
// from the shipped template "\data\save.bvs" with nine sections (circuit
// options, SLC counters, job information, bill of materials, power sources,
// circuits, part lines, accessory lines, pairing records), each record a row
// of values by position. SaveFileWriter writes it and SaveFileReader reads
// it, both over the saved columns of the working tables (SaveFileLayout).
class ConfigurationFile {
public:
    // What the caller adds to a load.
    struct Opening {
        // Runs once the file has passed its check, before its records are
        // read (the caller readies the catalogue they are read against).
        std::function<void()> prepare;
        // What the circuits each part brings look like (ModuleCircuits),
        // by which who brought what is settled on the project the file was
        // read into: what the file says of it is taken when every claim is
        // one its line could have made (SaveFileOwnership::take), and told
        // again from the rows otherwise (OwnershipDerivation), in one unit
        // of work; a failing write fails the load. Without it nothing of
        // who brought what is settled.
        OwnershipDerivation::Looks looks;
        // Runs just before the file replaces the open project (the caller
        // closes what shows it); not at all when no project is open.
        std::function<void()> replacing;
    };

    explicit ConfigurationFile(Project &project) : project_(project) { }

    // Writes the open project to the path; the target is replaced only by the
    // finished document. Clears ConfigurationChanged on success. Job
    // information missing from `forms` is read from the JobInfo row.
    bool save(const QString &path, const ProjectFormState &forms, QString *error = nullptr);

    // Replaces the open project by the file's. The whole file is read and
    // checked first: a file that cannot be read, is damaged, is not a save
    // file or names an unknown panel is refused. Then its records are
    // written into a fresh working database (while a project is open, one of
    // its own beside it) and who brought what is taken from the file or
    // told again by `opening.looks`, and a file in which a power source
    // then powers itself (a supply standing on what its own power source
    // powers) is refused as damaged; only when all of that has gone
    // through does the file replace the open project. Otherwise the reason
    // is given back through `error`, the project that was open stays open
    // exactly as it was (none stays open when none was), and nothing else
    // has changed. Nothing is shown here: the caller tells the user. The
    // circuit options and job information for the forms are given back
    // through `forms`.
    bool load(const QString &path, ProjectFormState *forms = nullptr, const Opening &opening = {},
              QString *error = nullptr);
    // After a load: whether what the file said of who brought what was
    // taken (SaveFileOwnership). Otherwise it was told again from the rows
    // (OwnershipDerivation), or, without `opening.looks`, nothing is known
    // of it yet.
    bool ownershipRead() const { return ownershipRead_; }
    // After a failed load: whether the file was sound and it was the
    // telling of who brought what that failed (a write); not for a file
    // refused as damaged.
    bool ownershipFailed() const { return ownershipFailed_; }

private:
    Project &project_;
    bool ownershipRead_ = false;
    bool ownershipFailed_ = false;
};

} // namespace bvst
