#pragma once

#include <QString>
#include <QStringList>

namespace bvst {

class Database;

// The tables of a project's working database, in the column order the
// configuration grid shows them. The template database "CircuitTree.db" is
// made from these statements when the per-user folder has none; every new or
// loaded configuration starts as a fresh copy of it.
class WorkingDatabaseSchema {
public:
    static QString templateFileName() { return QStringLiteral("CircuitTree.db"); }
    static QString workingFileName() { return QStringLiteral("temp.db"); }

    // The CREATE TABLE statements, one per table.
    static QStringList createStatements();

    // Creates every table and the single JobInfo and Billing rows in an empty database.
    static void create(Database &db);

    // True when the database holds every table with the columns of
    // createStatements(), in order, its JobInfo row, and passes SQLite's quick check.
    static bool matches(Database &db);

    // Makes the template database at the path when it is missing, cannot be
    // opened or does not match the tables (throws DatabaseError).
    static void ensureTemplate(const QString &templatePath);
};

} // namespace bvst
