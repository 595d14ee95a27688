/*
 * Works out the standby and alarm currents and speaker watts on each circuit of a configuration
 * tree, and lists what draws them as devices with a quantity and a value for one. The read step
 * first makes and indexes an entry for each circuit, then fills in lines and totals, and books
 * second circuit draws last, because a line may draw from a circuit that comes later in the tree.
 * The device list is rebuilt from the flat line list, so it depends on the order kept there: a
 * part line, then its own accessories with the same part id.
 */
#include "output/BatteryLoads.h"

#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/ConfigurationTree.h"
#include "model/RatingLabels.h"
#include "model/SecondCircuitList.h"

#include <cmath>
#include <optional>

namespace bvst {

namespace {

MicroUnits exact(double value) { return MicroUnits::from(value); }

// What a line adds to its circuit: speaker watts on a speaker circuit, its
// battery currents anywhere else.
BatteryCurrents lineCurrents(const CurrentDrawValues &draw, bool speakerCircuit)
{
    // The three places are standby, alarm and watts. Only one side is ever filled, so C3 and C4
    // are ignored on a speaker circuit and speaker watts are ignored elsewhere.
    if (speakerCircuit)
        return {{}, {}, exact(draw.speaker)};
    return {exact(draw.c3), exact(draw.c4), {}};
}

// One device at the rating a setting row names, when that rating sets the
// device's load on this circuit: a watt tap's watts on a speaker circuit, a
// candela rating's draw for a strobe elsewhere.
std::optional<BatteryCurrents> ratingDraw(const PartLine &part, const AccessoryLine &row, bool speakerCircuit,
                                          const CatalogueLookup &catalogue)
{
    // The first two characters of the row's text are not part of the label.
    const QString label = row.accessory.mid(2);
    const QString watts = wattTapValue(label);
    // Entered when either side speaks of watts, and gives a value only when both do. A watt tap
    // off a speaker circuit, or another rating on one, does not set the load there.
    if (speakerCircuit || !watts.isEmpty()) {
        if (!speakerCircuit || watts.isEmpty())
            return std::nullopt;
        return BatteryCurrents{{}, {}, exact(watts.toDouble())};
    }
    if (!category::usesCandela(part.vType))
        return std::nullopt;
    const CurrentDrawValues unit = catalogue.currentDraw(part.partNumber, candelaKey(label), QString(), false);
    return BatteryCurrents{exact(unit.c3), exact(unit.c4), {}};
}

MicroUnits each(MicroUnits total, qint64 quantity)
{
    // With no quantity to divide by, the total stands as it is.
    if (quantity <= 0)
        return total;
    // Rounded to the nearest count, so multiplying back may miss the total slightly: 100 counts
    // over 3 gives 33, and 3 times 33 is 99. Circuit totals are therefore summed from the lines,
    // not from these values.
    return MicroUnits::fromCount(static_cast<qint64>(std::llround(double(total.count()) / double(quantity))));
}

bool sameCurrents(const BatteryCurrents &a, const BatteryCurrents &b)
{
    return a.standby == b.standby && a.alarm == b.alarm && a.watts == b.watts;
}

} // namespace

void BatteryCurrents::add(const BatteryCurrents &other)
{
    standby = standby + other.standby;
    alarm = alarm + other.alarm;
    watts = watts + other.watts;
}

MicroUnits BatteryCurrents::alarmWithWatts() const
{
    // Watts are kept apart from the alarm current and turned into amps only here, so a caller must
    // not add them a second time.
    return alarm + MicroUnits::from(speakerWattsToAmps(watts.toDouble()));
}

std::vector<BatteryDevice> BatteryCircuit::devices(const std::function<bool(const BatteryLine &)> &leaveOut) const
{
    std::vector<BatteryDevice> out;
    for (std::size_t i = 0; i < lines.size();) {
        const BatteryLine &line = lines[i];
        // One part line and its accessories are the range from i up to end. With lines of parts 7,
        // 7, 7 and 9, the last two 7s being accessories, the first range is 0 to 3 and the next
        // starts at 3.
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].accessory && lines[end].partId == line.partId)
            ++end;
        const bool listed = !line.accessory && !(leaveOut && leaveOut(line));
        if (listed) {
            BatteryCurrents rated;
            bool hasRatings = false;
            for (std::size_t k = i + 1; k < end; ++k) {
                if (!lines[k].rated)
                    continue;
                hasRatings = true;
                rated.add({lines[k].perDevice.standby * lines[k].quantity, lines[k].perDevice.alarm * lines[k].quantity,
                           lines[k].perDevice.watts * lines[k].quantity});
            }
            // The split by rating is used only if it adds up exactly to the line's own currents.
            // For 5 devices, 3 at 100 and 2 at 150 make 600: if the line also says 600, two
            // entries are listed, otherwise one entry of 5 at a fifth of the line's value.
            if (hasRatings && sameCurrents(rated, line.currents)) {
                for (std::size_t k = i + 1; k < end; ++k)
                    if (lines[k].rated && lines[k].quantity > 0 && !lines[k].perDevice.isEmpty())
                        out.push_back({line.partNumber + QLatin1Char(' ') + lines[k].text, lines[k].quantity,
                                       lines[k].perDevice});
            } else if (!line.currents.isEmpty()) {
                out.push_back({line.text,
                               line.quantity,
                               {each(line.currents.standby, line.quantity), each(line.currents.alarm, line.quantity),
                                each(line.currents.watts, line.quantity)}});
            }
        }
        // The accessories of a line that is not listed still are: their
        // currents stay on the circuit.
        for (std::size_t k = i + 1; k < end; ++k) {
            const BatteryLine &accessory = lines[k];
            // A rating row's current is already within its part line, so listing it here would
            // count it twice.
            if (accessory.ratingRow || accessory.currents.isEmpty())
                continue;
            out.push_back({accessory.text,
                           accessory.quantity,
                           {each(accessory.currents.standby, accessory.quantity),
                            each(accessory.currents.alarm, accessory.quantity),
                            each(accessory.currents.watts, accessory.quantity)}});
        }
        i = end;
    }
    // A second circuit draw may round to zero units, which leaves no device to show.
    for (const BatteryDevice &device : secondDevices)
        if (device.quantity > 0 && !device.each.isEmpty())
            out.push_back(device);
    return out;
}

const BatteryCircuit *BatteryLoads::circuit(int id) const
{
    const auto it = index_.find(id);
    // The pointer leads into this object's own list and must not outlive it. An unknown id gives
    // null.
    return it == index_.end() ? nullptr : &circuits_[it->second];
}

std::vector<const BatteryCircuit *> BatteryLoads::circuitsOf(int powerSourceId) const
{
    std::vector<const BatteryCircuit *> out;
    for (const BatteryCircuit &c : circuits_)
        if (c.powerSourceId == powerSourceId)
            out.push_back(&c);
    return out;
}

BatteryLoads BatteryLoads::read(const ConfigurationTree &tree, const CatalogueLookup &catalogue)
{
    BatteryLoads loads;
    for (const PowerSourceNode &source : tree.powerSources()) {
        for (const CircuitNode &node : source.circuits) {
            BatteryCircuit circuit;
            circuit.id = node.circuitId;
            circuit.powerSourceId = node.powerSourceId;
            circuit.linkedCircuitId = node.linkedCircuitId;
            circuit.name = node.name;
            circuit.speaker = node.isSpeakerCircuit();
            // The size before the append is the new entry's position, which stays right while the
            // list grows.
            loads.index_[circuit.id] = loads.circuits_.size();
            loads.circuits_.push_back(circuit);
        }
    }

    // What a line draws from its second circuits, in whole units of its
    // secondary draw set (the draw booked there is units × that set's C2).
    std::vector<std::pair<int, BatteryDevice>> secondDraws;
    // Secondary draw sets already looked up, by name, so that the catalogue is asked once for
    // each.
    std::map<QString, CurrentDrawValues> secondaryUnits;
    const auto readSecondDraws = [&](const QString &ids, const QString &draws, const QString &name) {
        const SecondCircuitList list = SecondCircuitList::parse(ids, draws);
        if (list.pairs.empty())
            return;
        auto known = secondaryUnits.find(name);
        if (known == secondaryUnits.end())
            known = secondaryUnits.emplace(name, catalogue.currentDraw(name, QString(), QString(), true)).first;
        const CurrentDrawValues &unit = known->second;
        // Without a positive C2 the draw cannot be turned into units. The name is noted once, and
        // nothing is added to the circuits it draws from.
        if (unit.c2 <= 0.0) {
            if (!loads.uncounted_.contains(name))
                loads.uncounted_ << name;
            return;
        }
        for (const SecondCircuitList::Pair &pair : list.pairs) {
            // Rounding takes up floating point error: 0.3 / 0.1 comes out just under 3, and
            // cutting it off would lose a unit.
            const auto units = static_cast<qint64>(std::nearbyint(pair.draw / unit.c2));
            secondDraws.push_back({pair.circuitId, {name, units, {exact(unit.c3), exact(unit.c4), {}}}});
        }
    };

    for (const PowerSourceNode &source : tree.powerSources()) {
        for (const CircuitNode &node : source.circuits) {
            BatteryCircuit &circuit = loads.circuits_[loads.index_.at(node.circuitId)];
            for (const PartLine &part : node.parts) {
                BatteryLine line;
                line.partId = part.partId;
                line.partNumber = part.partNumber;
                line.vType = part.vType;
                line.text = part.partNumber;
                line.quantity = part.quantity;
                line.currents = lineCurrents(part.draw, circuit.speaker);
                // The text is still the plain part number here, which serves as the catalogue key;
                // an accessory passes its own text instead.
                readSecondDraws(part.secondCircuitId, part.secondCircuitDraw, line.text);
                circuit.total.add(line.currents);
                circuit.lines.push_back(line);
                // Accessory lines follow their part line.
                for (const AccessoryLine &accessory : part.accessories) {
                    BatteryLine entry;
                    entry.partId = part.partId;
                    entry.partNumber = part.partNumber;
                    entry.vType = part.vType;
                    entry.text = accessory.accessory;
                    entry.quantity = accessory.quantity;
                    entry.accessory = true;
                    // Rating rows record how a line splits over its ratings;
                    // the current is the line's own.
                    entry.ratingRow = accessory.isSetting();
                    if (entry.ratingRow) {
                        // A row whose rating does not set the load here stays unrated, and the
                        // device list then leaves it out of the sum it compares.
                        if (const auto draw = ratingDraw(part, accessory, circuit.speaker, catalogue)) {
                            entry.rated = true;
                            entry.perDevice = *draw;
                        }
                    } else {
                        entry.currents = lineCurrents(accessory.draw, circuit.speaker);
                        readSecondDraws(accessory.secondCircuitId, accessory.secondCircuitDraw, entry.text);
                        circuit.total.add(entry.currents);
                    }
                    circuit.lines.push_back(entry);
                }
            }
        }
    }
    for (const auto &[id, device] : secondDraws) {
        // A draw naming a circuit that is not in the tree is dropped.
        if (const auto it = loads.index_.find(id); it != loads.index_.end()) {
            BatteryCircuit &circuit = loads.circuits_[it->second];
            // Uses the same value times quantity as the device entry, so total and list agree: 3
            // units at 20 add 60.
            circuit.total.add({device.each.standby * device.quantity, device.each.alarm * device.quantity, {}});
            circuit.secondDevices.push_back(device);
        }
    }
    return loads;
}

} // namespace bvst
