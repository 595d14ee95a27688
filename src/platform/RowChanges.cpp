/*
 * Tracks which rows of chosen tables change on one SQLite connection. SQLite's hooks call into
 * RowChangeLog, which passes a written row to the RowWatch objects naming its table and notes it
 * in the innermost open level. Levels mirror transactions and savepoints: begin opens one, then
 * release folds it into its parent or rollback reports its rows again. Where single rows cannot be
 * named, a watch falls back to "everything changed" until it is cleared.
 */
#include "platform/RowChanges.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace bvst {

namespace {

// Rows written inside one transaction level beyond which the level stops
// naming them: its rollback then asks every watch for everything.
constexpr std::size_t LevelRowLimit = 200000;

bool sameName(const QByteArray &name, const char *text) { return text && qstricmp(name.constData(), text) == 0; }

} // namespace

RowWatch::RowWatch(std::vector<QByteArray> tables, std::size_t limit)
    : tables_(std::move(tables)), rows_(tables_.size()), limit_(limit)
{
}

void RowWatch::clear()
{
    for (auto &rows : rows_)
        rows.clear();
    count_ = 0;
    everything_ = false;
}

void RowWatch::markEverything()
{
    for (auto &rows : rows_)
        rows.clear();
    count_ = 0;
    everything_ = true;
}

int RowWatch::tableIndex(const char *table) const
{
    for (std::size_t i = 0; i < tables_.size(); ++i) {
        if (sameName(tables_[i], table))
            return static_cast<int>(i);
    }
    return -1;
}

void RowWatch::rowChanged(int table, qint64 rowid)
{
    if (everything_)
        return;
    // The limit is tested before the insert: with a limit of 3, three distinct rows are kept and
    // the next report, even of a row already held, turns the watch to everything.
    if (count_ >= limit_) {
        markEverything();
        return;
    }
    if (rows_[static_cast<std::size_t>(table)].insert(rowid).second)
        ++count_;
}

// SQLite keeps the bare this pointer for its three hooks, so the log must stay at its address
// until detach() has run, and detach() needs the connection still open.
RowChangeLog::RowChangeLog(sqlite3 *connection) : connection_(connection)
{
    sqlite3_update_hook(connection_, &RowChangeLog::rowWritten, this);
    sqlite3_set_authorizer(connection_, &RowChangeLog::authorize, this);
    sqlite3_rollback_hook(connection_, &RowChangeLog::rolledBack, this);
}

RowChangeLog::~RowChangeLog() { detach(); }

std::shared_ptr<RowWatch> RowChangeLog::watch(std::vector<QByteArray> tables, std::size_t limit)
{
    forgetExpiredWatches();
    // tables_ gathers the tables of all watches and only gains entries, so table positions stored
    // in the levels stay valid.
    for (const QByteArray &table : tables) {
        if (watchedTable(table.constData()) < 0)
            tables_.push_back(table);
    }
    auto watch = std::make_shared<RowWatch>(std::move(tables), limit);
    watches_.push_back(watch);
    if (connection_) {
        // Statements prepared before the DELETE rule are prepared again.
        sqlite3_set_authorizer(connection_, &RowChangeLog::authorize, this);
    } else {
        // Without a connection nothing will be reported, so the new watch must not look unchanged.
        watch->markEverything();
    }
    return watch;
}

// With rowsKnown false the level starts overflowed, so rolling it back marks every live watch as
// wholly changed.
void RowChangeLog::begin(bool rowsKnown)
{
    levels_.emplace_back();
    levels_.back().overflowed = !rowsKnown;
}

void RowChangeLog::release()
{
    if (levels_.empty())
        return;
    Level level = std::move(levels_.back());
    levels_.pop_back();
    // What a released savepoint wrote is its enclosing transaction's to put back.
    if (levels_.empty())
        return;
    Level &outer = levels_.back();
    // Entries count writes, not distinct rows: 150000 outer and 60000 inner entries pass 200000,
    // so the outer level gives up its list as well.
    if (level.overflowed || outer.rows.size() + level.rows.size() > LevelRowLimit) {
        outer.overflowed = true;
        outer.rows.clear();
        return;
    }
    outer.rows.insert(outer.rows.end(), level.rows.begin(), level.rows.end());
}

void RowChangeLog::rollback()
{
    if (levels_.empty())
        return;
    const Level level = std::move(levels_.back());
    levels_.pop_back();
    if (level.overflowed) {
        reportEverything(-1);
        return;
    }
    // Undoing a savepoint does not call the update hook, yet these rows hold their earlier values
    // again, so they are reported a second time.
    for (const Written &row : level.rows)
        report(row.table, row.rowid);
}

void RowChangeLog::detach()
{
    if (connection_) {
        sqlite3_update_hook(connection_, nullptr, nullptr);
        sqlite3_set_authorizer(connection_, nullptr, nullptr);
        sqlite3_rollback_hook(connection_, nullptr, nullptr);
        // Cleared so that a later call, such as the destructor's, does not touch SQLite again.
        connection_ = nullptr;
    }
    levels_.clear();
    reportEverything(-1);
}

void RowChangeLog::rowWritten(void *context, int, const char *database, const char *table, qint64 rowid)
{
    auto *log = static_cast<RowChangeLog *>(context);
    if (!database || std::strcmp(database, "main") != 0)
        return;
    const int watched = log->watchedTable(table);
    if (watched < 0)
        return;
    // Watches hear of the write at once, before any commit; the level keeps it for a possible
    // rollback.
    log->report(watched, rowid);
    if (log->levels_.empty())
        return;
    Level &level = log->levels_.back();
    if (level.overflowed)
        return;
    if (level.rows.size() >= LevelRowLimit) {
        level.overflowed = true;
        level.rows.clear();
        return;
    }
    level.rows.push_back({watched, rowid});
}

int RowChangeLog::authorize(void *context, int action, const char *first, const char *second, const char *database,
                            const char *)
{
    auto *log = static_cast<RowChangeLog *>(context);
    if (action != SQLITE_DELETE && action != SQLITE_DROP_TABLE)
        log->dropping_ = -1;
    switch (action) {
    case SQLITE_DELETE: {
        // Without a WHERE SQLite would empty the table at once, unreported;
        // told to ignore, it deletes the rows one by one and reports each.
        // (A DROP TABLE asks the same right after asking to drop: ignored,
        // the drop would not happen.)
        const int watched = log->watchedTable(first);
        // The exchange spends the mark: one drop excuses one delete request, and a later DELETE on
        // the same table gets SQLITE_IGNORE again.
        if (watched >= 0 && std::exchange(log->dropping_, -1) == watched)
            return SQLITE_OK;
        if (watched >= 0 && (!database || std::strcmp(database, "main") == 0))
            return SQLITE_IGNORE;
        break;
    }
    case SQLITE_DROP_TABLE:
        log->dropping_ = log->watchedTable(first);
        if (log->dropping_ >= 0)
            log->reportEverything(log->dropping_);
        break;
    case SQLITE_CREATE_TABLE:
        if (const int watched = log->watchedTable(first); watched >= 0)
            log->reportEverything(watched);
        break;
    case SQLITE_ALTER_TABLE:
        // For ALTER TABLE SQLite passes the database name first and the table name second.
        if (const int watched = log->watchedTable(second); watched >= 0)
            log->reportEverything(watched);
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

void RowChangeLog::rolledBack(void *context)
{
    // Also a rollback SQLite makes on its own (a full disk, an I/O error):
    // every row any open level wrote is back as it was before.
    static_cast<RowChangeLog *>(context)->reportLevels();
}

int RowChangeLog::watchedTable(const char *table) const
{
    for (std::size_t i = 0; i < tables_.size(); ++i) {
        if (sameName(tables_[i], table))
            return static_cast<int>(i);
    }
    return -1;
}

// The table is a position in tables_, which may differ from its position in a watch's own list, so
// it is translated by name. The lock keeps the watch alive during the call.
void RowChangeLog::report(int table, qint64 rowid)
{
    const QByteArray &name = tables_[static_cast<std::size_t>(table)];
    for (const std::weak_ptr<RowWatch> &weak : watches_) {
        if (const auto watch = weak.lock()) {
            if (const int index = watch->tableIndex(name.constData()); index >= 0)
                watch->rowChanged(index, rowid);
        }
    }
}

void RowChangeLog::reportEverything(int table)
{
    for (const std::weak_ptr<RowWatch> &weak : watches_) {
        const auto watch = weak.lock();
        if (watch && (table < 0 || watch->tableIndex(tables_[static_cast<std::size_t>(table)].constData()) >= 0))
            watch->markEverything();
    }
}

// The levels stay on the stack, since popping them is left to release() and rollback(). An
// overflowed level marks everything, so the remaining ones need no look.
void RowChangeLog::reportLevels()
{
    for (const Level &level : levels_) {
        if (level.overflowed) {
            reportEverything(-1);
            return;
        }
        for (const Written &row : level.rows)
            report(row.table, row.rowid);
    }
}

void RowChangeLog::forgetExpiredWatches()
{
    watches_.erase(std::remove_if(watches_.begin(), watches_.end(),
                                  [](const std::weak_ptr<RowWatch> &watch) { return watch.expired(); }),
                   watches_.end());
}

} // namespace bvst
