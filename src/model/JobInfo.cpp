/*
 * Carries the job texts between a position-ordered list, the JobInfo row and the save file's XML
 * section. Position is the only link between the three: the column table gives each position its
 * database column, while the XML elements all share one name and are told apart by order alone.
 * Reordering that table would therefore put texts into the wrong columns.
 */
#include "model/JobInfo.h"

#include "model/WorkingDatabaseSchema.h"
#include "platform/Database.h"
#include "platform/Xml.h"

#include <array>

namespace bvst::JobInfo {

namespace {

// The JobInfo row's column of each text, in the save file's order.
constexpr std::array<int, FieldCount> Columns = {
    JobInfoColumn::Customer,  JobInfoColumn::Address1,  JobInfoColumn::Address2,    JobInfoColumn::Address3,
    JobInfoColumn::City,      JobInfoColumn::State,     JobInfoColumn::Zip,         JobInfoColumn::Phone,
    JobInfoColumn::Fax,       JobInfoColumn::Email,     JobInfoColumn::StoreNumber, JobInfoColumn::Contact,
    JobInfoColumn::bCustomer, JobInfoColumn::bAddress1, JobInfoColumn::bAddress2,   JobInfoColumn::bAddress3,
    JobInfoColumn::bCity,     JobInfoColumn::bState,    JobInfoColumn::bZip,        JobInfoColumn::bPhone,
    JobInfoColumn::bFax,      JobInfoColumn::PONumber};

} // namespace

QString column(int position)
{
    if (position < 0 || position >= FieldCount)
        return {};
    return WorkingTables::JobInfo.column(Columns[static_cast<std::size_t>(position)]);
}

QStringList readRow(Database &db)
{
    const Row row = db.firstRow(QStringLiteral("SELECT * FROM JobInfo ORDER BY rowid LIMIT 1"));
    QStringList values;
    // The result has FieldCount entries even when the table is empty; they are then empty texts.
    for (int i = 0; i < FieldCount; ++i)
        values << row.value(column(i)).toString();
    return values;
}

QByteArray readPicture(Database &db)
{
    return db.scalar(QStringLiteral("SELECT Image FROM JobInfo ORDER BY rowid LIMIT 1")).toByteArray();
}

void writeRow(Database &db, const QStringList &values)
{
    // This fixed assignment keeps the SET list valid when no values are given.
    QStringList assignments{QStringLiteral("HeaderID = 1")};
    QVariantList params;
    // Three values set Customer, Address1 and Address2 and leave the other text columns untouched.
    for (int i = 0; i < FieldCount && i < values.size(); ++i) {
        assignments << column(i) + QStringLiteral(" = ?");
        params << values.at(i);
    }
    db.exec(QStringLiteral("UPDATE JobInfo SET %1 WHERE rowid = (SELECT MIN(rowid) FROM JobInfo)")
                .arg(assignments.join(QStringLiteral(", "))),
            params);
}

void writeSection(pugi::xml_node section, const QStringList &texts)
{
    // QStringList::value gives an empty string past the end, so a short list still yields a full
    // section.
    for (int i = 0; i < FieldCount; ++i)
        section.append_child("JobObj").text().set(xml::utf8(texts.value(i)).c_str());
}

QStringList readSection(const pugi::xml_node &section)
{
    QStringList texts;
    // An empty element still adds an empty text, which keeps the later ones at their positions.
    for (pugi::xml_node element = section.child("JobObj"); element && texts.size() < FieldCount;
         element = element.next_sibling("JobObj"))
        texts << xml::text(element.text().get());
    return texts;
}

} // namespace bvst::JobInfo
