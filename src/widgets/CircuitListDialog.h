#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace bvst {

// What the two circuit pickers of a speaker-strobe line share: the prompt
// ("lblChoiceText"), the circuits listed sorted ("lstCircuits") and a centred
// OK ("cmdOK") that runs the picker's pressOk(); the close box chooses nothing.
class CircuitListDialog : public QDialog {
    Q_OBJECT
public:
    virtual void pressOk() = 0;

protected:
    struct Form {
        QString objectName;
        QString title;
        int heightTwips = 0;
    };
    // `checkable`: each circuit gets a check box, cleared.
    CircuitListDialog(const Form &form, const QStringList &circuits, bool checkable, const QString &prompt,
                      QWidget *parent);

    QListWidget *circuitList() const { return lstCircuits_; }

private:
    QListWidget *lstCircuits_ = nullptr;
};

} // namespace bvst
