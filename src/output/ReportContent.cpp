/*
 * Gathers the job texts, the header picture and the bill lines into one value, and derives from it
 * the shortened copy meant for the pages. Texts are stored under their column names, so looking
 * one up does not depend on the order of the field table. Shortening works on a copy, which leaves
 * the content as it was read for other uses.
 */
#include "output/ReportContent.h"

#include "model/BomTable.h"
#include "model/JobInfo.h"
#include "platform/InputLimits.h"

#include <algorithm>

namespace bvst {

// Built on the first call and kept until the program ends, so callers may hold the reference.
const QList<ReportContent::JobField> &ReportContent::jobFields()
{
    // The columns come from the job information's one table; the captions are the report's.
    static const QList<JobField> fields{
        {JobInfo::column(JobInfo::Customer), QStringLiteral("Customer")},
        {JobInfo::column(JobInfo::Address1), QStringLiteral("Address 1")},
        {JobInfo::column(JobInfo::Address2), QStringLiteral("Address 2")},
        {JobInfo::column(JobInfo::Address3), QStringLiteral("Address 3")},
        {JobInfo::column(JobInfo::City), QStringLiteral("City")},
        {JobInfo::column(JobInfo::State), QStringLiteral("State")},
        {JobInfo::column(JobInfo::Zip), QStringLiteral("Zip")},
        {JobInfo::column(JobInfo::Phone), QStringLiteral("Phone")},
        {JobInfo::column(JobInfo::Fax), QStringLiteral("Fax")},
        {JobInfo::column(JobInfo::Email), QStringLiteral("Email")},
        {JobInfo::column(JobInfo::Contact), QStringLiteral("Attention")},
        {JobInfo::column(JobInfo::StoreNumber), QStringLiteral("Store Number")},
        {JobInfo::column(JobInfo::PONumber), QStringLiteral("PO Number")},
        {JobInfo::column(JobInfo::BillingCustomer), QStringLiteral("Billing Customer")},
        {JobInfo::column(JobInfo::BillingAddress1), QStringLiteral("Billing Address 1")},
        {JobInfo::column(JobInfo::BillingAddress2), QStringLiteral("Billing Address 2")},
        {JobInfo::column(JobInfo::BillingAddress3), QStringLiteral("Billing Address 3")},
        {JobInfo::column(JobInfo::BillingCity), QStringLiteral("Billing City")},
        {JobInfo::column(JobInfo::BillingState), QStringLiteral("Billing State")},
        {JobInfo::column(JobInfo::BillingZip), QStringLiteral("Billing Zip")},
        {JobInfo::column(JobInfo::BillingPhone), QStringLiteral("Billing Phone")},
        {JobInfo::column(JobInfo::BillingFax), QStringLiteral("Billing Fax")},
    };
    return fields;
}

const QStringList &ReportContent::jobColumns()
{
    // Taken from jobFields() once, so names and captions cannot drift apart in order or number.
    static const QStringList columns = [] {
        QStringList names;
        for (const JobField &field : jobFields())
            names << field.column;
        return names;
    }();
    return columns;
}

ReportContent readReportContent(Database &db)
{
    ReportContent content;
    const QStringList texts = JobInfo::readRow(db);
    // Every column gets an entry: value(i) yields an empty text where the row returned fewer texts
    // than FieldCount.
    for (int i = 0; i < JobInfo::FieldCount; ++i)
        content.jobInfo.insert(JobInfo::column(i), texts.value(i));
    content.headerPicture = JobInfo::readPicture(db);
    // The lines belong to the job through HeaderID, as the report's rows
    // always have; a line with another HeaderID is not part of this job.
    for (const BomLine &line : BomTable(db).linesOfJob())
        content.lines.push_back({line.quantity, line.partNumber, line.description});
    return content;
}

} // namespace bvst

namespace bvst {

QString pageValue(const QString &value)
{
    // The character limit is applied first, and line breaks are counted only within it. With a
    // limit of 3 lines, "a\nb\nc\nd" has its third break at index 5, so end becomes 5 and
    // "a\nb\nc" is kept. A break that merely ends the third line counts too, so such a value is
    // also cut.
    qsizetype end = std::min(value.size(), InputLimits::MaxReportValueCharacters);
    int lineBreaks = 0;
    for (qsizetype i = 0; i < end; ++i) {
        if (value.at(i) == QLatin1Char('\n') && ++lineBreaks == InputLimits::MaxReportValueLines) {
            end = i;
            break;
        }
    }
    if (end == value.size())
        return value;
    // Never between the halves of a character; the mark stands one blank
    // after the last word kept.
    if (end > 0 && value.at(end - 1).isHighSurrogate())
        --end;
    while (end > 0 && value.at(end - 1).isSpace())
        --end;
    // The mark comes on top of the limit, so a cut value can be four characters longer than it. If
    // the part kept was all blanks, the mark stands alone.
    return value.left(end) + CutMark;
}

ReportContent pageContent(const ReportContent &content)
{
    ReportContent shown = content;
    // Iterating the map by reference changes its values only; the column names used as keys stay
    // whole.
    for (QString &field : shown.jobInfo)
        field = pageValue(field);
    // Only the texts are bounded, not the number of lines, and quantities pass through unchanged.
    for (ReportLine &line : shown.lines) {
        line.partNumber = pageValue(line.partNumber);
        line.description = pageValue(line.description);
    }
    return shown;
}

} // namespace bvst
