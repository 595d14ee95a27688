#pragma once

#include "model/ConfigurationTree.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace bvst {

class Project;

// Where a project from a file does not tell who brought what, a deletion
// asks the user instead of refusing: which circuits a line on a circuit that
// goes brought (when other lines may have brought them as well), and which
// of a line's second circuits the units that go draw their power from. The
// questions are asked before the unit of work; the answers are written into
// the ownership records inside it, before the deletion reads them.
class OwnershipQuestions {
public:
    // Shows `circuits` with check boxes under `prompt`; gives the ticked ones,
    // nothing when the chooser was closed.
    using Chooser = std::function<std::optional<QStringList>(const QStringList &circuits, const QString &prompt)>;

    OwnershipQuestions(Project &project, Chooser chooser) : project_(project), chooser_(std::move(chooser)) { }

    enum class Outcome { Nothing, Answered, Cancelled };

    // Lines that go whole and may have brought circuits other lines may have
    // brought as well: for each, which of those circuits are its own.
    Outcome askBroughtBy(const std::vector<PartLine> &lines);
    // The lines standing on a circuit, in line order; none for a missing one.
    std::vector<PartLine> linesOn(int circuitId) const;

    // The units of `line` that go (`units`, places 1..Quantity) draw their
    // own power from circuits of its second-circuit list, and the line does
    // not say which: for each unit that goes, which one. `unitNames` names a
    // unit (by the circuits it brought) in the question.
    Outcome askSecondCircuits(const PartLine &line, const std::set<qint32> &units,
                              const std::map<qint32, QString> &unitNames);

    // Writes the answers (inside the caller's unit of work).
    void apply() const;

    static QString broughtQuestion(const QString &line, qint64 circuits);
    static QString secondCircuitQuestion(const QString &unit, const QString &line);
    static QString oneCircuitMessage();
    static QString countMessage(const QString &line, qint64 fewest, qint64 most);

private:
    Project &project_;
    Chooser chooser_;
    // Line -> the circuits it brought, and the circuits it may have brought that are not its own.
    std::map<int, std::pair<std::vector<int>, std::vector<int>>> brought_;
    // Line -> unit -> the circuit it draws from.
    std::map<int, std::map<qint32, int>> secondCircuits_;
};

} // namespace bvst
