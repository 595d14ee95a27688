#include "platform/Database.h"

#include "platform/AtomicFile.h"
#include "platform/RowChanges.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

namespace bvst {

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("bvst-db-%1").arg(counter.fetchAndAddRelaxed(1));
}

DatabaseError failure(const Database &db, const QSqlQuery &query, const QString &sql)
{
    // The Qt driver keeps SQLite's result code as the native one.
    return db.statementError(query.lastError().nativeErrorCode().toInt(), query.lastError().text(), sql);
}

// Statements after which a kept statement may no longer match its tables
// (SQLite prepares it again, but a "SELECT *" could change its columns).
bool changesTables(const QString &sql)
{
    const QStringView text = QStringView(sql).trimmed();
    for (const QLatin1StringView word :
         {QLatin1StringView("CREATE"), QLatin1StringView("DROP"), QLatin1StringView("ALTER"),
          QLatin1StringView("ROLLBACK"), QLatin1StringView("ATTACH"), QLatin1StringView("DETACH")}) {
        if (text.startsWith(word, Qt::CaseInsensitive)
            && (text.size() == word.size() || !text.at(word.size()).isLetterOrNumber()))
            return true;
    }
    return false;
}

// How many statements one connection keeps; the program's own statement
// texts are far fewer, so the limit only guards against texts built from
// names in a loop.
constexpr std::size_t KeptStatements = 256;

// The column names of a query, taken once per call, and the order that
// inserts them into a Row (a sorted map) at its end, so building a Row
// compares no names.
struct RowShape {
    QStringList names;
    std::vector<int> order;

    explicit RowShape(const QSqlRecord &record)
    {
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        order.resize(static_cast<std::size_t>(names.size()));
        std::iota(order.begin(), order.end(), 0);
        // Stable: of two columns with one name the later one wins, as a plain insert would have it.
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return names.at(a) < names.at(b); });
    }

    Row rowOf(const QSqlQuery &query) const
    {
        Row row;
        for (const int column : order)
            row.insert(row.cend(), names.at(column), query.value(column));
        return row;
    }
};

} // namespace

struct Database::Statement {
    explicit Statement(const QSqlDatabase &db) : query(db) { query.setForwardOnly(true); }

    QSqlQuery query;
    // The number of values the statement takes, known once it has run.
    qsizetype parameters = -1;
    // Being stepped: a call for the same text meanwhile prepares its own.
    bool busy = false;
};

// One call's use of a statement: the kept one when it is free, otherwise one
// of its own; executed with the call's values on construction, reset (its
// read lock let go) on destruction, however the call ends.
class Database::StatementRun {
public:
    StatementRun(Database &db, const QString &sql, const QVariantList &params) : db_(db), sql_(sql)
    {
        if (changesTables(sql))
            db.forgetStatements();
        else if (const auto kept = db.statements_.find(sql); kept != db.statements_.end()) {
            if (!kept->second->busy && kept->second->parameters == params.size())
                statement_ = kept->second;
        } else {
            keep_ = true;
        }
        if (!statement_) {
            statement_ = std::make_shared<Statement>(db.db_);
            if (!statement_->query.prepare(sql))
                throw failure(db, statement_->query, sql);
        }
        QSqlQuery &q = statement_->query;
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        if (!q.exec()) {
            forget();
            throw failure(db, q, sql);
        }
        statement_->parameters = params.size();
        statement_->busy = true;
        if (keep_) {
            if (db.statements_.size() >= KeptStatements)
                db.forgetStatements();
            db.statements_.emplace(sql, statement_);
        }
    }

    ~StatementRun()
    {
        statement_->query.finish();
        statement_->busy = false;
    }

    StatementRun(const StatementRun &) = delete;
    StatementRun &operator=(const StatementRun &) = delete;

    QSqlQuery &query() { return statement_->query; }
    RowShape rowShape() const { return RowShape(statement_->query.record()); }

    // Throws when stepping stopped on an error rather than at the last row.
    void checkStepped()
    {
        if (statement_->query.lastError().isValid()) {
            forget();
            throw failure(db_, statement_->query, sql_);
        }
    }

private:
    // A statement that failed is not kept: the next call prepares it afresh.
    void forget()
    {
        const auto kept = db_.statements_.find(sql_);
        if (kept != db_.statements_.end() && kept->second == statement_)
            db_.statements_.erase(kept);
        keep_ = false;
    }

    Database &db_;
    const QString &sql_;
    std::shared_ptr<Statement> statement_;
    bool keep_ = false;
};

// A statement stepped through SQLite itself for a row reader.
struct Database::ReadStatement {
    ReadStatement() = default;
    ~ReadStatement() { sqlite3_finalize(statement); }
    ReadStatement(const ReadStatement &) = delete;
    ReadStatement &operator=(const ReadStatement &) = delete;

    sqlite3_stmt *statement = nullptr;
    bool busy = false;
};

namespace {

// A value the Qt driver binds as NULL: none, or a null text, bytes, date or time.
bool isNullValue(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime *>(value.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate *>(value.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime *>(value.constData())->isNull();
    case QMetaType::QUuid:
        return static_cast<const QUuid *>(value.constData())->isNull();
    default:
        return false;
    }
}

// Binds one value as the Qt driver binds it, so a query gives the same rows
// whichever way it runs.
int bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (isNullValue(value))
        return sqlite3_bind_null(statement, index);
    QString text;
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::QDateTime:
        text = value.toDateTime().toString(Qt::ISODateWithMs);
        break;
    case QMetaType::QTime:
        text = value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        break;
    default:
        text = value.toString();
        break;
    }
    return sqlite3_bind_text16(statement, index, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
}

} // namespace

// One call's use of a read statement, as StatementRun for Qt's: the kept one
// when free, reset and its values cleared however the call ends.
class Database::ReadRun {
public:
    ReadRun(Database &db, const QString &sql, const QVariantList &params) : db_(db), sql_(sql)
    {
        bool keep = false;
        if (changesTables(sql))
            db.forgetStatements();
        else if (const auto kept = db.readStatements_.find(sql); kept != db.readStatements_.end()) {
            if (!kept->second->busy)
                statement_ = kept->second;
        } else {
            keep = true;
        }
        if (!statement_) {
            sqlite3 *connection = db.sqliteHandle();
            if (!connection)
                throw DatabaseError(QStringLiteral("No database is open (%1)").arg(sql));
            auto prepared = std::make_shared<ReadStatement>();
            const char *tail = nullptr;
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(connection, text.constData(), static_cast<int>(text.size()), &prepared->statement,
                                   &tail)
                    != SQLITE_OK
                || !prepared->statement)
                throw DatabaseError(QStringLiteral("%1 Unable to execute statement (%2)")
                                        .arg(QString::fromUtf8(sqlite3_errmsg(connection)), sql));
            if (tail && !QByteArrayView(tail).trimmed().isEmpty())
                throw DatabaseError(QStringLiteral("Unable to execute multiple statements at a time (%1)").arg(sql));
            statement_ = std::move(prepared);
        }
        sqlite3_stmt *statement = statement_->statement;
        if (sqlite3_bind_parameter_count(statement) != params.size())
            throw DatabaseError(QStringLiteral("Parameter count mismatch (%1)").arg(sql));
        for (int i = 0; i < params.size(); ++i) {
            if (const int result = bindValue(statement, i + 1, params.at(i)); result != SQLITE_OK) {
                sqlite3_clear_bindings(statement);
                throw DatabaseError(QStringLiteral("%1 Unable to bind parameters (%2)")
                                        .arg(QString::fromUtf8(sqlite3_errstr(result)), sql));
            }
        }
        statement_->busy = true;
        if (keep) {
            if (db.readStatements_.size() >= KeptStatements)
                db.forgetStatements();
            db.readStatements_.emplace(sql, statement_);
        }
    }

    ~ReadRun()
    {
        sqlite3_reset(statement_->statement);
        sqlite3_clear_bindings(statement_->statement);
        statement_->busy = false;
    }

    ReadRun(const ReadRun &) = delete;
    ReadRun &operator=(const ReadRun &) = delete;

    sqlite3_stmt *statement() const { return statement_->statement; }

    // Steps to the next row; false after the last. Throws when stepping fails.
    bool next()
    {
        const int result = sqlite3_step(statement_->statement);
        if (result == SQLITE_ROW)
            return true;
        if (result == SQLITE_DONE)
            return false;
        const QString reason = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement_->statement)));
        // A statement that failed is not kept: the next call prepares it afresh.
        const auto kept = db_.readStatements_.find(sql_);
        if (kept != db_.readStatements_.end() && kept->second == statement_)
            db_.readStatements_.erase(kept);
        throw db_.statementError(result, reason + QStringLiteral(" Unable to fetch row"), sql_);
    }

private:
    Database &db_;
    const QString &sql_;
    std::shared_ptr<ReadStatement> statement_;
};

int RowReader::typeOf(int column) const
{
    return column >= 0 && column < columns_ ? sqlite3_column_type(statement_, column) : SQLITE_NULL;
}

QString RowReader::storedText(int column) const
{
    // As the Qt driver reads it: SQLite's UTF-16 form of the text.
    const void *text = sqlite3_column_text16(statement_, column);
    return QString(static_cast<const QChar *>(text), sqlite3_column_bytes16(statement_, column) / 2);
}

QVariant RowReader::value(int column) const
{
    switch (typeOf(column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(statement_, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement_, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement_, column)),
                          sqlite3_column_bytes(statement_, column));
    default:
        return storedText(column);
    }
}

bool RowReader::isNull(int column) const { return typeOf(column) == SQLITE_NULL; }

bool RowReader::isInteger(int column) const { return typeOf(column) == SQLITE_INTEGER; }

qint64 RowReader::integer(int column) const
{
    switch (typeOf(column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(statement_, column);
    case SQLITE_NULL:
        return 0;
    default:
        return value(column).toLongLong();
    }
}

double RowReader::real(int column) const
{
    switch (typeOf(column)) {
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement_, column);
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_column_int64(statement_, column));
    case SQLITE_NULL:
        return 0.0;
    default:
        return value(column).toDouble();
    }
}

QString RowReader::text(int column) const
{
    switch (typeOf(column)) {
    case SQLITE_TEXT:
        return storedText(column);
    case SQLITE_NULL:
        return QString();
    default:
        return value(column).toString();
    }
}

Database::Database(const QString &path) : connectionName_(nextConnectionName()), path_(path)
{
    const bool created = !QFileInfo::exists(path);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db_.setDatabaseName(path);
    if (!db_.open()) {
        const QString error = db_.lastError().text();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        connectionName_.clear();
        throw DatabaseError(QStringLiteral("Cannot open %1: %2").arg(path, error));
    }
    // The program's databases hold the user's contacts and projects: owner only.
    if (created)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

Database::~Database() { close(); }

Database::Database(Database &&other) noexcept
    : db_((other.forgetStatements(), std::move(other.db_))), connectionName_(std::move(other.connectionName_)),
      path_(std::move(other.path_)), rowChanges_(std::move(other.rowChanges_)), depth_(other.depth_),
      workEnded_(std::move(other.workEnded_))
{
    other.db_ = QSqlDatabase();
    other.connectionName_.clear();
    other.depth_ = 0;
}

Database &Database::operator=(Database &&other) noexcept
{
    if (this != &other) {
        close();
        other.forgetStatements();
        db_ = other.db_;
        connectionName_ = std::move(other.connectionName_);
        path_ = std::move(other.path_);
        rowChanges_ = std::move(other.rowChanges_);
        depth_ = other.depth_;
        workEnded_ = std::move(other.workEnded_);
        other.db_ = QSqlDatabase();
        other.connectionName_.clear();
        other.depth_ = 0;
    }
    return *this;
}

bool Database::isOpen() const { return db_.isValid() && db_.isOpen(); }

sqlite3 *Database::sqliteHandle()
{
    const QSqlDriver *driver = db_.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

void Database::forgetStatements()
{
    statements_.clear();
    readStatements_.clear();
}

void Database::close()
{
    forgetStatements();
    if (rowChanges_) {
        rowChanges_->detach();
        rowChanges_.reset();
    }
    if (connectionName_.isEmpty())
        return;
    if (db_.isOpen())
        db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
    connectionName_.clear();
    depth_ = 0;
}

int Database::exec(const QString &sql, const QVariantList &params)
{
    StatementRun run(*this, sql, params);
    return run.query().numRowsAffected();
}

std::vector<Row> Database::rows(const QString &sql, const QVariantList &params)
{
    std::vector<Row> result;
    StatementRun run(*this, sql, params);
    const RowShape shape = run.rowShape();
    while (run.query().next())
        result.push_back(shape.rowOf(run.query()));
    run.checkStepped();
    return result;
}

Row Database::firstRow(const QString &sql, const QVariantList &params)
{
    StatementRun run(*this, sql, params);
    if (run.query().next())
        return run.rowShape().rowOf(run.query());
    run.checkStepped();
    return Row();
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    StatementRun run(*this, sql, params);
    if (run.query().next())
        return run.query().value(0);
    run.checkStepped();
    return QVariant();
}

void Database::forEachRow(const QString &sql, const QVariantList &params, const std::function<void(const Row &)> &visit)
{
    StatementRun run(*this, sql, params);
    const RowShape shape = run.rowShape();
    while (run.query().next())
        visit(shape.rowOf(run.query()));
    run.checkStepped();
}

void Database::forEachRow(const QString &sql, const QVariantList &params,
                          const std::function<void(const RowReader &)> &visit)
{
    ReadRun run(*this, sql, params);
    const RowReader reader(run.statement(), sqlite3_column_count(run.statement()));
    while (run.next())
        visit(reader);
}

qint64 Database::nextId(const QString &table, const QString &column)
{
    const QVariant max =
        scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(quoteIdentifier(column), quoteIdentifier(table)));
    return max.isNull() ? 1 : max.toLongLong() + 1;
}

void Database::begin()
{
    exec(depth_ == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT sp%1").arg(depth_));
    ++depth_;
    if (rowChanges_)
        rowChanges_->begin();
}

void Database::commit()
{
    if (depth_ == 0)
        throw DatabaseError(QStringLiteral("Commit without a transaction"));
    // The depth drops only once the statement went through: after a failed
    // COMMIT the transaction is still open and the rollback must reach it.
    exec(depth_ == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(depth_ - 1));
    --depth_;
    if (rowChanges_)
        rowChanges_->release();
}

void Database::rollback()
{
    if (depth_ == 0)
        return;
    --depth_;
    // The rows go back unreported: the watches hear of them first, even
    // should the statement fail.
    if (rowChanges_)
        rowChanges_->rollback();
    if (depth_ == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO sp%1").arg(depth_));
        exec(QStringLiteral("RELEASE sp%1").arg(depth_));
    }
}

std::shared_ptr<RowWatch> Database::watchRows(std::vector<QByteArray> tables, std::size_t limit)
{
    if (!rowChanges_) {
        sqlite3 *connection = sqliteHandle();
        if (!connection)
            throw DatabaseError(QStringLiteral("No database is open"));
        rowChanges_ = std::make_unique<RowChangeLog>(connection);
        // What the transaction levels open now wrote before the log was made
        // is unknown: their rollback asks for everything.
        for (int level = 0; level < depth_; ++level)
            rowChanges_->begin(false);
    }
    return rowChanges_->watch(std::move(tables), limit);
}

DatabaseError DatabaseError::fullDisk(const QString &file)
{
    DatabaseError error(AtomicFile::failure(file, qt_error_string(ENOSPC)));
    error.diskFull_ = true;
    return error;
}

DatabaseError Database::statementError(int code, const QString &reason, const QString &sql) const
{
    // The statement is of no use to a user out of room: the file that could
    // not grow says where room must be made.
    if ((code & 0xff) == SQLITE_FULL)
        return DatabaseError::fullDisk(path_);
    return DatabaseError(QStringLiteral("%1 (%2)").arg(reason, sql));
}

QString Database::placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QString Database::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

UnitOfWork::UnitOfWork(Database &db) : db_(db) { db_.begin(); }

UnitOfWork::~UnitOfWork()
{
    if (committed_)
        return;
    try {
        db_.rollback();
    } catch (const DatabaseError &) {
        // The connection is gone; the in-memory state is still restored below.
    }
    // Newest first. (No ranges view here: clang 14, which builds the fuzzers,
    // cannot compile libstdc++ 12's.)
    std::for_each(undo_.rbegin(), undo_.rend(), [](const std::function<void()> &undo) { undo(); });
    if (!db_.inTransaction())
        db_.workEnded(false);
}

void UnitOfWork::onRollback(std::function<void()> undo) { undo_.push_back(std::move(undo)); }

void UnitOfWork::commit()
{
    db_.commit();
    committed_ = true;
    if (!db_.inTransaction())
        db_.workEnded(true);
}

} // namespace bvst
