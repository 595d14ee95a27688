#pragma once

#include "edit/EditState.h"

#include <QString>
#include <QStringList>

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
    // Unchanged: nothing in the dialog differs from what it loaded, so OK
    // closes it without a unit of work.
    enum class Kind { Committed, Unchanged, Refused };
    Kind kind = Kind::Refused;
    QString message;
    QString title = QStringLiteral("Error");
    std::optional<qint32> quantityToShow;
    bool focusQuantity = false;

    bool committed() const { return kind == Kind::Committed; }
    bool closesDialog() const { return kind != Kind::Refused; }
    static EditOutcome refused(const QString &message, const QString &title = QStringLiteral("Error"))
    {
        EditOutcome outcome;
        outcome.message = message;
        outcome.title = title;
        return outcome;
    }
};

// OK of the Edit dialog without its widgets. When nothing in the dialog
// changed, OK closes it and nothing is written. Otherwise: the quantity, the
// panel-wide limit, the catalogue rules, the wireless limit, the 2-wire limit
// of an IDC circuit, the optional-equipment rules (an option ticked at
// quantity 0 is not chosen), the options ticked at 0, the second circuits of
// the options and the rating splits, in that order and each with its own
// text; then the commit, as one unit of work. Any refusal or failure leaves
// the database and the in-memory state as they were; the
// configuration-changed flag is set only by a commit.
class EditOperation {
public:
    explicit EditOperation(const RuleContext &context) : context_(context) { }

    EditOutcome run(const EditRequest &request) const;

    static QString fixedQuantityMessage();
    static QString quantityMessage(const QString &partNumber);
    static QString notANumberMessage(const QString &partNumber);
    // The refusal of a move that would leave `brought` (may be empty: not
    // known) powered from the circuit the part stands on.
    static QString movesItsCircuitsMessage(const QString &partNumber, const QStringList &brought,
                                           const QString &circuit);
    static QString optionAtZeroMessage(const QString &optionNumber);
    static QString secondCircuitMessage(const QString &entryNumber, const QString &partNumber);
    static QString lockedQuantityMessage(const QString &partNumber);

private:
    bool unchanged(const EditRequest &request) const;
    std::optional<EditOutcome> refusal(const EditRequest &request, qint32 quantity) const;
    std::optional<EditOutcome> secondCircuitRefusal(const EditRequest &request, qint32 quantity) const;
    // The names of the circuits the line is known to have brought.
    QStringList broughtNames(int partId) const;

    const RuleContext &context_;
};

} // namespace bvst
