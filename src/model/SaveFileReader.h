#pragma once

#include "model/ProjectFormState.h"

#include <QString>

namespace bvst {

class Project;
struct LoadedDocument;

// Reads a ".bvs" document into a project. The whole file is checked
// (SaveFileCheck) before the open project is touched; then a fresh
// configuration of the file's panel is made and the records are written into
// the working tables in one unit of work, each value read as the kind of the
// column it lands in (SaveFileLayout). What older record forms lack is
// filled in: no second-circuit draws, no circuit link, and the addresses of
// a part line from the catalogue (or, for a line whose addresses the user
// splits, from the loop's counters).
class SaveFileReader {
public:
    explicit SaveFileReader(Project &project) : project_(project) { }

    // False with the reason (naming the file where it is about its content)
    // when the file is refused; the caller then restores the project. The
    // circuit options and job information for the forms are given back
    // through `forms`.
    bool read(const QString &path, ProjectFormState &forms, QString &error);

private:
    void readRecords(const LoadedDocument &document);
    Project &project_;
};

} // namespace bvst
