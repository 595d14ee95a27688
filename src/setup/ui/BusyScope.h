#pragma once

#include "platform/ui/RedrawGuard.h"

#include <QGuiApplication>
#include <QPointer>

namespace bvst {

// While a project is replaced: the hourglass, and the frame's drawing frozen
// so the closing and the showing of the main window appear as one step.
class BusyScope {
public:
    explicit BusyScope(QWidget *frame) : freeze_(frame) { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyScope() { QGuiApplication::restoreOverrideCursor(); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    RedrawGuard freeze_;
};

} // namespace bvst
