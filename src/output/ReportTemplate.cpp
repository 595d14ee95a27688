#include "output/ReportTemplate.h"

#include "platform/Folders.h"

#include <QFile>
#include <QRegularExpression>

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

QString escaped(const QString &value)
{
    // Line breaks of a multi-line box stay line breaks on the page.
    return value.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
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

// The first field of the part that the part may not use.
QString unknownField(const QString &text, const QStringList &allowed)
{
    for (auto it = fieldPattern().globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!allowed.contains(name))
            return name;
    }
    return {};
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
        const QString unknown = unknownField(part, jobFields);
        if (!unknown.isNull())
            return fail(QStringLiteral("the template names the unknown field {{%1}}.").arg(unknown));
    }
    const QString unknown = unknownField(result.line_, lineFields());
    if (!unknown.isNull())
        return fail(QStringLiteral("the template's line part names the unknown field {{%1}}.").arg(unknown));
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
    const auto job = [&content, &pictureSource](const QString &field) {
        if (field == Picture)
            return pictureSource.isEmpty()
                ? QString()
                : QStringLiteral("<img src=\"%1\" height=\"64\">").arg(pictureSource.toHtmlEscaped());
        return escaped(content.job(field));
    };
    QString out = fill(head_, job);
    out.reserve(out.size() + qsizetype(content.lines.size()) * (line_.size() + 64) + tail_.size());
    for (const ReportLine &line : content.lines) {
        out += fill(line_, [&line](const QString &field) {
            if (field == QLatin1String("Quantity"))
                return QString::number(line.quantity);
            if (field == QLatin1String("PartNumber"))
                return escaped(line.partNumber);
            return escaped(line.description);
        });
    }
    out += fill(tail_, job);
    return out;
}

} // namespace bvst
