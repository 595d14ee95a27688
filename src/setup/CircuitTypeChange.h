#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace bvst {

class Project;

// Changing the kind of one configurable panel circuit (NAC, Resettable,
// Constant-Power, ...). Four checks may refuse it (a circuit that feeds
// linked circuits is one), a circuit that holds
// parts is emptied only after the user confirms, and the change itself is one
// unit of work: the circuit's part lines go by the same cascade as deleting
// them (bill of materials, loads, speaker-strobe partners and pairing
// records, second-circuit draws), the circuit takes the first name of its new
// kind and both kinds are renumbered.
class CircuitTypeChange {
public:
    // Which parts stand in the way of removing what a circuit carries: the
    // list as the refusal names it, empty when nothing does.
    using DependantsCheck = std::function<QString(Project &project, int circuitId)>;

    enum class Outcome { Changed, Refused };

    explicit CircuitTypeChange(Project &project);

    // Parts on other circuits that draw second-circuit power from this one.
    void setSecondCircuitUseCheck(DependantsCheck check) { secondCircuitUse_ = std::move(check); }
    // Parts on this circuit that brought circuits of their own.
    void setAddedCircuitsCheck(DependantsCheck check) { addedCircuits_ = std::move(check); }

    // Changes circuit `circuitNumber` (its CircuitID) from kind `oldIndex` to
    // kind `newIndex`. Every refusal shows its one message (a Cancel at the
    // confirmation shows nothing more) and leaves the project unchanged.
    Outcome change(int circuitNumber, int oldIndex, int newIndex);

    // True when a part line on the circuit of that name is a power supply or a voice system.
    bool circuitHasPowerSupply(const QString &circuitName);

    static const QString RefusalTitle;

private:
    bool refusedByChecks(int circuitNumber, const QString &oldName, const QString &circuitName);
    int partLineCount(const QString &circuitName);
    // The circuits the circuit supplies (their LinkedCircuitID), in id order.
    QStringList linkedCircuitsOf(int circuitNumber);
    void emptyAndRename(int circuitNumber, const QString &circuitName, const QString &newName);
    void rename(int circuitNumber, const QString &newName);
    void finish(const QString &oldWord, const QString &newWord);

    Project &project_;
    DependantsCheck secondCircuitUse_;
    DependantsCheck addedCircuits_;
};

} // namespace bvst
