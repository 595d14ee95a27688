#pragma once

#include "model/WorkingDatabaseSchema.h"
#include "platform/Database.h"

#include <QStringList>

#include <initializer_list>

namespace bvst::test {

// The rows of the tables as text, table by table in storage order: two dumps
// are equal exactly when nothing in those tables changed.
inline QStringList tableDump(Database &db, std::initializer_list<QString> tables)
{
    QStringList lines;
    for (const QString &table : tables)
        for (const Row &row : db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table))) {
            QStringList cells{table};
            for (auto it = row.begin(); it != row.end(); ++it)
                cells << it.key() + QLatin1Char('=') + it.value().toString();
            lines << cells.join(QLatin1Char('|'));
        }
    return lines;
}

// Every row of every working table: the whole of a project's database.
inline QStringList everyWorkingTable(Database &db)
{
    QStringList lines;
    for (const WorkingTable *table : WorkingTables::all())
        lines << tableDump(db, {table->tableName()});
    return lines;
}

} // namespace bvst::test
