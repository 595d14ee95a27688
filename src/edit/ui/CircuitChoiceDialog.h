#pragma once

#include "widgets/CircuitListDialog.h"

#include <optional>

namespace bvst {

// "Select Circuit": the one other-side circuit of a speaker-strobe line that
// an edit is to act on. OK (or a double click) takes the selected one.
class CircuitChoiceDialog : public CircuitListDialog {
    Q_OBJECT
public:
    CircuitChoiceDialog(const QStringList &circuits, const QString &prompt, QWidget *parent = nullptr);

    // Shows the dialog modally; the chosen circuit, nothing when it was closed.
    static std::optional<QString> ask(const QStringList &circuits, const QString &prompt, QWidget *parent);

    const std::optional<QString> &chosen() const { return chosen_; }
    static QString noSelectionMessage() { return QStringLiteral("No Circuit Selected. Select a Circuit."); }

    void pressOk() override;

private:
    void choose();

    std::optional<QString> chosen_;
};

} // namespace bvst
