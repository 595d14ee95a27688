/*
 * Runs one prepared SQLite statement for row after row. Each bind call fills the parameter at a
 * shared position, moves that position on and returns the object, so a row can be written as a
 * chain ending in run(). A failed bind does not throw at once: its code waits until run(), which
 * also checks the number of values, steps the statement and resets it for the next row.
 */
#include "platform/BulkInsert.h"

#include "platform/Database.h"

#include <sqlite3.h>

namespace bvst {

BulkInsert::BulkInsert(Database &db, const QString &sql) : db_(db), connection_(db.sqliteHandle()), sql_(sql)
{
    if (!connection_)
        throw DatabaseError(QStringLiteral("No SQLite connection is open (%1)").arg(sql_));
    const QByteArray text = sql_.toUtf8();
    // A text without a statement, such as an empty one, prepares with SQLITE_OK but gives no
    // statement, hence the second test.
    if (sqlite3_prepare_v2(connection_, text.constData(), static_cast<int>(text.size()), &statement_, nullptr)
            != SQLITE_OK
        || !statement_)
        fail(sqlite3_errcode(connection_),
             QString::fromUtf8(sqlite3_errmsg(connection_)) + QStringLiteral(" Unable to execute statement"));
}

// The statement belongs to the database's connection, so this object must go before that
// connection closes.
BulkInsert::~BulkInsert() { sqlite3_finalize(statement_); }

void BulkInsert::check(int result)
{
    // The first failure is kept and reported when the row is run.
    if (result != SQLITE_OK && bindFailure_ == SQLITE_OK)
        bindFailure_ = result;
}

BulkInsert &BulkInsert::integer(qint64 value)
{
    // SQLite numbers parameters from 1, which is where each row starts.
    check(sqlite3_bind_int64(statement_, next_++, value));
    return *this;
}

BulkInsert &BulkInsert::real(double value)
{
    check(sqlite3_bind_double(statement_, next_++, value));
    return *this;
}

BulkInsert &BulkInsert::text(const QString &value)
{
    // A null text is stored as NULL, as the Qt driver stores it.
    if (value.isNull())
        check(sqlite3_bind_null(statement_, next_++));
    else
        check(sqlite3_bind_text16(statement_, next_++, value.utf16(), static_cast<int>(value.size() * 2),
                                  SQLITE_TRANSIENT));
    return *this;
}

BulkInsert &BulkInsert::utf8Text(const char *utf8)
{
    if (!utf8)
        return text(QString());
    // Plain ASCII is stored as it is; anything else goes the way of a
    // QString, which also stands in U+FFFD for bytes that are not UTF-8.
    const char *end = utf8;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass as
    // ASCII.
    while (*end != '\0' && static_cast<unsigned char>(*end) < 0x80)
        ++end;
    if (*end != '\0')
        return text(QString::fromUtf8(utf8));
    check(sqlite3_bind_text(statement_, next_++, utf8, static_cast<int>(end - utf8), SQLITE_TRANSIENT));
    return *this;
}

void BulkInsert::run()
{
    // Position and failure are taken and cleared before anything can throw, so a row after a
    // failed one starts afresh. With two parameters and one value bound, the position is 2, the
    // count 1, and the row is refused.
    const int bound = next_ - 1;
    const int failure = bindFailure_;
    next_ = 1;
    bindFailure_ = SQLITE_OK;
    if (bound != sqlite3_bind_parameter_count(statement_))
        fail(SQLITE_MISUSE, QStringLiteral("Parameter count mismatch"));
    if (failure != SQLITE_OK)
        fail(failure, QStringLiteral("%1 Unable to bind parameters").arg(QString::fromUtf8(sqlite3_errstr(failure))));
    const int result = sqlite3_step(statement_);
    if (result != SQLITE_DONE && result != SQLITE_ROW) {
        // Copied before the reset, which may change the connection's message.
        const QString reason = QString::fromUtf8(sqlite3_errmsg(connection_));
        sqlite3_reset(statement_);
        fail(result, reason + QStringLiteral(" Unable to fetch row"));
    }
    // SQLite refuses new values on a statement that has been stepped and not reset.
    sqlite3_reset(statement_);
}

void BulkInsert::fail(int code, const QString &reason) { throw db_.statementError(code, reason, sql_); }

} // namespace bvst
