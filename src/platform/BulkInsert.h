#pragma once

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace bvst {

class Database;

// One row-writing statement of the program's own text ("INSERT ... VALUES
// (?, ?)"), prepared once on a database's connection and run for many rows,
// each row's values bound in order straight to SQLite. For writers of
// thousands of rows in one unit of work (a save file being loaded), where
// binding through Qt's query costs more than SQLite's own work. Values are
// stored as the Qt driver stores them, so the rows read back the same either
// way: whole numbers as integers, numbers as reals, texts as text and a null
// text as NULL. A failure is a DatabaseError worded as Database words it.
class BulkInsert {
public:
    // Throws DatabaseError when the statement does not prepare.
    BulkInsert(Database &db, const QString &sql);
    ~BulkInsert();
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // The next value of the row being bound.
    BulkInsert &integer(qint64 value);
    BulkInsert &real(double value);
    BulkInsert &text(const QString &value);
    // A text as UTF-8 (a null pointer is NULL), stored as text() stores the
    // same text read with QString::fromUtf8.
    BulkInsert &utf8Text(const char *utf8);

    // Writes the bound row and starts the next one. Throws DatabaseError
    // when the row is not written or a value could not be bound.
    void run();

private:
    void check(int result);
    // Fails the row with SQLite's result `code` and the reason.
    [[noreturn]] void fail(int code, const QString &reason);

    const Database &db_;
    sqlite3 *connection_ = nullptr;
    sqlite3_stmt *statement_ = nullptr;
    QString sql_;
    int next_ = 1;
    int bindFailure_ = 0; // SQLITE_OK
};

} // namespace bvst
