#pragma once

#include "platform/Prompter.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace bvst {

// How a part line leaves the configuration when its Delete button is
// clicked, decided by its category code and part number.
enum class DeleteRoute {
    SpeakerStrobe,      // both halves and their pairing records
    PowerSupplyPicker,  // the supplies the line stands for, one power source each
    WirelessGateway,    // refused while other wireless devices remain, else ordinary
    NetworkCard,        // refused while other network devices remain, else ordinary
    AddedCircuitPicker, // the circuits the part brought, whole units' worth
    ZoneExpander,       // the added-circuit picker, then the SBUS detectors with the last expander
    AnnunciatorGateway, // its EIA-232 circuits with everything on them, then the line
    Ordinary,
};

// Which circuits the added-circuit picker lists: those whose name matches
// the pattern and that the part brought, further narrowed by the fixed
// conditions a part's row of the table sets. Values, never statement text.
struct AddedCircuitFilter {
    QString namePattern;    // a LIKE pattern, '\' escapes '%' and '_' taken from data
    int aboveCircuitId = 0; // only circuits with a higher id; 0: no such condition
    int powerSourceId = 0;  // only circuits of this power source; 0: any
    bool operator==(const AddedCircuitFilter &) const = default;
};

struct AddedCircuitPickerInput {
    AddedCircuitFilter filter;
    QString partNumber; // whose circuits are listed and whose line loses units
    int factor = 1;     // circuits per unit
    int maximum = 0;    // most circuits that may be ticked
    QString header;
    bool operator==(const AddedCircuitPickerInput &) const = default;
};

struct PowerSupplyPickerInput {
    int maximum = 0; // supplies that may be ticked: the line's quantity
    int factor = 1;
    QString powerSourceName; // the supply's part number, as its power sources are named
    bool operator==(const PowerSupplyPickerInput &) const = default;
};

// The fixed knowledge the Delete button works from: its confirmation
// question, the route a line takes, what the pickers are given, and the
// refusals of the gateways and network cards. Pure: nothing is read or written.
class DeleteRules {
public:
    // The question asked before anything else; OK goes on, any other answer ends the click.
    static MessagePrompt confirmation(const QString &vType, const QString &partNumber, const QString &circuitName);

    // `bringsCircuits`: the part brought circuits of its own when it was
    // added; a telephone, amplifier or module that brought none is deleted
    // like any other line instead of opening an empty picker.
    static DeleteRoute route(const QString &vType, const QString &partNumber, bool bringsCircuits);

    // The added-circuit picker's inputs for a line of `quantity` on a circuit
    // of `powerSourceId`; none for a part that has no row in the table.
    static std::optional<AddedCircuitPickerInput> addedCircuitPicker(const QString &vType, const QString &partNumber,
                                                                     qint32 quantity, int powerSourceId);
    static PowerSupplyPickerInput powerSupplyPicker(const QString &partNumber, qint32 quantity);

    // The refusal for a gateway or network card while `others` (one entry
    // per line, in table order) remain; empty when nothing is in the way.
    static QString wirelessRefusal(const QStringList &others);
    static QString networkRefusal(const QStringList &others);
    static MessagePrompt refusalPrompt(const QString &text);

    static bool isWirelessGateway(const QString &partNumber);
    static bool isNetworkCard(const QString &partNumber);
    static const QStringList &wirelessGateways();
    static const QStringList &networkCards();

    // Text taken literally inside a LIKE pattern that uses '\' as its escape.
    static QString likeLiteral(const QString &text);
};

} // namespace bvst
