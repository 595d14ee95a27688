// The requery of the configuration tree beside its floor, at 200, 2,000 and
// 20,000 part lines: the four ordered SELECTs the tree is built from, stepped
// with every column read through the SQLite C API (the floor) and through
// forward-only Qt queries by column position; then the tree load itself, and
// the project's requery with the circuit names rebuilt from it.

#include "BenchConfiguration.h"

#include "model/ConfigurationTree.h"
#include "model/WorkingDatabaseSchema.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <cstring>

using namespace bvst;

namespace {

bench::BenchConfiguration &configuration(const benchmark::State &state)
{
    return bench::sharedConfiguration(static_cast<int>(state.range(0)));
}

// The statements the tree is loaded from, as it runs them.
std::array<QString, 4> treeQueries()
{
    return {WorkingTables::PowerSource.selectAll(QStringLiteral("PowerSourceID")),
            WorkingTables::Circuit.selectAll(QStringLiteral("CircuitID")),
            WorkingTables::Parts.selectAll(QStringLiteral("PartID")),
            WorkingTables::Accessory.selectAll(QStringLiteral("rowid"))};
}

// The four queries prepared once, then stepped with every column read as its
// stored type (text as the stored UTF-8, no copy).
void BM_RequeryFloorSqlite(benchmark::State &state)
{
    bench::BenchConfiguration &config = configuration(state);
    sqlite3 *handle = bench::connectionHandle(config.project().database());
    std::vector<sqlite3_stmt *> statements;
    for (const QString &sql : treeQueries()) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            std::abort();
        statements.push_back(statement);
    }
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (sqlite3_stmt *statement : statements) {
            const int columns = sqlite3_column_count(statement);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                ++rows;
                for (int i = 0; i < columns; ++i) {
                    switch (sqlite3_column_type(statement, i)) {
                    case SQLITE_INTEGER:
                        benchmark::DoNotOptimize(sqlite3_column_int64(statement, i));
                        break;
                    case SQLITE_FLOAT:
                        benchmark::DoNotOptimize(sqlite3_column_double(statement, i));
                        break;
                    case SQLITE_NULL:
                        break;
                    default:
                        benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
                        benchmark::DoNotOptimize(sqlite3_column_bytes(statement, i));
                        break;
                    }
                }
            }
            sqlite3_reset(statement);
        }
    }
    for (sqlite3_stmt *statement : statements)
        sqlite3_finalize(statement);
    state.counters["lines"] = config.lineCount();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RequeryFloorSqlite)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

// The same through Qt: forward-only queries prepared once, each value read by position.
void BM_RequeryFloorQtByIndex(benchmark::State &state)
{
    bench::BenchConfiguration &config = configuration(state);
    std::vector<std::unique_ptr<QSqlQuery>> queries;
    for (const QString &sql : treeQueries()) {
        auto query = std::make_unique<QSqlQuery>(config.project().database().connection());
        query->setForwardOnly(true);
        if (!query->prepare(sql))
            std::abort();
        queries.push_back(std::move(query));
    }
    for (auto _ : state) {
        for (const auto &query : queries) {
            if (!query->exec())
                std::abort();
            const int columns = query->record().count();
            while (query->next()) {
                for (int i = 0; i < columns; ++i)
                    benchmark::DoNotOptimize(query->value(i));
            }
            query->finish();
        }
    }
    state.counters["lines"] = config.lineCount();
}
BENCHMARK(BM_RequeryFloorQtByIndex)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

// The tree load every change of the configuration ends with (ours), the
// previous tree let go as a requery does.
void BM_RequeryTreeLoad(benchmark::State &state)
{
    bench::BenchConfiguration &config = configuration(state);
    Database &db = config.project().database();
    for (auto _ : state) {
        const ConfigurationTree tree = ConfigurationTree::load(db);
        benchmark::DoNotOptimize(tree.partCount());
    }
    state.counters["lines"] = config.lineCount();
}
BENCHMARK(BM_RequeryTreeLoad)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

// The project's whole requery (the tables read again, as after they were
// replaced) with the circuit names rebuilt from that same tree.
void BM_RequeryWithCircuitNames(benchmark::State &state)
{
    bench::BenchConfiguration &config = configuration(state);
    Project &project = config.project();
    for (auto _ : state) {
        project.tablesReplaced();
        project.loadCircuitNames();
        benchmark::DoNotOptimize(project.circuitNames().size());
    }
    state.counters["lines"] = config.lineCount();
}
BENCHMARK(BM_RequeryWithCircuitNames)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return bvst::bench::runBenchmarks(argc, argv); }
