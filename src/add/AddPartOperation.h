#pragma once

#include "add/AddRequest.h"
#include "catalogue/PartEntry.h"
#include "model/SlcAddresses.h"
#include "rules/Refusal.h"

#include <QList>
#include <QString>

namespace bvst {

class RuleContext;

// OK of the Add dialog without its widgets. The checks run in a fixed order
// and the first refusal ends the run: the circuit choices, the quantity, the
// per-panel limit, the catalogue rules of the part and of each option, the
// wireless limit, the 2-wire limit of an IDC circuit, the candela rating, the
// SLC addresses and the second-circuit power. Then everything the part brings
// is written as one unit of work: second-circuit bookings and circuits, the
// circuit power, SLC counters, bill-of-materials lines, part lines, accessory
// rows, power sources, module circuits and the special parts. Any refusal or
// failure on the way takes all of it back, database and in-memory state.
class AddPartOperation {
public:
    AddPartOperation(const RuleContext &context, AddInteractions interactions = {})
        : context_(context), interactions_(std::move(interactions))
    {
    }

    AddOutcome run(const AddRequest &request) const;

    static QString noCircuitMessage();
    static QString noSpeakerCircuitMessage();
    static QString quantityMessage();
    static QString powerMessage();
    static QString candelaMessage(qint16 systemVoltage);
    static QString wattTapMessage();

private:
    std::optional<AddOutcome> refusalBeforeWriting(const AddRequest &request, SlcAddresses &addresses) const;
    AddOutcome write(const AddRequest &request, const SlcAddresses &addresses,
                     const std::optional<AdditionalPowerChoice> &secondCircuit) const;

    const RuleContext &context_;
    AddInteractions interactions_;
};

// What the part list asks before it opens the Add dialog, in this order:
// the presence and exclusion rules, the optional-equipment rules, and
// whether the configuration offers a circuit for the part. The first
// refusal ends the run and its text is the one to show.
class AddPreChecks {
public:
    explicit AddPreChecks(const RuleContext &context) : context_(context) { }

    // partNodes: the catalogue entries of the part and its ticked options.
    // The first of the presence, option and placement rules that refuses.
    Refusal run(const QString &partNumber, const QList<PartEntry> &partNodes) const;

private:
    const RuleContext &context_;
};

} // namespace bvst
