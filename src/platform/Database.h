#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <stdexcept>
#include <vector>

namespace bvst {

// A failed statement. Operations let it travel up to their unit of work, which
// rolls back; the operation's caller turns it into one message.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) { }
    QString message() const { return message_; }

private:
    QString message_;
};

using Row = QVariantMap;

// One SQLite file opened through Qt SQL. Every value reaches SQL as a bound
// parameter ("?" placeholders, in order); statement text never carries data.
class Database {
public:
    Database() = default;
    // Opens (creating when missing) the file. Throws DatabaseError on failure.
    explicit Database(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;

    bool isOpen() const;
    QString path() const { return path_; }
    void close();

    // Runs a statement that returns no rows; gives the number of rows affected.
    int exec(const QString &sql, const QVariantList &params = {});
    // Runs a query and returns every row (column name -> value).
    std::vector<Row> rows(const QString &sql, const QVariantList &params = {});
    // The first row, or an empty map when there is none.
    Row firstRow(const QString &sql, const QVariantList &params = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Visits each row in order without building a list.
    void forEachRow(const QString &sql, const QVariantList &params, const std::function<void(const Row &)> &visit);

    // The table's largest value of the column plus 1, or 1 when the table is empty.
    // The names are the program's own, never data.
    qint64 nextId(const QString &table, const QString &column);

    // Transactions; prefer UnitOfWork. A failed COMMIT (a locked or full
    // disk) leaves the transaction open for the caller's rollback.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return depth_ > 0; }

    // Told when the outermost unit of work has ended: after its COMMIT, or
    // after its rollback and undo steps. Views wait for it, so they never
    // read rows that are not committed.
    void setWorkEndedListener(std::function<void(bool committed)> listener) { workEnded_ = std::move(listener); }
    void workEnded(bool committed)
    {
        if (workEnded_)
            workEnded_(committed);
    }

    QSqlDatabase &connection() { return db_; }

    // Quotes an identifier such as "Part Number" for use in statement text.
    static QString quoteIdentifier(const QString &name);

private:
    QSqlDatabase db_;
    QString connectionName_;
    QString path_;
    int depth_ = 0;
    std::function<void(bool)> workEnded_;
};

// All-or-nothing scope for one user action. Opens a transaction (or a savepoint
// when one is already open); unless commit() is reached, the destructor rolls
// the database back and runs the registered undo steps, newest first, so
// in-memory state (counters, pairing records, caches) returns to what it was.
class UnitOfWork {
public:
    explicit UnitOfWork(Database &db);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

    // Registers how to restore a piece of in-memory state if the work is rolled back.
    void onRollback(std::function<void()> undo);
    void commit();
    bool committed() const { return committed_; }

private:
    Database &db_;
    std::vector<std::function<void()>> undo_;
    bool committed_ = false;
};

} // namespace bvst
