#pragma once

#include "add/AdditionalPowerChoice.h"
#include "add/AdditionalPowerRequest.h"
#include "add/SupplyTemplate.h"
#include "catalogue/PartEntry.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace bvst {

// Everything the Add dialog knows when OK is pressed: the part and its ticked
// options as the part list selected them, the quantity, the chosen circuits
// and the candela and watt-tap choices of the part list's selectors.
struct AddRequest {
    QString partNumber;
    QString description;
    QList<PartEntry> partNodes;     // the part's entry and its ticked options' entries
    qint32 quantity = 1;
    QString circuit;                // text of the circuit list
    bool circuitListEnabled = true;
    QString speakerCircuit;         // text of the speaker-circuit list
    bool speakerListEnabled = false;
    QString candelaText;            // "15/75 Candela"; "" when the part has no candela choice
    QString candelaKey;             // "1575"
    QString wattTapCaption;         // "1/4 Watt Tap"; "" when the part has no watt-tap choice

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
    std::optional<qint32> quantityToShow;   // the per-panel limit refusal puts the limit in the box
    bool focusQuantity = false;
    bool secondLoopAdded = false;
    QList<qint32> partIds;                   // the part lines written or raised, in circuit-id order

    bool added() const { return kind == Kind::Added; }
    static AddOutcome refused(const QString &message, bool keepOpen)
    {
        AddOutcome outcome;
        outcome.message = message;
        outcome.keepDialogOpen = keepOpen;
        return outcome;
    }
};

} // namespace bvst
