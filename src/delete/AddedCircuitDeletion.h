#pragma once

#include "delete/DeleteRules.h"
#include "delete/PickerCount.h"
#include "model/PartRowSnapshot.h"

#include <QString>

#include <optional>
#include <vector>

namespace bvst {

class RuleContext;

// What the "Delete Circuit" picker works from, without its widgets: the
// circuits a part brought (listed afresh when it opens), how many stand for
// one unit of it, the refusal of a circuit that still holds parts that brought
// circuits of their own, and OK, which deletes the ticked circuits with
// everything on them and takes the units they stand for off the clicked line,
// as one unit of work. The ticks are the caller's, never stored.
class AddedCircuitDeletion {
public:
    struct Circuit {
        int circuitId = 0;
        int powerSourceId = 0;
        QString name;
        double max = 0.0;
        double used = 0.0;
        double progressBar = 0.0;
    };

    AddedCircuitDeletion(const RuleContext &context, PartRowSnapshot row, AddedCircuitPickerInput input);

    // Lists the circuits and works out the wiring. Gives the message to show
    // (and close on) when there is nothing that can be picked.
    std::optional<QString> load();

    const std::vector<Circuit> &circuits() const { return circuits_; }
    const PickerCount::Wiring &wiring() const { return wiring_; }
    const AddedCircuitPickerInput &input() const { return input_; }

    // The refusal for ticking the circuit; empty when it may be ticked.
    QString tickRefusal(int circuitId) const;
    // The circuits Select Maximum ticks on top of `ticked`: the first listed
    // ones, up to the maximum, that are not refused; empty when fewer are
    // listed than the maximum.
    std::vector<int> selectMaximum(const std::vector<int> &ticked) const;
    bool countValid(int ticked) const;

    // OK: the ticks checked again against the configuration as it is now,
    // then one unit of work. Gives false with the refusal shown, or after a
    // failure that was rolled back and shown.
    bool commit(const std::vector<int> &ticked);

    static QString emptyListMessage(const QString &partNumber);
    static QString unknownOriginMessage(const QString &partNumber);
    static QString mixedWiringMessage(const QString &partNumber);
    static QString wholeUnitsMessage(int factor);
    static QString tickRefusalText(const QString &list);

private:
    std::vector<Circuit> query(const QString &pattern, bool byModule) const;

    const RuleContext &context_;
    PartRowSnapshot row_;
    AddedCircuitPickerInput input_;
    std::vector<Circuit> circuits_;
    PickerCount::Wiring wiring_;
};

} // namespace bvst
