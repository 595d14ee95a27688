#pragma once

#include "add/AddRequest.h"
#include "rules/CircuitChoices.h"
#include "rules/Refusal.h"

#include <QDialog>
#include <QList>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace bvst {

class Catalogue;
class Project;
class RuleContext;

// What the Add dialog reads from the part list when it opens.
struct AddDialogInput {
    QString partNumber;
    QString description;
    QList<PartEntry> partNodes; // the part's entry and its ticked options'
    QString candelaText;        // "" when the candela selector is not shown
    QString candelaKey;
    QString wattTapCaption; // "" when the watt-tap selector is not shown
};

// "Add": how many units of the part, on which circuit and, for a
// speaker-strobe, on which speaker circuit. OK runs the add; a refusal either
// keeps the dialog open for another try or closes it.
class AddDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::array<int, 6> HotQuantities{5, 10, 15, 20, 25, 30};

    AddDialog(const RuleContext &context, AddDialogInput input, AddInteractions interactions,
              QWidget *parent = nullptr);

    // The modal dialogs of a real add: second-circuit power, power supply,
    // voice system and part warnings; the Add dialog hides itself before each.
    static AddInteractions standardInteractions(Project &project, Catalogue &catalogue, AddDialog *dialog);

    // Where the dialog opens: at the cursor when it fits on the screen, else centred.
    static QPoint placement(const QPoint &cursor, const QSize &dialogSize, const QRect &screen);
    void placeAt(const QPoint &cursor);

    QString categoryCode() const { return category_; }
    bool circuitsOffered() const { return !noCircuit_; }
    // On showing: a part without an eligible circuit is refused and the dialog closes.
    bool refuseWhenNoCircuit();

    void setInteractions(AddInteractions interactions) { interactions_ = std::move(interactions); }

    AddRequest request() const;
    const AddOutcome &lastOutcome() const { return outcome_; }
    // OK: runs the add and acts on its outcome.
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void fillCircuitChoices();

    const RuleContext &context_;
    AddDialogInput input_;
    AddInteractions interactions_;
    QString category_;
    // Why no circuit is offered; empty when one is.
    Refusal noCircuit_;
    bool activated_ = false;
    AddOutcome outcome_;

    QLabel *imgPart_ = nullptr;
    QLabel *lblPartNumber_ = nullptr;
    QSpinBox *txtQuantity_ = nullptr;
    QLabel *lblCircuit_ = nullptr;
    QComboBox *cmbCircuit_ = nullptr;
    QLabel *lblCandela_ = nullptr;
    QLabel *lblSpeaker_ = nullptr;
    QComboBox *cmbSpeaker_ = nullptr;
    QLabel *lblWattTap_ = nullptr;
    QLabel *lblDescription_ = nullptr;
};

} // namespace bvst
