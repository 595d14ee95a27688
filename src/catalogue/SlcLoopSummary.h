#pragma once

#include <QList>
#include <QString>

namespace bvst {

// One part line as the loop summary counts it: the circuit it sits on and the
// SLC addresses stored with the line. A circuit without parts may be passed
// with zeros so that its loop still gets a line.
struct SlcLineCount {
    QString circuitName;
    double devices = 0;
    double modules = 0;
};

// The text of the "SLC Loop Information" window: one line per loop from 1 to
// the highest loop in use, the totals, the per-loop limits and the panel's
// total. Only circuits named "SLC " followed by a number are loops.
class SlcLoopSummary {
public:
    // Loop numbers above this are not listed (no panel has that many loops).
    static constexpr int HighestLoop = 999;

    // The loop number of "SLC n", or 0 when the name is not a loop.
    static int loopNumber(const QString &circuitName);

    // Empty limit texts are shown empty.
    static QString text(const QList<SlcLineCount> &lines, const QString &devMax, const QString &modMax,
                        const QString &slcMax);
};

} // namespace bvst
