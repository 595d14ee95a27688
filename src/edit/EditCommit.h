#pragma once

#include "edit/EditOperation.h"
#include "edit/EditSplit.h"
#include "model/CurrentDrawValues.h"
#include "model/SecondCircuitList.h"
#include "model/SlcAddresses.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace bvst {

class Project;
class ProjectWork;
class RuleContext;

// The commit of an edit of a line on one circuit. The load side is "release
// what the line booked, then book what the edited line books", through the
// one booking routine and its mirror release: the line's draw on its circuit
// (unless the circuit is exempt for it), its second-circuit draws and those
// of its options, rescaled to the new quantities. The change is then judged
// as a whole: it is refused only where it raised a circuit or power source
// above its maximum. Then the line is rewritten (or moved, or merged into a
// line of the same part on the new circuit), the bill of materials takes the
// differences, the accessory and rating rows are rebuilt and the SLC
// counters move, all in one unit of work.
class EditCommit {
public:
    explicit EditCommit(const RuleContext &context) : context_(context) { }

    EditOutcome commit(const EditRequest &request, qint32 quantity) const;

    static QString circuitMessage();
    static QString powerSourceMessage();
    static QString nacMessage();
    static QString speakerCircuitMessage();

    // Runs an edit's checks and writes, which end with the commit of their
    // unit of work (commitWork): `body` gives a refusal, or nothing once it
    // committed. A failed write is the refusal the user sees (the unit of
    // work has rolled back).
    static EditOutcome runUnit(const std::function<std::optional<EditOutcome>()> &body);
    // Ends an edit's unit of work: the tree is read again and the bill told
    // inside it, so the views refresh once, after it ends.
    static void commitWork(Project &project, ProjectWork &work);

    // A second-circuit list resized to a new total: a shrink releases from
    // the end (as a partial deletion does), a growth lands on the last circuit.
    static SecondCircuitList resized(const SecondCircuitList &list, double newTotal);

private:
    const RuleContext &context_;
};

// One accessory row an edited line is to have: an option or a rating row.
struct AccessoryEntry {
    QString name;
    QString description;
    qint32 quantity = 0;
    CurrentDrawValues unit;
    bool operator==(const AccessoryEntry &) const = default;
};

} // namespace bvst
