#include "catalogue/SlcLoopSummary.h"

#include <cmath>
#include <map>
#include <utility>

namespace bvst {

namespace {

QString rightAligned(const QString &text, int width) { return text.rightJustified(width, QLatin1Char(' '), false); }
QString number(long long value) { return QString::number(value); }
QString countText(long long value) { return value == 0 ? QStringLiteral("-") : number(value); }
long long whole(double value) { return std::isfinite(value) ? std::llround(value) : 0; }

} // namespace

int SlcLoopSummary::loopNumber(const QString &circuitName)
{
    if (!circuitName.startsWith(QLatin1String("SLC ")))
        return 0;
    qsizetype end = 4;
    while (end < circuitName.size() && circuitName.at(end).isDigit() && end < 12)
        ++end;
    bool ok = false;
    const int number = circuitName.mid(4, end - 4).toInt(&ok);
    return ok && number >= 1 && number <= HighestLoop ? number : 0;
}

QString SlcLoopSummary::text(const QList<SlcLineCount> &lines, const QString &devMax, const QString &modMax,
                             const QString &slcMax)
{
    std::map<int, std::pair<long long, long long>> loops;
    int highest = 0;
    for (const SlcLineCount &line : lines) {
        const int loop = loopNumber(line.circuitName);
        if (loop == 0)
            continue;
        highest = std::max(highest, loop);
        loops[loop].first += whole(line.devices);
        loops[loop].second += whole(line.modules);
    }
    QString summary = QStringLiteral("SLC#  |  Det  |  Mod\n-----------------------");
    long long detectors = 0;
    long long modules = 0;
    for (int loop = 1; loop <= highest; ++loop) {
        const auto [loopDetectors, loopModules] = loops[loop];
        detectors += loopDetectors;
        modules += loopModules;
        summary += QLatin1Char('\n') + rightAligned(number(loop), 4) + rightAligned(countText(loopDetectors), 7)
                   + rightAligned(countText(loopModules), 8);
    }
    summary += QStringLiteral("\n-----------------------\nTotal: ") + rightAligned(number(detectors), 4)
               + rightAligned(number(modules), 8);
    summary += QStringLiteral("\nD/M.Max: ") + rightAligned(devMax, 2) + rightAligned(modMax, 8);
    summary += QStringLiteral("\n-----------------------\nTotal Points: ") + rightAligned(number(detectors + modules), 5);
    summary += QStringLiteral("\nPanel Max: ") + rightAligned(slcMax, 8);
    return summary;
}

} // namespace bvst
