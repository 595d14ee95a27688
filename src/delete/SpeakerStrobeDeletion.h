#pragma once

#include "delete/PartDeletion.h"
#include "model/PairingCollection.h"
#include "model/PartRowSnapshot.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace bvst {

class Project;

// The Delete button on a speaker-strobe line: the line's pairing records
// (copies, read afresh on every click), the choice of the other-side circuits
// when it is paired with several, then the cascade over both halves as one
// unit of work: the units of the chosen records leave the clicked line and
// their partner lines with their loads, rating and option rows; the bill of
// materials loses the records' units once, with their options; the records
// go. The grid and the bill of materials are refreshed once the unit of work
// has ended.
class SpeakerStrobeDeletion {
public:
    // Asks which of the circuits (two or more) the devices are deleted from;
    // nothing when the chooser was closed.
    using ChooseCircuits =
        std::function<std::optional<QStringList>(const QStringList &circuits, const QString &prompt)>;

    explicit SpeakerStrobeDeletion(Project &project, PartDeletion::RedrawHook redraw = {})
        : project_(project), redraw_(std::move(redraw))
    {
    }

    // The whole click after the confirmation and the rule check. Gives whether anything was deleted.
    bool run(const PartRowSnapshot &row, const ChooseCircuits &choose);

    // The records of the clicked line: those of its part number on its
    // circuit that name the line itself. `otherCircuits` gets their
    // other-side circuits in order of first appearance.
    PairingCollection recordsOf(const PartRowSnapshot &row, QStringList &otherCircuits) const;

    // The records whose other-side circuit is one of `chosen`.
    static PairingCollection narrowed(const PairingCollection &records, const QString &lineCircuit,
                                      const QStringList &chosen);

    // The cascade for the records (all of the clicked line's). Refused when
    // the line or a record is no longer as it was shown. Gives whether it went through.
    bool deleteUnits(const PartRowSnapshot &row, const PairingCollection &records);

    static QString choicePrompt(const QString &partNumber, const QString &lineCircuit);
    static QString noPairingMessage(const QString &partNumber, const QString &circuit);
    static QString title() { return QStringLiteral("Delete Part"); }

private:
    Project &project_;
    PartDeletion::RedrawHook redraw_;
};

} // namespace bvst
