#pragma once

#include "add/SupplyTemplate.h"
#include "catalogue/PartEntry.h"
#include "model/CurrentDrawValues.h"
#include "model/SlcAddresses.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace bvst {

// The second-circuit dialog's result, applied by the add inside its own unit
// of work (applyAdditionalPower): the second circuit and the draw booked on
// it, and the circuits the part brings with what powers each of them.
struct AdditionalPowerChoice {
    QString partNumber;       // the entry that carries the rule
    bool isAccessory = false; // the draw belongs on that option's accessory row
    int secondCircuitId = 0;
    float secondCircuitDraw = 0.0f; // amperes, for all units

    bool bringsCircuits = false;
    QString circuitKind;   // "NAC", "IDC", "SBUS", ...
    QString circuitSuffix; // "(2-Wire)", or "" for none
    float circuitCapacity = 0.0f;
    // One entry per new circuit, unit after unit: the circuit that powers it.
    std::vector<int> links;

    // The Add dialog's hand-back: the part's own draw or the option's.
    float partSecondCircuitDraw() const { return isAccessory ? 0.0f : secondCircuitDraw; }
    float accessorySecondCircuitDraw() const { return isAccessory ? secondCircuitDraw : 0.0f; }
    QString accessoryPartNumber() const { return isAccessory ? partNumber : QString(); }

    bool operator==(const AdditionalPowerChoice &) const = default;
};

// How the circuits a part brings are wired: the count per unit and the
// capacity of each follow the style.
enum class WireStyle { ClassB, ClassA };

// What the add hands the second-circuit dialog: the catalogue rules of the
// part (or of the checked option) that needs power from a second circuit.
struct AdditionalPowerRequest {
    QString partNumber;          // the entry that carries the rule
    qint32 quantity = 1;         // units being added
    QString powerCircuitText;    // fragments of circuit names, separated by commas
    QString addedCircuitType;    // kind [blank suffix] of the circuits it brings; "" for none
    qint16 classACount = 0;      // circuits per unit wired Class A
    float classACapacity = 0.0f; // capacity of each, wired Class A
    qint16 classBCount = 0;
    float classBCapacity = 0.0f;
    bool isAccessory = false;            // the rule's entry is a checked option, not the part
    bool configureAddedCircuits = false; // the user picks what powers each added circuit

    bool bringsCircuits() const { return !addedCircuitType.isEmpty(); }
    // Split at every comma, kept exactly as written (blanks and empty ones too).
    QStringList fragments() const;
    int circuitsPerUnit(WireStyle style) const { return style == WireStyle::ClassB ? classBCount : classACount; }
    float circuitCapacity(WireStyle style) const
    {
        return style == WireStyle::ClassB ? classBCapacity : classACapacity;
    }
};

// Everything the Add dialog knows when OK is pressed: the part and its ticked
// options as the part list selected them, the quantity, the chosen circuits
// and the candela and watt-tap choices of the part list's selectors.
struct AddRequest {
    QString partNumber;
    QString description;
    QList<PartEntry> partNodes; // the part's entry and its ticked options' entries
    qint32 quantity = 1;
    QString circuit; // text of the circuit list
    bool circuitListEnabled = true;
    QString speakerCircuit; // text of the speaker-circuit list
    bool speakerListEnabled = false;
    QString candelaText;    // "15/75 Candela"; "" when the part has no candela choice
    QString candelaKey;     // "1575"
    QString wattTapCaption; // "1/4 Watt Tap"; "" when the part has no watt-tap choice

    // The category code of the part: the type of the last node carrying its number.
    QString categoryCode() const;
    // The watts of the chosen tap as decimal text ("0.25"), "" when none.
    QString wattValue() const;
    QStringList optionNumbers() const;
};

// The further questions an add may have to ask while OK runs. Each one left
// empty answers "nothing chosen".
struct AddInteractions {
    // The second-circuit dialog; nothing when the user cancelled it.
    std::function<std::optional<AdditionalPowerChoice>(const AdditionalPowerRequest &)> askAdditionalPower;
    // The power-supply and voice-system dialogs: the configuration chosen.
    std::function<std::optional<SupplyConfiguration>(const QString &partNumber)> askPowerSupply;
    std::function<std::optional<SupplyConfiguration>(const QString &partNumber)> askVoiceSystem;
    // Shown once the add has gone through.
    std::function<void(const QList<PartEntry> &partNodes)> showWarnings;
};

// How an OK ended. A refusal carries the text to show in a box titled
// "Error" (empty when the check has shown its own) and whether the dialog
// stays open for another try.
struct AddOutcome {
    enum class Kind { Added, Refused, Abandoned };
    Kind kind = Kind::Refused;
    QString message;
    bool keepDialogOpen = false;
    std::optional<qint32> quantityToShow; // the per-panel limit refusal puts the limit in the box
    bool focusQuantity = false;
    bool secondLoopAdded = false;
    QList<qint32> partIds; // the part lines written or raised, in circuit-id order

    bool added() const { return kind == Kind::Added; }
    static AddOutcome refused(const QString &message, bool keepOpen)
    {
        AddOutcome outcome;
        outcome.message = message;
        outcome.keepDialogOpen = keepOpen;
        return outcome;
    }
};

// The split of a line's SLC addresses into device and module addresses that
// the "Assign Addresses" dialog asks for. OK is accepted only when the two
// add up to the addresses the line needs.
struct AddressSplit {
    qint32 devices = 0;
    qint32 modules = 0;
    qint32 totalNeeded = 0;

    qint32 total() const { return devices + modules; }
    bool matchesNeed() const { return total() == totalNeeded; }
    SlcAddresses addresses() const { return {devices, modules}; }

    static QString mismatchMessage();
};

class CatalogueLookup;

// Which catalogue draw stands for one unit of the part being added: the
// candela key counts for strobes and speaker-strobes, the tap's watts for
// speakers and speaker-strobes. Options always take their own draw (no
// candela key, no watts), as their accessory rows carry it.
class AddDraws {
public:
    AddDraws(const CatalogueLookup &catalogue, const AddRequest &request);

    // One unit of the part itself.
    CurrentDrawValues ownUnit() const;
    // One unit of an option.
    CurrentDrawValues optionUnit(const QString &optionNumber) const;
    // The bill-of-materials draw of one unit of a node (the part or an option).
    CurrentDrawValues bomUnit(const QString &nodeNumber) const;

private:
    const CatalogueLookup &catalogue_;
    const AddRequest &request_;
    QString category_;
};

} // namespace bvst
