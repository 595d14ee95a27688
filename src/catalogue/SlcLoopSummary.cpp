/*
 * Builds a fixed-width text table of addresses per loop. Each line's circuit name is turned into a
 * loop number, lines that give 0 are dropped, and the rest are summed by loop before the rows,
 * totals and limits are appended in order.
 */
#include "catalogue/SlcLoopSummary.h"

#include "platform/StringFormat.h"

#include <cmath>
#include <map>
#include <utility>

namespace bvst {

namespace {

QString countText(qint64 value) { return value == 0 ? QStringLiteral("-") : QString::number(value); }
// Rounds halves away from zero, so 2.5 counts as 3; infinities and NaN count as 0.
qint64 whole(double value) { return std::isfinite(value) ? std::llround(value) : 0; }

} // namespace

int SlcLoopSummary::loopNumber(const QString &circuitName)
{
    if (!circuitName.startsWith(QLatin1String("SLC ")))
        return 0;
    qsizetype end = 4;
    // Reads at most eight digits, which fit an int. Reading stops at the first other character, so
    // "SLC 12A" gives 12, while "SLC " leaves nothing to convert and gives 0.
    while (end < circuitName.size() && circuitName.at(end).isDigit() && end < 12)
        ++end;
    bool ok = false;
    const int number = circuitName.mid(4, end - 4).toInt(&ok);
    return ok && number >= 1 && number <= HighestLoop ? number : 0;
}

QString SlcLoopSummary::text(const QList<SlcLineCount> &lines, const QString &devMax, const QString &modMax,
                             const QString &slcMax)
{
    std::map<int, std::pair<qint64, qint64>> loops;
    int highest = 0;
    for (const SlcLineCount &line : lines) {
        const int loop = loopNumber(line.circuitName);
        if (loop == 0)
            continue;
        highest = std::max(highest, loop);
        // Each line is rounded before it is added: two lines of 0.4 add up to 0, not 1.
        loops[loop].first += whole(line.devices);
        loops[loop].second += whole(line.modules);
    }
    const auto format = [](const char *pattern, const QVariantList &arguments) {
        return stringFormat(QString::fromLatin1(pattern), arguments, FormatConventions());
    };
    QString summary = QStringLiteral("SLC#  |  Det  |  Mod") + format("\\n-----------------------", {});
    qint64 detectors = 0;
    qint64 modules = 0;
    for (int loop = 1; loop <= highest; ++loop) {
        // Indexing the map creates a zero pair for a loop without lines. With loops 1 and 3 in
        // use, loop 2 still gets a row, with "-" in both columns.
        const auto [loopDetectors, loopModules] = loops[loop];
        detectors += loopDetectors;
        modules += loopModules;
        summary += format("\\n{0,4}{1,7}{2,8}", {loop, countText(loopDetectors), countText(loopModules)});
    }
    summary += format("\\n-----------------------\\nTotal: {0,4}{1,8}", {detectors, modules});
    summary += format("\\nD/M.Max: {0,2}{1,8}", {devMax, modMax});
    summary += format("\\n-----------------------\\nTotal Points: {0,5}", {detectors + modules});
    summary += format("\\nPanel Max: {0,8}", {slcMax});
    // The formatter's line break is a carriage return and a line feed; Qt's
    // text boxes break lines at the line feed alone.
    return summary.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace bvst
