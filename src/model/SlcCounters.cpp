/*
 * Holds the loop counts and panel limits and signals each change made to them. Adding, subtracting
 * and moving go through setLoop, which ignores unknown loops without a signal; resetting goes
 * through restore, which replaces all loops under a single signal.
 */
#include "model/SlcCounters.h"

#include <algorithm>

namespace bvst {

int SlcCounters::loopNumber(const QString &loopName)
{
    for (int n = 1; n <= LoopCount; ++n) {
        if (loopName == QStringLiteral("SLC %1").arg(n))
            return n;
    }
    return 0;
}

SlcCounters::Loop SlcCounters::loop(int number) const
{
    return number >= 1 && number <= LoopCount ? loops_[static_cast<size_t>(number - 1)] : Loop{};
}

void SlcCounters::setLoop(int number, Loop value)
{
    if (number < 1 || number > LoopCount)
        return;
    loops_[static_cast<size_t>(number - 1)] = value;
    Q_EMIT changed();
}

void SlcCounters::add(const QString &loopName, qint32 devices, qint32 modules)
{
    const int n = loopNumber(loopName);
    // A name that is not one of the numbered loops is ignored, so callers need not test it first.
    if (n == 0)
        return;
    const Loop current = loop(n);
    setLoop(n, Loop{current.devices + devices, current.modules + modules});
}

void SlcCounters::subtract(const QString &loopName, qint32 devices, qint32 modules)
{
    const int n = loopNumber(loopName);
    if (n == 0)
        return;
    const auto less = [](qint32 count, qint32 gone) {
        // The difference is taken in 64 bits so that it cannot overflow before it is held at 0: 3
        // less 5 gives 0.
        return static_cast<qint32>(std::max<qint64>(qint64{count} - gone, 0));
    };
    const Loop current = loop(n);
    setLoop(n, Loop{less(current.devices, devices), less(current.modules, modules)});
}

// A source number out of range reads as zeros and so clears the target.
void SlcCounters::move(int sourceLoop, int targetLoop) { setLoop(targetLoop, loop(sourceLoop)); }

void SlcCounters::resetLoops() { restore(Snapshot{}); }

void SlcCounters::setLimits(const Limits &limits)
{
    limits_ = limits;
    hasLimits_ = true;
    Q_EMIT changed();
}

void SlcCounters::forgetLimits()
{
    limits_ = {};
    hasLimits_ = false;
    Q_EMIT changed();
}

void SlcCounters::restore(const Snapshot &snapshot)
{
    loops_ = snapshot;
    Q_EMIT changed();
}

} // namespace bvst
