#include "output/BatteryWorkbook.h"

#include "catalogue/PartEntry.h"
#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/ConfigurationTree.h"
#include "model/PanelMapping.h"
#include "model/PanelTemplate.h"
#include "model/PartQueries.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "output/BatteryLoads.h"
#include "output/BatterySets.h"
#include "platform/Prompter.h"
#include "platform/WorkbookTemplate.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace bvst {

namespace {

// The template's layout: labels in column B from row 7, quantity in C,
// standby current in E, alarm current in J (per unit where C holds a
// quantity, totals where it is empty). A circuit's device block repeats its
// label further down; its ten device rows start two below that.
constexpr qint32 FirstRow = 7;
constexpr qint32 LastRow = 500;
constexpr qint32 LabelColumn = 2;
constexpr qint32 QuantityColumn = 3;
constexpr qint32 StandbyColumn = 5;
constexpr qint32 AlarmColumn = 10;
constexpr int MiscellaneousRows = 5;
constexpr qint32 BlockRows = 10;
constexpr qint32 FirstSpeakerBlockRow = 32;
// The internal amplifier's alarm current when its speakers run at 70.7 V.
constexpr double InternalAmplifierAlarmAt70Volts = 0.310;
// Minutes of alarm at full load that the fire-alarm code asks of a system
// that sounds voice messages.
constexpr int VoiceAlarmMinutes = 15;

QString supportText() { return QStringLiteral("Contact Technical Support for problem resolution."); }

// A message and the support text, each sentence ending in one full stop.
QString withSupport(QString message)
{
    message = message.trimmed();
    while (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    return message + QStringLiteral(". ") + supportText();
}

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
    if (category::isPowerSupply(code))
        return SheetKind::Supply;
    if (category::isVoiceSystem(code))
        return SheetKind::Voice;
    return SheetKind::Panel;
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
            error_ =
                withSupport(QStringLiteral("The battery calculation template's sheet \"%1\" for %2 has no \"%3\" row")
                                .arg(source_.sheet, source_.model, text));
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

    // The header row of the device block that a row's label opens further
    // down the sheet (found once per row, under the label the row has then);
    // 0 when the sheet has none.
    qint32 blockHeader(qint32 row, const QString &label)
    {
        const auto known = headers_.find(row);
        if (known != headers_.end())
            return known->second;
        const auto header = find(label, row + 1, LastRow);
        return headers_[row] = header ? header->row : 0;
    }

    // One entry in a device block: a row of its own while the block has room,
    // then all further ones summed into its last row as "Additional
    // Devices..." (quantity 1 and the totals). An entry gives its quantity
    // and the per-unit values of the block's one or two value columns.
    void list(qint32 header, const QString &text, qint64 quantity, MicroUnits first, MicroUnits second = {})
    {
        if (header == 0)
            return;
        std::vector<BlockRow> &rows = blocks_[header];
        if (rows.size() < std::size_t(BlockRows)) {
            rows.push_back({text, quantity, first, second});
            return;
        }
        BlockRow &last = rows.back();
        if (last.text != additionalDevices()) {
            last = {additionalDevices(), 1, last.first * last.quantity, last.second * last.quantity};
        }
        last.first = last.first + first * quantity;
        last.second = last.second + second * quantity;
    }

    // Writes the blocks' rows in the given value columns (the second may be
    // 0: none), and hides each block of these headers that lists nothing, so
    // that the sheet shows and prints only what the configuration holds.
    void writeBlocks(qint32 firstColumn, qint32 secondColumn, const std::vector<qint32> &headers)
    {
        for (const auto &[header, rows] : blocks_) {
            qint32 row = header + 2;
            for (const BlockRow &entry : rows) {
                setText(row, LabelColumn, entry.text);
                setNumber(row, QuantityColumn, double(entry.quantity));
                setNumber(row, firstColumn, entry.first.toDouble());
                if (secondColumn)
                    setNumber(row, secondColumn, entry.second.toDouble());
                ++row;
            }
        }
        for (const qint32 header : headers) {
            if (blocks_.find(header) == blocks_.end())
                book_.hideRows(source_.target, header, header + 1 + BlockRows);
        }
    }
    // Every block header of a panel or supply sheet: the second row of a label
    // that stands twice in column B.
    std::vector<qint32> repeatedLabelRows() const
    {
        std::vector<qint32> headers;
        QSet<QString> seen;
        for (qint32 row = FirstRow; row <= LastRow; ++row) {
            const QString label = book_.cellText(source_.target, {row, LabelColumn});
            if (label.isEmpty())
                continue;
            if (seen.contains(label.toLower()))
                headers.push_back(row);
            else
                seen.insert(label.toLower());
        }
        return headers;
    }

private:
    struct BlockRow {
        QString text;
        qint64 quantity = 0;
        MicroUnits first;
        MicroUnits second;
    };
    static QString additionalDevices() { return QStringLiteral("Additional Devices..."); }

    WorkbookTemplate &book_;
    const Source &source_;
    QString &error_;
    std::map<qint32, qint32> headers_;
    std::map<qint32, std::vector<BlockRow>> blocks_; // by header row
};

// Where the load of one circuit goes on a panel or supply sheet.
struct Placement {
    const BatteryCircuit *circuit = nullptr;
    qint32 row = 0; // 0: no row of its own, a miscellaneous row takes it
    QString label;  // the row's label as the template has it
    BatteryCurrents total;
};

class Filler {
public:
    Filler(const ConfigurationTree &tree, const BatteryLoads &loads, const CatalogueLookup &catalogue,
           const ProjectState &state, WorkbookTemplate &book, QString &error)
        : tree_(tree), loads_(loads), catalogue_(catalogue), state_(state), book_(book), error_(error)
    {
    }

    bool voltage70 = false;
    QString internalAmplifier; // the part the panel sheet lists on its amplifier row

    bool fillPowerSheet(const Source &source);
    bool fillVoiceSheet(const Source &source, int cardsPartLine);
    // The sheet's alarm time and battery set: 15 minutes where the source
    // sounds speakers, and the catalogue's batteries for the capacity.
    void finishSheet(const Source &source, const std::vector<BatterySet> &sets);

private:
    void nameTemplateCircuits(SheetWriter &sheet, const Source &source) const;
    // The circuit whose row carries a circuit's load: its supplier when it is fed by another.
    const BatteryCircuit &rowCircuit(const BatteryCircuit &circuit) const
    {
        if (circuit.linkedCircuitId >= 1) {
            if (const BatteryCircuit *supplier = loads_.circuit(circuit.linkedCircuitId))
                return *supplier;
        }
        return circuit;
    }
    bool onSheet(const BatteryCircuit &circuit, const Source &source) const
    {
        return rowCircuit(circuit).powerSourceId == source.id;
    }
    BatteryCurrents ownCurrents(const QString &model) const
    {
        const CurrentDrawValues draw = catalogue_.currentDraw(model, QString(), QString(), false);
        return {MicroUnits::from(draw.c3), MicroUnits::from(draw.c4), {}};
    }
    bool isAmplifierLine(const BatteryLine &line, bool hasAmplifierRow) const
    {
        return hasAmplifierRow && !line.accessory && line.text == internalAmplifier;
    }

    const ConfigurationTree &tree_;
    const BatteryLoads &loads_;
    const CatalogueLookup &catalogue_;
    const ProjectState &state_;
    WorkbookTemplate &book_;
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

    if (panel)
        nameTemplateCircuits(sheet, source);

    // The internal amplifier has a row of its own, whose alarm current
    // depends on the speaker voltage; its lines count there, not on their circuit.
    std::optional<CellRef> amplifierRow;
    if (panel && !internalAmplifier.isEmpty())
        if (const auto named = sheet.named(QStringLiteral("EVS_INT")))
            amplifierRow = CellRef{named->cell.row, LabelColumn};
    const auto leaveOut = [&](const BatteryLine &line) { return isAmplifierLine(line, amplifierRow.has_value()); };
    BatteryCurrents amplifier;
    qint64 amplifiers = 0;

    std::vector<Placement> placements;
    const std::vector<const BatteryCircuit *> ownCircuits = loads_.circuitsOf(source.id);
    for (const BatteryCircuit &circuit : loads_.circuits()) {
        const BatteryCircuit &owner = rowCircuit(circuit);
        if (owner.powerSourceId != source.id)
            continue;
        Placement placement{&circuit, 0, owner.name, circuit.total};
        if (panel) {
            if (const auto cell = sheet.find(owner.name))
                placement.row = cell->row;
        } else {
            // A supply's circuits take its numbered outputs in order; the
            // rest share the auxiliary row.
            const auto at = std::find(ownCircuits.begin(), ownCircuits.end(), &owner);
            placement.label = QStringLiteral("NAC / Output # %1").arg(int(at - ownCircuits.begin()) + 1);
            auto cell = sheet.find(placement.label);
            if (!cell) {
                placement.label = QStringLiteral("Auxiliary Circuit Draw");
                cell = sheet.need(placement.label);
                if (!cell)
                    return false;
            }
            placement.row = cell->row;
        }
        for (const BatteryLine &line : circuit.lines) {
            if (!leaveOut(line))
                continue;
            amplifier.add(line.currents);
            amplifiers += line.quantity;
            placement.total.standby = placement.total.standby - line.currents.standby;
            placement.total.alarm = placement.total.alarm - line.currents.alarm;
        }
        placements.push_back(placement);
    }

    // Circuits without a row of their own: one miscellaneous row each, the
    // fifth taking every one beyond it.
    std::map<qint32, std::pair<QString, QStringList>> miscellaneous; // row -> template label, circuits
    int unplaced = 0;
    for (Placement &placement : placements) {
        if (placement.row != 0)
            continue;
        placement.label = QStringLiteral("Miscellaneous Device %1").arg(std::min(++unplaced, MiscellaneousRows));
        const auto cell = sheet.need(placement.label);
        if (!cell)
            return false;
        placement.row = cell->row;
        miscellaneous[cell->row].first = placement.label;
        miscellaneous[cell->row].second << placement.circuit->name;
    }

    // Totals by row, and every device in the block of the row that totals it.
    std::map<qint32, std::pair<MicroUnits, MicroUnits>> rows;
    for (const Placement &placement : placements) {
        auto &[standby, alarm] = rows[placement.row];
        standby = standby + placement.total.standby;
        alarm = alarm + placement.total.alarmWithWatts();
        const qint32 header = sheet.blockHeader(placement.row, placement.label);
        for (const BatteryDevice &device : placement.circuit->devices(leaveOut))
            sheet.list(header, device.text, device.quantity, device.each.standby, device.each.alarmWithWatts());
    }
    for (const auto &[row, entry] : rows)
        sheet.setCurrents(row, entry.first, entry.second);
    // Named once every row and block is found: the labels are what the search looks for.
    for (const auto &[row, named] : miscellaneous) {
        const qint32 header = sheet.blockHeader(row, named.first);
        const QString circuits = named.second.join(QStringLiteral(", "));
        sheet.setText(row, LabelColumn, circuits);
        if (header != 0)
            sheet.setText(header, LabelColumn, circuits);
    }
    if (amplifierRow && amplifiers > 0) {
        sheet.setNumber(amplifierRow->row, QuantityColumn, double(amplifiers));
        const auto each = [amplifiers](MicroUnits total) {
            return MicroUnits::fromCount(total.count() / amplifiers).toDouble();
        };
        sheet.setNumber(amplifierRow->row, StandbyColumn, each(amplifier.standby));
        sheet.setNumber(amplifierRow->row, AlarmColumn,
                        voltage70 ? InternalAmplifierAlarmAt70Volts : each(amplifier.alarm));
    }
    sheet.writeBlocks(StandbyColumn, AlarmColumn, sheet.repeatedLabelRows());
    return true;
}

void Filler::nameTemplateCircuits(SheetWriter &sheet, const Source &source) const
{
    // The panel sheet labels the panel's circuits as the panel's template
    // names them; a circuit that was set up as another kind or renumbered
    // since puts its own name there, in its row and its block header, found
    // by its id. A template circuit the configuration no longer has gives up
    // its label when a circuit now bears it. Every label is found before any
    // is changed.
    const auto panelTemplate = PanelTemplate::loadForPanel(state_.panelPartNumber);
    if (!panelTemplate)
        return;
    QSet<QString> names;
    for (const BatteryCircuit *circuit : loads_.circuitsOf(source.id))
        names.insert(circuit->name.toLower());
    std::vector<std::pair<qint32, QString>> renames;
    for (const PanelTemplate::Circuit &templateCircuit : panelTemplate->circuits) {
        const BatteryCircuit *circuit = loads_.circuit(templateCircuit.circuitId);
        const bool present = circuit && circuit->powerSourceId == source.id;
        if (present ? circuit->name == templateCircuit.name : !names.contains(templateCircuit.name.toLower()))
            continue;
        const auto row = sheet.find(templateCircuit.name);
        if (!row)
            continue;
        const QString label = present ? circuit->name : QString();
        renames.emplace_back(row->row, label);
        if (const auto header = sheet.find(templateCircuit.name, row->row + 1, LastRow))
            renames.emplace_back(header->row, label);
    }
    for (const auto &[row, name] : renames)
        sheet.setText(row, LabelColumn, name);
}

bool Filler::fillVoiceSheet(const Source &source, int cardsPartLine)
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
        if (!onSheet(circuit, source))
            continue;
        total.add(circuit.total);
        if (circuit.powerSourceId != source.id)
            continue;
        ++number;
        if (!circuit.speaker)
            continue;
        const auto header = sheet.find(QStringLiteral("Speaker # %1").arg(number), FirstSpeakerBlockRow, LastRow);
        if (!header)
            continue;
        // Speakers by watt tap: each setting row of a speaker line, or the
        // line itself when it has none.
        // The block counts watts: a second-circuit draw of current has none to list.
        for (const BatteryDevice &device : circuit.devices())
            if (device.each.watts.count() != 0)
                sheet.list(header->row, device.text, device.quantity, device.each.watts);
    }
    sheet.setCurrents(own->row, total.standby, total.alarm);
    sheet.setNumber(watts->row, QuantityColumn, total.watts.toDouble());
    if (const auto mark = sheet.named(voltage70 ? QStringLiteral("EVS70") : QStringLiteral("EVS25")))
        book_.setNumber(mark->sheet, mark->cell, 1);

    // The cards of the voice system that made this power source.
    if (const PartLine *voiceSystem = tree_.findPart(cardsPartLine)) {
        for (const AccessoryLine &card : voiceSystem->accessories) {
            if (card.isSetting())
                continue;
            const auto cell = sheet.find(card.accessory);
            if (cell) {
                sheet.setNumber(cell->row, QuantityColumn, 1);
            } else if (card.draw.c3 != 0.0 || card.draw.c4 != 0.0) {
                sheet.need(card.accessory);
                return false;
            }
        }
    }

    std::vector<qint32> headers;
    for (int n = 1;; ++n) {
        const auto header = sheet.find(QStringLiteral("Speaker # %1").arg(n), FirstSpeakerBlockRow, LastRow);
        if (!header)
            break;
        headers.push_back(header->row);
    }
    sheet.writeBlocks(StandbyColumn, 0, headers);
    return true;
}

void Filler::finishSheet(const Source &source, const std::vector<BatterySet> &sets)
{
    if (source.kind != SheetKind::Voice) {
        bool speakers = false;
        for (const BatteryCircuit &circuit : loads_.circuits()) {
            if (!onSheet(circuit, source))
                continue;
            speakers = speakers || (circuit.speaker && circuit.total.watts.count() > 0);
            for (const BatteryLine &line : circuit.lines)
                speakers = speakers || (!line.accessory && category::isInternalAmplifier(line.vType));
        }
        if (speakers)
            book_.setNumberByName(QStringLiteral("AlarmMinutes"), VoiceAlarmMinutes, source.target);
    }
    const auto required = book_.namedCell(QStringLiteral("RequiredAh"), source.target);
    const auto battery = book_.namedCell(QStringLiteral("Battery"), source.target);
    if (required && battery && required->sheet == battery->sheet)
        book_.setFormula(battery->sheet, battery->cell,
                         batteryChoiceFormula(sets, cellAddress(required->cell), state_.systemVoltage));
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
            error_ = withSupport(message);
        return false;
    };
    const CatalogueLookup *catalogue = project_.catalogue();
    if (!catalogue)
        return fail(QStringLiteral("The battery calculation needs the parts catalogue, which is not loaded."));
    const QString unreadable = QStringLiteral("The battery calculation template cannot be read. ");
    WorkbookTemplate book;
    if (!book.open(templatePath))
        return fail(unreadable + book.errorText());

    Database &db = project_.database();
    const ProjectState &state = project_.state();
    const ConfigurationTree tree = ConfigurationTree::load(db);
    const BatteryLoads loads = BatteryLoads::read(tree, *catalogue);

    // Each source's sheet: its model's by name, or the model's variant for
    // the panel's kind of supply ("3135XLH" on panels whose part number ends
    // in H, else "3135XLSS"); repeats are numbered copies.
    std::vector<Source> sources;
    QHash<QString, int> uses;
    for (const PowerSourceNode &node : tree.powerSources()) {
        Source source;
        source.id = node.powerSourceId;
        const bool first = sources.empty();
        // The panel's own power source is named for display; its model is
        // the configuration's panel part number.
        source.model = first && !state.panelPartNumber.isEmpty() ? state.panelPartNumber : node.name;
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
                            .arg(source.model, wanted));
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
                QStringLiteral("The battery sheet \"%1\" cannot be made. %2").arg(sources[i].target, book.errorText()));
    }
    for (const QString &name : book.sheetNames()) {
        if (!name.startsWith(QLatin1Char('~')) && !book.deleteSheet(name))
            return fail(book.errorText());
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!book.renameSheet(copyName(i), sources[i].target))
            return fail(book.errorText());
    }

    Filler filler(tree, loads, *catalogue, state, book, error_);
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

    const std::vector<BatterySet> sets = batterySets(*catalogue, state.systemVoltage);
    for (const Source &source : sources) {
        const bool filled = source.kind == SheetKind::Voice
            ? filler.fillVoiceSheet(source, PartQueries(db).lineOfPowerSource(source.id))
            : filler.fillPowerSheet(source);
        if (!filled)
            return false;
        filler.finishSheet(source, sets);
    }

    if (!sources.empty())
        book.setActiveSheet(sources.front().target);
    // Every formula's result is stored for viewers that do not calculate,
    // here rather than in the save, so that a damaged template is refused
    // before anything is written; a spreadsheet program still calculates
    // them all on opening.
    book.storeFormulaResults();
    if (!book.errorText().isEmpty())
        return fail(unreadable + book.errorText());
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
