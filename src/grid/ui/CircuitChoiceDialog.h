#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QLabel;
class QListWidget;

namespace bvst {

// "Select Circuit": the one other-side circuit of a speaker-strobe line that
// an edit is to act on. The circuits are listed sorted; OK (or a double
// click) takes the selected one; the close box chooses nothing.
class CircuitChoiceDialog : public QDialog {
    Q_OBJECT
public:
    CircuitChoiceDialog(const QStringList &circuits, const QString &prompt, QWidget *parent = nullptr);

    // Shows the dialog modally; the chosen circuit, nothing when it was closed.
    static std::optional<QString> ask(const QStringList &circuits, const QString &prompt, QWidget *parent);

    const std::optional<QString> &chosen() const { return chosen_; }
    static QString noSelectionMessage() { return QStringLiteral("No Circuit Selected. Select a Circuit."); }

    void pressOk();

private:
    void choose();

    QLabel *lblChoiceText_ = nullptr;
    QListWidget *lstCircuits_ = nullptr;
    std::optional<QString> chosen_;
};

} // namespace bvst
