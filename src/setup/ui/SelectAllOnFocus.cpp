#include "setup/ui/SelectAllOnFocus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace bvst {

void SelectAllOnFocus::install(QLineEdit *box) { box->installEventFilter(new SelectAllOnFocus(box)); }

void SelectAllOnFocus::focusAfterText(QLineEdit *box)
{
    if (auto *filter = box->findChild<SelectAllOnFocus *>(QString(), Qt::FindDirectChildrenOnly))
        filter->keepCursor_ = true;
    box->end(false);
    box->setFocus(Qt::OtherFocusReason);
}

bool SelectAllOnFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && !keepCursor_) {
        auto *box = static_cast<QLineEdit *>(watched);
        // A mouse click places the cursor after the focus event; select once it has.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::FocusOut) {
        // The focus goes with the window (to another program, a message box
        // or a menu) and comes back with it: the user did not leave the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            keepCursor_ = false;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace bvst
