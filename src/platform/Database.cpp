#include "platform/Database.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace bvst {

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("bvst-db-%1").arg(counter.fetchAndAddRelaxed(1));
}

QSqlQuery prepared(QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DatabaseError(QStringLiteral("%1 (%2)").arg(query.lastError().text(), sql));
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params.at(i));
    if (!query.exec())
        throw DatabaseError(QStringLiteral("%1 (%2)").arg(query.lastError().text(), sql));
    return query;
}

Row rowOf(const QSqlQuery &query)
{
    Row row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), query.value(i));
    return row;
}

} // namespace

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
    : db_(std::move(other.db_)), connectionName_(std::move(other.connectionName_)), path_(std::move(other.path_)),
      depth_(other.depth_), workEnded_(std::move(other.workEnded_))
{
    other.db_ = QSqlDatabase();
    other.connectionName_.clear();
    other.depth_ = 0;
}

Database &Database::operator=(Database &&other) noexcept
{
    if (this != &other) {
        close();
        db_ = std::move(other.db_);
        connectionName_ = std::move(other.connectionName_);
        path_ = std::move(other.path_);
        depth_ = other.depth_;
        workEnded_ = std::move(other.workEnded_);
        other.db_ = QSqlDatabase();
        other.connectionName_.clear();
        other.depth_ = 0;
    }
    return *this;
}

bool Database::isOpen() const { return db_.isValid() && db_.isOpen(); }

void Database::close()
{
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
    QSqlQuery query = prepared(db_, sql, params);
    return query.numRowsAffected();
}

std::vector<Row> Database::rows(const QString &sql, const QVariantList &params)
{
    std::vector<Row> result;
    forEachRow(sql, params, [&result](const Row &row) { result.push_back(row); });
    return result;
}

Row Database::firstRow(const QString &sql, const QVariantList &params)
{
    QSqlQuery query = prepared(db_, sql, params);
    return query.next() ? rowOf(query) : Row();
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery query = prepared(db_, sql, params);
    return query.next() ? query.value(0) : QVariant();
}

void Database::forEachRow(const QString &sql, const QVariantList &params, const std::function<void(const Row &)> &visit)
{
    QSqlQuery query = prepared(db_, sql, params);
    while (query.next())
        visit(rowOf(query));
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
}

void Database::commit()
{
    if (depth_ == 0)
        throw DatabaseError(QStringLiteral("Commit without a transaction"));
    // The depth drops only once the statement went through: after a failed
    // COMMIT the transaction is still open and the rollback must reach it.
    exec(depth_ == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(depth_ - 1));
    --depth_;
}

void Database::rollback()
{
    if (depth_ == 0)
        return;
    --depth_;
    if (depth_ == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO sp%1").arg(depth_));
        exec(QStringLiteral("RELEASE sp%1").arg(depth_));
    }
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
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it)
        (*it)();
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
