#pragma once

#include "widgets/CircuitListDialog.h"

#include <optional>

namespace bvst {

// "Select Circuit(s)": the other-side circuits of a speaker-strobe line that
// the devices are deleted from, each with a check box; OK takes the ticked
// ones in list order (and refuses none).
class DeleteChoiceDialog : public CircuitListDialog {
    Q_OBJECT
public:
    DeleteChoiceDialog(const QStringList &circuits, const QString &prompt, QWidget *parent = nullptr);

    const std::optional<QStringList> &chosen() const { return chosen_; }
    static QString noneTickedMessage()
    {
        return QStringLiteral("Select the circuit(s) you wish to delete devices from.");
    }

    void pressOk() override;

private:
    std::optional<QStringList> chosen_;
};

} // namespace bvst
