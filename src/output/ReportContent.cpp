#include "output/ReportContent.h"

#include "platform/Database.h"

namespace bvst {

const QList<ReportContent::JobField> &ReportContent::jobFields()
{
    static const QList<JobField> fields{
        {QStringLiteral("Customer"), QStringLiteral("Customer")},
        {QStringLiteral("Address1"), QStringLiteral("Address 1")},
        {QStringLiteral("Address2"), QStringLiteral("Address 2")},
        {QStringLiteral("Address3"), QStringLiteral("Address 3")},
        {QStringLiteral("City"), QStringLiteral("City")},
        {QStringLiteral("State"), QStringLiteral("State")},
        {QStringLiteral("Zip"), QStringLiteral("Zip")},
        {QStringLiteral("Phone"), QStringLiteral("Phone")},
        {QStringLiteral("Fax"), QStringLiteral("Fax")},
        {QStringLiteral("Email"), QStringLiteral("Email")},
        {QStringLiteral("Contact"), QStringLiteral("Attention")},
        {QStringLiteral("StoreNumber"), QStringLiteral("Store Number")},
        {QStringLiteral("PONumber"), QStringLiteral("PO Number")},
        {QStringLiteral("bCustomer"), QStringLiteral("Billing Customer")},
        {QStringLiteral("bAddress1"), QStringLiteral("Billing Address 1")},
        {QStringLiteral("bAddress2"), QStringLiteral("Billing Address 2")},
        {QStringLiteral("bAddress3"), QStringLiteral("Billing Address 3")},
        {QStringLiteral("bCity"), QStringLiteral("Billing City")},
        {QStringLiteral("bState"), QStringLiteral("Billing State")},
        {QStringLiteral("bZip"), QStringLiteral("Billing Zip")},
        {QStringLiteral("bPhone"), QStringLiteral("Billing Phone")},
        {QStringLiteral("bFax"), QStringLiteral("Billing Fax")},
    };
    return fields;
}

const QStringList &ReportContent::jobColumns()
{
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
    const Row job = db.firstRow(QStringLiteral("SELECT * FROM JobInfo ORDER BY rowid LIMIT 1"));
    for (const QString &column : ReportContent::jobColumns())
        content.jobInfo.insert(column, job.value(column).toString());
    content.headerPicture = job.value(QStringLiteral("Image")).toByteArray();

    // The lines belong to the job through HeaderID, as the report's rows
    // always have; a line with another HeaderID is not part of this job.
    db.forEachRow(QStringLiteral("SELECT BOM.Quantity, BOM.\"Part Number\", BOM.Description "
                                 "FROM JobInfo INNER JOIN BOM ON JobInfo.HeaderID = BOM.HeaderID "
                                 "WHERE JobInfo.rowid = (SELECT MIN(rowid) FROM JobInfo) ORDER BY BOM.rowid"),
                  {}, [&content](const Row &row) {
                      content.lines.push_back({row.value(QStringLiteral("Quantity")).toInt(),
                                               row.value(QStringLiteral("Part Number")).toString(),
                                               row.value(QStringLiteral("Description")).toString()});
                  });
    return content;
}

} // namespace bvst
