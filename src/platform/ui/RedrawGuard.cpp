/*
 * Keeps one shared record of the window whose updates are off, used by the guards and the free
 * functions alike; further locks are ignored until it is cleared.
 */
#include "platform/ui/RedrawGuard.h"

namespace bvst {

namespace {
QPointer<QWidget> &frozenWindow()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

RedrawGuard::RedrawGuard(QWidget *window) : window_(window)
{
    if (window && !frozenWindow()) {
        LockRedraw(window);
        owns_ = true;
    }
}

RedrawGuard::~RedrawGuard() { release(); }

void RedrawGuard::release()
{
    if (owns_) {
        owns_ = false;
        // The window may have been unlocked and another one frozen since; that freeze must stay.
        if (frozenWindow() == window_)
            UnlockRedraw();
    }
}

bool RedrawGuard::anyFrozen() { return !frozenWindow().isNull(); }

void LockRedraw(QWidget *window)
{
    if (!window || frozenWindow())
        return;
    frozenWindow() = window;
    window->setUpdatesEnabled(false);
}

void UnlockRedraw()
{
    if (QWidget *window = frozenWindow()) {
        window->setUpdatesEnabled(true);
        window->update();
    }
    frozenWindow() = nullptr;
}

} // namespace bvst
