/*
 * Compares two ways of filling the report's table: reading every line as HTML, and reading the
 * first two lines and then adding the other rows to the table directly. Each comparison builds one
 * ReportDocument per way from the same content and expects equal page counts, HTML, pixels and
 * search results. ReportLineRows::setPage() is also called on a spare document, because its result
 * tells which way was taken. Templates and values that do not suit added rows must fall back to
 * the whole read.
 */
#include "output/ReportLineRows.h"
#include "ReportPages.h"
#include "output/ReportDocument.h"
#include "output/ReportTemplate.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <set>

using namespace bvst;
using namespace bvst::test;

namespace {

// The shipped template with a note inside its line row: the page reads the
// same, but the line part is no longer a row of plain cells, so the report
// is read whole as HTML, the way every report was read before.
ReportTemplate wholeReadTemplate(const QString &text)
{
    QString marked = text;
    marked.replace(QStringLiteral("<!-- LINE --><tr>"), QStringLiteral("<!-- LINE --><tr><!-- read whole -->"));
    // If the marker were no longer in the template, both documents would be made the same way and
    // the comparisons would pass without testing anything.
    EXPECT_NE(marked, text);
    return templateOf(marked);
}

// Without a highlight argument the page is painted with no mark, which gives the plain picture to
// compare a marked one with.
QImage pageImage(const ReportDocument &report, int page, ReportHighlight highlight = {})
{
    QImage image(int(ReportDocument::PageWidth), int(ReportDocument::PageHeight), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so two equal pages could differ wherever nothing is
    // painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    report.paintPage(painter, page, highlight);
    return image;
}

// One bill to lay out both ways; the name goes into the failure trace.
struct PageCase {
    const char *name;
    std::vector<ReportLine> lines;
    bool rowsAdded; // whether the rows past the second are added to the table rather than read
};

// The first two lines are read in either way, so a value meant to test added rows has to stand at
// index 2 or later.
std::vector<PageCase> pageCases()
{
    // The text is repeated to make it wrap within its column; trimmed() takes off the blank that
    // the last repeat leaves at the end.
    const QString longWords = QStringLiteral("Addressable multi-criteria photoelectric smoke detector with "
                                             "isolator base, ceiling mount, white, line %1, ")
                                  .repeated(4)
                                  .trimmed();
    std::vector<ReportLine> awkward = numberedLines(5);
    awkward[2].partNumber = QStringLiteral("A&B<\"1\">");
    awkward[3].description = QStringLiteral("Sirène « grande » – 5 €");
    awkward[4].description.clear();
    std::vector<ReportLine> multiLine = numberedLines(60);
    // Changes indices 0, 3, 6 and so on, which puts line breaks both in a row that is read and in
    // rows that are added.
    for (size_t i = 0; i < multiLine.size(); i += 3)
        multiLine[i].description = QStringLiteral("First line\nsecond line\nthird line of %1").arg(i);
    // Index 1 is among the rows read and index 7 among those added, so an unbroken run is tried in
    // both.
    std::vector<ReportLine> unbroken = numberedLines(40);
    unbroken[1].partNumber = QString(450, QLatin1Char('X'));
    unbroken[7].description = QString(900, QLatin1Char('y'));
    // A single value with two blanks in a row is enough for the whole bill to be read as HTML. The
    // leading blank and the empty line in the next two bills do the same, whereas plain line
    // breaks do not.
    std::vector<ReportLine> spaced = numberedLines(8);
    spaced[5].description = QStringLiteral("two  spaces");
    std::vector<ReportLine> tabbed = numberedLines(8);
    tabbed[4].partNumber = QStringLiteral(" leading");
    std::vector<ReportLine> emptyLine = numberedLines(8);
    emptyLine[6].description = QStringLiteral("one\n\nthree");
    // Adding starts at three lines, as two leave nothing to add. After the two lines read, 130
    // leaves 128 rows to add and 131 leaves 129, one past the whole batches.
    return {
        {"no lines", {}, false},
        {"one line", numberedLines(1), false},
        {"two lines", numberedLines(2), false},
        {"three lines", numberedLines(3), true},
        {"a page and a line either side", numberedLines(36), true},
        {"a page", numberedLines(35), true},
        {"a page and one", numberedLines(37), true},
        {"many pages", numberedLines(400), true},
        {"rows added in whole batches", numberedLines(130), true},
        {"rows added in batches and one more", numberedLines(131), true},
        {"long descriptions that wrap", numberedLines(90, longWords), true},
        {"multi-line values", multiLine, true},
        {"long unbroken runs", unbroken, true},
        {"markup and letters beyond ASCII, an empty description", awkward, true},
        {"a run of spaces", spaced, false},
        {"a leading space", tabbed, false},
        {"an empty line", emptyLine, false},
    };
}

// Pages worth comparing pixel for pixel: the first two, each page where
// the rows run onto a new page under the repeated headings, and the last.
std::set<int> pagesToCompare(int pageCount)
{
    // May name pages that do not exist: with one page this is {0, 1}, and page 1 is dropped below.
    // With 20 pages the result is 0 to 11 and 19.
    std::set<int> pages{0, 1, pageCount - 1};
    for (int page = 2; page < pageCount && page < 12; ++page)
        pages.insert(page);
    std::erase_if(pages, [pageCount](int page) { return page < 0 || page >= pageCount; });
    return pages;
}

TEST(ReportLineRowsTest, ThePageWithAddedRowsIsTheOneTheHtmlReaderMakesOfEveryLine)
{
    const QString text = shippedTemplateText();
    const ReportTemplate shipped = templateOf(text);
    const ReportTemplate whole = wholeReadTemplate(text);
    EXPECT_EQ(shipped.lineRowFields(),
              (QStringList{QStringLiteral("Quantity"), QStringLiteral("PartNumber"), QStringLiteral("Description")}));
    // An empty list marks a template whose line part is not a row of plain cells, so no rows can
    // be added for it.
    EXPECT_TRUE(whole.lineRowFields().isEmpty());

    for (const PageCase &c : pageCases()) {
        SCOPED_TRACE(c.name);
        const ReportContent content = contentWith(c.lines);
        QTextDocument probe;
        // Confirms which way this bill takes. Without it, a bill that quietly fell back to the
        // whole read would still match in everything below.
        EXPECT_EQ(ReportLineRows::setPage(probe, shipped, content, QString()), c.rowsAdded);
        EXPECT_FALSE(ReportLineRows::setPage(probe, whole, content, QString()));

        const ReportDocument added(shipped, content);
        const ReportDocument read(whole, content);
        // Asserted, since the loop below paints pages of both documents by the same numbers.
        ASSERT_EQ(added.pageCount(), read.pageCount());
        // The same blocks, letters and formats ...
        EXPECT_EQ(added.text().toHtml(), read.text().toHtml());
        EXPECT_EQ(added.text().characterCount(), read.text().characterCount());
        // ... painted alike, pixel for pixel.
        for (const int page : pagesToCompare(read.pageCount()))
            EXPECT_EQ(pageImage(added, page), pageImage(read, page)) << "page " << page + 1;
    }
}

// Added rows take the format of the first cell of the row they are made
// before; a template whose line cells are each drawn differently gets each
// cell of every added row drawn as its own column's.
TEST(ReportLineRowsTest, AddedCellsOfColumnsDrawnDifferentlyKeepTheirColumnsLook)
{
    QString text = shippedTemplateText();
    const QString rule = QStringLiteral("<td style=\"border-bottom: 1px solid #c8ceda;\">{{PartNumber}}</td>");
    // Keeps the test honest: if the cell's markup changed, the replacement would do nothing and
    // all columns would look alike.
    ASSERT_TRUE(text.contains(rule));
    text.replace(rule,
                 QStringLiteral("<td style=\"border-bottom: 2px solid #000000; background-color: #e8ecf4;\">"
                                "{{PartNumber}}</td>"));
    const ReportTemplate differing = templateOf(text);
    const ReportTemplate whole = wholeReadTemplate(text);
    // These add one row, 129 rows and 398 rows, the last over several pages.
    for (const int count : {3, 131, 400}) {
        SCOPED_TRACE(count);
        const ReportContent content = contentWith(numberedLines(count));
        QTextDocument probe;
        EXPECT_TRUE(ReportLineRows::setPage(probe, differing, content, QString()));
        const ReportDocument added(differing, content);
        const ReportDocument read(whole, content);
        ASSERT_EQ(added.pageCount(), read.pageCount());
        EXPECT_EQ(added.text().toHtml(), read.text().toHtml());
        for (const int page : pagesToCompare(read.pageCount()))
            EXPECT_EQ(pageImage(added, page), pageImage(read, page)) << "page " << page + 1;
    }
}

TEST(ReportLineRowsTest, SearchAndItsMarkFindTheAddedRowsWhereTheReadRowsStand)
{
    const QString text = shippedTemplateText();
    const ReportContent content = contentWith(numberedLines(300));
    const ReportDocument added(templateOf(text), content);
    const ReportDocument read(wholeReadTemplate(text), content);
    // The first row added, one in the middle, the last one, and a text outside the rows. The
    // changed case shows that both documents ignore it.
    for (const QString &wanted : {QStringLiteral("p-0003"), QStringLiteral("Device number 150"),
                                  QStringLiteral("DEVICE NUMBER 300"), QStringLiteral("PO-4711")}) {
        SCOPED_TRACE(wanted.toStdString());
        const auto found = added.find(wanted, -1);
        const auto expected = read.find(wanted, -1);
        // Two failed searches would agree with each other, and their page -1 could not be painted.
        ASSERT_GE(expected.page, 0);
        EXPECT_EQ(found.position, expected.position);
        EXPECT_EQ(found.page, expected.page);
        EXPECT_EQ(found.length, expected.length);
        EXPECT_EQ(found.pageFraction, expected.pageFraction);
        const ReportHighlight mark{found.position, found.length};
        EXPECT_EQ(pageImage(added, found.page, mark), pageImage(read, found.page, mark));
        // Two pictures that both lacked the mark would be equal as well, so the mark must change
        // the page.
        EXPECT_NE(pageImage(added, found.page, mark), pageImage(added, found.page));
    }
}

// A template whose line part is two rows is read whole, as before; so is
// one whose page shows rows like the first two lines elsewhere as well.
TEST(ReportLineRowsTest, ALinePartOfTwoRowsOrRowsShownTwiceAreReadWhole)
{
    const QString shippedText = shippedTemplateText();
    QString twoRowsText = shippedText;
    // The second row puts the description in a row of its own, so one bill line no longer matches
    // one table row.
    twoRowsText.replace(QStringLiteral("<!-- END LINE -->"),
                        QStringLiteral("<tr><td></td><td colspan=\"2\">{{Description}}</td></tr><!-- END LINE -->"));
    // The extra table shows the same values as the first two bill lines, so those rows no longer
    // point to a single place in the page.
    QString shownTwiceText = shippedText;
    shownTwiceText.replace(QStringLiteral("<br>\n<table"),
                           QStringLiteral("<table><tr><td>1</td><td>P-0001</td><td>Device number 1</td></tr>"
                                          "<tr><td>2</td><td>P-0002</td><td>Device number 2</td></tr></table>"
                                          "<br>\n<table"));
    ASSERT_NE(shownTwiceText, shippedText);
    const ReportContent content = contentWith(numberedLines(50));
    for (const QString &text : {twoRowsText, shownTwiceText}) {
        const ReportTemplate layout = templateOf(text);
        QTextDocument probe;
        EXPECT_FALSE(ReportLineRows::setPage(probe, layout, content, QString()));
        const ReportDocument report(layout, content);
        // The fallback must still show every line: the last of the 50 stands on the last page, and
        // that is not the first page.
        EXPECT_EQ(report.find(QStringLiteral("Device number 50"), -1).page, report.pageCount() - 1);
        EXPECT_GE(report.find(QStringLiteral("P-0050"), -1).page, 1);
    }
    // The two templates are turned down at different points. Two rows are already ruled out by the
    // template, which names no fields; the repeated rows still leave a usable template and are
    // refused only once setPage() has the content.
    EXPECT_TRUE(templateOf(twoRowsText).lineRowFields().isEmpty());
    EXPECT_FALSE(templateOf(shownTwiceText).lineRowFields().isEmpty());
}

} // namespace
