#pragma once

#include <QObject>

class QLineEdit;

namespace bvst {

// Selects a text box's whole text whenever it receives the focus, so typing
// replaces the old value.
class SelectAllOnFocus : public QObject {
    Q_OBJECT
public:
    static void install(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace bvst
