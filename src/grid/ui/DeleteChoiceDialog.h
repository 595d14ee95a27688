#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QLabel;
class QListWidget;

namespace bvst {

// "Select Circuit(s)": the other-side circuits of a speaker-strobe line that
// the devices are deleted from. The circuits are listed sorted, each with a
// check box; OK takes the ticked ones in list order (and refuses none); the
// close box chooses nothing.
class DeleteChoiceDialog : public QDialog {
    Q_OBJECT
public:
    DeleteChoiceDialog(const QStringList &circuits, const QString &prompt, QWidget *parent = nullptr);

    const std::optional<QStringList> &chosen() const { return chosen_; }
    static QString noneTickedMessage()
    {
        return QStringLiteral("Select the circuit(s) you wish to delete devices from.");
    }

    void pressOk();

private:
    QLabel *lblChoiceText_ = nullptr;
    QListWidget *lstCircuits_ = nullptr;
    std::optional<QStringList> chosen_;
};

} // namespace bvst
