#pragma once

#include "model/ConfigurationTree.h"
#include "model/TreeRowIndex.h"

#include <memory>

namespace bvst {

class Database;
class RowWatch;

// Keeps the configuration tree in step with the working tables at the cost
// of what changed: the connection reports every row of PowerSource, Circuit,
// Parts and Accessory that a statement writes (and every row a rollback puts
// back), whoever wrote it; the next tree re-reads only those rows and puts
// them in place in a copy of the last one, which shares every list of rows
// they did not touch. The tree is read whole the first time, after the
// connection could not name the rows, when most rows changed, or while the
// tables hold an id twice (where a row's place depends on more than its ids).
class TreePatcher {
public:
    // Follows the tables of a newly opened working database.
    void follow(Database &db);
    // Forgets the tables (the database is closing).
    void stop();
    // Follows the same tables again on a new connection to their file (it
    // was closed and reopened, nothing written in between): the tree read
    // last still stands for them.
    void resume(Database &db);
    // Reads everything again the next time (the tables were replaced behind
    // the connection's back, as by a copy of another file into it).
    void forget();

    // The tree as the tables hold it now: the last one when no row changed,
    // else the last one patched, or read whole.
    std::shared_ptr<const ConfigurationTree> current(Database &db);

    // How many times the tree was read whole (a count for tests).
    quint64 wholeReads() const { return wholeReads_; }

private:
    // Starts a watch on the tables the tree is read from.
    void watch(Database &db);
    bool patch(Database &db);

    std::shared_ptr<RowWatch> watch_;
    std::shared_ptr<const ConfigurationTree> tree_ = std::make_shared<const ConfigurationTree>();
    TreeRowIndex index_;
    quint64 wholeReads_ = 0;
};

} // namespace bvst
