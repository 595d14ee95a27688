#include "output/ReportTemplate.h"

#include "output/ReportFormats.h"
#include "platform/Folders.h"

#include <QFile>
#include <QRegularExpression>

#include <vector>

namespace bvst {

namespace {

const QString LineStart = QStringLiteral("<!-- LINE -->");
const QString LineEnd = QStringLiteral("<!-- END LINE -->");
const QString Picture = QStringLiteral("HeaderPicture");

const QRegularExpression &fieldPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\{\\{([^{}]*)\\}\\}"));
    return pattern;
}

// Laying out a run of letters with no place to break takes time that grows
// with the square of its length (each line looks along the whole rest of
// the run for a place to break). A zero-width space, a place to break that
// shows nothing, after every LongestRun letters keeps it linear; no word of
// a real job field or part is that long.
constexpr qsizetype LongestRun = 200;

QString withPlacesToBreak(const QString &value)
{
    QString out;
    qsizetype copied = 0; // the value's characters already in out
    qsizetype run = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c.isSpace()) {
            run = 0;
            continue;
        }
        // Never between the halves of a character or before a mark that belongs to the letter before.
        if (run >= LongestRun && !c.isLowSurrogate() && !c.isMark()) {
            out += QStringView(value).sliced(copied, i - copied);
            out += QChar(0x200B);
            copied = i;
            run = 0;
        }
        ++run;
    }
    if (copied == 0)
        return value;
    out += QStringView(value).sliced(copied);
    return out;
}

QString escaped(const QString &value)
{
    // Line breaks of a multi-line box stay line breaks on the page.
    return withPlacesToBreak(ReportFormats::printable(value))
        .toHtmlEscaped()
        .replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// Replaces every {{field}} through the lookup.
template <typename Lookup> QString fill(const QString &text, Lookup lookup)
{
    QString out;
    out.reserve(text.size() + 64);
    qsizetype last = 0;
    for (auto it = fieldPattern().globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        out += lookup(match.captured(1));
        last = match.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// The fields a tag names: a field, or a section's "#A,B"; none for a section's end.
QStringList tagFields(const QString &tag)
{
    if (tag.startsWith(QLatin1Char('#')))
        return tag.mid(1).split(QLatin1Char(','));
    if (tag == QLatin1String("/"))
        return {};
    return {tag};
}

// What is wrong with a part of the template: the first field it may not use,
// or a section it does not close or may not have; empty when nothing is.
QString layoutFault(const QString &text, const QStringList &allowed, bool sections, const QString &part)
{
    QStringList open;
    for (auto it = fieldPattern().globalMatch(text); it.hasNext();) {
        const QString tag = it.next().captured(1);
        const bool sectionTag = tag.startsWith(QLatin1Char('#')) || tag == QLatin1String("/");
        if (sectionTag && !sections)
            return QStringLiteral("%1 may hold no section {{%2}}.").arg(part, tag);
        if (tag == QLatin1String("/")) {
            if (open.isEmpty())
                return QStringLiteral("%1 ends a section with {{/}} that it did not start.").arg(part);
            open.removeLast();
            continue;
        }
        if (tag.startsWith(QLatin1Char('#')))
            open << tag;
        for (const QString &name : tagFields(tag))
            if (!allowed.contains(name))
                return QStringLiteral("%1 names the unknown field {{%2}}.").arg(part, name);
    }
    if (!open.isEmpty())
        return QStringLiteral("%1 does not end its section {{%2}} with {{/}}.").arg(part, open.last());
    return {};
}

// The text without the sections whose fields are all blank (and without
// every section's tags).
QString withFilledSections(const QString &text, const ReportContent &content)
{
    QString out;
    out.reserve(text.size());
    std::vector<bool> shown{true};
    qsizetype last = 0;
    for (auto it = fieldPattern().globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString tag = match.captured(1);
        const bool start = tag.startsWith(QLatin1Char('#'));
        if (!start && tag != QLatin1String("/"))
            continue;
        if (shown.back())
            out += QStringView(text).mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        if (start) {
            bool filled = false;
            for (const QString &name : tagFields(tag))
                filled = filled || !content.job(name).trimmed().isEmpty();
            shown.push_back(shown.back() && filled);
        } else if (shown.size() > 1) {
            shown.pop_back();
        }
    }
    if (shown.back())
        out += QStringView(text).mid(last);
    return out;
}

} // namespace

QString ReportTemplate::programPath() { return Folders::resolveProgramPath(fileName()); }

const QStringList &ReportTemplate::lineFields()
{
    static const QStringList fields{QStringLiteral("Quantity"), QStringLiteral("PartNumber"),
                                    QStringLiteral("Description")};
    return fields;
}

std::optional<ReportTemplate> ReportTemplate::parse(const QString &text, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    const qsizetype start = text.indexOf(LineStart);
    const qsizetype end = text.indexOf(LineEnd);
    if (start < 0 || end < start || text.indexOf(LineStart, start + 1) >= 0 || text.indexOf(LineEnd, end + 1) >= 0)
        return fail(QStringLiteral("the template must hold one line part, from %1 to %2.").arg(LineStart, LineEnd));
    ReportTemplate result;
    result.head_ = text.left(start);
    result.line_ = text.mid(start + LineStart.size(), end - start - LineStart.size());
    result.tail_ = text.mid(end + LineEnd.size());

    QStringList jobFields = ReportContent::jobColumns();
    jobFields << Picture;
    for (const QString &part : {result.head_, result.tail_}) {
        const QString fault = layoutFault(part, jobFields, true, QStringLiteral("the template"));
        if (!fault.isEmpty())
            return fail(fault);
    }
    const QString fault = layoutFault(result.line_, lineFields(), false, QStringLiteral("the template's line part"));
    if (!fault.isEmpty())
        return fail(fault);
    return result;
}

std::optional<ReportTemplate> ReportTemplate::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The report template %1 cannot be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QString reason;
    auto parsed = parse(QString::fromUtf8(file.readAll()), &reason);
    if (!parsed && error)
        *error = QStringLiteral("The report template %1 is not usable: %2").arg(path, reason);
    return parsed;
}

QString ReportTemplate::html(const ReportContent &content, const QString &pictureSource) const
{
    return html(content, pictureSource, content.lines);
}

QString ReportTemplate::html(const ReportContent &content, const QString &pictureSource,
                             std::span<const ReportLine> lines) const
{
    const auto job = [&content, &pictureSource](const QString &field) {
        if (field == Picture)
            return pictureSource.isEmpty()
                ? QString()
                : QStringLiteral("<img src=\"%1\" height=\"64\">").arg(pictureSource.toHtmlEscaped());
        return escaped(content.job(field));
    };
    QString out = fill(withFilledSections(head_, content), job);
    out.reserve(out.size() + qsizetype(lines.size()) * (line_.size() + 64) + tail_.size());
    for (const ReportLine &line : lines) {
        out += fill(line_, [&line](const QString &field) {
            if (field == QLatin1String("Quantity"))
                return QString::number(line.quantity);
            if (field == QLatin1String("PartNumber"))
                return escaped(line.partNumber);
            return escaped(line.description);
        });
    }
    out += fill(withFilledSections(tail_, content), job);
    return out;
}

QStringList ReportTemplate::lineRowFields() const
{
    static const QRegularExpression row(
        QStringLiteral("^\\s*<tr(\\s[^<>]*)?>((\\s*<td(\\s[^<>]*)?>\\{\\{\\w+\\}\\}</td>)+)\\s*</tr>\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cell(QStringLiteral("<td(\\s[^<>]*)?>\\{\\{(\\w+)\\}\\}</td>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto whole = row.match(line_);
    if (!whole.hasMatch())
        return {};
    QStringList fields;
    for (auto it = cell.globalMatch(whole.captured(2)); it.hasNext();)
        fields << it.next().captured(2);
    return fields;
}

std::optional<QString> ReportTemplate::cellText(const ReportLine &line, const QString &field)
{
    if (field == QLatin1String("Quantity"))
        return QString::number(line.quantity);
    QString value = withPlacesToBreak(
        ReportFormats::printable(field == QLatin1String("PartNumber") ? line.partNumber : line.description));
    // The HTML reader folds runs of white space and drops it at a line's
    // ends; a value without any such spacing reads back letter for letter.
    QChar before = QLatin1Char('\n');
    for (const QChar c : std::as_const(value)) {
        const bool lineEnd = c == QLatin1Char('\n');
        const bool space = c == QLatin1Char(' ');
        if ((c.isSpace() && !lineEnd && !space)
            || ((lineEnd || space) && (before == QLatin1Char('\n') || before == QLatin1Char(' '))))
            return std::nullopt;
        before = c;
    }
    if (before == QLatin1Char(' ') || (before == QLatin1Char('\n') && !value.isEmpty()))
        return std::nullopt;
    return value.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

} // namespace bvst
