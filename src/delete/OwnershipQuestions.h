#pragma once

#include "model/ConfigurationDeletion.h"
#include "model/ConfigurationTree.h"
#include "model/ownership/Ownership.h"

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
// asks the user instead of refusing: which circuits (or power sources) a line
// that goes whole brought, when other lines may have brought them as well,
// and which of a line's second circuits the units that go draw their power
// from. The questions are asked before the unit of work, and the answers are
// written into the ownership records inside it, before the deletion reads
// them; a line the deletion reaches only on its way (a line on a circuit or
// power source that goes) is asked about when the deletion reaches it
// (duringDeletion), inside the unit of work.
class OwnershipQuestions {
public:
    // Shows `circuits` with check boxes under `prompt`; gives the ticked ones,
    // nothing when the chooser was closed.
    using Chooser = std::function<std::optional<QStringList>(const QStringList &circuits, const QString &prompt)>;

    OwnershipQuestions(Project &project, Chooser chooser) : project_(project), chooser_(std::move(chooser)) { }

    enum class Outcome { Nothing, Answered, Cancelled };

    // Lines that go whole and may have brought circuits or power sources
    // other lines may have brought as well: for each, which of them are its own.
    Outcome askBroughtBy(const std::vector<PartLine> &lines);
    // The lines standing on a circuit, in line order; none for a missing one.
    std::vector<PartLine> linesOn(int circuitId) const;

    // The same question for the lines a deletion takes along on its way,
    // asked as it reaches each (ConfigurationDeletion::setBroughtQuestion);
    // none without a chooser.
    ConfigurationDeletion::BroughtQuestion duringDeletion();
    // Whether the user closed a question: the deletion stopped with nothing
    // deleted, and nothing more is said.
    bool cancelled() const { return cancelled_; }

    // The units of `line` that go (`units`, places 1..Quantity) draw their
    // own power from circuits of its second-circuit list, and the line does
    // not say which: for each unit that goes, which one. A unit is offered
    // only circuits it may draw from: none hanging from its own circuits,
    // and where the part's circuits are fed by the circuit each unit draws
    // from, the one feeding its own. `unitNames` names a unit (by the
    // circuits it brought) in the question.
    Outcome askSecondCircuits(const PartLine &line, const std::set<qint32> &units,
                              const std::map<qint32, QString> &unitNames);

    // Writes the answers (inside the caller's unit of work).
    void apply() const;

    static QString broughtQuestion(const QString &line, qint64 circuits);
    static QString broughtPowerSourcesQuestion(const QString &line, qint64 powerSources);
    static QString secondCircuitQuestion(const QString &unit, const QString &line);
    static QString oneCircuitMessage();
    static QString countMessage(const QString &line, qint64 fewest, qint64 most);
    static QString powerSourceCountMessage(const QString &line, qint64 count);

private:
    // One line's question; its answer is kept in `brought_`.
    Outcome askLine(const PartLine &line);
    // Of `owned`, those `line` alone brought, those that left to the other
    // lines would leave one of them standing in a ring (mustGoAlong), and
    // those the user ticks as its own among the ones other lines may have
    // brought as well (`fewest` to `most` of them); none when the chooser
    // was closed or the count is wrong.
    std::optional<std::vector<int>> askOwn(const PartLine &line, const std::vector<Ownership::Owned> &owned,
                                           bool powerSources);

    Project &project_;
    Chooser chooser_;
    bool cancelled_ = false;
    // Line -> the circuits and power sources that are its own.
    std::map<int, ConfigurationDeletion::BroughtAnswer> brought_;
    // Line -> unit -> the circuit it draws from.
    std::map<int, std::map<qint32, int>> secondCircuits_;
};

} // namespace bvst
