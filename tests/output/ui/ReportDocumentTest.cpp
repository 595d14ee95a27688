/*
 * Fills a small bill database, builds a report from it and the shipped template, and reads back
 * what the exports and the mail program received. A test that wants another customer or other
 * lines changes the database before it calls build(). Export answers are queued in the shared
 * prompts object, which also collects the messages shown, so a test clears those messages before
 * it counts again. Two cases go another way: one checks pageValue() alone, and one constructs a
 * report from an altered template.
 */
#include "ReportTestSupport.h"

#include "output/ReportDocument.h"
#include "output/ReportExport.h"
#include "output/ReportTemplate.h"
#include "platform/InputLimits.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

using namespace bvst;
using namespace bvst::test;

namespace {

// Each test starts with two bill lines and a customer whose name holds an ampersand, angle
// brackets, quotes and letters beyond ASCII, so that a format which escapes wrongly shows it.
class ReportDocumentTest : public BomTest {
protected:
    void SetUp() override
    {
        BomTest::SetUp();
        writeCustomer(db(), AwkwardCustomer);
        // Only the part number and quantity are given here; the exports are expected to show
        // "Photo detector" beside them.
        add(QStringLiteral("QV-PHOTO"), 4);
        // The values are bound rather than written into the statement, so their quotes need no SQL
        // escaping. The column name is quoted because it holds a space.
        db().exec(QStringLiteral("INSERT INTO BOM (Quantity, \"Part Number\", Description) VALUES (2, ?, ?)"),
                  {QStringLiteral("A&B<\"1\">"), QStringLiteral("Sirène « grande » – 5 €")});
    }

    // Returns null after recording the error when the build fails. An ASSERT cannot be used in a
    // function that returns a value, so each caller asserts the pointer before it dereferences it.
    std::unique_ptr<ReportDocument> build()
    {
        QString error;
        auto report = ReportDocument::build(db(), shippedDataPath(ReportTemplate::fileName()), &error);
        EXPECT_TRUE(report) << error.toStdString();
        return report;
    }

    // Exports through the export command as the user would: the path typed,
    // the filter chosen in the dialog.
    QString exportAs(const ReportDocument &report, const QString &path, const QString &filter = QString())
    {
        // The answers must be queued before the export runs, because the export takes its path
        // from them. The path that comes back is empty when nothing was written.
        prompts->paths << path;
        if (!filter.isEmpty())
            prompts->filters << filter;
        return ReportExport::exportReport(report);
    }

    // GoogleTest makes a new fixture object for each test, so this initialiser runs once per test,
    // before SetUp().
    QString folder = freshFolder(QStringLiteral("report"));
};

TEST_F(ReportDocumentTest, EveryFormatCarriesTheJobAndEveryLineWithTheirCharacters)
{
    const auto report = build();
    ASSERT_TRUE(report);
    const QString csv = QString::fromUtf8(readAll(exportAs(*report, QDir(folder).filePath(QStringLiteral("r.csv")))));
    // The suffix is in capitals on purpose: the escaped markup expected below appears only if the
    // format is chosen without regard to case.
    const QString html = QString::fromUtf8(readAll(exportAs(*report, QDir(folder).filePath(QStringLiteral("r.HTML")))));
    const QString text = QString::fromUtf8(readAll(exportAs(*report, QDir(folder).filePath(QStringLiteral("r.txt")))));
    const QString pdf = exportAs(*report, QDir(folder).filePath(QStringLiteral("r.pdf")));
    const QString pdfText = pdfPages(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(prompts->messages.isEmpty());

    // A CSV field holding quotes is wrapped in quotes and has its own doubled, so "Main" becomes
    // ""Main"".
    EXPECT_TRUE(csv.contains(QStringLiteral("\"Smith & Sons <Fire> \"\"Main\"\" Müller–Ærø\"")));
    // Quoting is by field: the part number has quotes and is wrapped, while the description beside
    // it has neither quote nor comma and stands bare. The \r\n fixes the line ending as well.
    EXPECT_TRUE(csv.contains(QStringLiteral(",2,\"A&B<\"\"1\"\">\",Sirène « grande » – 5 €\r\n")));
    EXPECT_TRUE(csv.contains(QStringLiteral(",4,QV-PHOTO,Photo detector\r\n")));

    // Markup characters become entities, but accented letters and the dash stay as they are.
    EXPECT_TRUE(html.contains(QStringLiteral("Smith &amp; Sons &lt;Fire&gt; &quot;Main&quot; Müller–Ærø")));
    EXPECT_TRUE(html.contains(QStringLiteral("A&amp;B&lt;&quot;1&quot;&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("Sirène « grande » – 5 €")));
    EXPECT_TRUE(html.contains(QStringLiteral("PO-4711")));
    EXPECT_TRUE(html.contains(QStringLiteral("Billing &amp; Co")));

    // Neither plain text nor the text read from the PDF has any escaping, so both must hold the
    // values exactly as stored.
    for (const QString &plain : {text, pdfText}) {
        EXPECT_TRUE(plain.contains(AwkwardCustomer)) << plain.toStdString();
        EXPECT_TRUE(plain.contains(QStringLiteral("A&B<\"1\">")));
        EXPECT_TRUE(plain.contains(QStringLiteral("Sirène « grande » – 5 €")));
        EXPECT_TRUE(plain.contains(QStringLiteral("QV-PHOTO")));
        EXPECT_TRUE(plain.contains(QStringLiteral("Photo detector")));
        EXPECT_TRUE(plain.contains(QStringLiteral("PO-4711")));
        EXPECT_TRUE(plain.contains(QStringLiteral("Billing & Co")));
    }
}

// A PDF reader finds words by their letters: "fi" and "fl" reach the PDF as
// letters, not as ligature glyphs that carry none.
TEST_F(ReportDocumentTest, ThePdfCarriesTheLettersOfEveryWord)
{
    // Replaces the fixture's customer before the build. The name has "fi" at the start of a word,
    // "fi" inside one, and "ffi" in "office".
    writeCustomer(db(), QStringLiteral("Brackenfield fire office"));
    const auto report = build();
    ASSERT_TRUE(report);
    const QString pdfText = pdfPages(exportAs(*report, QDir(folder).filePath(QStringLiteral("words.pdf")))).join(u'\n');
    EXPECT_TRUE(pdfText.contains(QStringLiteral("fire"))) << pdfText.toStdString();
    EXPECT_TRUE(pdfText.contains(QStringLiteral("field"))) << pdfText.toStdString();
    EXPECT_TRUE(pdfText.contains(QStringLiteral("office"))) << pdfText.toStdString();
}

TEST_F(ReportDocumentTest, ALongBillRunsOverPagesWithTheHeadingsOnEachAndEveryLineInOrder)
{
    // The fixture's own lines must go, so that the counting below meets nothing but P-0001 to
    // P-2000.
    db().exec(QStringLiteral("DELETE FROM BOM"));
    appendLines(db(), 2000);
    const auto report = build();
    ASSERT_TRUE(report);
    // Makes sure that the bill really crosses many page breaks; on a few pages the checks below
    // would prove little.
    ASSERT_GT(report->pageCount(), 20);

    const QStringList pages = pdfPages(exportAs(*report, QDir(folder).filePath(QStringLiteral("long.pdf"))));
    ASSERT_EQ(pages.size(), report->pageCount());
    // The number of the next line expected, carried over from page to page.
    int next = 1;
    for (int page = 0; page < pages.size(); ++page) {
        const QString &text = pages.at(page);
        EXPECT_TRUE(text.contains(QStringLiteral("Part Number"))) << "page " << page + 1;
        EXPECT_TRUE(text.contains(QStringLiteral("Description"))) << "page " << page + 1;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size())));
        // The lines go on where the previous page stopped.
        qsizetype from = 0;
        for (;;) {
            // Zero-padded to four digits, so 7 is sought as P-0007. If a page ends with P-0035,
            // the search for P-0036 fails there and starts again at the top of the next page. A
            // line that is missing or out of order holds the counter back, and the final check
            // fails.
            const qsizetype at = text.indexOf(QStringLiteral("P-%1").arg(next, 4, 10, QLatin1Char('0')), from);
            if (at < 0)
                break;
            from = at;
            ++next;
        }
    }
    // One past the last of the 2000 lines, since the counter moves on after each find.
    EXPECT_EQ(next, 2001) << "every line is printed, in order";
    EXPECT_TRUE(pages.first().contains(AwkwardCustomer));
}

TEST_F(ReportDocumentTest, SearchFindsTheTextOnItsPageAndGoesOnFromTheLastPlace)
{
    db().exec(QStringLiteral("DELETE FROM BOM"));
    appendLines(db(), 600);
    const auto report = build();
    ASSERT_TRUE(report);
    // A start of -1 searches from the beginning. The small "p" shows that case is ignored, and
    // pages count from 0.
    const auto first = report->find(QStringLiteral("p-0001"), -1);
    EXPECT_EQ(first.page, 0);
    const auto last = report->find(QStringLiteral("Device number 600"), -1);
    EXPECT_EQ(last.page, report->pageCount() - 1);
    // Going on from a hit must neither find the same hit again nor wrap round to the top; page -1
    // means nothing was found.
    const auto again = report->find(QStringLiteral("P-0001"), first.position);
    EXPECT_EQ(again.page, -1) << "the part number is there once";
    EXPECT_EQ(report->find(QStringLiteral("no such text"), -1).page, -1);
}

TEST_F(ReportDocumentTest, AMissingSuffixTakesTheChosenFilterAndAFailedWriteIsShown)
{
    const auto report = build();
    ASSERT_TRUE(report);
    const QString written =
        exportAs(*report, QDir(folder).filePath(QStringLiteral("plain")), QStringLiteral("Rich Text File (*.rtf)"));
    EXPECT_EQ(written, QDir(folder).filePath(QStringLiteral("plain.rtf")));
    // The content is checked too, since a file could carry the right suffix and still be in
    // another format.
    EXPECT_TRUE(readAll(written).startsWith("{\\rtf1"));
    EXPECT_EQ(prompts->files.last().title, QStringLiteral("Export Report"));
    EXPECT_EQ(prompts->files.last().initialFileName, QStringLiteral("Report1"));

    // Cancel: nothing written, nothing said.
    EXPECT_TRUE(ReportExport::exportReport(*report).isEmpty());
    EXPECT_TRUE(prompts->messages.isEmpty());

    // The folder "missing" does not exist, so opening the target fails. Every format is tried, and
    // each must report the failure.
    for (const char *name : {"r.pdf", "r.csv", "r.html", "r.rtf", "r.txt"}) {
        const QString target = QDir(folder).filePath(QStringLiteral("missing/") + QLatin1String(name));
        EXPECT_TRUE(exportAs(*report, target).isEmpty());
        // Stops the test here, because last() must not be called on an empty list.
        ASSERT_FALSE(prompts->messages.isEmpty()) << name;
        EXPECT_EQ(prompts->messages.last().title, QStringLiteral("Export Error"));
        EXPECT_TRUE(prompts->messages.last().text.contains(target)) << prompts->messages.last().text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
        // Without this, a message left from one format would satisfy the check for the next.
        prompts->messages.clear();
    }
}

// Waits for the mail program to end.
bool emailThrough(const ReportDocument &report, const QString &program)
{
    // Stays empty until the callback runs, which keeps "no answer yet" apart from the answer
    // false.
    std::optional<bool> outcome;
    QEventLoop loop;
    ReportExport::emailReport(report, {program}, [&](bool handedOver) {
        outcome = handedOver;
        loop.quit();
    });
    // The callback may already have run inside emailReport(). Its quit() would then have had no
    // effect on a loop not yet started, and exec() would sit there until the timer fired.
    if (!outcome) {
        QTimer::singleShot(loadedMachineWaitMs(), &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!outcome)
        ADD_FAILURE() << "the mail program did not end " << withinLoadedMachineWait();
    // A timeout also comes back as false, but the failure recorded above keeps a test that expects
    // false from passing on it.
    return outcome.value_or(false);
}

TEST_F(ReportDocumentTest, EmailHandsAPdfOfTheReportToTheMailProgram)
{
    const auto report = build();
    ASSERT_TRUE(report);
    // Takes the place of the mail program and keeps the arguments it was started with.
    MailStandIn mail;
    EXPECT_TRUE(emailThrough(*report, mail.program()));
    const QStringList arguments = mail.arguments();
    // The size is asserted because both entries are indexed below.
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(arguments[0], QStringLiteral("--attach"));
    EXPECT_TRUE(arguments[1].endsWith(QStringLiteral("/Report1.pdf")));
    EXPECT_TRUE(pdfPages(arguments[1]).join(QString()).contains(AwkwardCustomer));
    EXPECT_TRUE(prompts->messages.isEmpty());

    // The mail client may read the attachment while the program runs; the
    // temporary folder goes when it ends.
    EXPECT_TRUE(QFileInfo::exists(arguments[1]));
    ReportExport::removeMailedReports();
    EXPECT_FALSE(QFileInfo::exists(arguments[1]));
    // The folder made for the attachment must go too, not just the PDF in it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(arguments[1]).path()));
}

TEST_F(ReportDocumentTest, AReportTheMailProgramDidNotTakeIsRemovedAtOnce)
{
    const auto report = build();
    ASSERT_TRUE(report);
    // Either exit status counts as not taken, whatever message it leads to.
    for (const int status : {3, 4}) {
        const MailStandIn mail(status);
        EXPECT_FALSE(emailThrough(*report, mail.program()));
        // Two recorded arguments prove that the program was started with an attachment. The file
        // being gone afterwards is therefore a removal, here without any call to
        // removeMailedReports().
        ASSERT_EQ(mail.arguments().size(), 2) << status;
        EXPECT_FALSE(QFileInfo::exists(mail.arguments()[1])) << status;
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(mail.arguments()[1]).path())) << status;
        prompts->messages.clear();
    }
}

TEST_F(ReportDocumentTest, EmailWithoutAMailClientSaysWhatIsMissing)
{
    const auto report = build();
    ASSERT_TRUE(report);
    const MailStandIn noClient(3); // xdg-email: no mail client found
    const MailStandIn broken(4);
    // Nothing creates this path, so the program cannot even be started; that must give the same
    // message as exit status 3.
    const QString absent = QDir(folder).filePath(QStringLiteral("no-xdg-email"));
    for (const QString &program : {noClient.program(), absent}) {
        EXPECT_FALSE(emailThrough(*report, program));
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages[0].text, ReportExport::NoMailProgram);
        EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Error"));
        prompts->messages.clear();
    }
    // Any other failure must not be passed off as a missing mail client: the message has to
    // contain the words "no mailer here".
    EXPECT_FALSE(emailThrough(*report, broken.program()));
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(prompts->messages[0].text.contains(QStringLiteral("no mailer here")));
}

// Descriptions as long as a save file lets them be, each a run of one
// letter and a line break: the pages show the start of each, cut and
// marked, and the report builds and exports as any other.
TEST_F(ReportDocumentTest, DescriptionsAsLongAsASaveAllowsAreCutOnThePagesAndTheReportExportsWhole)
{
    db().exec(QStringLiteral("DELETE FROM BOM"));
    // One letter short of the limit plus the line break makes exactly the greatest length allowed.
    const QString description = QString(InputLimits::MaxTextCharacters - 1, QLatin1Char('x')) + QLatin1Char('\n');
    {
        BomTable table(db());
        for (int i = 1; i <= 160; ++i) {
            BomLine line;
            line.quantity = i;
            line.partNumber = QStringLiteral("P-%1").arg(i, 4, 10, QLatin1Char('0'));
            line.description = description;
            table.append(line);
        }
    }
    const auto report = build();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->pagesLaidOut());
    // A page takes a few dozen such lines at the most (a cut description is
    // some twenty lines of text), and no line takes a page to itself.
    EXPECT_GE(report->pageCount(), 160 / 40);
    // The bounds are 160 / 40 = 4 pages and one page per line, 160.
    EXPECT_LE(report->pageCount(), 160);

    // Written without blanks, because all white space is taken out of the PDF's text before the
    // comparison.
    const QString shown = QString(InputLimits::MaxReportValueCharacters, QLatin1Char('x')) + QStringLiteral("[\u2026]");
    EXPECT_EQ(pageValue(description), QString(InputLimits::MaxReportValueCharacters, QLatin1Char('x')) + CutMark);
    const QStringList pages = pdfPages(exportAs(*report, QDir(folder).filePath(QStringLiteral("tall.pdf"))));
    EXPECT_TRUE(prompts->messages.isEmpty());
    ASSERT_EQ(pages.size(), report->pageCount());
    // The PDF's text without the places the lines wrap at.
    QString text = pages.join(QString());
    // U+200B has no width and is not matched by \s, so it needs a removal of its own; left in, it
    // would break up the runs of letters.
    text.remove(QChar(0x200B));
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    // One unbroken hit per bill line. A description split over two pages would have other page
    // text between its parts and would not be counted.
    EXPECT_EQ(text.count(shown), 160);
    EXPECT_TRUE(text.contains(QStringLiteral("P-0001"))) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("P-0160")));
    // The text export carries each description whole.
    const QString plain =
        QString::fromUtf8(readAll(exportAs(*report, QDir(folder).filePath(QStringLiteral("tall.txt")))));
    EXPECT_TRUE(plain.contains(QString(InputLimits::MaxTextCharacters - 1, QLatin1Char('x'))));
}

// A value is cut after its allowed lines or characters, whichever comes
// first, at a whole character, without the blanks before the cut.
TEST(ReportPageValueTest, AValueIsCutAfterItsLinesOrCharactersAndMarked)
{
    const int lines = InputLimits::MaxReportValueLines;
    const qsizetype characters = InputLimits::MaxReportValueCharacters;
    // Outside the basic plane, so QString holds it as two code units, and a cut can fall between
    // them.
    const QString face = QStringLiteral("\U0001F600");
    // With a limit of N characters, N-2 letters and two blanks fill it exactly, and the cut then
    // drops the blanks. With N-1 letters before the face, its first half would be the Nth unit, so
    // the cut moves back to N-1 and the whole face goes.
    const struct {
        const char *name;
        QString value;
        QString shown;
    } cases[] = {
        {"short", QStringLiteral("Photo detector"), QStringLiteral("Photo detector")},
        {"as many lines as allowed", QStringLiteral("a\n").repeated(lines - 1) + QStringLiteral("a"),
         QStringLiteral("a\n").repeated(lines - 1) + QStringLiteral("a")},
        {"one line more", QStringLiteral("a\n").repeated(lines) + QStringLiteral("b"),
         QStringLiteral("a\n").repeated(lines - 1) + QStringLiteral("a") + CutMark},
        {"as many characters as allowed", QString(characters, QLatin1Char('x')), QString(characters, QLatin1Char('x'))},
        {"one character more", QString(characters + 1, QLatin1Char('x')),
         QString(characters, QLatin1Char('x')) + CutMark},
        {"blanks before the cut", QString(characters - 2, QLatin1Char('x')) + QStringLiteral("  yz"),
         QString(characters - 2, QLatin1Char('x')) + CutMark},
        {"a character of two halves at the cut", QString(characters - 1, QLatin1Char('x')) + face + QStringLiteral("z"),
         QString(characters - 1, QLatin1Char('x')) + CutMark},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pageValue(c.value), c.shown);
    }
}

// A layout that reaches past what Qt's layout counts safely (here a
// template with a margin of twenty million pixels, some 21,000 pages) is not
// written as a PDF: the export says so and leaves no file.
TEST_F(ReportDocumentTest, AReportWhosePagesCouldNotBeLaidOutIsNotExported)
{
    QString text = QString::fromUtf8(readAll(shippedDataPath(ReportTemplate::fileName())));
    // replace() does nothing when its pattern is absent, so a changed template must fail here
    // rather than leave an ordinary report to be tested.
    ASSERT_TRUE(text.contains(QStringLiteral("<br>\n<table")));
    text.replace(QStringLiteral("<br>\n<table"),
                 QStringLiteral("<p>near</p><p style=\"margin-top: 20000000px\">far down</p>\n<table"));
    QString error;
    const auto layout = ReportTemplate::parse(text, &error);
    ASSERT_TRUE(layout) << error.toStdString();
    // Constructed directly, since build() reads the shipped template and could not take the
    // altered one.
    const ReportDocument report(*layout, readReportContent(db()));
    EXPECT_FALSE(report.pagesLaidOut());
    const QString target = QDir(folder).filePath(QStringLiteral("far.pdf"));
    EXPECT_TRUE(exportAs(report, target).isEmpty());
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Export Error"));
    EXPECT_EQ(prompts->messages[0].text,
              QStringLiteral("The report could not be exported to %1: its pages could not be laid out")
                  .arg(QDir::toNativeSeparators(target)));
    EXPECT_FALSE(QFileInfo::exists(target));
    // Cleared so that the count of one further down covers the e-mail's message alone.
    prompts->messages.clear();
    // Nor handed to the mail program.
    const MailStandIn mail;
    EXPECT_FALSE(emailThrough(report, mail.program()));
    // No recorded arguments means that the program was not started at all.
    EXPECT_TRUE(mail.arguments().isEmpty());
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].text,
              QStringLiteral("The report could not be written for the e-mail: its pages could not be laid out"));
}

} // namespace
