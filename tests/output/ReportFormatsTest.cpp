/*
 * Checks the report writers for CSV, plain text, RTF and template-based HTML, the choice of format
 * from a path and dialog filter, and the reading of report content from the database. Most tests
 * build a ReportContent by hand, pass it to a writer and compare what comes out. CSV and RTF
 * output goes through the small decoders readCsv and rtfPlain first, so those comparisons are made
 * on values and not on escape sequences. Layout tests must parse or load a ReportTemplate before
 * html can fill it. The last test instead writes database rows and reads them back as content.
 */
#include "BomFixture.h"

#include "model/BomTable.h"
#include "model/ProjectFormState.h"
#include "output/ReportContent.h"
#include "output/ReportFormats.h"
#include "output/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QUuid>

using namespace bvst;
using namespace bvst::test;

namespace {

// Texts that break naive writers: markup, quotes, separators, line breaks,
// letters beyond ASCII and one beyond the 16-bit range.
const QString Awkward = QStringLiteral("Smith & Sons <Fire> \"Main\", Müller–Ærø 😀");

// Shared input with one job and two lines. The other job fields stay empty on purpose: the tests
// for left-out captions depend on Phone, Fax, PONumber and the like having no value here.
ReportContent awkwardContent()
{
    ReportContent content;
    // Puts an empty string under each column name first, so the two fields set below stand out
    // against blank ones.
    for (const QString &column : ReportContent::jobColumns())
        content.jobInfo.insert(column, QString());
    content.jobInfo[QStringLiteral("Customer")] = Awkward;
    content.jobInfo[QStringLiteral("bCity")] = QStringLiteral("Zürich");
    content.lines.push_back({12, QStringLiteral("QV-PHOTO"), QStringLiteral("Photo detector, \"low profile\"")});
    content.lines.push_back({3, QStringLiteral("A&B<1>"), QStringLiteral("Two\nlines")});
    return content;
}

// A minimal RFC 4180 reader: records of fields, quotes doubled inside quotes.
QList<QStringList> readCsv(const QString &text)
{
    // A record is stored when its \r\n is reached, so text after the last line end is not
    // returned. A test that counts records therefore also proves that the last one was ended
    // properly.
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Looks one character ahead to tell a doubled quote from a closing one. For a field
            // ending in profile""" the first two quotes give one quote character and the third
            // closes the field.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            // Ends the field and the record together, then skips the \n, which would otherwise
            // become the first character of the next record.
            record << field;
            records << record;
            record.clear();
            field.clear();
            ++i;
        } else {
            // A \r or \n standing alone outside quotes lands here and stays in the field; the pair
            // \r\n is what separates records.
            field += c;
        }
    }
    return records;
}

// Undoes the RTF writer's escapes (\uN? and \\ \{ \}) enough to compare text.
QString rtfPlain(const QByteArray &rtf)
{
    // Latin-1 turns each byte into one character, which loses nothing because the RTF test has
    // already checked that the output is ASCII.
    const QString text = QString::fromLatin1(rtf);
    // Gives a null character past the end, so the look-ahead below needs no bounds checks of its
    // own.
    const auto at = [&text](qsizetype i) { return i < text.size() ? text.at(i) : QChar(); };
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\\')) {
            out += text.at(i);
            continue;
        }
        const QChar next = at(i + 1);
        if (next == QLatin1Char('\\') || next == QLatin1Char('{') || next == QLatin1Char('}')) {
            out += next;
            ++i;
        } else if (next == QLatin1Char('u') && (at(i + 2).isDigit() || at(i + 2) == QLatin1Char('-'))) {
            qsizetype end = i + 2;
            while (text.at(end) != QLatin1Char('?'))
                ++end;
            out += QChar(char16_t(qint16(text.mid(i + 2, end - i - 2).toInt())));
            i = end;
        } else {
            // Other control words, such as \trhdr, keep their backslash. That does no harm, since
            // the tests search the result for pieces of text and do not compare it whole.
            out += text.at(i);
        }
    }
    return out;
}

} // namespace

// A known suffix beats the chosen filter, whatever its letter case, and the path is then kept as
// typed. Without a known suffix the filter decides the format and its suffix is appended.
TEST(ReportExportTarget, TheSuffixPicksTheFormatAndAMissingOneComesFromTheFilter)
{
    using F = ReportFormat;
    struct Case {
        const char *chosen;
        F filter;
        const char *path;
        F format;
    };
    // The less obvious rows: job.doc has a suffix that is not an export format, so .rtf is added
    // after it; "job." keeps its dot and becomes "job..csv"; and the dot in the folder name
    // /out.pdf is not taken for a suffix of the file.
    const Case cases[] = {
        {"/out/job.pdf", F::Text, "/out/job.pdf", F::Pdf},      {"/out/job.PDF", F::Text, "/out/job.PDF", F::Pdf},
        {"/out/a.b.pdf", F::Csv, "/out/a.b.pdf", F::Pdf},       {"/out/job.Csv", F::Pdf, "/out/job.Csv", F::Csv},
        {"/out/job.HTML", F::Pdf, "/out/job.HTML", F::Html},    {"/out/job.rtf", F::Pdf, "/out/job.rtf", F::Rtf},
        {"/out/job.txt", F::Pdf, "/out/job.txt", F::Text},      {"/out/job", F::Pdf, "/out/job.pdf", F::Pdf},
        {"/out/job", F::Csv, "/out/job.csv", F::Csv},           {"/out/job", F::Html, "/out/job.html", F::Html},
        {"/out/job", F::Rtf, "/out/job.rtf", F::Rtf},           {"/out/job", F::Text, "/out/job.txt", F::Text},
        {"/out/job.doc", F::Rtf, "/out/job.doc.rtf", F::Rtf},   {"/out/job.", F::Csv, "/out/job..csv", F::Csv},
        {"/out.pdf/job", F::Text, "/out.pdf/job.txt", F::Text},
    };
    for (const Case &c : cases) {
        const ReportFormats::Target target = ReportFormats::target(QLatin1String(c.chosen), c.filter);
        EXPECT_EQ(target.path, QLatin1String(c.path)) << c.chosen;
        EXPECT_EQ(target.format, c.format) << c.chosen;
    }
}

TEST(ReportExportTarget, TheDialogFilterListsTheFiveFormatsAndMapsBack)
{
    EXPECT_EQ(ReportFormats::dialogFilter(),
              QStringLiteral("PDF Document (*.pdf);;Comma-Separated Values (*.csv);;HTML File (*.html);;"
                             "Rich Text File (*.rtf);;Text File (*.txt)"));
    // The filter text is what identifies the user's choice, so each entry's text has to lead back
    // to its own format.
    for (const ReportFormatInfo &entry : ReportFormats::all())
        EXPECT_EQ(ReportFormats::ofFilter(entry.filter), entry.format);
}

TEST(ReportFormats, CsvQuotesByTheRfcAndKeepsEveryCharacter)
{
    const QByteArray bytes = ReportFormats::csv(awkwardContent());
    // The output starts with the UTF-8 byte order mark. This has to be an ASSERT, because mid(3)
    // would otherwise cut three real characters off the first caption.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> records = readCsv(QString::fromUtf8(bytes.mid(3)));
    // One caption record and one record for each of the two lines.
    ASSERT_EQ(records.size(), 3);
    // The job columns come first in a record, followed by quantity, part number and description.
    const int width = int(ReportContent::jobColumns().size()) + 3;
    for (const QStringList &record : records)
        EXPECT_EQ(record.size(), width);
    EXPECT_EQ(records[0].first(), QStringLiteral("Customer"));
    EXPECT_EQ(records[0].last(), QStringLiteral("Description"));
    EXPECT_EQ(records[1].first(), Awkward);
    EXPECT_EQ(records[1].mid(width - 3), (QStringList{"12", "QV-PHOTO", "Photo detector, \"low profile\""}));
    EXPECT_EQ(records[2].mid(width - 3), (QStringList{"3", "A&B<1>", "Two\nlines"}));
    // The job's fields are repeated on each line's record, so the second line carries the city as
    // well.
    EXPECT_EQ(records[2].at(ReportContent::jobColumns().indexOf(QStringLiteral("bCity"))), QStringLiteral("Zürich"));
}

// Text cells that begin with =, +, -, @, a tab or a carriage return get an apostrophe in front.
// The first character decides: "a=b, c-d" contains the same signs further in and is left alone.
TEST(ReportFormats, CsvTextCellsThatWouldRunAsFormulasStartWithAnApostrophe)
{
    ReportContent content;
    for (const QString &column : ReportContent::jobColumns())
        content.jobInfo.insert(column, QString());
    content.jobInfo[QStringLiteral("Customer")] = QStringLiteral("=HYPERLINK(\"http://x.invalid\",\"Open\")");
    content.jobInfo[QStringLiteral("bCity")] = QStringLiteral("Dayton");
    // The quantity -5 also starts with a minus sign, but it is written as a number and must not
    // get the apostrophe that the text "-2+3" gets.
    content.lines.push_back({-5, QStringLiteral("+1-555"), QStringLiteral("-2+3")});
    content.lines.push_back({2, QStringLiteral("@SUM(A1:A9)"), QStringLiteral("\tcmd")});
    content.lines.push_back({3, QStringLiteral("\rcmd"), QStringLiteral("a=b, c-d")});
    const QList<QStringList> records = readCsv(QString::fromUtf8(ReportFormats::csv(content).mid(3)));
    ASSERT_EQ(records.size(), 4);
    const int width = int(ReportContent::jobColumns().size()) + 3;
    const int customer = int(ReportContent::jobColumns().indexOf(QStringLiteral("Customer")));
    EXPECT_EQ(records[1].at(customer), QStringLiteral("'=HYPERLINK(\"http://x.invalid\",\"Open\")"));
    EXPECT_EQ(records[1].at(int(ReportContent::jobColumns().indexOf(QStringLiteral("bCity")))),
              QStringLiteral("Dayton"));
    EXPECT_EQ(records[1].mid(width - 3), (QStringList{"-5", "'+1-555", "'-2+3"})) << "numbers stay numbers";
    EXPECT_EQ(records[2].mid(width - 3), (QStringList{"2", "'@SUM(A1:A9)", "'\tcmd"}));
    EXPECT_EQ(records[3].mid(width - 3), (QStringList{"3", "'\rcmd", "a=b, c-d"}));
    EXPECT_EQ(records[0].first(), QStringLiteral("Customer")) << "captions are texts like any other";
}

TEST(ReportFormats, ControlCharactersAreDroppedFromCsvTextAndHtml)
{
    ReportContent content;
    for (const QString &column : ReportContent::jobColumns())
        content.jobInfo.insert(column, QString());
    content.jobInfo[QStringLiteral("Customer")] = QStringLiteral("Bell\u0007 Escape\u001b[31m Nul\u0000 End");
    // Covers DEL and U+0085 too, which lie outside the range below 0x20. The tab and the line
    // break in the description are expected to survive in CSV.
    content.lines.push_back({1, QStringLiteral("QV\u007f-\u0085PHOTO"), QStringLiteral("Tab\there\nnext\u0001")});
    // Just the escape character goes; the "[31m" that followed it is ordinary printable text and
    // stays.
    EXPECT_EQ(ReportFormats::printable(content.job(QStringLiteral("Customer"))),
              QStringLiteral("Bell Escape[31m Nul End"));

    const QList<QStringList> records = readCsv(QString::fromUtf8(ReportFormats::csv(content).mid(3)));
    ASSERT_EQ(records.size(), 2);
    const int width = int(ReportContent::jobColumns().size()) + 3;
    EXPECT_EQ(records[1].first(), QStringLiteral("Bell Escape[31m Nul End"));
    EXPECT_EQ(records[1].mid(width - 3), (QStringList{"1", "QV-PHOTO", "Tab\there\nnext"}));

    const QString text = QString::fromUtf8(ReportFormats::text(content));
    EXPECT_TRUE(text.contains(QStringLiteral("Customer: Bell Escape[31m Nul End\n")));
    // A table row in the text report has to stay on one line, so the break inside the description
    // becomes a space, while the tab is kept.
    EXPECT_TRUE(text.contains(QStringLiteral("QV-PHOTO     Tab\there next\n"))) << text.toStdString();

    QString error;
    const auto layout = ReportTemplate::parse(
        QStringLiteral("<h1>{{Customer}}</h1><!-- LINE --><td>{{PartNumber}}</td><td>{{Description}}</td>"
                       "<!-- END LINE -->"),
        &error);
    ASSERT_TRUE(layout) << error.toStdString();
    // In HTML the same line break becomes <br>, and the LINE markers themselves do not appear in
    // the page.
    EXPECT_EQ(layout->html(content, QString()),
              QStringLiteral("<h1>Bell Escape[31m Nul End</h1><td>QV-PHOTO</td><td>Tab\there<br>next</td>"));
    for (const QByteArray &bytes : {ReportFormats::csv(content), ReportFormats::text(content),
                                    ReportFormats::rtf(content), layout->html(content, QString()).toUtf8()}) {
        // The cast matters where char is signed: the bytes of a UTF-8 letter such as ü would then
        // be negative and fail the comparison with 0x20.
        for (const char c : bytes)
            EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') << int(c);
    }
}

TEST(ReportFormats, TextListsTheJobAndEveryLineInColumns)
{
    const QString text = QString::fromUtf8(ReportFormats::text(awkwardContent()));
    EXPECT_TRUE(text.contains(QStringLiteral("Customer: ") + Awkward));
    // The text report shows a readable caption; the column behind it is called bCity.
    EXPECT_TRUE(text.contains(QStringLiteral("Billing City: Zürich")));
    EXPECT_FALSE(text.contains(QStringLiteral("Address 1:"))) << "empty fields are left out";
    // Quantities are set right-aligned in eight characters, followed by two spaces. The
    // description starts 13 characters after the start of the part number: eight letters and five
    // spaces here, six and seven in the next row.
    EXPECT_TRUE(text.contains(QStringLiteral("      12  QV-PHOTO     Photo detector, \"low profile\"\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("       3  A&B<1>       Two lines\n")));
}

// Checks the raw bytes first (ASCII, start of the document, balanced groups) and the decoded text
// afterwards, because rtfPlain relies on ASCII input.
TEST(ReportFormats, RtfIsAsciiAndCarriesEveryCharacterEscaped)
{
    const QByteArray rtf = ReportFormats::rtf(awkwardContent());
    for (const char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80);
    ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf.at(i) == '\\') {
            // Steps over the character after a backslash, so the escaped braces \{ and \} are not
            // counted as groups.
            ++i;
            continue;
        }
        depth += rtf.at(i) == '{' ? 1 : rtf.at(i) == '}' ? -1 : 0;
        // Checked at each step, since a group closed before it was opened could still leave a
        // total of zero at the end.
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0) << "groups are balanced";
    const QString plain = rtfPlain(rtf);
    EXPECT_TRUE(plain.contains(Awkward));
    EXPECT_TRUE(plain.contains(QStringLiteral("A&B<1>")));
    EXPECT_TRUE(plain.contains(QStringLiteral("Zürich")));
    EXPECT_TRUE(rtf.contains("\\trhdr")) << "the heading row repeats on every page";
}

TEST(ReportFormats, WritingIntoAFolderThatCannotBeWrittenFailsWithAReason)
{
    QString error;
    // The folders in this path do not exist, and the writer must report that and not create them.
    EXPECT_FALSE(ReportFormats::writeFile(QDir(temporaryRoot()).filePath(QStringLiteral("no/such/folder/r.txt")),
                                          QByteArray("x"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ReportTemplate, RefusesBrokenLayoutsWithTheReason)
{
    struct Case {
        const char *text;
        const char *reason;
    };
    // A layout needs exactly one LINE part, with its start before its end. Job fields such as
    // Customer are known outside that part but not inside it. A section may name several fields,
    // and one unknown name is enough to refuse the layout; a section must also be closed before
    // the line part begins.
    const Case cases[] = {
        {"<p>{{Customer}}</p>", "one line part"},
        {"<!-- END LINE --><!-- LINE -->", "one line part"},
        {"<!-- LINE --><!-- END LINE --><!-- LINE --><!-- END LINE -->", "one line part"},
        {"{{Nobody}}<!-- LINE --><!-- END LINE -->", "unknown field {{Nobody}}"},
        {"<!-- LINE -->{{Customer}}<!-- END LINE -->", "line part names the unknown field {{Customer}}"},
        {"{{#Phone,Nobody}}x{{/}}<!-- LINE --><!-- END LINE -->", "unknown field {{Nobody}}"},
        {"{{#Phone}}x<!-- LINE --><!-- END LINE -->{{/}}", "does not end its section {{#Phone}} with {{/}}"},
        {"x{{/}}<!-- LINE --><!-- END LINE -->", "ends a section with {{/}} that it did not start"},
        {"<!-- LINE -->{{#Quantity}}{{/}}<!-- END LINE -->", "line part may hold no section {{#Quantity}}"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(ReportTemplate::parse(QString::fromUtf8(c.text), &error)) << c.text;
        // Each reason is a full sentence with exactly one full stop, so two joined messages cannot
        // leave a double one.
        EXPECT_TRUE(error.endsWith(QLatin1Char('.')) && !error.endsWith(QStringLiteral(".."))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(ReportTemplate::load(QDir(temporaryRoot()).filePath(QStringLiteral("none.html")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be read")));
}

// Values are escaped before line breaks become <br>; in the other order the tags would be escaped
// too and show up as text.
TEST(ReportTemplate, FillsEscapedValuesAndRepeatsTheLinePart)
{
    QString error;
    const auto layout = ReportTemplate::parse(
        QStringLiteral("<h1>{{Customer}}</h1>{{HeaderPicture}}<table><!-- LINE --><tr><td>{{Quantity}}</td>"
                       "<td>{{PartNumber}}</td><td>{{Description}}</td></tr><!-- END LINE --></table>{{bCity}}"),
        &error);
    ASSERT_TRUE(layout) << error.toStdString();
    // With an empty picture address {{HeaderPicture}} leaves nothing behind, not even an empty img
    // tag. The last check passes an address and expects the image.
    const QString page = layout->html(awkwardContent(), QString());
    EXPECT_EQ(page,
              QStringLiteral("<h1>Smith &amp; Sons &lt;Fire&gt; &quot;Main&quot;, Müller–Ærø 😀</h1><table>"
                             "<tr><td>12</td><td>QV-PHOTO</td><td>Photo detector, &quot;low profile&quot;</td></tr>"
                             "<tr><td>3</td><td>A&amp;B&lt;1&gt;</td><td>Two<br>lines</td></tr></table>Zürich"));
    EXPECT_TRUE(layout->html(awkwardContent(), QStringLiteral("pic:1")).contains(QStringLiteral("<img src=\"pic:1\"")));
}

// A 1,000,000-letter customer took the report's layout minutes: each line
// looked along the whole rest of the word for a place to break. A word
// longer than any real one gets an invisible place to break every 200
// letters, never inside a character; words of real length stay whole.
TEST(ReportTemplate, AnOverlongWordGetsAPlaceToBreakEvery200Letters)
{
    QString error;
    const auto layout = ReportTemplate::parse(
        QStringLiteral("<h1>{{Customer}}</h1><!-- LINE --><p>{{Description}}</p><!-- END LINE -->"), &error);
    ASSERT_TRUE(layout) << error.toStdString();
    ReportContent content = awkwardContent();
    const QString face = QStringLiteral("\U0001F600");
    // 450 letters give breaks after the 200th and the 400th, with 50 left over. The space ends the
    // word, so "end" is counted anew.
    content.jobInfo[QStringLiteral("Customer")] = QString(450, QLatin1Char('x')) + QStringLiteral(" end");
    // The face takes two UTF-16 units, so after 199 letters the 200-unit mark falls in its middle
    // and the break has to move behind it. The next line has two words of exactly 200 letters,
    // which need no break at all.
    content.lines = {{1, QStringLiteral("QV-PHOTO"), QString(199, QLatin1Char('d')) + face + QStringLiteral("&")},
                     {1, QStringLiteral("QV-PHOTO"),
                      QString(200, QLatin1Char('w')) + QStringLiteral(" ") + QString(200, QLatin1Char('w'))}};
    const QString zeroWidthSpace(QChar(0x200B));
    EXPECT_EQ(layout->html(content, QString()),
              QStringLiteral("<h1>") + QString(200, QLatin1Char('x')) + zeroWidthSpace + QString(200, QLatin1Char('x'))
                  + zeroWidthSpace + QString(50, QLatin1Char('x')) + QStringLiteral(" end</h1><p>")
                  + QString(199, QLatin1Char('d')) + face + zeroWidthSpace + QStringLiteral("&amp;</p><p>")
                  + QString(200, QLatin1Char('w')) + QStringLiteral(" ") + QString(200, QLatin1Char('w'))
                  + QStringLiteral("</p>"));
}

// A job field left empty leaves neither its caption nor an empty line in
// the report, in any format that lays the job out.
TEST(ReportTemplate, EmptyJobFieldsLeaveNoCaptionBehind)
{
    QString error;
    // Uses the layout shipped with the program, so an edit to that file's captions or line breaks
    // can fail this test.
    const auto layout = ReportTemplate::load(shippedDataPath(ReportTemplate::fileName()), &error);
    ASSERT_TRUE(layout) << error.toStdString();
    const ReportContent sparse = awkwardContent();
    const QString html = layout->html(sparse, QString());
    const QString text = QString::fromUtf8(ReportFormats::text(sparse));
    const QString rtf = QString::fromLatin1(ReportFormats::rtf(sparse));
    for (const QString &page : {html, text, rtf}) {
        for (const char *caption : {"Phone", "Fax", "ATTENTION", "PO NUMBER", "STORE NUMBER", "Attention"})
            EXPECT_FALSE(page.contains(QLatin1String(caption), Qt::CaseInsensitive)) << caption;
    }
    // Two breaks in a row would be the empty line left by a blank field.
    EXPECT_FALSE(html.contains(QStringLiteral("<br><br>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<br><b>Smith &amp; Sons")));
    EXPECT_TRUE(html.contains(QStringLiteral("BILL TO</span><br>Zürich")));

    // Fills two fields and leaves the rest blank: Phone has to appear while Fax, also empty
    // before, stays out, so each caption depends on its own field.
    ReportContent filled = sparse;
    filled.jobInfo[QStringLiteral("Phone")] = QStringLiteral("555-0100");
    filled.jobInfo[QStringLiteral("PONumber")] = QStringLiteral("PO-9");
    const QString withPhone = layout->html(filled, QString());
    EXPECT_TRUE(withPhone.contains(QStringLiteral("<br>Phone 555-0100")));
    EXPECT_FALSE(withPhone.contains(QStringLiteral("Fax")));
    EXPECT_TRUE(withPhone.contains(QStringLiteral("PO NUMBER</span><br>PO-9")));
    EXPECT_TRUE(QString::fromUtf8(ReportFormats::text(filled)).contains(QStringLiteral("Phone: 555-0100")));
}

// Adds nothing to BomTest; it gives the database test a suite name of its own.
class ReportContentTest : public BomTest { };

TEST_F(ReportContentTest, ReadsTheJobRowAndEveryLineOfItsBillInOrder)
{
    // Starts as JobInfoCount empty strings, addressed by position. The checks below show that
    // position 0 is read back as Customer and position 21 as PONumber.
    QStringList job(ProjectFormState::JobInfoCount);
    job[0] = Awkward;
    job[21] = QStringLiteral("PO-77");
    JobInfo::writeRow(db(), job);
    add(QStringLiteral("QV-PHOTO"), 4);
    add(QStringLiteral("HORN-1"), 2);
    // A line of another header is not this job's.
    db().exec(QStringLiteral("INSERT INTO BOM (HeaderID, Quantity, \"Part Number\") VALUES (2, 1, 'STRAY')"));

    const ReportContent content = readReportContent(db());
    EXPECT_EQ(content.job(QStringLiteral("Customer")), Awkward);
    EXPECT_EQ(content.job(QStringLiteral("PONumber")), QStringLiteral("PO-77"));
    // An ASSERT, because the checks below index into the lines. Two is the number added for this
    // job, without the STRAY row.
    ASSERT_EQ(content.lines.size(), 2u);
    EXPECT_EQ(content.lines[0].partNumber, QStringLiteral("QV-PHOTO"));
    EXPECT_EQ(content.lines[0].quantity, 4);
    EXPECT_EQ(content.lines[0].description, QStringLiteral("Photo detector"));
    EXPECT_EQ(content.lines[1].partNumber, QStringLiteral("HORN-1"));
}
