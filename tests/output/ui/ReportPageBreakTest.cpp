#include "ReportPages.h"
#include "ReportTestSupport.h"
#include "output/ReportDocument.h"
#include "output/ReportTablePainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace bvst;
using namespace bvst::test;

namespace {

// The line's part number and the lines of its description, each found
// nowhere else in the report.
QString partOf(int item) { return QStringLiteral("P-%1").arg(item, 4, 10, QLatin1Char('0')); }
QString textLine(int item, int line)
{
    return QStringLiteral("Text %1 of item %2").arg(line + 1).arg(item, 4, 10, QLatin1Char('0'));
}

struct Bill {
    const char *name;
    std::vector<int> textLines; // how many lines of text each bill line's description has
    int cellPadding = 4;        // the shipped template's
};

std::vector<Bill> bills()
{
    std::vector<int> two(600, 2);
    std::vector<int> ragged;
    ragged.reserve(400);
    for (int i = 0; i < 400; ++i)
        ragged.push_back(1 + (i * 5) % 7);
    std::vector<int> mixed;
    mixed.reserve(500);
    for (int i = 0; i < 500; ++i)
        mixed.push_back(i % 3 == 0 ? 3 : 1);
    // Rows whose last line ends just above the page's foot, in the room Qt
    // keeps clear there for the half of the table's foot rule.
    std::vector<int> nearTheFoot;
    nearTheFoot.reserve(240);
    for (int i = 0; i < 240; ++i)
        nearTheFoot.push_back(1 + (i * 3) % 4);
    return {{"every line two lines of text", two},
            {"one to seven lines of text", ragged},
            {"every third line three lines of text", mixed},
            {"rows ending in the room kept at the page's foot", nearTheFoot, 2}};
}

ReportTemplate templateFor(const Bill &bill)
{
    QString text = shippedTemplateText();
    const QString shipped = QStringLiteral("cellpadding=\"4\">\n<thead>");
    EXPECT_TRUE(text.contains(shipped));
    text.replace(shipped, QStringLiteral("cellpadding=\"%1\">\n<thead>").arg(bill.cellPadding));
    return templateOf(text);
}

std::vector<ReportLine> linesOf(const Bill &bill)
{
    std::vector<ReportLine> lines;
    for (size_t i = 0; i < bill.textLines.size(); ++i) {
        const int item = int(i) + 1;
        QStringList text;
        for (int line = 0; line < bill.textLines[i]; ++line)
            text << textLine(item, line);
        lines.push_back({item, partOf(item), text.join(QLatin1Char('\n'))});
    }
    return lines;
}

// The page each text is on, or -1 when it is on none or on more than one.
int onlyPage(const QStringList &pages, const QString &text)
{
    int found = -1;
    for (int page = 0; page < pages.size(); ++page) {
        const qsizetype times = pages[page].count(text);
        if (times == 0)
            continue;
        if (times > 1 || found >= 0)
            return -1;
        found = page;
    }
    return found;
}

// A bill line's part number and every line of its description stand on one
// page, once: Qt splits a row at the foot of a page, its first lines on the
// one page and the rest on the next, and paints the lines of the first part
// once more, clipped, atop the next, so that the PDF's text holds them twice.
TEST(ReportPageBreakTest, ARowThatFitsOnAPageIsNeverSplitAndThePdfHoldsEachLineOnce)
{
    const QString folder = freshFolder(QStringLiteral("page-break"));
    for (const Bill &bill : bills()) {
        SCOPED_TRACE(bill.name);
        const ReportDocument report(templateFor(bill), contentWith(linesOf(bill)));
        const QString pdf = QDir(folder).filePath(QStringLiteral("%1.pdf").arg(bill.textLines.size()));
        QString error;
        ASSERT_TRUE(report.writePdf(pdf, &error)) << error.toStdString();
        const QStringList pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), report.pageCount());
        ASSERT_GT(pages.size(), 10);
        int lastPage = 0;
        for (size_t i = 0; i < bill.textLines.size(); ++i) {
            const int item = int(i) + 1;
            const int page = onlyPage(pages, partOf(item));
            ASSERT_GE(page, lastPage) << partOf(item).toStdString() << " once, in order";
            for (int line = 0; line < bill.textLines[i]; ++line)
                ASSERT_EQ(onlyPage(pages, textLine(item, line)), page) << textLine(item, line).toStdString();
            lastPage = page;
        }
    }
}

// Every row keeps its rule, also the last one on a page: Qt leaves out the
// rule of a row whose next row starts on the next page. Counted down the
// right edge of the table below its headings, where no text reaches: one
// light rule under each line on the page.
TEST(ReportPageBreakTest, EveryRowKeepsItsRuleAlsoAtThePagesFoot)
{
    const double bodyFoot = ReportDocument::PageHeight - ReportDocument::Margin - 0.3 * ReportDocument::Dpi;
    const int x = int(ReportDocument::PageWidth - ReportDocument::Margin) - 6;
    const QString folder = freshFolder(QStringLiteral("page-rules"));
    for (const Bill &bill : bills()) {
        SCOPED_TRACE(bill.name);
        const ReportDocument report(templateFor(bill), contentWith(linesOf(bill)));
        const QString pdf = QDir(folder).filePath(QStringLiteral("%1.pdf").arg(bill.textLines.size()));
        ASSERT_TRUE(report.writePdf(pdf, nullptr));
        const QStringList pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), report.pageCount());
        for (int page = 0; page < report.pageCount() && page < 15; ++page) {
            QImage image(int(ReportDocument::PageWidth), int(ReportDocument::PageHeight), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            report.paintPage(painter, page);
            painter.end();
            // From below the headings, which stand atop the table on every
            // page: the first run of dark pixels a dozen high.
            int y = 0;
            for (int dark = 0; y < int(bodyFoot) && dark < 12; ++y)
                dark = image.pixelColor(x, y).red() < 100 ? dark + 1 : 0;
            while (y < int(bodyFoot) && image.pixelColor(x, y).red() < 100)
                ++y;
            int rules = 0;
            bool inRule = false;
            for (; y < int(bodyFoot); ++y) {
                const QColor pixel = image.pixelColor(x, y);
                // Light and bluish: a rule, not the dark heading row.
                const bool rule = pixel != QColor(Qt::white) && pixel.red() >= 180 && pixel.blue() > pixel.red();
                if (rule && !inRule) {
                    ++rules;
                }
                inRule = rule;
            }
            EXPECT_EQ(rules, pages[page].count(QStringLiteral("P-"))) << "page " << page + 1;
        }
    }
}

} // namespace
