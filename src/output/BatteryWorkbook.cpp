#include "output/BatteryWorkbook.h"

#include "catalogue/PartEntry.h"
#include "model/CatalogueLookup.h"
#include "model/PanelMapping.h"
#include "model/PowerSourceOrigin.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "output/BatteryLoads.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/WorkbookTemplate.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace bvst {

namespace {

// The template's layout: labels in column B from row 7, quantity in C,
// standby current in E, alarm current in J (per unit where C holds a
// quantity, totals where it is empty). A circuit's device block repeats its
// label within the rows below it; its ten device rows start two below that.
constexpr qint32 FirstRow = 7;
constexpr qint32 LastRow = 300;
constexpr qint32 LabelColumn = 2;
constexpr qint32 QuantityColumn = 3;
constexpr qint32 StandbyColumn = 5;
constexpr qint32 AlarmColumn = 10;
constexpr int MiscellaneousRows = 5;
constexpr qint32 BlockRows = 10;
constexpr qint32 BlockReach = 150;
constexpr qint32 FirstSpeakerBlockRow = 32;
// The internal amplifier's alarm current when its speakers run at 70.7 V.
constexpr double InternalAmplifierAlarmAt70Volts = 0.310;

QString supportText() { return QStringLiteral(" Contact Technical Support for problem resolution."); }

enum class SheetKind { Panel, Supply, Voice };

struct Source {
    int id = 0;
    QString model;
    SheetKind kind = SheetKind::Panel;
    QString sheet;  // the template sheet of its model
    QString target; // the sheet it fills
};

// What the catalogue says a power source is; the first is the panel's own.
SheetKind kindOf(const CatalogueLookup &catalogue, const QString &model, bool first)
{
    if (first)
        return SheetKind::Panel;
    const QString code = PartEntry(catalogue.partNode(model)).typeCode();
    if (code.startsWith(QLatin1String("PS")))
        return SheetKind::Supply;
    if (code.startsWith(QLatin1String("VS")))
        return SheetKind::Voice;
    return SheetKind::Panel;
}

double perUnit(MicroUnits total, qint64 quantity)
{
    return quantity > 0 ? total.toDouble() / double(quantity) : total.toDouble();
}

// Writes one sheet through the template; the first missing label it needs
// becomes the error.
class SheetWriter {
public:
    SheetWriter(WorkbookTemplate &book, const Source &source, QString &error)
        : book_(book), source_(source), error_(error)
    {
    }

    std::optional<CellRef> find(const QString &text, qint32 first = FirstRow, qint32 last = LastRow) const
    {
        return book_.find(source_.target, {{first, LabelColumn}, {last, LabelColumn}}, text);
    }
    std::optional<CellRef> need(const QString &text)
    {
        const auto cell = find(text);
        if (!cell && error_.isEmpty())
            error_ = QStringLiteral("The battery calculation template's sheet \"%1\" for %2 has no \"%3\" row.")
                         .arg(source_.sheet, source_.model, text)
                + supportText();
        return cell;
    }
    void setNumber(qint32 row, qint32 column, double value) { book_.setNumber(source_.target, {row, column}, value); }
    void setText(qint32 row, qint32 column, const QString &text) { book_.setText(source_.target, {row, column}, text); }
    void setCurrents(qint32 row, MicroUnits standby, MicroUnits alarm)
    {
        setNumber(row, StandbyColumn, standby.toDouble());
        setNumber(row, AlarmColumn, alarm.toDouble());
    }
    std::optional<NamedCell> named(const QString &name) const { return book_.namedCell(name, source_.target); }

    // One entry in the device block under the circuit row: a row of its own
    // while the block has room, then all further ones summed into its last
    // row as "Additional Devices...". Entries give their quantity and their
    // per-unit values of the two columns.
    void listInBlock(qint32 circuitRow, const QString &label, const QString &text, qint64 quantity, double first,
                     double second, qint32 firstColumn, qint32 secondColumn)
    {
        Block &block = blocks_[circuitRow];
        if (!block.found) {
            block.found = true;
            const auto header = find(label, circuitRow + 1, circuitRow + BlockReach);
            block.firstRow = header ? header->row + 2 : 0;
        }
        if (block.firstRow == 0)
            return;
        const qint32 row = block.firstRow + std::min(block.used, BlockRows - 1);
        const double firstTotal = first * double(quantity);
        const double secondTotal = secondColumn ? second * double(quantity) : 0.0;
        if (block.used < BlockRows) {
            ++block.used;
            block.lastFirst = firstTotal;
            block.lastSecond = secondTotal;
            setText(row, LabelColumn, text);
            setNumber(row, QuantityColumn, double(quantity));
            setNumber(row, firstColumn, first);
            if (secondColumn)
                setNumber(row, secondColumn, second);
            return;
        }
        block.lastFirst += firstTotal;
        block.lastSecond += secondTotal;
        setText(row, LabelColumn, QStringLiteral("Additional Devices..."));
        setNumber(row, QuantityColumn, 1);
        setNumber(row, firstColumn, block.lastFirst);
        if (secondColumn)
            setNumber(row, secondColumn, block.lastSecond);
    }

private:
    struct Block {
        bool found = false;
        qint32 firstRow = 0;
        qint32 used = 0;
        double lastFirst = 0.0; // the last row's totals
        double lastSecond = 0.0;
    };
    WorkbookTemplate &book_;
    const Source &source_;
    QString &error_;
    std::map<qint32, Block> blocks_;
};

// What one circuit row of a panel or supply sheet receives.
struct RowEntry {
    QStringList circuits;
    MicroUnits standby;
    MicroUnits alarm;
};

class Filler {
public:
    Filler(Project &project, WorkbookTemplate &book, const BatteryLoads &loads, QString &error)
        : project_(project), book_(book), loads_(loads), error_(error)
    {
    }

    bool voltage70 = false;
    QString internalAmplifier; // the part the panel sheet lists on its amplifier row

    bool fillPowerSheet(const Source &source);
    bool fillVoiceSheet(const Source &source);

private:
    void nameConfigurableCircuits(SheetWriter &sheet, const Source &source) const;
    // The circuit whose row carries a circuit's load: its supplier when it is fed by another.
    const BatteryCircuit &rowCircuit(const BatteryCircuit &circuit) const
    {
        if (circuit.linkedCircuitId >= 1) {
            if (const BatteryCircuit *supplier = loads_.circuit(circuit.linkedCircuitId))
                return *supplier;
        }
        return circuit;
    }
    int ordinalOnSource(const BatteryCircuit &circuit) const
    {
        int n = 0;
        for (const BatteryCircuit &c : loads_.circuits()) {
            if (c.powerSourceId == circuit.powerSourceId) {
                ++n;
                if (c.id == circuit.id)
                    return n;
            }
        }
        return 0;
    }
    BatteryCurrents ownCurrents(const QString &model) const
    {
        const CurrentDrawValues draw = project_.catalogue()->currentDraw(model, QString(), QString(), false);
        return {MicroUnits::from(draw.c3), MicroUnits::from(draw.c4), {}};
    }

    Project &project_;
    WorkbookTemplate &book_;
    const BatteryLoads &loads_;
    QString &error_;
};

bool Filler::fillPowerSheet(const Source &source)
{
    SheetWriter sheet(book_, source, error_);
    const bool panel = source.kind == SheetKind::Panel;
    const auto own = sheet.need(panel ? QStringLiteral("Control Panel") : QStringLiteral("Power Supply"));
    if (!own)
        return false;
    const BatteryCurrents ownDraw = ownCurrents(source.model);
    sheet.setCurrents(own->row, ownDraw.standby, ownDraw.alarm);

    if (panel && project_.state().isIntelligent())
        nameConfigurableCircuits(sheet, source);

    // The internal amplifier has a row of its own, whose alarm current
    // depends on the speaker voltage; its lines count there, not on their circuit.
    std::optional<CellRef> amplifierRow;
    if (panel && !internalAmplifier.isEmpty())
        if (const auto named = sheet.named(QStringLiteral("EVS_INT")))
            amplifierRow = CellRef{named->cell.row, LabelColumn};
    BatteryCurrents amplifier;
    qint64 amplifiers = 0;

    std::map<qint32, RowEntry> rows;
    std::vector<RowEntry> miscellaneous;
    for (const BatteryCircuit &circuit : loads_.circuits()) {
        const BatteryCircuit &owner = rowCircuit(circuit);
        if (owner.powerSourceId != source.id)
            continue;
        std::optional<CellRef> cell;
        QString label = owner.name;
        if (panel) {
            cell = sheet.find(owner.name);
        } else {
            // A supply's circuits take its numbered outputs in order; the
            // rest share the auxiliary row.
            label = QStringLiteral("NAC / Output # %1").arg(ordinalOnSource(owner));
            cell = sheet.find(label);
            if (!cell) {
                label = QStringLiteral("Auxiliary Circuit Draw");
                cell = sheet.need(label);
                if (!cell)
                    return false;
            }
        }
        BatteryCurrents total = circuit.total;
        for (const BatteryLine &line : circuit.lines) {
            if (amplifierRow && !line.ratingRow && line.text == internalAmplifier && line.text == line.partNumber) {
                amplifier.add(line.currents);
                amplifiers += line.quantity;
                total.standby = total.standby - line.currents.standby;
                total.alarm = total.alarm - line.currents.alarm;
                continue;
            }
            if (!cell || line.ratingRow || line.currents.isEmpty())
                continue;
            sheet.listInBlock(cell->row, label, line.text, line.quantity, perUnit(line.currents.standby, line.quantity),
                              perUnit(line.currents.alarmWithWatts(), line.quantity), StandbyColumn, AlarmColumn);
        }
        RowEntry entry{{circuit.name}, total.standby, total.alarmWithWatts()};
        if (!cell) {
            miscellaneous.push_back(entry);
            continue;
        }
        RowEntry &row = rows[cell->row];
        row.circuits << circuit.name;
        row.standby = row.standby + entry.standby;
        row.alarm = row.alarm + entry.alarm;
    }
    // Circuits without a row of their own: one miscellaneous row each, the
    // fifth taking every one beyond it.
    std::map<qint32, QStringList> named;
    for (int i = 0; i < int(miscellaneous.size()); ++i) {
        const auto cell = sheet.need(QStringLiteral("Miscellaneous Device %1").arg(std::min(i + 1, MiscellaneousRows)));
        if (!cell)
            return false;
        RowEntry &row = rows[cell->row];
        row.standby = row.standby + miscellaneous[std::size_t(i)].standby;
        row.alarm = row.alarm + miscellaneous[std::size_t(i)].alarm;
        named[cell->row] << miscellaneous[std::size_t(i)].circuits;
    }
    // Named once every row is found: the labels are what the search looks for.
    for (const auto &[row, circuits] : named)
        sheet.setText(row, LabelColumn, circuits.join(QStringLiteral(", ")));
    for (const auto &[row, entry] : rows)
        sheet.setCurrents(row, entry.standby, entry.alarm);
    if (amplifierRow && amplifiers > 0) {
        sheet.setNumber(amplifierRow->row, QuantityColumn, double(amplifiers));
        sheet.setNumber(amplifierRow->row, StandbyColumn, perUnit(amplifier.standby, amplifiers));
        sheet.setNumber(amplifierRow->row, AlarmColumn,
                        voltage70 ? InternalAmplifierAlarmAt70Volts : perUnit(amplifier.alarm, amplifiers));
    }
    return true;
}

void Filler::nameConfigurableCircuits(SheetWriter &sheet, const Source &source) const
{
    // An intelligent panel's sheet labels its configurable circuits "NAC 1"
    // onwards by circuit id; a circuit that is set up as another kind, or
    // renumbered, puts its own name there, in its row and its block header.
    // Every label is found before any is changed.
    std::vector<std::pair<qint32, QString>> renames;
    for (int id = 1;; ++id) {
        const QString label = QStringLiteral("NAC %1").arg(id);
        const auto row = sheet.find(label);
        if (!row)
            break;
        const BatteryCircuit *circuit = loads_.circuit(id);
        if (!circuit || circuit->powerSourceId != source.id || circuit->name == label)
            continue;
        renames.push_back({row->row, circuit->name});
        if (const auto header = sheet.find(label, row->row + 1, row->row + BlockReach))
            renames.push_back({header->row, circuit->name});
    }
    for (const auto &[row, name] : renames)
        sheet.setText(row, LabelColumn, name);
}

bool Filler::fillVoiceSheet(const Source &source)
{
    SheetWriter sheet(book_, source, error_);
    const auto own = sheet.need(QStringLiteral("Voice System"));
    const auto watts = sheet.need(voltage70 ? QStringLiteral("Number of Watts @ 70.7 Vrms")
                                            : QStringLiteral("Number of Watts @ 25 Vrms"));
    if (!own || !watts)
        return false;
    // The amplifier's own currents and whatever its circuits carry besides
    // speaker watts; the watts become amplifier current on the sheet.
    BatteryCurrents total = ownCurrents(source.model);
    int number = 0;
    for (const BatteryCircuit &circuit : loads_.circuits()) {
        const BatteryCircuit &owner = rowCircuit(circuit);
        if (owner.powerSourceId != source.id)
            continue;
        total.add(circuit.total);
        if (circuit.powerSourceId != source.id)
            continue;
        ++number;
        if (!circuit.name.startsWith(QLatin1String("Speaker"), Qt::CaseInsensitive))
            continue;
        const QString label = QStringLiteral("Speaker # %1").arg(number);
        const auto header = sheet.find(label, FirstSpeakerBlockRow, LastRow);
        if (!header)
            continue;
        // Speakers by watt tap: each setting row of a speaker line, or the
        // line itself when it has none.
        for (const BatteryLine &line : circuit.lines) {
            if (line.ratingRow) {
                const double tap = wattTapValue(line.text.mid(2)).toDouble();
                if (tap > 0.0)
                    sheet.listInBlock(header->row - 1, label, line.partNumber + QLatin1Char(' ') + line.text,
                                      line.quantity, tap, 0.0, StandbyColumn, 0);
                continue;
            }
            const bool hasTaps = std::any_of(circuit.lines.begin(), circuit.lines.end(), [&](const BatteryLine &l) {
                return l.ratingRow && l.partId == line.partId;
            });
            if (!hasTaps && line.currents.watts.count() > 0)
                sheet.listInBlock(header->row - 1, label, line.text, line.quantity,
                                  perUnit(line.currents.watts, line.quantity), 0.0, StandbyColumn, 0);
        }
    }
    sheet.setCurrents(own->row, total.standby, total.alarm);
    sheet.setNumber(watts->row, QuantityColumn, total.watts.toDouble());
    if (const auto mark = sheet.named(voltage70 ? QStringLiteral("EVS70") : QStringLiteral("EVS25")))
        book_.setNumber(mark->sheet, mark->cell, 1);

    // The cards of the voice system that made this power source.
    Database &db = project_.database();
    const int partId = PowerSourceOrigin::partLineOf(db, source.id);
    for (const Row &card :
         db.rows(QStringLiteral("SELECT Accessory, C3, C4 FROM Accessory WHERE PartID = ?"), {partId})) {
        const QString text = card.value(QStringLiteral("Accessory")).toString();
        if (text.startsWith(QLatin1Char('@')))
            continue;
        const auto cell = sheet.find(text);
        if (cell) {
            sheet.setNumber(cell->row, QuantityColumn, 1);
        } else if (card.value(QStringLiteral("C3")).toDouble() != 0.0
                   || card.value(QStringLiteral("C4")).toDouble() != 0.0) {
            sheet.need(text);
            return false;
        }
    }
    return true;
}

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
    warning_.clear();
    const auto fail = [this](const QString &message) {
        if (error_.isEmpty())
            error_ = message;
        return false;
    };
    const CatalogueLookup *catalogue = project_.catalogue();
    if (!catalogue)
        return fail(QStringLiteral("The battery calculation needs the parts catalogue, which is not loaded.")
                    + supportText());
    WorkbookTemplate book;
    if (!book.open(templatePath))
        return fail(QStringLiteral("The battery calculation template cannot be read: %1.").arg(book.errorText())
                    + supportText());

    Database &db = project_.database();
    const ProjectState &state = project_.state();
    const BatteryLoads loads = BatteryLoads::read(db, *catalogue);

    // Each source's sheet: its model's by name, or the model's variant for
    // the panel's kind of supply ("3135XLH" on panels whose part number ends
    // in H, else "3135XLSS"); repeats are numbered copies.
    std::vector<Source> sources;
    QHash<QString, int> uses;
    for (const Row &row : db.rows(QStringLiteral("SELECT PowerSourceID, PowerSource FROM PowerSource "
                                                 "ORDER BY PowerSourceID"))) {
        Source source;
        source.id = row.value(QStringLiteral("PowerSourceID")).toInt();
        const bool first = sources.empty();
        // The panel's own power source is named for display; its model is
        // the configuration's panel part number.
        source.model = first && !state.panelPartNumber.isEmpty() ? state.panelPartNumber
                                                                 : row.value(QStringLiteral("PowerSource")).toString();
        source.kind = kindOf(*catalogue, source.model, first);
        const QString wanted = sheetNameFor(source.model);
        const QString variant =
            wanted + (state.panelPartNumber.endsWith(QLatin1Char('H')) ? QStringLiteral("H") : QStringLiteral("SS"));
        if (book.hasSheet(wanted))
            source.sheet = wanted;
        else if (book.hasSheet(variant))
            source.sheet = variant;
        else
            return fail(QStringLiteral("The battery calculation template has no sheet for %1 (\"%2\").")
                            .arg(source.model, wanted)
                        + supportText());
        const int use = ++uses[source.sheet];
        source.target = use == 1 ? source.sheet : QStringLiteral("%1 (%2)").arg(source.sheet).arg(use);
        sources.push_back(source);
    }
    // The panel's sheet carries the panel's model ("4460" for the RN4460SS).
    if (!sources.empty()) {
        const QString model = sheetNameFor(PanelMapping::model(sources.front().model));
        const bool taken =
            std::any_of(sources.begin() + 1, sources.end(), [&](const Source &other) { return other.target == model; });
        if (!model.isEmpty() && !taken && WorkbookTemplate::isLegalSheetName(model))
            sources.front().target = model;
    }
    // Every source gets a copy of its model's sheet, made in source order
    // while the model sheets are still blank; the template's own sheets then
    // go, and the copies take their names.
    const auto copyName = [](std::size_t i) { return QStringLiteral("~%1").arg(i + 1); };
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!book.copySheet(sources[i].sheet, copyName(i)))
            return fail(
                QStringLiteral("The battery sheet \"%1\" cannot be made: %2").arg(sources[i].target, book.errorText())
                + supportText());
    }
    for (const QString &name : book.sheetNames()) {
        if (!name.startsWith(QLatin1Char('~')) && !book.deleteSheet(name))
            return fail(book.errorText() + supportText());
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!book.renameSheet(copyName(i), sources[i].target))
            return fail(book.errorText() + supportText());
    }

    Filler filler(project_, book, loads, error_);
    // The speaker voltage is asked once: for the internal amplifier when the
    // configuration has the one the panel sheet lists, else for the first
    // voice system whose sheet marks its voltage.
    QString askFor;
    if (!sources.empty()) {
        if (const auto named = book.namedCell(QStringLiteral("EVS_INT"), sources.front().target)) {
            filler.internalAmplifier = book.cellText(named->sheet, {named->cell.row, LabelColumn});
            for (const BatteryCircuit &circuit : loads.circuits()) {
                for (const BatteryLine &line : circuit.lines) {
                    if (!filler.internalAmplifier.isEmpty() && line.text == filler.internalAmplifier)
                        askFor = filler.internalAmplifier;
                }
            }
        }
    }
    for (const Source &source : sources) {
        if (askFor.isEmpty() && source.kind == SheetKind::Voice
            && book.namedCell(QStringLiteral("EVS70"), source.target))
            askFor = source.model;
    }
    if (!askFor.isEmpty()) {
        ChoicePrompt prompt;
        prompt.title = QStringLiteral("Select Voltage");
        prompt.text = QStringLiteral("Select Voltage for the %1 Emergency Communication System:").arg(askFor);
        prompt.groupCaption = askFor + QStringLiteral(" Voltage");
        prompt.options = {QStringLiteral("25 Volts"), QStringLiteral("70.7 Volts")};
        filler.voltage70 = prompter().choice(prompt) == 1;
    }

    for (const Source &source : sources) {
        const bool filled =
            source.kind == SheetKind::Voice ? filler.fillVoiceSheet(source) : filler.fillPowerSheet(source);
        if (!filled)
            return false;
    }

    if (!sources.empty())
        book.setActiveSheet(sources.front().target);
    book.setFullRecalculationOnLoad();
    if (!book.save(target))
        return fail(book.errorText());
    if (!loads.uncountedSecondDraws().isEmpty())
        warning_ = QStringLiteral("The secondary draw of %1 has no alarm current in the catalogue, so what it draws "
                                  "from its second circuits is not in the battery calculation.")
                       .arg(loads.uncountedSecondDraws().join(QStringLiteral(", ")));
    return true;
}

} // namespace bvst
