#include "setup/ui/SelectAllOnFocus.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace bvst {

void SelectAllOnFocus::install(QLineEdit *box) { box->installEventFilter(new SelectAllOnFocus(box)); }

bool SelectAllOnFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        auto *box = static_cast<QLineEdit *>(watched);
        // A mouse click places the cursor after the focus event; select once it has.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace bvst
