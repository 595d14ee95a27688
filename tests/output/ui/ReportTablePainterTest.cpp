#include "output/ReportTablePainter.h"
#include "ReportPages.h"
#include "ReportTestSupport.h"
#include "output/ReportDocument.h"
#include "output/ReportTemplate.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QVersionNumber>

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <vector>

using namespace bvst;
using namespace bvst::test;

namespace {

// The shipped template with one piece of its text swapped for another.
QString shippedWith(const QString &from, const QString &to)
{
    QString text = shippedTemplateText();
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to);
}

// A page's body painted as the report paints it, by the table painter or,
// without one, by Qt's own layout alone.
void paintBody(QPainter &painter, const QTextDocument &document, int page, const ReportTablePainter *table,
               ReportHighlight highlight = {})
{
    const QSizeF body = document.pageSize();
    const QRectF clip(0, page * body.height(), body.width(), body.height());
    painter.save();
    painter.translate(ReportDocument::Margin, ReportDocument::Margin - clip.top());
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    if (highlight.position >= 0) {
        QTextCursor found(const_cast<QTextDocument *>(&document));
        found.setPosition(highlight.position);
        found.setPosition(highlight.position + highlight.length, QTextCursor::KeepAnchor);
        QTextCharFormat marked;
        marked.setBackground(QColor(255, 230, 0));
        context.selections.append({found, marked});
    }
    if (table)
        table->paint(painter, context);
    else
        document.documentLayout()->draw(&painter, context);
    painter.restore();
}

QImage pageImage(const QTextDocument &document, int page, const ReportTablePainter *table, double scale,
                 ReportHighlight highlight = {})
{
    QImage image(int(ReportDocument::PageWidth * scale), int(ReportDocument::PageHeight * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintBody(painter, document, page, table, highlight);
    return image;
}

// The part of a page, from its top down, that the table painter paints as
// Qt does. The two part ways only where a page breaks the table: Qt
// stretches a page's last row to the foot and leaves its rule out, and draws
// the rule of a row moved whole onto the next page atop that page, where the
// painter draws each row as tall as its text with its rule under it. So on
// a page the table runs onto from the page before, the part starts at the
// first row's text; on a page it runs on from, the part ends at the last
// row's text.
struct Band {
    double top = 0;
    double bottom = ReportDocument::PageHeight;
};

Band alikeBand(const QTextDocument &document, int page)
{
    const double body = document.pageSize().height();
    const QTextTable *table = nullptr;
    for (QTextFrame *child : document.rootFrame()->childFrames()) {
        auto *candidate = qobject_cast<QTextTable *>(child);
        if (candidate && (!table || candidate->rows() > table->rows()))
            table = candidate;
    }
    Band band;
    if (!table)
        return band;
    std::vector<double> tops; // of the rows' text on the page, as painted
    bool before = false;
    bool after = false;
    for (int row = std::max(0, table->format().headerRowCount()); row < table->rows(); ++row) {
        const QTextBlock block = table->cellAt(row, 0).firstCursorPosition().block();
        const double top = document.documentLayout()->blockBoundingRect(block).top();
        const int on = int(top / body);
        before = before || on < page;
        after = after || on > page;
        if (on == page)
            tops.push_back(top - page * body + ReportDocument::Margin);
    }
    if (before && !tops.empty())
        band.top = tops.front();
    if (after && !tops.empty())
        band.bottom = tops.back();
    return band;
}

// Whether the table painter paints the page as Qt does, where Qt breaks no
// row. Qt's raster engine draws a glyph the first time it meets it at a new
// size a shade apart from every later time; a page that differs is painted
// once more before it counts.
bool paintedAlike(const QTextDocument &document, int page, const ReportTablePainter *table, double scale,
                  ReportHighlight highlight = {})
{
    const Band band = alikeBand(document, page);
    const auto cut = [&](const QImage &image) {
        const int top = int(band.top * scale);
        return image.copy(0, top, image.width(), int(band.bottom * scale) - top);
    };
    const QImage ours = cut(pageImage(document, page, table, scale, highlight));
    const QImage qts = cut(pageImage(document, page, nullptr, scale, highlight));
    return ours == qts || cut(pageImage(document, page, table, scale, highlight)) == qts;
}

std::set<int> pagesToCompare(int pageCount)
{
    std::set<int> pages;
    for (int page = 0; page < pageCount && page < 12; ++page)
        pages.insert(page);
    pages.insert(pageCount - 1);
    return pages;
}

struct TableCase {
    const char *name;
    QString templateText;
    std::vector<ReportLine> lines;
};

std::vector<TableCase> paintedCases()
{
    const QString shipped = shippedTemplateText();
    const QString longWords = QStringLiteral("Addressable multi-criteria photoelectric smoke detector with "
                                             "isolator base, ceiling mount, white, line %1, ")
                                  .repeated(4)
                                  .trimmed();
    std::vector<ReportLine> multiLine = numberedLines(120);
    for (size_t i = 0; i < multiLine.size(); i += 3)
        multiLine[i].description = QStringLiteral("First line\nsecond line\nthird line of %1").arg(i);
    std::vector<ReportLine> ragged = numberedLines(150);
    for (size_t i = 0; i < ragged.size(); ++i)
        ragged[i].description = QStringLiteral("line\n").repeated(int(i % 7)) + QString::number(i);
    std::vector<ReportLine> unbroken = numberedLines(40);
    unbroken[1].partNumber = QString(450, QLatin1Char('X'));
    unbroken[7].description = QString(900, QLatin1Char('y'));
    std::vector<ReportLine> awkward = numberedLines(5);
    awkward[2].partNumber = QStringLiteral("A&B<\"1\">");
    awkward[3].description = QStringLiteral("Sirène « grande » – 5 €");
    awkward[4].description.clear();

    const QString rule = QStringLiteral("border-bottom: 1px solid #c8ceda;");
    return {
        {"one line", shipped, numberedLines(1)},
        {"three lines", shipped, numberedLines(3)},
        {"a page and a line either side", shipped, numberedLines(36)},
        {"a page and one", shipped, numberedLines(37)},
        {"many pages", shipped, numberedLines(400)},
        {"long descriptions that wrap", shipped, numberedLines(90, longWords)},
        {"multi-line values", shipped, multiLine},
        {"rows of every height across page breaks", shipped, ragged},
        {"long unbroken runs", shipped, unbroken},
        {"markup and letters beyond ASCII, an empty description", shipped, awkward},
        {"no headings",
         shippedWith(QStringLiteral("<thead>"), QString()).replace(QStringLiteral("</thead>"), QString()),
         numberedLines(120)},
        {"wide rules", shippedWith(rule, QStringLiteral("border-bottom: 3px solid #203050;")), ragged},
        {"rules of no stated colour or width", shippedWith(rule, QStringLiteral("border-bottom-style: solid;")),
         numberedLines(80)},
        {"rules touching the text",
         shippedWith(QStringLiteral("cellpadding=\"4\">\n<thead>"), QStringLiteral("cellpadding=\"0\">\n<thead>")),
         numberedLines(80)},
        {"a table after more text",
         shippedWith(QStringLiteral("<br>\n<table"),
                     QStringLiteral("<p>Notes</p><p>More notes</p>").repeated(30) + QStringLiteral("<br>\n<table")),
         ragged},
        {"text after the table",
         shippedWith(QStringLiteral("</table>\n</body>"),
                     QStringLiteral("</table>\n<p>Signed</p><p>Dated</p>\n</body>")),
         numberedLines(37)},
    };
}

TEST(ReportTablePainterTest, PaintsEveryPageAsQtPaintsItToThePixel)
{
    for (const TableCase &c : paintedCases()) {
        SCOPED_TRACE(c.name);
        const ReportDocument report(templateOf(c.templateText), contentWith(c.lines),
                                    ReportDocument::TableLayout::AsRead);
        const QTextDocument &document = report.text();
        const auto table = ReportTablePainter::measureOnAnyQt(document);
        ASSERT_TRUE(table) << "the table is left to Qt";
        // On the layout's own pixels, and for the first and last pages on a
        // finer grid too, where a rule's place shows to a fraction of a pixel.
        const int pages = report.pageCount();
        for (const int page : pagesToCompare(pages)) {
            EXPECT_TRUE(paintedAlike(document, page, table.get(), 1.0)) << "page " << page + 1;
            if (page < 2 || page == pages - 1) {
                EXPECT_TRUE(paintedAlike(document, page, table.get(), 2.75)) << "page " << page + 1 << " finer";
            }
        }
    }
}

TEST(ReportTablePainterTest, MarksFoundTextAsQtDoes)
{
    const ReportDocument report(templateOf(shippedTemplateText()), contentWith(numberedLines(300)),
                                ReportDocument::TableLayout::AsRead);
    const auto table = ReportTablePainter::measureOnAnyQt(report.text());
    ASSERT_TRUE(table);
    for (const QString &wanted : {QStringLiteral("Device number 150"), QStringLiteral("P-0299"),
                                  QStringLiteral("Part Number"), QStringLiteral("PO-4711")}) {
        SCOPED_TRACE(wanted.toStdString());
        const auto found = report.find(wanted, report.find(wanted, -1).position);
        const auto first = found.page >= 0 ? found : report.find(wanted, -1);
        ASSERT_GE(first.page, 0);
        const ReportHighlight mark{first.position, first.length};
        EXPECT_TRUE(paintedAlike(report.text(), first.page, table.get(), 1.0, mark));
        EXPECT_NE(pageImage(report.text(), first.page, table.get(), 1.0, mark),
                  pageImage(report.text(), first.page, table.get(), 1.0));
    }
}

QImage reportPage(const ReportDocument &report, int page)
{
    QImage image(int(ReportDocument::PageWidth), int(ReportDocument::PageHeight), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    report.paintPage(painter, page);
    return image;
}

// Where the layout put each block of the page: its place and each of its lines'.
std::vector<QRectF> blockPlaces(const QTextDocument &document)
{
    std::vector<QRectF> places;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        places.push_back(document.documentLayout()->blockBoundingRect(block));
        const QTextLayout *lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i)
            places.push_back(lines->lineAt(i).rect());
    }
    return places;
}

// The bill's table laid out with its borders apart: every block and line
// where the page as read has it, and every page painted alike; where the
// text outside the table runs over a page's foot, the page is laid out as
// read.
TEST(ReportTablePainterTest, TheTableLaidOutWithItsBordersApartStandsWhereItStandsAsRead)
{
    std::vector<ReportLine> ragged = numberedLines(150);
    for (size_t i = 0; i < ragged.size(); ++i)
        ragged[i].description = QStringLiteral("line\n").repeated(int(i % 7)) + QString::number(i);
    const QString headings = QStringLiteral("<th align=\"left\">Description</th>");
    std::vector<TableCase> cases = paintedCases();
    cases.push_back({"a rule under the headings",
                     shippedWith(QStringLiteral("<th width=\"12%\" align=\"right\">"),
                                 QStringLiteral("<th width=\"12%\" align=\"right\" "
                                                "style=\"border-bottom: 2px solid #000000;\">")),
                     ragged});
    cases.push_back({"a wide rule under the headings",
                     shippedWith(headings,
                                 QStringLiteral("<th align=\"left\" style=\"border-bottom: 5px solid "
                                                "#000000;\">Description</th>")),
                     numberedLines(120)});
    // The table ends in the room kept at a page's foot for its 3-pixel foot
    // rule, where the empty block after it, which Qt tucks into the table's
    // foot, no longer fits with the borders apart.
    std::vector<ReportLine> wordy = numberedLines(90);
    for (size_t i = 0; i < wordy.size(); ++i) {
        QStringList words;
        for (size_t k = 0; k < 1 + (i * 3 + i / 5) % 5; ++k)
            words << QStringLiteral("Line %1 of %2 with words").arg(k).arg(i);
        wordy[i].description = words.join(QLatin1Char(' '));
    }
    cases.push_back(
        {"a table ending in the room kept at the foot",
         shippedWith(QStringLiteral("cellpadding=\"4\">\n<thead>"), QStringLiteral("cellpadding=\"3\">\n<thead>"))
             .replace(QStringLiteral("1px solid #c8ceda"), QStringLiteral("3px solid #c8ceda")),
         wordy});
    for (const TableCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportTemplate layout = templateOf(c.templateText);
        const ReportDocument apart(layout, contentWith(c.lines));
        const ReportDocument asRead(layout, contentWith(c.lines), ReportDocument::TableLayout::AsRead);
        // Only the painter can draw a table set apart, and it leaves the
        // table with a rule under the headings above rows of several lines
        // to Qt; text outside the table that runs over a page's foot, or
        // that Qt tucks into the table's foot there, could stand otherwise
        // apart. Any such page is laid out as read.
        const std::string_view name = c.name;
        const bool painted = name != "a rule under the headings";
        const bool outsideMoves =
            name == "a table after more text" || name == "a table ending in the room kept at the foot";
        EXPECT_EQ(ReportTablePainter::measure(asRead.text()) != nullptr, painted);
        EXPECT_EQ(ReportTablePainter::bordersApart(apart.text()), painted && !outsideMoves);
        EXPECT_FALSE(ReportTablePainter::bordersApart(asRead.text()));
        ASSERT_EQ(apart.pageCount(), asRead.pageCount());
        EXPECT_EQ(blockPlaces(apart.text()), blockPlaces(asRead.text()));
        for (const int page : pagesToCompare(asRead.pageCount()))
            EXPECT_EQ(reportPage(apart, page), reportPage(asRead, page)) << "page " << page + 1;
    }
}

// What a PDF reader takes from the pages: each page's text, no more and no
// less, whichever paints them.
TEST(ReportTablePainterTest, ThePdfCarriesTheSameTextOnEachPage)
{
    std::vector<ReportLine> lines = numberedLines(240);
    for (size_t i = 0; i < lines.size(); i += 5)
        lines[i].description = QStringLiteral("First line\nsecond line of %1").arg(i);
    const ReportDocument report(templateOf(shippedTemplateText()), contentWith(lines));
    const auto table = ReportTablePainter::measure(report.text());
    ASSERT_TRUE(table);
    const QString folder = test::freshFolder(QStringLiteral("table-pdf"));
    QStringList pages[2];
    for (const int painted : {0, 1}) {
        const QString path = QDir(folder).filePath(QStringLiteral("report-%1.pdf").arg(painted));
        {
            QPdfWriter writer(path);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            writer.setResolution(600);
            QPainter painter(&writer);
            const double scale = writer.width() / ReportDocument::PageWidth;
            for (int page = 0; page < report.pageCount(); ++page) {
                if (page > 0)
                    writer.newPage();
                painter.save();
                painter.scale(scale, scale);
                paintBody(painter, report.text(), page, painted ? table.get() : nullptr);
                painter.restore();
            }
        }
        pages[painted] = test::pdfPages(path);
    }
    ASSERT_EQ(pages[1].size(), report.pageCount());
    EXPECT_EQ(pages[1], pages[0]);
}

// Tables of any other kind are left to Qt.
TEST(ReportTablePainterTest, LeavesTablesOfAnyOtherKindToQt)
{
    const QString rule = QStringLiteral("<td style=\"border-bottom: 1px solid #c8ceda;\">{{PartNumber}}</td>");
    const struct {
        const char *name;
        QString text;
    } others[] = {
        {"a rule above a cell",
         shippedWith(rule,
                     QStringLiteral("<td style=\"border-top: 1px solid #c8ceda;\">"
                                    "{{PartNumber}}</td>"))},
        {"a dashed rule",
         shippedWith(rule,
                     QStringLiteral("<td style=\"border-bottom: 1px dashed #c8ceda;\">"
                                    "{{PartNumber}}</td>"))},
        {"a cell set in the middle",
         shippedWith(rule,
                     QStringLiteral("<td valign=\"middle\" style=\"border-bottom: "
                                    "1px solid #c8ceda;\">{{PartNumber}}</td>"))},
        {"a spanned cell",
         shippedWith(QStringLiteral("<th align=\"left\">Description</th>"),
                     QStringLiteral("<th align=\"left\">Description</th></tr><tr><th colspan=\"3\">"
                                    "All parts</th>"))},
        {"borders apart", shippedWith(QStringLiteral("style=\"border-collapse: collapse;\" "), QString())},
        {"a table border", shippedWith(QStringLiteral("border=\"0\" style"), QStringLiteral("border=\"1\" style"))},
    };
    for (const auto &other : others) {
        SCOPED_TRACE(other.name);
        const ReportDocument report(templateOf(other.text), contentWith(numberedLines(40)));
        EXPECT_FALSE(ReportTablePainter::measure(report.text()));
    }
    QTextDocument noTable;
    noTable.setPageSize(QSizeF(600, 800));
    noTable.setPlainText(QStringLiteral("No table here"));
    EXPECT_FALSE(ReportTablePainter::measure(noTable));
}

// The painter copies the drawing of one Qt release, rounding included: on
// any other it leaves the table to Qt. When this fails after Qt changed, run
// the comparisons with Qt above there; when they pass, name that release the
// measured one.
TEST(ReportTablePainterTest, PaintsOnlyOnTheQtWhoseDrawingItCopies)
{
    const int measured = ReportTablePainter::MeasuredQtVersion;
    const QVersionNumber measuredRelease((measured >> 16) & 0xff, (measured >> 8) & 0xff, measured & 0xff);
    EXPECT_TRUE(ReportTablePainter::paintsOn(measured, measuredRelease));
    EXPECT_FALSE(ReportTablePainter::paintsOn(measured, QVersionNumber(6, 4, 3)));
    EXPECT_FALSE(ReportTablePainter::paintsOn(measured, QVersionNumber(6, 5, 0)));
    EXPECT_FALSE(ReportTablePainter::paintsOn(QT_VERSION_CHECK(6, 5, 0), measuredRelease));
    EXPECT_FALSE(ReportTablePainter::paintsOn(measured + 1, measuredRelease));

    // This program is built against, and runs on, the measured release.
    EXPECT_EQ(QT_VERSION, measured);
    EXPECT_EQ(QVersionNumber::fromString(QLatin1String(qVersion())), measuredRelease);
    EXPECT_TRUE(ReportTablePainter::paintsOnThisQt());
    const ReportDocument report(templateOf(shippedTemplateText()), contentWith(numberedLines(40)));
    EXPECT_TRUE(ReportTablePainter::measure(report.text()));
}

} // namespace
