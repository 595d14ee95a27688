/*
 * Decides which format and path an export gets, and builds the CSV, text and RTF exports as bytes
 * in memory. One static table of formats supplies the dialog's filters, the suffixes and the way
 * back from a chosen filter to its format. The builders read only the report's content and share
 * the line captions and the list of filled job fields, while each escapes values by its own
 * format's rules. writeFile then puts finished bytes on disk, whichever exporter made them.
 */
#include "output/ReportFormats.h"

#include "platform/AtomicFile.h"

#include <QFileInfo>

namespace bvst::ReportFormats {

namespace {

// The order matters: text and rtf pick captions by index, and csv writes each line's cells in this
// same order.
const QStringList &lineCaptions()
{
    static const QStringList captions{QStringLiteral("Quantity"), QStringLiteral("Part Number"),
                                      QStringLiteral("Description")};
    return captions;
}

const QString Title = QStringLiteral("Bill of Materials");

// A text cell: what a spreadsheet program would run as a formula (a leading
// "=", "+", "-", "@", tab or carriage return) starts with an apostrophe
// instead, as the OWASP guidance on CSV injection advises; then quoted by
// RFC 4180 where it needs quotes.
QString csvText(const QString &text)
{
    // Cleaned before the test below, so a dropped control character cannot hide a leading "=":
    // U+0001 followed by "=1" is tested as "=1".
    QString value = printable(text);
    // The emptiness test guards front(), which must not be called on an empty string.
    if (!value.isEmpty() && QStringView(u"=+-@\t\r").contains(value.front()))
        value.prepend(QLatin1Char('\''));
    if (!value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('\n'))
        && !value.contains(QLatin1Char('\r')))
        return value;
    // Quotes are doubled before the outer pair is added, or that pair would be doubled too. The
    // text =A1,"x" has its apostrophe by now and ends as "'=A1,""x""".
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList csvTexts(const QStringList &texts)
{
    QStringList cells;
    cells.reserve(texts.size());
    for (const QString &text : texts)
        cells << csvText(text);
    return cells;
}

// Joins the cells as they are, so each must already be escaped.
QString csvRecord(const QStringList &cells) { return cells.join(QLatin1Char(',')) + QStringLiteral("\r\n"); }

QString rtfText(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        // These three are RTF's own syntax; bare, they would open or close groups or start a
        // control word.
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == u'\n') {
            // The space ends the control word and is swallowed by the reader; without it, letters
            // that follow would join the word.
            out += QStringLiteral("\\line ");
        } else if (u == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == u'\r') {
            // Dropped so that a CR LF pair gives a single line break.
            continue;
        } else if (u < 0x20) {
            out += QLatin1Char(' ');
        } else if (u < 0x80) {
            out += c;
        } else {
            // One \u per UTF-16 unit, as a signed 16-bit number, with "?" for
            // readers that do not know \u.
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
    return out;
}

// The job fields that hold something, as "caption: value".
QList<QPair<QString, QString>> filledJobFields(const ReportContent &content)
{
    QList<QPair<QString, QString>> fields;
    for (const ReportContent::JobField &field : ReportContent::jobFields()) {
        const QString value = content.job(field.column);
        // Trimming serves only the test; the value is kept with its spaces.
        if (!value.trimmed().isEmpty())
            fields.append({field.caption, value});
    }
    return fields;
}

} // namespace

QString printable(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        // Only control characters are tested for, so surrogate halves and invisible format
        // characters pass through.
        if (c.category() != QChar::Other_Control || c == u'\t' || c == u'\n' || c == u'\r')
            out += c;
    }
    return out;
}

const QList<ReportFormatInfo> &all()
{
    static const QList<ReportFormatInfo> formats{
        {ReportFormat::Pdf, QStringLiteral("pdf"), QStringLiteral("PDF Document (*.pdf)")},
        {ReportFormat::Csv, QStringLiteral("csv"), QStringLiteral("Comma-Separated Values (*.csv)")},
        {ReportFormat::Html, QStringLiteral("html"), QStringLiteral("HTML File (*.html)")},
        {ReportFormat::Rtf, QStringLiteral("rtf"), QStringLiteral("Rich Text File (*.rtf)")},
        {ReportFormat::Text, QStringLiteral("txt"), QStringLiteral("Text File (*.txt)")},
    };
    return formats;
}

const ReportFormatInfo &info(ReportFormat format)
{
    for (const ReportFormatInfo &entry : all())
        if (entry.format == format)
            return entry;
    // Not reached while the table lists each format of the enumeration; a new one needs its entry
    // there.
    return all().first();
}

QString dialogFilter()
{
    QStringList filters;
    for (const ReportFormatInfo &entry : all())
        filters << entry.filter;
    // Qt's file dialogs separate filters with ";;".
    return filters.join(QStringLiteral(";;"));
}

ReportFormat ofFilter(const QString &filter)
{
    // Compares the whole filter text, so it must come back from the dialog exactly as dialogFilter
    // gave it.
    for (const ReportFormatInfo &entry : all())
        if (entry.filter == filter)
            return entry.format;
    return ReportFormat::Pdf;
}

Target target(const QString &chosenPath, ReportFormat chosenFilter)
{
    // Only the file name is searched, so a dot in a folder's name does not count.
    const QString name = QFileInfo(chosenPath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString suffix = name.mid(dot + 1);
        for (const ReportFormatInfo &entry : all())
            if (suffix.compare(entry.suffix, Qt::CaseInsensitive) == 0)
                return {chosenPath, entry.format};
    }
    // An unknown suffix is kept as part of the name: "Rev 1.2" with the RTF filter becomes "Rev
    // 1.2.rtf". A known one wins over the filter above, so "bill.CSV" stays as typed and is
    // written as CSV.
    return {chosenPath + QLatin1Char('.') + info(chosenFilter).suffix, chosenFilter};
}

QByteArray csv(const ReportContent &content)
{
    // The byte-order mark, which toUtf8 turns into the file's first three bytes.
    QString out(QChar(0xFEFF));
    QStringList captions;
    for (const ReportContent::JobField &field : ReportContent::jobFields())
        captions << field.caption;
    // Headings come from jobFields but values from jobColumns below; the two must keep the same
    // order for the columns to match.
    out += csvRecord(csvTexts(captions + lineCaptions()));
    QStringList job;
    for (const QString &column : ReportContent::jobColumns())
        job << content.job(column);
    // Escaped once, then repeated at the start of each line's record. A bill with no lines gives
    // the header record alone.
    job = csvTexts(job);
    // The quantity skips csvText: a negative one would otherwise get an apostrophe and turn into
    // text.
    for (const ReportLine &line : content.lines)
        out += csvRecord(job + QStringList{QString::number(line.quantity)}
                         + csvTexts({line.partNumber, line.description}));
    return out.toUtf8();
}

QByteArray text(const ReportContent &content)
{
    QString out = Title + QStringLiteral("\n\n");
    // Further lines of a value are indented by two spaces, which sets them apart from the next
    // caption.
    for (const auto &[caption, value] : filledJobFields(content))
        out += caption + QStringLiteral(": ") + printable(value).replace(QLatin1Char('\n'), QStringLiteral("\n  "))
            + QLatin1Char('\n');
    out += QLatin1Char('\n');

    // Widths start from the captions, so a column is never narrower than its heading: a quantity
    // of 12 is padded to the eight characters of "Quantity".
    qsizetype quantityWidth = lineCaptions().at(0).size();
    qsizetype partWidth = lineCaptions().at(1).size();
    for (const ReportLine &line : content.lines) {
        quantityWidth = std::max(quantityWidth, QString::number(line.quantity).size());
        // Measured on the cleaned text, as that is what the row writes.
        partWidth = std::max(partWidth, printable(line.partNumber).size());
    }
    const auto row = [&](const QString &quantity, const QString &part, const QString &description) {
        return quantity.rightJustified(quantityWidth) + QStringLiteral("  ") + part.leftJustified(partWidth)
            + QStringLiteral("  ") + description + QLatin1Char('\n');
    };
    out += row(lineCaptions().at(0), lineCaptions().at(1), lineCaptions().at(2));
    out += row(QString(quantityWidth, QLatin1Char('-')), QString(partWidth, QLatin1Char('-')),
               QString(lineCaptions().at(2).size(), QLatin1Char('-')));
    // Line breaks in a description become spaces, which keeps it on its own row.
    for (const ReportLine &line : content.lines)
        out += row(QString::number(line.quantity), printable(line.partNumber),
                   printable(line.description).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return out.toUtf8();
}

QByteArray rtf(const ReportContent &content)
{
    // US Letter with half-inch margins, sizes in twips; 10-point text.
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Helvetica;}}"
                                 "\\paperw12240\\paperh15840\\margl720\\margr720\\margt720\\margb720\n"
                                 "\\f0\\fs20\n");
    // The braces confine the bold and the larger size to the title.
    out += QStringLiteral("{\\pard\\sa200\\b\\fs32 ") + rtfText(Title) + QStringLiteral("\\par}\n");
    for (const auto &[caption, value] : filledJobFields(content))
        out += QStringLiteral("{\\pard{\\b ") + rtfText(caption) + QStringLiteral(":} ") + rtfText(value)
            + QStringLiteral("\\par}\n");
    out += QStringLiteral("{\\pard\\par}\n");

    // Each \cellx is a column's right edge, not its width: the columns are 1300, 2900 and 6600
    // twips wide. The last edge, 10800, is the page width less both margins.
    const QString cells = QStringLiteral("\\trgaph72\\trleft0"
                                         "\\clbrdrb\\brdrs\\brdrw10\\cellx1300"
                                         "\\clbrdrb\\brdrs\\brdrw10\\cellx4200"
                                         "\\clbrdrb\\brdrs\\brdrw10\\cellx10800\n");
    out += QStringLiteral("\\trowd\\trhdr") + cells;
    out += QStringLiteral("\\pard\\intbl\\qr{\\b ") + rtfText(lineCaptions().at(0)) + QStringLiteral("}\\cell")
        + QStringLiteral("\\pard\\intbl{\\b ") + rtfText(lineCaptions().at(1)) + QStringLiteral("}\\cell")
        + QStringLiteral("\\pard\\intbl{\\b ") + rtfText(lineCaptions().at(2)) + QStringLiteral("}\\cell\\row\n");
    for (const ReportLine &line : content.lines) {
        // \trowd resets the row's settings, so the cell definitions are given again for each row;
        // without \trhdr these rows do not repeat.
        out += QStringLiteral("\\trowd") + cells;
        // The space after \qr is needed: without it the quantity's digits would be read as the
        // control word's parameter.
        out += QStringLiteral("\\pard\\intbl\\qr ") + QString::number(line.quantity) + QStringLiteral("\\cell")
            + QStringLiteral("\\pard\\intbl ") + rtfText(line.partNumber) + QStringLiteral("\\cell")
            + QStringLiteral("\\pard\\intbl ") + rtfText(line.description) + QStringLiteral("\\cell\\row\n");
    }
    // \pard leaves the table, and the last brace closes the group opened by the document's header.
    out += QStringLiteral("\\pard\\par}\n");
    // Everything above is ASCII: \u escapes carry the rest.
    return out.toLatin1();
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QString reason;
    if (AtomicFile::replace(path, bytes, &reason))
        return true;
    // The writer names the file first; the caller names it already.
    const QString prefix = path + QStringLiteral(": ");
    // With the path "/tmp/a.csv", "/tmp/a.csv: disk full" is cut to "disk full"; a reason that
    // starts otherwise is passed on whole. The caller may pass null to ignore it, and success
    // leaves the error text untouched.
    if (error)
        *error = reason.startsWith(prefix) ? reason.mid(prefix.size()) : reason;
    return false;
}

} // namespace bvst::ReportFormats
