#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

struct sqlite3;

namespace bvst {

// The rows of some tables that changed on one connection since their reader
// last read them, by rowid, as SQLite reports each row it inserts, updates or
// deletes. A reader that keeps a copy of the tables reads again only these
// rows, whichever statement wrote them. When the rows cannot be named (the
// connection closed, a table created, dropped or altered, more rows than
// reading them one by one is worth) the watch asks for everything.
class RowWatch {
public:
    // The watched tables, by name.
    explicit RowWatch(std::vector<QByteArray> tables, std::size_t limit);

    // Whether everything must be read again: no rows can be named.
    bool everything() const { return everything_; }
    // The rowids of the table (its place in the watched list) changed since the last clear().
    const std::unordered_set<qint64> &rows(int table) const { return rows_.at(static_cast<std::size_t>(table)); }
    // How many rows are named, over all tables.
    std::size_t rowCount() const { return count_; }
    bool empty() const { return !everything_ && count_ == 0; }

    // The reader has read what was reported.
    void clear();
    // Nothing is known of the rows: everything must be read again.
    void markEverything();

    int tableIndex(const char *table) const;
    void rowChanged(int table, qint64 rowid);

private:
    std::vector<QByteArray> tables_;
    std::vector<std::unordered_set<qint64>> rows_;
    std::size_t count_ = 0;
    std::size_t limit_;
    bool everything_ = true;
};

// What a connection tells its row watches: SQLite's update hook reports each
// row written; the authorizer makes a DELETE without WHERE go row by row (so
// that it is reported) and reports a table created, dropped or altered. A
// rolled-back transaction or savepoint puts rows back without a report, so
// the rows written inside each open transaction level are kept and reported
// again when it rolls back.
class RowChangeLog {
public:
    explicit RowChangeLog(sqlite3 *connection);
    ~RowChangeLog();
    RowChangeLog(const RowChangeLog &) = delete;
    RowChangeLog &operator=(const RowChangeLog &) = delete;

    std::shared_ptr<RowWatch> watch(std::vector<QByteArray> tables, std::size_t limit);

    // The transaction levels, as the connection opens and ends them; a
    // level whose rows are not known (opened before the log) reports
    // everything when it rolls back.
    void begin(bool rowsKnown = true);
    void release();
    void rollback();
    // The connection goes: every watch must read everything from a new one.
    void detach();

private:
    struct Written {
        int table; // in tables_
        qint64 rowid;
    };
    struct Level {
        std::vector<Written> rows;
        bool overflowed = false;
    };

    static void rowWritten(void *log, int operation, const char *database, const char *table, qint64 rowid);
    static int authorize(void *log, int action, const char *first, const char *second, const char *database,
                         const char *trigger);
    static void rolledBack(void *log);

    int watchedTable(const char *table) const;
    void report(int table, qint64 rowid);
    void reportEverything(int table);
    void reportLevels();
    void forgetExpiredWatches();

    sqlite3 *connection_;
    std::vector<QByteArray> tables_;
    std::vector<std::weak_ptr<RowWatch>> watches_;
    std::vector<Level> levels_;
    int dropping_ = -1; // the watched table a DROP TABLE being prepared drops
};

} // namespace bvst
