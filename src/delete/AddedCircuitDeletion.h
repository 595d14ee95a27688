#pragma once

#include "delete/DeleteRules.h"
#include "delete/OwnershipQuestions.h"
#include "model/PartRowSnapshot.h"
#include "model/PickerCount.h"

#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace bvst {

class RuleContext;

// What the "Delete Circuit" picker works from, without its widgets: the
// circuits the clicked line's units brought (Ownership; listed afresh when it
// opens), the refusal of a circuit that still holds parts that brought
// circuits or power sources of their own or that others draw power from, and
// OK, which deletes the ticked units with their circuits and everything on
// them, as one unit of work. Whole units must be ticked: every circuit of
// each unit a tick touches. Where the configuration cannot tell which
// circuits the line's units brought (a project read from a file that does not
// say), the circuits the part's rules list are offered (those marked as the
// part's own, else every circuit of their kind; never one known to be
// another line's), the user ticks which go, and the ticks count whole units
// by number, as the catalogue gives the circuits of one unit. The ticks are
// the caller's, never stored.
class AddedCircuitDeletion {
public:
    struct Circuit {
        int circuitId = 0;
        int powerSourceId = 0;
        QString name;
        double max = 0.0;
        double used = 0.0;
        double progressBar = 0.0;
        qint32 unit = 0; // the unit of the clicked line that brought it; 0 when that cannot be told
        // Listed where the line's units cannot be told apart: no other line
        // may have brought it, so it goes with the unit that brought it
        // (`ownUnit`, 0 when not known: with the line's last unit).
        bool onlyThisLine = false;
        qint32 ownUnit = 0;
    };

    AddedCircuitDeletion(const RuleContext &context, PartRowSnapshot row, AddedCircuitPickerInput input);

    // Lists the circuits and works out the wiring. Gives the message to show
    // (and close on) when there is nothing that can be picked.
    std::optional<QString> load();
    // Whether the picker would list no circuit at all (a file dropped every
    // circuit the line's units brought): no unit of the line can be picked
    // to go then.
    bool listsNothing();

    const std::vector<Circuit> &circuits() const { return circuits_; }
    const PickerCount::Wiring &wiring() const { return wiring_; }
    const AddedCircuitPickerInput &input() const { return input_; }

    // The refusal for ticking the circuit; empty when it may be ticked.
    QString tickRefusal(int circuitId) const;
    // The circuits Select Maximum ticks on top of `ticked`: the first listed
    // ones, up to the maximum, that are not refused; empty when fewer are
    // listed than the maximum.
    std::vector<int> selectMaximum(const std::vector<int> &ticked) const;
    // Whole units of the clicked line, no more than the maximum.
    bool ticksValid(const std::vector<int> &ticked) const;
    // Whether the units of the clicked line are known circuit by circuit.
    bool byUnits() const { return byUnits_; }

    // Asks which second circuit a unit that goes draws from where the line
    // does not say; without one such a deletion is refused.
    void setChooser(OwnershipQuestions::Chooser chooser) { chooser_ = std::move(chooser); }

    // OK: the ticks checked again against the configuration as it is now,
    // then one unit of work. Gives false with the refusal shown, or after a
    // failure that was rolled back and shown.
    bool commit(const std::vector<int> &ticked);

    static QString emptyListMessage(const QString &partNumber);
    static QString wholeUnitsMessage(int factor);
    static QString ownCircuitsMessage(const QString &partNumber, const QStringList &circuits);
    static QString tickRefusalText(const QString &list);
    static QString fedRefusalText(const QString &list);
    static QString drawingRefusalText(const QString &list);
    // Why the line may not go whole with the ticked circuits: the circuits
    // not ticked, left to the other lines that may have brought them, would
    // leave lines standing in each other's way.
    static QString leftInARingText(const QStringList &others, const QStringList &circuits);

private:
    // Why the ticked circuits may not go: another line that may have brought
    // one of them would be left fewer than its units bring. Empty when they may.
    QString sharedCircuitsRefusal(const std::vector<int> &ticked) const;
    // Where the ticks take every unit of a line whose circuits cannot be
    // told apart: the circuits it may have brought with other lines that
    // are not ticked stay with those lines, which decides who brought them.
    // Why that may not be (leftWithoutWay: one of them would stand in a
    // ring no order of deletions leads out of), with what must go before
    // the circuits it would hold can go with the line; empty when it may.
    QString leftInARingRefusal(const std::vector<int> &ticked, qint32 units) const;
    // The units every circuit of which is ticked; none when a ticked circuit
    // is not listed or a unit is ticked in part.
    std::optional<std::set<qint32>> tickedUnits(const std::vector<int> &ticked) const;
    bool countValid(int ticked) const;
    // Where the units cannot be told apart: the circuits only the line
    // brought that the units going by `ticked` take along, and are not ticked.
    QStringList ownCircuitsLeft(const std::vector<int> &ticked) const;

    const RuleContext &context_;
    PartRowSnapshot row_;
    AddedCircuitPickerInput input_;
    std::vector<Circuit> circuits_;
    PickerCount::Wiring wiring_;
    bool byUnits_ = false;
    OwnershipQuestions::Chooser chooser_;
};

} // namespace bvst
