#pragma once

#include "model/ProjectFormState.h"

#include <QString>

namespace bvst {

class Project;

// Writes the open project as a ".bvs" document: a copy of the shipped
// template "\data\save.bvs" with its nine sections filled, the records of
// the table sections made from the saved columns of the working tables
// (SaveFileLayout), numbers in the C locale.
class SaveFileWriter {
public:
    explicit SaveFileWriter(Project &project) : project_(project) { }

    // Writes the document to the path; the target is replaced only by the
    // finished document. Job information missing from `forms` is read from
    // the JobInfo row. False with the reason when nothing was written: a
    // template that cannot be read or lacks the sections, a value no save
    // file holds, a database or file fault.
    bool write(const QString &path, const ProjectFormState &forms, QString *error);

private:
    Project &project_;
};

} // namespace bvst
