#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

namespace bvst {

class RowChangeLog;
class RowWatch;

// A failed statement. Operations let it travel up to their unit of work, which
// rolls back; the operation's caller turns it into one message.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) { }
    QString message() const { return message_; }

    // A write that found no room left on the disk of the database's file:
    // the message names the file, with the system's reason, and no statement.
    static DatabaseError fullDisk(const QString &file);
    bool diskFull() const { return diskFull_; }

private:
    QString message_;
    bool diskFull_ = false;
};

using Row = QVariantMap;

// The row a query stands on, read by column position (0 = the first column of
// the SELECT). For readers that know their column list: no names are looked
// up and nothing is copied but the values asked for, straight from SQLite.
// The values are those the Qt driver gives for the same row (whole numbers
// as qint64, numbers as double, texts as QString, NULL as a null QString).
// Valid only inside the visit it is handed to.
class RowReader {
public:
    int columnCount() const { return columns_; }
    QVariant value(int column) const;
    bool isNull(int column) const;
    // Whether SQLite holds the value as a whole number.
    bool isInteger(int column) const;
    // The value as a whole number, a number and a text (0, 0.0 and "" for NULL).
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;

private:
    friend class Database;
    RowReader(sqlite3_stmt *statement, int columns) : statement_(statement), columns_(columns) { }
    // The SQLite type of the column's value; NULL outside the row.
    int typeOf(int column) const;
    QString storedText(int column) const;

    sqlite3_stmt *statement_;
    int columns_;
};

// One SQLite file opened through Qt SQL. Every value reaches SQL as a bound
// parameter ("?" placeholders, in order); statement text never carries data.
//
// Statements are prepared once per connection and kept by their text; each
// call binds its values to the kept statement and resets it when done, so no
// statement holds a read lock between calls. A call that meets its statement
// still being stepped (a visitor running the same query) gets a statement of
// its own. Statements that change the tables (CREATE, DROP, ALTER, ROLLBACK)
// let go of every kept statement.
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
    // Visits each row in order, read by column position.
    void forEachRow(const QString &sql, const QVariantList &params,
                    const std::function<void(const RowReader &)> &visit);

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
    // The SQLite connection under the Qt driver, for statements stepped
    // straight through SQLite; null when none is open.
    sqlite3 *sqliteHandle();

    // Starts reporting the rows of the tables that change on this connection
    // (see RowWatch); past `limit` rows the watch asks for everything. A
    // new watch asks for everything until its reader first clears it.
    std::shared_ptr<RowWatch> watchRows(std::vector<QByteArray> tables, std::size_t limit);

    // Quotes an identifier such as "Part Number" for use in statement text.
    static QString quoteIdentifier(const QString &name);
    // "?, ?, ?": the marks of `count` values bound into a list (IN, VALUES).
    static QString placeholders(qsizetype count);

    // The error of a statement SQLite ended with `code`: its reason, then
    // the statement; a full disk as DatabaseError::fullDisk of this file.
    DatabaseError statementError(int code, const QString &reason, const QString &sql) const;

private:
    struct Statement;
    class StatementRun;
    friend class StatementRun;
    // Queries read by position are stepped through SQLite itself, on the same
    // connection, without Qt's per-row copy of every value.
    struct ReadStatement;
    class ReadRun;
    friend class ReadRun;

    void forgetStatements();

    QSqlDatabase db_;
    std::unordered_map<QString, std::shared_ptr<Statement>> statements_;
    std::unordered_map<QString, std::shared_ptr<ReadStatement>> readStatements_;
    QString connectionName_;
    QString path_;
    // Made with the first watch; kept on the heap so that SQLite's hooks
    // still find it after the Database has moved.
    std::unique_ptr<RowChangeLog> rowChanges_;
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
