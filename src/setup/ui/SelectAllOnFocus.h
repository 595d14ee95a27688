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

    // Gives the box the focus with the cursor after its text and nothing
    // selected, so typing adds to the value. The window may be inactive now
    // and hand the focus on only once it is active again; until the user
    // leaves the box, the focus that the window gives back (then or after a
    // message box, a menu or another program) leaves the cursor so too.
    static void focusAfterText(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;

    bool keepCursor_ = false;
};

} // namespace bvst
