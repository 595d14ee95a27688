#include "output/BatteryWorkbook.h"

#include "model/CatalogueLookup.h"
#include "model/CurrentArithmetic.h"
#include "model/ProjectState.h"
#include "model/Project.h"
#include "platform/Database.h"
#include "platform/WorkbookTemplate.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace bvst {

namespace {

// The rows the template's labels live in (column B) and the columns written:
// E the standby current, J the alarm current of a row whose C stays empty.
constexpr qint32 FirstRow = 7;
constexpr qint32 LastRow = 300;
constexpr qint32 LabelColumn = 2;
constexpr qint32 StandbyColumn = 5;
constexpr qint32 AlarmColumn = 10;
constexpr int MiscellaneousRows = 5;

struct Currents {
    MicroUnits standby;
    MicroUnits alarm;
    void add(const Currents &other)
    {
        standby = standby + other.standby;
        alarm = alarm + other.alarm;
    }
};

struct Source {
    int id = 0;
    QString model;
    QString sheet;         // the template sheet of its model
    QString target;        // the sheet it fills
};

QString label(const char *text) { return QString::fromLatin1(text); }

} // namespace

QString BatteryWorkbook::sheetNameFor(const QString &model)
{
    QString name = model;
    for (QChar &c : name) {
        if (QStringView(u":\\/?*[]").contains(c))
            c = QLatin1Char('-');
    }
    return name.left(31);
}

bool BatteryWorkbook::write(const QString &templatePath, const QString &target)
{
    error_.clear();
    const auto fail = [this](const QString &message) {
        error_ = message;
        return false;
    };
    WorkbookTemplate book;
    if (!book.open(templatePath))
        return fail(book.errorText());

    Database &db = project_.database();
    const CatalogueLookup *catalogue = project_.catalogue();
    const CellRange labels{{FirstRow, LabelColumn}, {LastRow, LabelColumn}};

    // Each source's sheet: its model's, by name, or the first that begins with
    // it (a model with a sheet per variant); repeats are numbered copies.
    std::vector<Source> sources;
    QHash<QString, int> uses;
    for (const Row &row : db.rows(QStringLiteral("SELECT PowerSourceID, PowerSource FROM PowerSource "
                                                 "ORDER BY PowerSourceID"))) {
        Source source;
        source.id = row.value(QStringLiteral("PowerSourceID")).toInt();
        // The panel's own power source (the first) is named for display; its
        // model is the configuration's panel part number.
        source.model = sources.empty() && !project_.state().panelPartNumber.isEmpty()
                           ? project_.state().panelPartNumber
                           : row.value(QStringLiteral("PowerSource")).toString();
        const QString wanted = sheetNameFor(source.model);
        if (book.hasSheet(wanted)) {
            source.sheet = wanted;
        } else {
            for (const QString &name : book.sheetNames()) {
                if (name.startsWith(wanted, Qt::CaseInsensitive)) {
                    source.sheet = name;
                    break;
                }
            }
        }
        if (source.sheet.isEmpty())
            return fail(QStringLiteral("The battery calculation template has no sheet for %1 (\"%2\").")
                            .arg(source.model, wanted));
        if (book.find(source.sheet, labels, label("Voice System")))
            return fail(QStringLiteral("Battery sheets of voice systems (%1) are not filled yet.").arg(source.model));
        const int use = ++uses[source.sheet];
        source.target = use == 1 ? source.sheet : QStringLiteral("%1 (%2)").arg(source.sheet).arg(use);
        sources.push_back(source);
    }
    // Copies first, while the model sheets are still blank.
    for (const Source &source : sources) {
        if (source.target != source.sheet && !book.copySheet(source.sheet, source.target))
            return fail(QStringLiteral("The battery sheet \"%1\" cannot be made: %2").arg(source.target, book.errorText()));
    }

    // Each circuit's own lines and accessories, in battery currents.
    std::map<int, Currents> ownCurrents;
    for (const Row &row : db.rows(QStringLiteral("SELECT CircuitID, C3, C4 FROM Parts"))) {
        Currents c{MicroUnits::from(row.value(QStringLiteral("C3")).toDouble()),
                   MicroUnits::from(row.value(QStringLiteral("C4")).toDouble())};
        ownCurrents[row.value(QStringLiteral("CircuitID")).toInt()].add(c);
    }
    for (const Row &row : db.rows(QStringLiteral("SELECT p.CircuitID, a.C3, a.C4 FROM Accessory a "
                                                 "JOIN Parts p ON p.PartID = a.PartID"))) {
        Currents c{MicroUnits::from(row.value(QStringLiteral("C3")).toDouble()),
                   MicroUnits::from(row.value(QStringLiteral("C4")).toDouble())};
        ownCurrents[row.value(QStringLiteral("CircuitID")).toInt()].add(c);
    }
    // A circuit fed by another (a speaker circuit on a NAC) counts on its feeder's row.
    struct CircuitRow {
        int id;
        int powerSource;
        QString name;
        Currents currents;
    };
    std::vector<CircuitRow> circuits;
    QHash<int, int> linkOf;
    for (const Row &row : db.rows(QStringLiteral("SELECT CircuitID, PowerSourceID, Circuit, LinkedCircuitID "
                                                 "FROM Circuit ORDER BY CircuitID"))) {
        const int id = row.value(QStringLiteral("CircuitID")).toInt();
        const int linked = row.value(QStringLiteral("LinkedCircuitID")).toInt();
        if (linked >= 1) {
            linkOf.insert(id, linked);
            continue;
        }
        circuits.push_back({id, row.value(QStringLiteral("PowerSourceID")).toInt(),
                            row.value(QStringLiteral("Circuit")).toString(), ownCurrents[id]});
    }
    for (auto it = linkOf.cbegin(); it != linkOf.cend(); ++it) {
        for (CircuitRow &circuit : circuits) {
            if (circuit.id == it.value())
                circuit.currents.add(ownCurrents[it.key()]);
        }
    }

    for (const Source &source : sources) {
        const QString &sheet = source.target;
        const bool panel = book.find(sheet, labels, label("Control Panel")).has_value();
        const QString ownLabel = panel ? label("Control Panel") : label("Power Supply");
        const auto need = [&](const QString &text) -> std::optional<CellRef> {
            const auto cell = book.find(sheet, labels, text);
            if (!cell)
                error_ = QStringLiteral("The battery calculation template's sheet \"%1\" for %2 has no \"%3\" row.")
                             .arg(source.sheet, source.model, text);
            return cell;
        };
        const auto put = [&](const CellRef &cell, const Currents &c) {
            book.setNumber(sheet, {cell.row, StandbyColumn}, c.standby.toDouble());
            book.setNumber(sheet, {cell.row, AlarmColumn}, c.alarm.toDouble());
        };
        const auto own = need(ownLabel);
        if (!own)
            return false;
        Currents ownDraw;
        if (catalogue) {
            const CurrentDrawValues draw = catalogue->currentDraw(source.model, QString(), QString(), false);
            ownDraw = {MicroUnits::from(draw.c3), MicroUnits::from(draw.c4)};
        }
        put(*own, ownDraw);

        std::map<qint32, Currents> rows;   // sheet row -> what it gets
        std::vector<Currents> miscellaneous;
        int output = 0;
        for (const CircuitRow &circuit : circuits) {
            if (circuit.powerSource != source.id)
                continue;
            std::optional<CellRef> cell;
            if (panel) {
                cell = book.find(sheet, labels, circuit.name);
                if (!cell) {
                    miscellaneous.push_back(circuit.currents);
                    continue;
                }
            } else {
                // A supply's circuits take its numbered outputs in order; the
                // rest are summed into the auxiliary row.
                cell = book.find(sheet, labels, QStringLiteral("NAC / Output # %1").arg(++output));
                if (!cell)
                    cell = need(label("Auxiliary Circuit Draw"));
                if (!cell)
                    return false;
            }
            rows[cell->row].add(circuit.currents);
        }
        for (int i = 0; i < int(miscellaneous.size()); ++i) {
            const auto cell = need(QStringLiteral("Miscellaneous Device %1").arg(std::min(i + 1, MiscellaneousRows)));
            if (!cell)
                return false;
            rows[cell->row].add(miscellaneous[i]);
        }
        for (const auto &[row, currents] : rows)
            put({row, LabelColumn}, currents);
    }

    // Only the sheets of this configuration stay.
    QStringList keep;
    for (const Source &source : sources)
        keep << source.target;
    for (const QString &name : book.sheetNames()) {
        if (!keep.contains(name) && !book.deleteSheet(name))
            return fail(book.errorText());
    }
    if (!sources.empty())
        book.setActiveSheet(sources.front().target);
    book.setFullRecalculationOnLoad();
    if (!book.save(target))
        return fail(book.errorText());
    return true;
}

} // namespace bvst
