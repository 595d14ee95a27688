/*
 * Creates two tables in the database at the path and fills them inside one unit of work, which is
 * committed only after the last insert. The inner block ends that unit of work before the database
 * is closed.
 */
#include "model/ExportDatabase.h"

#include "platform/Database.h"

namespace bvst::ExportDatabase {

void write(const QString &path, const std::vector<BomLine> &lines, const QStringList &jobColumns,
           const QStringList &jobValues)
{
    Database db(path);
    {
        UnitOfWork work(db);
        db.exec(QStringLiteral("CREATE TABLE [Bill of Materials] (Quantity INTEGER, [Part Number] TEXT, "
                               "Description TEXT, DataSheet TEXT)"));
        QStringList columns;
        // Identifiers cannot be bound, so the names go into the statement itself, in brackets that
        // allow spaces.
        for (const QString &column : jobColumns)
            columns << QLatin1Char('[') + column + QStringLiteral("] TEXT");
        db.exec(QStringLiteral("CREATE TABLE [Job Information] (%1)").arg(columns.join(QStringLiteral(", "))));
        for (const BomLine &line : lines) {
            db.exec(QStringLiteral("INSERT INTO [Bill of Materials] (Quantity, [Part Number], Description, DataSheet) "
                                   "VALUES (?, ?, ?, ?)"),
                    {line.quantity, line.partNumber, line.description, line.dataSheet});
        }
        QVariantList values;
        // Running over the columns keeps the values equal in number to the placeholders: 3 columns
        // with 2 texts bind an empty third.
        for (qsizetype i = 0; i < jobColumns.size(); ++i)
            values << (i < jobValues.size() ? jobValues[i] : QString());
        db.exec(
            QStringLiteral("INSERT INTO [Job Information] VALUES (%1)").arg(Database::placeholders(jobColumns.size())),
            values);
        work.commit();
    }
    db.close();
}

} // namespace bvst::ExportDatabase
