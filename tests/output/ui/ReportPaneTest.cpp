/*
 * Drives a live report pane the way a user does, through its toolbar actions and zoom box, and
 * then compares what the pane reports with what its viewer shows. The fixture loads a saved
 * configuration and lengthens its bill, and makePane opens a pane whose print and mail hooks lead
 * to recorders. Answers to questions are queued in prompts before the action that asks for them,
 * and the messages shown are read back from there. Page numbers need care: currentPage counts from
 * 1, while matches and painted pages count from 0.
 */
#include "ReportTestSupport.h"

#include "model/BomLines.h"
#include "output/ReportDocument.h"
#include "output/ReportTemplate.h"
#include "output/ui/ReportPane.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

using namespace bvst;
using namespace bvst::test;

namespace {

// The pane over a configuration loaded from a save file, with a bill long
// enough for several pages; printing goes to a recording stand-in.
class ReportPaneTest : public BomTest {
protected:
    void SetUp() override
    {
        BomTest::SetUp();
        ProjectFormState forms;
        // A fatal failure here keeps the test body from running. The first recorded message is
        // streamed as the reason; value(0) gives an empty one when nothing was recorded.
        ASSERT_TRUE(ConfigurationFile(project).load(fixturePath(QStringLiteral("model/golden/small.bvs")), &forms))
            << prompts->messages.value(0).text.toStdString();
        // These go in after the save file's own lines, so the bill starts with SPK-STR and ends
        // with P-0300. The searches, the export and the refresh below count on both ends.
        appendLines(db(), 300);
    }

    // An empty path means the shipped template. The print hook captures the fixture, so the pane
    // must not outlive it; a local in the test body is gone before the fixture is.
    std::unique_ptr<ReportPane> makePane(const QString &templatePath = QString())
    {
        ReportPane::Hooks hooks;
        hooks.templatePath = templatePath.isEmpty() ? shippedDataPath(ReportTemplate::fileName()) : templatePath;
        // Notes only the page count, so an empty list later proves that no report got as far as
        // printing.
        hooks.print = [this](const ReportDocument &report, QWidget *) { printed.append(report.pageCount()); };
        hooks.mail.program = mail.program();
        auto pane = std::make_unique<ReportPane>(project, hooks);
        pane->resize(900, 700);
        pane->show();
        // The visibility and geometry checks need a window that is really on screen. A fatal
        // assertion cannot be used in a function that returns a value, hence EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        return pane;
    }

    // One entry for each report handed to the print hook, in order: its page count.
    QList<int> printed;
    MailStandIn mail;
};

TEST_F(ReportPaneTest, ShowsTheLoadedConfigurationAndPagesForwardAndBack)
{
    const auto pane = makePane();
    ASSERT_TRUE(pane->report());
    EXPECT_EQ(pane->objectName(), QStringLiteral("frmReport"));
    EXPECT_TRUE(pane->report()->content().job(QStringLiteral("Customer")).startsWith(QStringLiteral("Smith & Sons")));
    EXPECT_EQ(pane->report()->content().lines.front().partNumber, QStringLiteral("SPK-STR"));
    const int pages = pane->pageCount();
    // Two steps forward must have a third page to land on.
    ASSERT_GE(pages, 3);
    EXPECT_EQ(pane->viewer()->pageCount(), pages);
    EXPECT_EQ(pane->currentPage(), 1);

    pane->toolbarAction(QStringLiteral("NextPage"))->trigger();
    pane->toolbarAction(QStringLiteral("NextPage"))->trigger();
    EXPECT_EQ(pane->currentPage(), 3);
    pane->toolbarAction(QStringLiteral("PreviousPage"))->trigger();
    EXPECT_EQ(pane->currentPage(), 2);
    // Starting from page 2, the first step reaches page 1 and the second has nowhere left to go.
    pane->toolbarAction(QStringLiteral("PreviousPage"))->trigger();
    pane->toolbarAction(QStringLiteral("PreviousPage"))->trigger();
    EXPECT_EQ(pane->currentPage(), 1) << "stays on the first page";
    EXPECT_EQ(pane->toolbarAction(QStringLiteral("PreviousPage"))->toolTip(), QStringLiteral("Previous Page"));
    EXPECT_EQ(pane->toolbarAction(QStringLiteral("NextPage"))->toolTip(), QStringLiteral("Next Page"));
}

TEST_F(ReportPaneTest, TheZoomBoxZoomsByItsListAndByTypedNumbersOnly)
{
    const auto pane = makePane();
    QComboBox *zoom = pane->findChild<QComboBox *>(QStringLiteral("cmbZoom"));
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("Page Width")) << "opening ends fit to the width";
    // The value is a mode or a percentage: 1 stands for Page Width, 2 for Whole Page, and a figure
    // such as 200 for that percentage.
    EXPECT_EQ(pane->zoomValue(), 1);
    QStringList texts;
    for (int i = 0; i < zoom->count(); ++i)
        texts << zoom->itemText(i);
    EXPECT_EQ(texts,
              (QStringList{"Page Width", "Whole Page", "400%", "300%", "200%", "150%", "100%", "75%", "50%", "25%"}));

    // The signal is emitted directly because setting the index from code does not emit activated,
    // which is what a user's choice does. Index 4 is the fifth entry, "200%", so the viewer's
    // factor becomes 2.0.
    zoom->activated(1);
    EXPECT_EQ(pane->zoomValue(), 2);
    EXPECT_EQ(pane->viewer()->zoomMode(), QPrintPreviewWidget::FitInView);
    zoom->activated(0);
    EXPECT_EQ(pane->viewer()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    zoom->activated(4);
    EXPECT_EQ(pane->zoomValue(), 200);
    EXPECT_DOUBLE_EQ(pane->viewer()->zoomFactor(), 2.0);

    struct Typed {
        const char *text;
        int zoom; // 0: nothing happens
        const char *shown;
    };
    // Numbers outside 25 to 400 are brought to the nearer limit: 500 gives 400 and 10 gives 25. A
    // number missing from the list, such as 130, is taken as it is. Text with a percent sign is
    // refused even where the list has the same entry, and refused text stays in the box.
    const Typed cases[] = {{"500", 400, "400%"}, {"10", 25, "25%"}, {"130", 130, "130%"},
                           {"150%", 0, "150%"},  {"", 0, ""},       {"abc", 0, "abc"}};
    for (const Typed &c : cases) {
        // Each case starts from 75, a value no case asks for, so a refused entry shows as 75 and
        // nothing carries over from the case before.
        pane->zoomTo(75);
        zoom->lineEdit()->setText(QLatin1String(c.text));
        QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(pane->zoomValue(), c.zoom ? c.zoom : 75) << c.text;
        EXPECT_EQ(zoom->lineEdit()->text(), QLatin1String(c.shown)) << c.text;
        // An accepted number is left selected, so the next typing replaces it.
        if (c.zoom) {
            EXPECT_EQ(zoom->lineEdit()->selectedText(), QLatin1String(c.shown));
        }
    }
}

// Where a place of a page (0-based) that far down it stands in the view.
QPoint placeInView(const ReportPane &pane, int page, double fraction)
{
    // The sheets are the scene's items without a parent. The scene lists items by stacking, not by
    // page, so they are sorted from the top down to make the index a page number. The page asked
    // for must exist.
    QGraphicsView *pages = pane.pageView();
    QList<QGraphicsItem *> sheets;
    for (QGraphicsItem *item : pages->scene()->items())
        if (!item->parentItem())
            sheets.append(item);
    std::sort(sheets.begin(), sheets.end(), [](const QGraphicsItem *a, const QGraphicsItem *b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    const QRectF sheet = sheets.value(page)->sceneBoundingRect();
    // The point lies on the sheet's left edge; a fraction of 0 is its top and 1 its foot. The
    // result is in viewport coordinates, so negative values are scrolled out of view.
    return pages->mapFromScene(QPointF(sheet.left(), sheet.top() + fraction * sheet.height()));
}

// The pane opens fit to its width at the top of the first page with the
// page's left edge in view, and the zoom box shows its entries whole.
TEST_F(ReportPaneTest, OpensAtTheTopOfTheFirstPageFitToItsWidth)
{
    const auto pane = makePane();
    // Lets pending layout and scroll events run first, as the positions below are read from the
    // view.
    QApplication::processEvents();
    EXPECT_EQ(pane->zoomValue(), 1);
    EXPECT_EQ(pane->viewer()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_EQ(pane->zoomBox()->currentText(), QStringLiteral("Page Width"));
    EXPECT_EQ(pane->currentPage(), 1);
    const QPoint top = placeInView(*pane, 0, 0.0);
    EXPECT_EQ(top.y(), 0);
    EXPECT_GE(top.x(), 0);
    for (int i = 0; i < pane->zoomBox()->count(); ++i)
        EXPECT_LE(pane->zoomBox()->fontMetrics().horizontalAdvance(pane->zoomBox()->itemText(i)),
                  pane->zoomBox()->lineEdit()->width())
            << pane->zoomBox()->itemText(i).toStdString();
}

// A found text is marked on the page (never in what is printed) and brought into view.
TEST_F(ReportPaneTest, SearchMarksTheFoundTextAndBringsItIntoView)
{
    const auto pane = makePane();
    QApplication::processEvents();
    prompts->typed << QStringLiteral("device number 250");
    pane->toolbarAction(QStringLiteral("Search"))->trigger();
    QApplication::processEvents();
    const ReportDocument::Match match = pane->report()->find(QStringLiteral("device number 250"), -1);
    // The match must lie past the first page: then the pane had to move to show it, and page 0 can
    // serve below as a page without the mark.
    ASSERT_GE(match.page, 1);
    EXPECT_EQ(pane->currentPage(), match.page + 1);
    EXPECT_EQ(pane->highlight().position, match.position);
    // "device number 250" has 17 characters: 6 + 1 + 6 + 1 + 3.
    EXPECT_EQ(pane->highlight().length, 17);
    const QPoint found = placeInView(*pane, match.page, match.pageFraction);
    EXPECT_GE(found.y(), 0);
    EXPECT_LT(found.y(), pane->pageView()->viewport()->height());

    // The mark is yellow behind the found words on that page alone.
    const auto page = [&](int number, ReportDocument::Highlight highlight) {
        // One pixel per layout unit on white, so the mark's colour can be looked for exactly.
        QImage image(int(ReportDocument::PageWidth), int(ReportDocument::PageHeight), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        pane->report()->paintPage(painter, number, highlight);
        return image;
    };
    const auto marked = [](const QImage &image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(255, 230, 0))
                    return true;
        return false;
    };
    EXPECT_TRUE(marked(page(match.page, pane->highlight())));
    EXPECT_FALSE(marked(page(match.page, {})));
    EXPECT_FALSE(marked(page(0, pane->highlight())));
}

TEST_F(ReportPaneTest, SearchGoesToThePageOfTheTextAndAnEmptyAnswerDoesNothing)
{
    const auto pane = makePane();
    const int last = pane->pageCount();
    prompts->typed << QStringLiteral("device number 300");
    pane->toolbarAction(QStringLiteral("Search"))->trigger();
    ASSERT_EQ(prompts->texts.size(), 1);
    EXPECT_EQ(prompts->texts[0].title, QStringLiteral("Search"));
    EXPECT_EQ(prompts->texts[0].label, QStringLiteral("Search For:"));
    EXPECT_EQ(pane->currentPage(), last);

    // The one queued answer was used up by the search above, so this question gets none.
    pane->toolbarAction(QStringLiteral("Search"))->trigger(); // cancelled
    EXPECT_EQ(pane->currentPage(), last);
    EXPECT_TRUE(prompts->messages.isEmpty());

    // The text stands on the first page, ahead of the last match, so the search has to reach back
    // from the last page.
    prompts->typed << QStringLiteral("SPK-STR");
    pane->toolbarAction(QStringLiteral("Search"))->trigger();
    EXPECT_EQ(pane->currentPage(), 1);

    prompts->typed << QStringLiteral("nowhere in the report");
    pane->toolbarAction(QStringLiteral("Search"))->trigger();
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Search"));
}

TEST_F(ReportPaneTest, PrintGoesThroughThePrintPathAndRefreshReadsTheBillAgain)
{
    const auto pane = makePane();
    const int pages = pane->pageCount();
    pane->toolbarAction(QStringLiteral("Print"))->trigger();
    EXPECT_EQ(printed, QList<int>{pages});

    // Adds P-0301 to P-0600. The pane has to read the bill again to end on P-0600, and the
    // viewer's own page count has to follow.
    appendLines(db(), 300, 301);
    pane->toolbarAction(QStringLiteral("Refresh"))->trigger();
    EXPECT_GT(pane->pageCount(), pages);
    EXPECT_EQ(pane->viewer()->pageCount(), pane->pageCount());
    EXPECT_EQ(pane->report()->content().lines.back().partNumber, QStringLiteral("P-0600"));
}

TEST_F(ReportPaneTest, TheReportStaysCurrentUntilALineTheJobOrTheTemplateChanges)
{
    // A private copy of the template, because one of the changes below appends to it.
    const QString layout = QDir(freshFolder(QStringLiteral("current"))).filePath(ReportTemplate::fileName());
    ASSERT_TRUE(QFile::copy(shippedDataPath(ReportTemplate::fileName()), layout));
    const auto pane = makePane(layout);
    ASSERT_TRUE(pane->report());
    EXPECT_TRUE(pane->showsCurrentReport());

    // Shown again, it opens as a new pane does.
    pane->toolbarAction(QStringLiteral("NextPage"))->trigger();
    // Page and zoom are both moved off their opening values, so reopen has something to put back.
    pane->zoomTo(50);
    pane->reopen();
    EXPECT_EQ(pane->currentPage(), 1);
    EXPECT_EQ(pane->zoomValue(), 1);
    EXPECT_EQ(pane->zoomBox()->currentText(), QStringLiteral("Page Width"));

    struct Change {
        const char *what;
        std::function<void()> make;
    };
    // The changes pile up in this order, with a refresh after each, so every one must make an
    // up-to-date report stale by itself.
    const std::vector<Change> changes{
        {"a new line", [this] { appendLines(db(), 1, 301); }},
        {"a line's quantity",
         [this] { BomLines(project).addToBom(QStringLiteral("P-0007"), 1, QStringLiteral("Device number 7"), {}); }},
        {"the job", [this] { writeCustomer(db(), QStringLiteral("Jones Ltd")); }},
        {"the template",
         [&layout] {
             // The file is closed, and its text written out, when the lambda ends, before the pane
             // is asked whether it is current. A failed assertion leaves only the lambda.
             QFile file(layout);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("<p>Thank you.</p>");
         }},
    };
    for (const Change &change : changes) {
        change.make();
        EXPECT_FALSE(pane->showsCurrentReport()) << change.what;
        pane->refresh();
        EXPECT_TRUE(pane->showsCurrentReport()) << change.what;
    }
    EXPECT_EQ(pane->report()->content().job(QStringLiteral("Customer")), QStringLiteral("Jones Ltd"));
}

TEST_F(ReportPaneTest, EmailAndExportWorkFromTheToolbar)
{
    const auto pane = makePane();
    const QString target = QDir(freshFolder(QStringLiteral("pane"))).filePath(QStringLiteral("job.txt"));
    // Queued as the answer to the export's question for a file. Finding P-0300 in the result shows
    // that the export reached the end of the bill.
    prompts->paths << target;
    pane->toolbarAction(QStringLiteral("Export"))->trigger();
    EXPECT_TRUE(QString::fromUtf8(readAll(target)).contains(QStringLiteral("P-0300")));

    pane->toolbarAction(QStringLiteral("Email"))->trigger();
    // The mail program runs as a process of its own, so its arguments turn up some time after the
    // trigger returns.
    EXPECT_TRUE(QTest::qWaitFor([this] { return mail.arguments().size() == 2; }, test::loadedMachineWaitMs()))
        << "the stand-in mail program did not write down its arguments " << test::withinLoadedMachineWait();
    EXPECT_EQ(mail.arguments().value(0), QStringLiteral("--attach"));
    EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(ReportPaneTest, ABrokenTemplateIsShownInThePaneAndTheCommandsSaySo)
{
    const QString broken = QDir(freshFolder(QStringLiteral("layout"))).filePath(QStringLiteral("Report1.html"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<p>{{Customer}}</p>");
    // Closed before a pane reads it, so that the text is on disk.
    file.close();

    // Two ways to fail: a template that holds nothing but the customer's field, and a path where
    // no file exists. Both must name the file in the label and in the message.
    for (const QString &path : {broken, QDir(temporaryRoot()).filePath(QStringLiteral("absent/Report1.html"))}) {
        const auto pane = makePane(path);
        EXPECT_FALSE(pane->report());
        auto *label = pane->findChild<QLabel *>(QStringLiteral("lblReportError"));
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->isVisible());
        EXPECT_FALSE(pane->viewer()->isVisible());
        EXPECT_TRUE(label->text().contains(QStringLiteral("Report1.html"))) << label->text().toStdString();
        EXPECT_FALSE(pane->toolbarAction(QStringLiteral("Print"))->isEnabled());

        // The frame's Print and Export reach the pane all the same.
        pane->printReport();
        EXPECT_TRUE(printed.isEmpty());
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_TRUE(prompts->messages[0].text.contains(QStringLiteral("Report1.html")));
        // Cleared so that the count of one message holds for the second path too.
        prompts->messages.clear();
    }
}

} // namespace
