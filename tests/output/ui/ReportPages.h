#pragma once

// Shared by the tests that lay out report pages: the shipped template, bills
// of numbered lines and the job they are shown with.

#include "TestEnvironment.h"
#include "output/ReportContent.h"
#include "output/ReportTemplate.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace bvst::test {

inline QString shippedTemplateText()
{
    QFile file(shippedDataPath(ReportTemplate::fileName()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

inline ReportTemplate templateOf(const QString &text)
{
    QString error;
    const auto parsed = ReportTemplate::parse(text, &error);
    EXPECT_TRUE(parsed) << error.toStdString();
    return parsed.value_or(ReportTemplate());
}

// Lines "P-0001" .. with the description filled with each line's number.
inline std::vector<ReportLine> numberedLines(int count, const QString &description = QStringLiteral("Device number %1"))
{
    std::vector<ReportLine> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back({i, QStringLiteral("P-%1").arg(i, 4, 10, QLatin1Char('0')), description.arg(i)});
    return lines;
}

inline ReportContent contentWith(std::vector<ReportLine> lines)
{
    ReportContent content;
    content.jobInfo.insert(QStringLiteral("Customer"), QStringLiteral("Smith & Sons <Fire>"));
    content.jobInfo.insert(QStringLiteral("PONumber"), QStringLiteral("PO-4711"));
    content.lines = std::move(lines);
    return content;
}

} // namespace bvst::test
