#pragma once

#include "model/ProjectFormState.h"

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
    explicit ConfigurationFile(Project &project) : project_(project) { }

    // Writes the open project to the path; the target is replaced only by the
    // finished document. Clears ConfigurationChanged on success. Job
    // information missing from `forms` is read from the JobInfo row.
    bool save(const QString &path, const ProjectFormState &forms, QString *error = nullptr);

    // Replaces the open project by the file's. The whole file is read and
    // checked first: a file that cannot be read, is damaged, is not a save
    // file or names an unknown panel is refused, its reason given back
    // through `error`, and the open project stays as it was. Otherwise
    // `replacing` runs (the caller closes what shows the open project), the
    // project is reset and the file's records are written; when those do not
    // fit the catalogue or the tables the reason is given back, no project is
    // open and nothing else has changed. Nothing is shown here: the caller
    // tells the user. The circuit options and job information for the forms
    // are given back through `forms`.
    bool load(const QString &path, ProjectFormState *forms = nullptr, const std::function<void()> &replacing = {},
              QString *error = nullptr);
    // After a load: whether the file said who brought what and it was taken
    // (SaveFileOwnership). Otherwise nothing is known of it yet, and the
    // caller tells it again from the rows (OwnershipDerivation).
    bool ownershipRead() const { return ownershipRead_; }

private:
    Project &project_;
    bool ownershipRead_ = false;
};

} // namespace bvst
