// One user action as the window sees it, in configurations of 200, 2,000 and
// 20,000 part lines: a real configuration grid (every level open) and
// bill-of-materials window follow the project; each action runs its own unit
// of work as the program runs it, and the time runs until the refresh after
// the work has ended has been drawn (the grid's rebind, the bill's reload,
// then every event that follows, until a pass of the event loop finds none
// left: the lay-out and paint of both windows and anything they post). Each
// action is taken
// back afterwards, untimed, by putting the database and the project's
// in-memory state back as they were, so every iteration meets the same
// configuration.
//
// Counters split each action's time: "operation" (checks, writes and the
// requeries inside the work), "grid" (the grid's rebind), "bom" (the bill's
// reload), "events" (lay-out and paint), all in ms per action; "delivered"
// is how many events reached an object after the work ended, "requeries" how
// many whole tree reads the action made. Beside each action, its floor:
// the same action's database writes alone, replayed through the SQLite C API
// in one transaction, with no requery and no view; and the tree read alone.
//
// BM_ActionModuleDeletion and BM_ActionSupplyDeletion time a deletion in a
// saved file of look-alike monitors and a chain of look-alike supplies, each
// standing on a circuit of the power source of the one before (the files of
// the deletion benchmarks), opened as File > Open opens it: with the record
// of who brought what ("record:1") or without it ("record:0", as another
// program or an older version writes the file: who brought what is told
// again from the rows). The monitor in the middle of the monitors goes with
// the IDC it brought; or the supply in the middle of the chain, its own
// power source ticked. Each starts from the Delete button of the
// line's row in the grid, through the program's grid actions and pickers,
// the pickers answered as they come up. The file is opened again before
// each deletion, untimed: the way back to the same configuration with who
// brought what as the file leaves it.
//
// BM_ActionFirst times the very first action on a configuration just built,
// its windows just shown (what no later action pays shows there), beside
// the same action made right after it.

#include "../BenchActions.h"
#include "../BenchConfiguration.h"
#include "../LookAlikeFiles.h"
#include "EventSettling.h"

#include "app/ProjectOutputs.h"
#include "app/ui/ProgramGridActions.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueModelLookup.h"
#include "delete/RowDeletion.h"
#include "delete/ui/DeleteCircuitDialog.h"
#include "delete/ui/DeletePowerSupplyDialog.h"
#include "grid/GridMemory.h"
#include "grid/ui/ConfigurationGridPane.h"
#include "grid/ui/ConfigurationGridView.h"
#include "model/BomLines.h"
#include "model/ConfigurationFile.h"
#include "model/ConfigurationTree.h"
#include "output/ui/BomView.h"
#include "platform/Prompter.h"
#include "rules/ModuleCircuits.h"
#include "rules/RemovalChecks.h"
#include "rules/RuleContext.h"
#include "setup/CircuitTypeChange.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSqlDriver>
#include <QTableWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <strings.h>
#include <vector>

using namespace bvst;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

sqlite3 *handleOf(Project &project)
{
    const QVariant handle = project.database().connection().driver()->handle();
    sqlite3 *db = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
    if (!db)
        std::abort();
    return db;
}

// Watches the statements run on the project's connection: records the
// writes with their values and counts the tree reads (by the text of the
// tree's first query).
class StatementLog {
public:
    explicit StatementLog(sqlite3 *db) : db_(db) { }
    ~StatementLog() { stop(); }

    void start(std::string treeQuery = {})
    {
        writes_.clear();
        treeReads_ = 0;
        firstQuery_.clear();
        treeQuery_ = std::move(treeQuery);
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementLog::traced, this);
    }
    void stop() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }

    const std::vector<std::string> &writes() const { return writes_; }
    int treeReads() const { return treeReads_; }
    const std::string &firstQuery() const { return firstQuery_; }

private:
    static int traced(unsigned, void *context, void *statement, void *text)
    {
        auto *log = static_cast<StatementLog *>(context);
        auto *stmt = static_cast<sqlite3_stmt *>(statement);
        const std::string sql = static_cast<const char *>(text);
        if (sql.rfind("--", 0) == 0) // a trigger's statement
            return 0;
        if (log->firstQuery_.empty())
            log->firstQuery_ = sql;
        if (!log->treeQuery_.empty() && sql == log->treeQuery_)
            ++log->treeReads_;
        if (!sqlite3_stmt_readonly(stmt) && changesRows(sql)) {
            char *expanded = sqlite3_expanded_sql(stmt);
            log->writes_.emplace_back(expanded ? expanded : sql.c_str());
            sqlite3_free(expanded);
        }
        return 0;
    }

    // Not the transaction's own statements (BEGIN IMMEDIATE counts as a write).
    static bool changesRows(const std::string &sql)
    {
        for (const char *verb : {"INSERT", "UPDATE", "DELETE", "REPLACE"}) {
            if (sql.size() >= std::strlen(verb) && strncasecmp(sql.c_str(), verb, std::strlen(verb)) == 0)
                return true;
        }
        return false;
    }

    sqlite3 *db_;
    std::vector<std::string> writes_;
    std::string treeQuery_;
    std::string firstQuery_;
    int treeReads_ = 0;
};

// The database and the project's in-memory state as they were when taken;
// putting them back is the untimed undo of an action. The rows are kept in
// an attached database and copied back table by table: replacing the pages
// of the project's database (a backup onto it) would make SQLite prepare
// every kept statement again on its next run, a cost the program itself
// never meets between two actions. The copies have names of their own: a
// table made under a working table's name, in whichever database, tells the
// project's tree that the table was made anew, and the next action would
// read every row of the configuration again.
class UndoPoint {
public:
    explicit UndoPoint(Project &project) : project_(project)
    {
        sqlite3 *db = handleOf(project_);
        run(db, "ATTACH ':memory:' AS undo");
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name", -1,
                               &statement, nullptr)
            != SQLITE_OK)
            std::abort();
        while (sqlite3_step(statement) == SQLITE_ROW)
            tables_.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        for (Table &table : tables_) {
            table.columns = columnsOf(db, table.name);
            run(db,
                "CREATE TABLE undo.\"" + copyOf(table.name) + "\" AS SELECT rowid AS UndoRowId, " + table.columns
                    + " FROM main.\"" + table.name + "\"");
        }
        counters_ = project_.slcCounters().snapshot();
        entries_ = project_.speakerStrobeEntries();
        editEntries_ = project_.editSpeakerStrobeEntries();
        nextKey_ = project_.state().nextSpeakerStrobeKey;
        changed_ = project_.state().configurationChanged;
        names_ = project_.circuitNames();
    }
    ~UndoPoint() { run(handleOf(project_), "DETACH undo"); }

    void restore()
    {
        sqlite3 *db = handleOf(project_);
        run(db, "BEGIN IMMEDIATE");
        for (const Table &table : tables_) {
            run(db, "DELETE FROM main.\"" + table.name + "\"");
            run(db,
                "INSERT INTO main.\"" + table.name + "\" (rowid, " + table.columns + ") SELECT UndoRowId, "
                    + table.columns + " FROM undo.\"" + copyOf(table.name) + "\" ORDER BY UndoRowId");
        }
        run(db, "COMMIT");
        project_.slcCounters().restore(counters_);
        project_.speakerStrobeEntries() = entries_;
        project_.editSpeakerStrobeEntries() = editEntries_;
        project_.state().nextSpeakerStrobeKey = nextKey_;
        project_.state().configurationChanged = changed_;
        project_.restoreCircuitNames(names_);
        project_.tablesReplaced();
        project_.requery();
        project_.notifyBomChanged();
    }

private:
    struct Table {
        explicit Table(std::string n) : name(std::move(n)) { }
        std::string name;
        std::string columns; // quoted, comma-separated, in the table's order
    };

    static std::string copyOf(const std::string &table) { return "Kept" + table; }

    static void run(sqlite3 *db, const std::string &sql)
    {
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
            std::abort();
        }
    }

    static std::string columnsOf(sqlite3 *db, const std::string &table)
    {
        sqlite3_stmt *statement = nullptr;
        const std::string sql = "PRAGMA main.table_info(\"" + table + "\")";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            std::abort();
        std::string columns;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            if (!columns.empty())
                columns += ", ";
            columns += '"';
            columns += reinterpret_cast<const char *>(sqlite3_column_text(statement, 1));
            columns += '"';
        }
        sqlite3_finalize(statement);
        return columns;
    }

    Project &project_;
    std::vector<Table> tables_;
    SlcCounters::Snapshot counters_;
    PairingCollection entries_;
    PairingCollection editEntries_;
    int nextKey_ = 0;
    bool changed_ = false;
    CircuitNames names_;
};

// Each share of the actions' time in ms, and the events delivered after the
// work, added up over the actions run.
struct ActionShares {
    double operation = 0.0;
    double grid = 0.0;
    double bom = 0.0;
    double events = 0.0;
    int delivered = 0;

    ActionShares &operator+=(const ActionShares &other)
    {
        operation += other.operation;
        grid += other.grid;
        bom += other.bom;
        events += other.events;
        delivered += other.delivered;
        return *this;
    }
    void report(benchmark::State &state) const
    {
        const auto perAction = benchmark::Counter::kAvgIterations;
        state.counters["operation"] = benchmark::Counter(operation, perAction);
        state.counters["grid"] = benchmark::Counter(grid, perAction);
        state.counters["bom"] = benchmark::Counter(bom, perAction);
        state.counters["events"] = benchmark::Counter(events, perAction);
        state.counters["delivered"] = benchmark::Counter(static_cast<double>(delivered), perAction);
    }
};

// The configuration grid (every level open) and the bill of materials
// following a project as the program shows them, with the time stamps
// around each window's refresh: connected before and after the windows' own
// connections, so they run first and last.
class ProjectViews {
public:
    ProjectViews(Project &project, GridActions *actions) : project_(project)
    {
        stamp(&Project::treeRequeried, treeStarted_, true);
        stamp(&Project::bomChanged, bomStarted_, true);
        grid_ = std::make_unique<ConfigurationGridPane>(project, memory_, actions);
        grid_->resize(1200, 800);
        grid_->show();
        bom_ = std::make_unique<BomView>(project, BomViewActions{});
        bom_->resize(1000, 400);
        bom_->show();
        stamp(&Project::treeRequeried, treeStarted_, false, &gridMs_);
        stamp(&Project::bomChanged, bomStarted_, false, &bomMs_);
        grid_->toolbarButton(QStringLiteral("Accessory"))->trigger();
        bench::settle();
    }

    ConfigurationGridPane &grid() { return *grid_; }

    // Runs the action once through its refresh; adds each share to the
    // totals and gives the whole in ms.
    double run(const std::function<void()> &perform)
    {
        gridMs_ = 0.0;
        bomMs_ = 0.0;
        const Clock::time_point start = Clock::now();
        perform();
        const double work = msSince(start);
        const Clock::time_point events = Clock::now();
        totals_.delivered += bench::settle();
        totals_.events += msSince(events);
        totals_.operation += work - gridMs_ - bomMs_;
        totals_.grid += gridMs_;
        totals_.bom += bomMs_;
        return msSince(start);
    }

    void resetTotals() { totals_ = {}; }
    const ActionShares &totals() const { return totals_; }

private:
    void stamp(void (Project::*signal)(), Clock::time_point &stamp, bool starts, double *total = nullptr)
    {
        if (starts)
            QObject::connect(&project_, signal, &stamps_, [&stamp] { stamp = Clock::now(); });
        else
            QObject::connect(&project_, signal, &stamps_, [&stamp, total] { *total += msSince(stamp); });
    }

    Project &project_;
    QObject stamps_; // the stamps' connections go with the views
    GridMemory memory_;
    std::unique_ptr<ConfigurationGridPane> grid_;
    std::unique_ptr<BomView> bom_;
    Clock::time_point treeStarted_;
    Clock::time_point bomStarted_;
    double gridMs_ = 0.0;
    double bomMs_ = 0.0;
    ActionShares totals_;
};

enum class Action { Add, QuantityEdit, Move, Deletion, CircuitTypeChange };

// A configuration with both windows open on it, and what each action needs.
class ActionWindows {
public:
    explicit ActionWindows(int lines) : config_(lines)
    {
        Project &project = config_.project();
        if (!catalogue_.load(QStringLiteral(BVST_SOURCE_DATA_DIR "/Data/Database.xml")))
            std::abort();
        lookup_ = std::make_unique<CatalogueModelLookup>(catalogue_, project.state());
        project.setCatalogue(lookup_.get());
        Database &db = project.database();
        // The add's speaker circuit, as the add benchmark has it.
        db.exec(QStringLiteral("INSERT INTO PowerSource (PowerSourceID, PowerSource, Max) "
                               "VALUES (6, 'QVE-260', 100000)"));
        db.exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max) "
                               "VALUES (6, 500, 'Speaker 1', 100000)"));
        // The panel's first circuit is emptied so that its kind can change
        // without a confirmation; its lines go to the next circuit.
        db.exec(QStringLiteral("UPDATE Parts SET CircuitID = 2 WHERE CircuitID = 1"));
        // A bill of materials of the configuration's part numbers.
        {
            UnitOfWork work(db);
            for (int n = 0; n < 37; ++n)
                BomLines(project).addToBom(QStringLiteral("PN-%1").arg(n), 2 * lines / 37,
                                           QStringLiteral("Strobe, wall mount, red"), {});
            work.commit();
        }
        // The rows written here are read again as every change's end reads them.
        project.loadCircuitNames();
        context_ = std::make_unique<RuleContext>(project, catalogue_);
        views_ = std::make_unique<ProjectViews>(project, nullptr);
        add_ = bench::speakerStrobeAdd(catalogue_);
    }
    ~ActionWindows()
    {
        log_.reset();
        undo_.reset();
        views_.reset();
    }

    // Adds the line the edit, the move and the deletion act on, and takes the
    // point each timed action is taken back to; once, before the first action
    // is recorded or timed (but for the first action's own timing, which
    // comes before it).
    void prepare()
    {
        if (undo_)
            return;
        Project &project = config_.project();
        const AddRequest strobe = bench::strobeAdd(catalogue_, QStringLiteral("NAC 2"), 2);
        const AddOutcome added = AddPartOperation(*context_).run(strobe);
        if (!added.added())
            std::abort();
        bench::settle();
        const PartLine *line = project.tree().findPart(added.partIds.front());
        if (!line)
            std::abort();
        row_ = PartRowSnapshot{*line, *project.tree().findCircuit(line->circuitId)};
        row_.circuit.parts.clear();
        edit_ = bench::strobeQuantityEdit(*context_, row_);
        move_ = bench::strobeMove(*context_, row_, QStringLiteral("NAC 3"));

        undo_ = std::make_unique<UndoPoint>(project);
        log_ = std::make_unique<StatementLog>(handleOf(project));
        log_->start();
        ConfigurationTree::load(project.database());
        log_->stop();
        treeQuery_ = log_->firstQuery();
    }

    Project &project() { return config_.project(); }
    int lineCount() const { return config_.lineCount(); }

    // Runs the action once through its refresh; adds each share to the
    // totals and gives the whole in ms.
    double run(Action action)
    {
        return views_->run([this, action] { perform(action); });
    }

    void undo()
    {
        undo_->restore();
        bench::settle();
    }

    // The writes and tree reads of one run of the action (then taken back).
    void record(Action action)
    {
        log_->start(treeQuery_);
        perform(action);
        log_->stop();
        writes_[action] = log_->writes();
        treeReads_[action] = log_->treeReads();
        undo();
    }
    const std::vector<std::string> &writes(Action action) const { return writes_.at(action); }
    int treeReads(Action action) const { return treeReads_.at(action); }

    void resetTotals() { views_->resetTotals(); }
    const ActionShares &totals() const { return views_->totals(); }
    void report(benchmark::State &state)
    {
        totals().report(state);
        state.counters["lines"] = lineCount();
    }

private:
    void perform(Action action)
    {
        switch (action) {
        case Action::Add:
            if (!AddPartOperation(*context_).run(add_).added())
                std::abort();
            break;
        case Action::QuantityEdit:
            if (!EditOperation(*context_).run(edit_).committed())
                std::abort();
            break;
        case Action::Move:
            if (!EditOperation(*context_).run(move_).committed())
                std::abort();
            break;
        case Action::Deletion: {
            const int before = project().tree().partCount();
            RowDeletion(*context_, pickers_).run(row_);
            if (project().tree().partCount() != before - 1)
                std::abort();
            break;
        }
        case Action::CircuitTypeChange: {
            // The panel options pane's change, with the removal checks the program plugs into it.
            CircuitTypeChange change(project());
            const Catalogue &catalogue = catalogue_;
            change.setSecondCircuitUseCheck([&catalogue](Project &p, int circuitId) {
                QString list;
                RemovalChecks(RuleContext(p, catalogue)).checkSecondCircuitUse(circuitId, list);
                return list;
            });
            change.setAddedCircuitsCheck([&catalogue](Project &p, int circuitId) {
                QString list;
                RemovalChecks(RuleContext(p, catalogue)).checkLockEditQty(circuitId, list);
                return list;
            });
            if (change.change(1, 0, 1) != CircuitTypeChange::Outcome::Changed) // NAC 1 becomes Resettable 1
                std::abort();
            break;
        }
        }
    }

    bench::BenchConfiguration config_;
    Catalogue catalogue_;
    std::unique_ptr<CatalogueModelLookup> lookup_;
    std::unique_ptr<RuleContext> context_;
    bench::NoPickers pickers_;
    std::unique_ptr<ProjectViews> views_;
    PartRowSnapshot row_;
    AddRequest add_;
    EditRequest edit_;
    EditRequest move_;
    std::unique_ptr<UndoPoint> undo_;
    std::unique_ptr<StatementLog> log_;
    std::string treeQuery_;
    std::map<Action, std::vector<std::string>> writes_;
    std::map<Action, int> treeReads_;
};

// One pair of windows of each size, made on first use and closed before the
// application object goes.
std::map<int, std::unique_ptr<ActionWindows>> sharedWindows;

ActionWindows &windowsFor(const benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    std::unique_ptr<ActionWindows> &windows = sharedWindows[lines];
    if (!windows)
        windows = std::make_unique<ActionWindows>(lines);
    windows->prepare();
    return *windows;
}

// The frame's outputs, which no row here asks for.
class NoOutputs final : public ProjectOutputs {
public:
    void exportToExcel() override { std::abort(); }
    void exportTo2275(const QString &) override { std::abort(); }
    void exportToAccess(const QString &) override { std::abort(); }
    void exportToEcommerce(const QString &) override { std::abort(); }
    void exportCircuitGrid() override { std::abort(); }
    void exportReport() override { std::abort(); }
    void printReport() override { std::abort(); }
    void showPrintOptions() override { std::abort(); }
    void buildBatteryWorkbook() override { std::abort(); }
};

// The boxes a deletion row meets: the confirmation is answered OK, as the
// deleting user answers it; any other box (a refusal, a question) means the
// row would time something else than it says, so its text is kept for the
// row to stop with, and it is answered the way that writes nothing.
class DeletionPrompter final : public Prompter {
public:
    explicit DeletionPrompter(QString &unexpected) : unexpected_(unexpected) { }

    PromptAnswer message(const MessagePrompt &prompt) override
    {
        if (prompt.buttons == PromptButtons::OkCancel)
            return PromptAnswer::Ok;
        note(prompt.text);
        switch (prompt.buttons) {
        case PromptButtons::Ok:
            return PromptAnswer::Ok;
        case PromptButtons::YesNo:
            return PromptAnswer::No;
        default:
            return PromptAnswer::Cancel;
        }
    }
    QString file(const FilePrompt &) override { return {}; }
    QString text(const TextPrompt &) override { return {}; }
    int choice(const ChoicePrompt &prompt) override
    {
        note(prompt.title);
        return 0;
    }

private:
    void note(const QString &text)
    {
        if (unexpected_.isEmpty())
            unexpected_ = text;
    }

    QString &unexpected_;
};

// A file of look-alike monitors and chained supplies (LookAlikeFiles), opened
// as File > Open opens it, with the record of who brought what or without it
// (who brought what then told again from the rows), both windows following
// it. A deletion starts from the Delete button of the line's row in the grid
// and runs the program's grid actions, with their pickers as dialogs that are
// answered, not waited on: Select Maximum in "Delete Circuit", the supply's
// own power source ticked in "Delete Power Supply"; then OK.
class LookAlikeWindows {
public:
    explicit LookAlikeWindows(const bench::LookAlikeShape &shape) : shape_(shape), files_(shape)
    {
        Project &project = files_.project();
        if (!catalogue_.load(QStringLiteral(BVST_SOURCE_DATA_DIR "/Data/Database.xml")))
            std::abort();
        lookup_ = std::make_unique<CatalogueModelLookup>(catalogue_, project.state());
        project.setCatalogue(lookup_.get());
        actions_ = std::make_unique<ProgramGridActions>(outputs_, project, catalogue_);
        actions_->setGridWindow([this] { return views_->grid().window(); });
        actions_->setPickerRunner([this](QDialog &dialog) { answer(dialog); });
        views_ = std::make_unique<ProjectViews>(project, actions_.get());
    }
    ~LookAlikeWindows()
    {
        views_.reset();
        files_.project().setCatalogue(nullptr);
    }

    const bench::LookAlikeShape &shape() const { return shape_; }

    // The file read again as File > Open reads it, until both windows show it.
    void open(bool withTheRecord)
    {
        Project &project = files_.project();
        ConfigurationFile file(project);
        ConfigurationFile::Opening opening;
        opening.looks = ModuleCircuits::looks(project.catalogue());
        if (!file.load(files_.file(withTheRecord), nullptr, opening) || file.ownershipRead() != withTheRecord)
            std::abort();
        bench::settle();
    }

    // The monitor in the middle of the monitors (by line), with the IDC it
    // brought, deleted through its refresh; gives the ms, or nothing when it
    // did not go.
    std::optional<double> deleteMiddleMonitor()
    {
        Project &project = files_.project();
        const std::vector<int> monitors = linesOf(bench::LookAlikeFiles::MonitorPart);
        const int monitor = monitors[monitors.size() / 2];
        const int before = project.tree().partCount();
        const std::optional<double> ms = clickDelete(monitor);
        if (project.tree().findPart(monitor) || project.tree().partCount() != before - 1)
            return std::nullopt;
        return ms;
    }

    // The supply in the middle of the chain, its own power source ticked
    // (the one the next supply of the chain stands on), deleted through its
    // refresh; gives the ms, or nothing when that power source did not go.
    std::optional<double> deleteMiddleSupply()
    {
        Project &project = files_.project();
        const std::vector<int> supplies = linesOf(bench::LookAlikeFiles::SupplyPart);
        const size_t middle = supplies.size() / 2;
        const PartLine *next = project.tree().findPart(supplies[middle + 1]);
        if (!next)
            std::abort();
        tick_ = project.tree().findCircuit(next->circuitId)->powerSourceId;
        const std::optional<double> ms = clickDelete(supplies[middle]);
        if (project.tree().findPowerSource(tick_))
            return std::nullopt;
        return ms;
    }

    // What the program said or showed that the row does not expect, if
    // anything, since the last deletion began.
    const QString &unexpected() const { return unexpected_; }

    void resetTotals() { views_->resetTotals(); }
    void report(benchmark::State &state)
    {
        views_->totals().report(state);
        state.counters["lines"] = files_.partCount();
    }

private:
    // The lines of the part, by line number.
    std::vector<int> linesOf(const char *partNumber)
    {
        std::vector<int> lines;
        for (const PowerSourceNode &source : files_.project().tree().powerSources())
            for (const CircuitNode &circuit : source.circuits)
                for (const PartLine &line : circuit.parts)
                    if (line.partNumber == QLatin1String(partNumber))
                        lines.push_back(line.partId);
        std::sort(lines.begin(), lines.end());
        if (lines.size() < 2)
            std::abort();
        return lines;
    }

    // A click on the Delete button of the line's row, through its refresh;
    // nothing when no picker came up to answer. A call of its own, so that a
    // profiler can count one deletion from it (valgrind --toggle-collect).
    [[gnu::noinline]] std::optional<double> clickDelete(int partId)
    {
        ConfigurationGridPane &pane = views_->grid();
        const ConfigurationGridModel &model = *pane.gridModel();
        const QModelIndex row = model.indexOf({GridBandLevel::Part, partId});
        QModelIndex button;
        for (int column = 0; column < model.columnCount(row.parent()) && !button.isValid(); ++column)
            if (model.columnKey(row.siblingAtColumn(column)) == QLatin1String("Delete"))
                button = row.siblingAtColumn(column);
        if (!button.isValid())
            std::abort();
        answered_ = false;
        unexpected_.clear();
        installPrompter(std::make_unique<DeletionPrompter>(unexpected_));
        const double ms = views_->run([&pane, &button] { Q_EMIT pane.grid()->cellButtonClicked(button); });
        installPrompter(std::make_unique<bench::AnsweringPrompter>());
        if (!answered_)
            return std::nullopt;
        return ms;
    }

    // The user's answer in a picker; any other dialog means the row would
    // time something else than it says, so it is cancelled and noted.
    void answer(QDialog &dialog)
    {
        if (auto *circuits = qobject_cast<DeleteCircuitDialog *>(&dialog)) {
            circuits->selectMaximum();
        } else if (auto *supplies = qobject_cast<DeletePowerSupplyDialog *>(&dialog)) {
            QTableWidget *grid = supplies->grid();
            for (int row = 0; row < grid->rowCount(); ++row) {
                QTableWidgetItem *tick = grid->item(row, DeletePickerDialog::DeleteColumn);
                if (tick->data(Qt::UserRole).toInt() == tick_)
                    tick->setCheckState(Qt::Checked);
            }
        } else {
            if (unexpected_.isEmpty())
                unexpected_ = dialog.windowTitle();
            dialog.reject();
            return;
        }
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"));
        if (!ok)
            std::abort();
        ok->click();
        answered_ = dialog.result() == QDialog::Accepted;
    }

    bench::LookAlikeShape shape_;
    bench::LookAlikeFiles files_;
    Catalogue catalogue_;
    std::unique_ptr<CatalogueModelLookup> lookup_;
    NoOutputs outputs_;
    std::unique_ptr<ProgramGridActions> actions_;
    std::unique_ptr<ProjectViews> views_;
    int tick_ = 0;
    bool answered_ = false;
    QString unexpected_;
};

// The windows on the files of the shape last asked for; the files of a
// shape are made only once the last ones have gone, as their folders are the
// program's while they stand.
std::unique_ptr<LookAlikeWindows> sharedLookAlike;
// Whether a deletion row stopped without its deletion: the run then fails,
// so that the tests' short run of the small rows sees it.
bool deletionFailed = false;

LookAlikeWindows &lookAlikeWindowsFor(const benchmark::State &state)
{
    const bench::LookAlikeShape shape = bench::lookAlikeShape(state);
    if (!sharedLookAlike || sharedLookAlike->shape() != shape) {
        sharedLookAlike.reset();
        sharedLookAlike = std::make_unique<LookAlikeWindows>(shape);
    }
    return *sharedLookAlike;
}

void runAction(benchmark::State &state, Action action)
{
    ActionWindows &windows = windowsFor(state);
    windows.record(action);
    windows.resetTotals();
    for (auto _ : state) {
        windows.run(action);
        state.PauseTiming();
        windows.undo();
        state.ResumeTiming();
    }
    windows.report(state);
    state.counters["requeries"] = windows.treeReads(action);
}

// The action's writes alone: the statements it wrote, with their values,
// replayed in one transaction through the C API (and rolled back).
void runFloor(benchmark::State &state, Action action)
{
    ActionWindows &windows = windowsFor(state);
    windows.record(action);
    sqlite3 *db = handleOf(windows.project());
    const std::vector<std::string> &writes = windows.writes(action);
    const auto run = [db](const char *sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
            std::abort();
        }
    };
    for (auto _ : state) {
        run("BEGIN IMMEDIATE");
        for (const std::string &sql : writes)
            run(sql.c_str());
        run("ROLLBACK");
    }
    state.counters["statements"] = static_cast<double>(writes.size());
    state.counters["lines"] = windows.lineCount();
}

void BM_ActionAdd(benchmark::State &state) { runAction(state, Action::Add); }
void BM_ActionAddFloor(benchmark::State &state) { runFloor(state, Action::Add); }
void BM_ActionQuantityEdit(benchmark::State &state) { runAction(state, Action::QuantityEdit); }
void BM_ActionQuantityEditFloor(benchmark::State &state) { runFloor(state, Action::QuantityEdit); }
void BM_ActionMove(benchmark::State &state) { runAction(state, Action::Move); }
void BM_ActionMoveFloor(benchmark::State &state) { runFloor(state, Action::Move); }
// One deletion on a file opened afresh before it (untimed): the open is the
// way back to the same configuration, with who brought what as the file
// leaves it, so every iteration deletes the same thing.
void runLookAlikeDeletion(benchmark::State &state, std::optional<double> (LookAlikeWindows::*deletion)())
{
    LookAlikeWindows &windows = lookAlikeWindowsFor(state);
    const bool withTheRecord = bench::withTheRecord(state);
    windows.resetTotals();
    for (auto _ : state) {
        windows.open(withTheRecord);
        const std::optional<double> ms = (windows.*deletion)();
        if (!ms) {
            const std::string why = windows.unexpected().isEmpty()
                ? std::string("the line was not deleted")
                : "the line was not deleted: " + windows.unexpected().toStdString();
            state.SkipWithError(why.c_str());
            deletionFailed = true;
            break;
        }
        state.SetIterationTime(*ms / 1000.0);
    }
    windows.report(state);
}

void BM_ActionModuleDeletion(benchmark::State &state)
{
    runLookAlikeDeletion(state, &LookAlikeWindows::deleteMiddleMonitor);
}
void BM_ActionSupplyDeletion(benchmark::State &state)
{
    runLookAlikeDeletion(state, &LookAlikeWindows::deleteMiddleSupply);
}

// The files: the small one the test run takes, a monitor every ten lines
// and a chain of 64 supplies at 2,000 lines, and the high-rise job (20,000
// lines, 2,000 monitors, a chain of 64); each with the record of who brought
// what ("record:1") and without it ("record:0").
void lookAlikeDeletionShapes(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"", "monitors", "supplies", "chained", "record"});
    for (const std::array<int, 3> &shape :
         {std::array{200, 20, 6}, std::array{2000, 200, 64}, std::array{20000, 2000, 64}})
        for (const int record : {1, 0})
            b->Args({shape[0], shape[1], shape[2], 1, record});
}
void BM_ActionDeletion(benchmark::State &state) { runAction(state, Action::Deletion); }
void BM_ActionDeletionFloor(benchmark::State &state) { runFloor(state, Action::Deletion); }
void BM_ActionCircuitTypeChange(benchmark::State &state) { runAction(state, Action::CircuitTypeChange); }
void BM_ActionCircuitTypeChangeFloor(benchmark::State &state) { runFloor(state, Action::CircuitTypeChange); }

// The first action on a configuration just built, with its windows just
// shown: the add the add benchmark times. Each iteration builds the
// configuration and shows the windows anew, untimed. Its counters split the
// first add as the others split theirs; "later" is the same add made right
// after it, in ms.
void BM_ActionFirst(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    ActionShares first;
    double later = 0.0;
    for (auto _ : state) {
        ActionWindows windows(lines);
        state.SetIterationTime(windows.run(Action::Add) / 1000.0);
        first += windows.totals();
        later += windows.run(Action::Add);
    }
    first.report(state);
    state.counters["later"] = benchmark::Counter(later, benchmark::Counter::kAvgIterations);
    state.counters["lines"] = lines;
}

// One read of the tree, as every requery of the actions makes it.
void BM_ActionTreeRead(benchmark::State &state)
{
    ActionWindows &windows = windowsFor(state);
    Database &db = windows.project().database();
    for (auto _ : state) {
        ConfigurationTree tree = ConfigurationTree::load(db);
        benchmark::DoNotOptimize(tree);
    }
    state.counters["lines"] = windows.lineCount();
}

BENCHMARK(BM_ActionAdd)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionAddFloor)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionQuantityEdit)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionQuantityEditFloor)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionMove)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionMoveFloor)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionModuleDeletion)->Apply(lookAlikeDeletionShapes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionSupplyDeletion)->Apply(lookAlikeDeletionShapes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionDeletion)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionDeletionFloor)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionCircuitTypeChange)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionCircuitTypeChangeFloor)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionFirst)->Apply(bench::lineCounts)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionTreeRead)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Every box the actions meet is answered; the deletion rows answer their own.
    installPrompter(std::make_unique<bench::AnsweringPrompter>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedLookAlike.reset();
    sharedWindows.clear();
    installPrompter(nullptr);
    return deletionFailed ? 1 : 0;
}
