#pragma once

#include <QPointer>
#include <QWidget>

namespace bvst {

// Freezes the drawing of one window for a multi-step change and releases it
// on every way out of the scope. Like the system-wide lock it stands in for,
// only one window is frozen at a time: a guard made while another window is
// frozen has no effect.
class RedrawGuard {
public:
    explicit RedrawGuard(QWidget *window);
    ~RedrawGuard();
    RedrawGuard(const RedrawGuard &) = delete;
    RedrawGuard &operator=(const RedrawGuard &) = delete;

    // Releases early; harmless when called again.
    void release();

    static bool anyFrozen();

private:
    QPointer<QWidget> window_;
    bool owns_ = false;
};

void LockRedraw(QWidget *window);
void UnlockRedraw();

} // namespace bvst
