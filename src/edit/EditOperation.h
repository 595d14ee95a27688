#pragma once

#include "edit/EditState.h"

#include <QString>

#include <optional>

namespace bvst {

class RuleContext;

// What the Edit dialog hands to OK: the snapshot it opened on, what the user
// set (the loaded state with the grids' rows, the chosen circuits), the
// quantity box's text and the circuit texts when loading ended.
struct EditRequest {
    EditSnapshot snapshot;
    EditState edited;
    QString quantityText;
    QString initialCircuit;
    QString initialSpeakerCircuit;
};

// How an OK ended. A refusal's message is shown in a box titled `title`
// with the exclamation icon (empty when the check has shown its own); the
// dialog stays open with the user's entries, except that a refusal may put
// a number back into the quantity box and focus it.
struct EditOutcome {
    enum class Kind { Committed, Refused };
    Kind kind = Kind::Refused;
    QString message;
    QString title = QStringLiteral("Error");
    std::optional<qint32> quantityToShow;
    bool focusQuantity = false;

    bool committed() const { return kind == Kind::Committed; }
    static EditOutcome refused(const QString &message, const QString &title = QStringLiteral("Error"))
    {
        EditOutcome outcome;
        outcome.message = message;
        outcome.title = title;
        return outcome;
    }
};

// OK of the Edit dialog without its widgets: the quantity, the panel-wide
// limit, the catalogue rules, the wireless limit, the 2-wire limit of an IDC
// circuit, the optional-equipment rules and the rating splits, in that order
// and each with its own text; then the commit, as one unit of work. Any
// refusal or failure leaves the database and the in-memory state as they
// were; the configuration-changed flag is set only by a commit.
class EditOperation {
public:
    explicit EditOperation(const RuleContext &context) : context_(context) { }

    EditOutcome run(const EditRequest &request) const;

    static QString fixedQuantityMessage();
    static QString quantityMessage(const QString &partNumber);
    static QString notANumberMessage(const QString &partNumber);
    static QString movesItsCircuitsMessage(const QString &partNumber);

private:
    std::optional<EditOutcome> refusal(const EditRequest &request, qint32 quantity) const;

    const RuleContext &context_;
};

} // namespace bvst
