#pragma once

#include "add/AddRequest.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace bvst {

class Project;

// The second-circuit dialog without its widgets: the circuits it offers, the
// rows of added circuits per wire style, and the checks of its OK. Nothing
// here writes to the configuration; the result is applied by the add.
class AdditionalPowerSetup {
public:
    AdditionalPowerSetup(Project &project, AdditionalPowerRequest request);

    const AdditionalPowerRequest &request() const { return request_; }

    // A circuit matches a fragment when its name contains it, letter case
    // ignored; an empty fragment matches every circuit.
    static bool matches(const QString &circuitName, const QString &fragment);

    // The second-circuit list: fragment by fragment, each in circuit-name
    // order; a circuit that matches several fragments is listed once per fragment.
    QStringList secondCircuitChoices() const;
    // The "Power With" list: circuit by circuit, each against the fragments in turn.
    QStringList powerWithChoices() const;

    int rowCount(WireStyle style) const { return request_.circuitsPerUnit(style); }
    // Equal counts keep the rows (and their choices) when the style changes.
    bool wireStyleChangesRows() const { return request_.classACount != request_.classBCount; }

    // Kind and suffix of the added circuits: split at the first blank.
    static std::pair<QString, QString> splitCircuitType(const QString &type);

    // The second-circuit draw of all units: the catalogue's secondary alarm
    // current at the system voltage times the quantity (0 when there is none).
    float secondCircuitDraw() const;

    // OK: checks the second circuit, that the draw fits on it and what
    // supplies it, and that every added circuit has its power source; gives
    // the result to apply. A refusal is shown through the prompter and gives nothing.
    std::optional<AdditionalPowerChoice> confirm(const QString &secondCircuitName, WireStyle style,
                                                 const QStringList &powerWith) const;

private:
    std::optional<std::vector<int>> unitLinks(int secondCircuitId, int rows, const QStringList &powerWith) const;

    Project &project_;
    AdditionalPowerRequest request_;
    QStringList fragments_;
};

// Writes the second-circuit dialog's result inside the caller's unit of work:
// creates the added circuits on the panel's power source, each linked to its
// powering circuit and marked as brought by the part, then books the draw on
// the second circuit and what supplies it. Gives false, with the booking not
// made, when the draw no longer fits; the caller's unit of work then takes
// the circuits back with the rest of the add. The caller rebuilds the circuit
// names afterwards; `madeCircuits`, when given, gets the added circuits' ids
// in unit order.
bool applyAdditionalPower(Project &project, const AdditionalPowerChoice &choice,
                          std::vector<int> *madeCircuits = nullptr);

} // namespace bvst
