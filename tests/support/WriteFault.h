#pragma once

#include "model/Project.h"
#include "platform/Database.h"

#include <QString>

namespace bvst::test {

// Fails the n-th write of the working database: a countdown in a temporary
// table, decremented by a trigger before every insert, update and delete of
// the configuration tables, aborts the statement when it reaches zero.
class WriteFault {
public:
    explicit WriteFault(Database &db) : db_(db)
    {
        db_.exec(QStringLiteral("CREATE TEMP TABLE FaultCountdown (Remaining INTEGER)"));
        db_.exec(QStringLiteral("INSERT INTO FaultCountdown VALUES (-1)"));
        for (const char *table : {"PowerSource", "Circuit", "Parts", "Accessory", "BOM"})
            for (const char *action : {"INSERT", "UPDATE", "DELETE"})
                db_.exec(QStringLiteral("CREATE TEMP TRIGGER Fault_%1_%2 BEFORE %2 ON main.%1 BEGIN "
                                        "UPDATE FaultCountdown SET Remaining = Remaining - 1; "
                                        "SELECT RAISE(ABORT, 'Forced write failure') "
                                        "WHERE (SELECT Remaining FROM FaultCountdown) = 0; END")
                             .arg(QLatin1String(table), QLatin1String(action)));
    }
    ~WriteFault()
    {
        for (const char *table : {"PowerSource", "Circuit", "Parts", "Accessory", "BOM"})
            for (const char *action : {"INSERT", "UPDATE", "DELETE"})
                db_.exec(
                    QStringLiteral("DROP TRIGGER temp.Fault_%1_%2").arg(QLatin1String(table), QLatin1String(action)));
        db_.exec(QStringLiteral("DROP TABLE temp.FaultCountdown"));
    }
    // The write that fails; 0 for none.
    void failAt(int write)
    {
        db_.exec(QStringLiteral("UPDATE FaultCountdown SET Remaining = ?"), {write > 0 ? write : 1 << 30});
    }
    int writesSinceArmedWithoutFailure()
    {
        return (1 << 30) - db_.scalar(QStringLiteral("SELECT Remaining FROM FaultCountdown")).toInt();
    }

private:
    Database &db_;
};

// Fails every insert into a table of each working database made from now on:
// a trigger in the template database they are copied from, which the
// working database already open does not carry. Taken out again at the end.
class TemplateWriteFault {
public:
    explicit TemplateWriteFault(const char *table) : table_(QString::fromLatin1(table))
    {
        Database(Project::templateDatabasePath())
            .exec(QStringLiteral("CREATE TRIGGER PlantedFault BEFORE INSERT ON %1 "
                                 "BEGIN SELECT RAISE(ABORT, 'Forced write failure'); END")
                      .arg(table_));
    }
    ~TemplateWriteFault()
    {
        Database(Project::templateDatabasePath()).exec(QStringLiteral("DROP TRIGGER PlantedFault"));
    }
    TemplateWriteFault(const TemplateWriteFault &) = delete;
    TemplateWriteFault &operator=(const TemplateWriteFault &) = delete;

private:
    QString table_;
};

} // namespace bvst::test
