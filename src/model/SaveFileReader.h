#pragma once

#include "model/ProjectFormState.h"
#include "model/ownership/SaveFileOwnership.h"

#include <QString>

#include <memory>
#include <optional>

namespace bvst {

class Project;
struct LoadedDocument;

// Reads a ".bvs" document into a project. The whole file is read and
// checked (SaveFileCheck) before the open project is touched; then a fresh
// configuration of the file's panel is made and the records are written into
// the working tables in one unit of work, each value read as the kind of the
// column it lands in (SaveFileLayout). What older record forms lack is
// filled in: no second-circuit draws, no circuit link, and the addresses of
// a part line from the catalogue (or, for a line whose addresses the user
// splits, from the loop's counters).
class SaveFileReader {
public:
    explicit SaveFileReader(Project &project);
    ~SaveFileReader();

    // Reads and checks the whole file without touching the project: false
    // with the reason when it cannot be read, is damaged, is not a save file
    // or names a panel this program does not know.
    bool check(const QString &path, QString &error);

    // Makes the project a fresh configuration of the checked file's (the
    // caller has reset it: a load into the open project, or one of its own
    // beside it). False with the reason (naming the file) when the records
    // do not fit the catalogue or the tables; the caller then resets the
    // project. The circuit options and job information for the forms are
    // given back through `forms`.
    bool apply(ProjectFormState &forms, QString &error);
    // What the applied file says of who brought what, as read
    // (SaveFileOwnership::read): nothing when it says nothing this program
    // can believe of its rows. The caller takes it, or tells it again.
    const std::optional<SaveFileOwnership::Recorded> &recordedOwnership() const { return recorded_; }

    // How a damaged file is refused: words that say what the file is, then
    // what the parser or the check found (`detail`).
    static QString damaged(const QString &path, const QString &detail);

private:
    void readRecords(const LoadedDocument &document);
    Project &project_;
    std::unique_ptr<LoadedDocument> document_;
    QString path_;
    QString panel_;
    std::optional<SaveFileOwnership::Recorded> recorded_;
};

} // namespace bvst
