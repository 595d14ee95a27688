#pragma once

#include "edit/EditState.h"

#include <QString>
#include <QStringList>

namespace bvst {

class Project;

// What a click on a part row's Edit cell leads to, decided on a copy of the
// row and of the configuration's pairing records: a refusal (shown in a box
// titled "Edit Part" with the information icon), the Edit dialog on the
// snapshot, or first the choice of one of several other-side circuits of a
// speaker-strobe line.
struct EditStart {
    enum class Kind { Refused, Open, ChooseCircuit };
    Kind kind = Kind::Refused;
    QString message;           // Refused
    QStringList otherCircuits; // ChooseCircuit: the circuits offered
    QString choicePrompt;      // ChooseCircuit
    EditSnapshot snapshot;     // Open, ChooseCircuit (records not yet narrowed)
};

class EditButton {
public:
    explicit EditButton(Project &project) : project_(project) { }

    EditStart start(const PartRowSnapshot &row) const;

    // The chooser's answer: the snapshot keeps only the records of the chosen
    // circuit, which becomes its selected circuit; a chosen circuit that is
    // supplied by another circuit is refused like a single one.
    EditStart choose(const EditStart &choice, const QString &chosenCircuit) const;

    static QString title() { return QStringLiteral("Edit Part"); }
    static QString cannotEditMessage(const QString &partNumber);
    static QString notImplementedMessage(const QString &partNumber);
    static QString noPairingMessage(const QString &partNumber, const QString &circuit);
    static QString choicePrompt(const QString &partNumber, const QString &lineCircuit);

    // Voice systems, auxiliary power supplies and the two parts whose lines
    // stand for a panel setting are never edited.
    static bool isNeverEditable(const QString &categoryCode, const QString &partNumber);

private:
    void tellOptions(PairingCollection &records) const;
    bool isSuppliedSpeakerCircuit(const QString &circuitName) const;
    static EditStart refused(const QString &message);

    Project &project_;
};

} // namespace bvst
