#pragma once

#include "output/ReportContent.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace bvst {

// The report's layout: an HTML page in the program folder ("Report1.html").
// Job fields are written {{Customer}}, {{bCity}} ...; {{HeaderPicture}} becomes
// the header picture, 64 pixels high; the part between <!-- LINE --> and <!-- END LINE -->
// is repeated for every bill-of-materials line, with {{Quantity}},
// {{PartNumber}} and {{Description}}. Every value is HTML-escaped. Outside the
// line part, {{#Phone,Fax}} ... {{/}} encloses what is shown only when one of
// the named job fields holds something (a caption with its value, a line
// break before an address line), so an empty field leaves no label behind;
// such sections nest.
class ReportTemplate {
public:
    static QString fileName() { return QStringLiteral("Report1.html"); }
    // Where the program keeps its template.
    static QString programPath();

    // A template whose markers or fields are wrong gives nothing and the reason.
    static std::optional<ReportTemplate> parse(const QString &text, QString *error);
    static std::optional<ReportTemplate> load(const QString &path, QString *error);

    static const QStringList &lineFields();

    // The filled page. pictureSource is the address the picture is shown
    // from (a resource name or a data: address); no picture, no image.
    QString html(const ReportContent &content, const QString &pictureSource) const;
    // The same page with the given lines in place of the content's own.
    QString html(const ReportContent &content, const QString &pictureSource, std::span<const ReportLine> lines) const;

    // The field each cell of the line part shows, in order, when the line
    // part is one table row whose cells each hold one field and nothing
    // else; empty otherwise.
    QStringList lineRowFields() const;
    // A line's field as its cell on the page holds it: the value's letters
    // with a line separator for each line break. None when the value is
    // spaced in a way the page may show otherwise than it is written (a run
    // of spaces, a tab, a space at a line's end or start, an empty line).
    static std::optional<QString> cellText(const ReportLine &line, const QString &field);

    bool operator==(const ReportTemplate &) const = default;

private:
    QString head_;
    QString line_;
    QString tail_;
};

} // namespace bvst
