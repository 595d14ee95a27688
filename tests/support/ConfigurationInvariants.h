#pragma once

#include "catalogue/PartEntry.h"
#include "model/AlarmCurrentExemption.h"
#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/ConfigurationDeletion.h"
#include "model/CurrentArithmetic.h"
#include "model/PanelChangingParts.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/RatingLabels.h"
#include "model/SecondCircuitList.h"
#include "model/SlcCounters.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/OwnershipDerivation.h"
#include "platform/Database.h"

#include "TreeDifference.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstring>
#include <map>
#include <set>
#include <type_traits>
#include <utility>

namespace bvst::test {

// The rules every operation on a configuration must keep, checked on the
// tables as they stand: loads equal what is booked, the bill of materials
// equals what is configured, the loop counters equal the addresses of the
// lines on each loop, and pairing records name lines and circuits that exist.
// Loads are compared against a baseline (the Used values before any line was
// booked), bit for bit.
class ConfigurationInvariants {
public:
    explicit ConfigurationInvariants(Project &project, OwnershipDerivation::Looks catalogueLooks = {})
        : looks(std::move(catalogueLooks)), project_(project)
    {
    }

    // Records every Used as it stands: the loads the template and the test
    // set directly, before any line is booked.
    void takeBaseline()
    {
        baseCircuits.clear();
        basePowerSources.clear();
        baseCircuitPowerSource.clear();
        extending = false;
        extendBaseline();
        extending = true;
    }

    // Records the Used of circuits and power sources the baseline does not
    // know yet (those an added supply brought), before anything is booked on them.
    void extendBaseline()
    {
        for (const Row &row :
             db().rows(QStringLiteral("SELECT CircuitID, PowerSourceID, LinkedCircuitID, Used FROM Circuit"))) {
            const int id = row.value(QStringLiteral("CircuitID")).toInt();
            if (baseCircuits.count(id))
                continue;
            baseCircuits[id] = row.value(QStringLiteral("Used")).toDouble();
            baseCircuitPowerSource[id] = row.value(QStringLiteral("LinkedCircuitID")).toInt() < 1
                ? row.value(QStringLiteral("PowerSourceID")).toInt()
                : 0;
            // A circuit that came with a load of its own (the second loop)
            // put it on a power source the baseline already knew.
            const int powerSource = baseCircuitPowerSource[id];
            if (extending && powerSource > 0 && basePowerSources.count(powerSource))
                basePowerSources[powerSource] = addCurrents(basePowerSources[powerSource], baseCircuits[id]);
        }
        for (const Row &row : db().rows(QStringLiteral("SELECT PowerSourceID, Used FROM PowerSource")))
            basePowerSources.try_emplace(row.value(QStringLiteral("PowerSourceID")).toInt(),
                                         row.value(QStringLiteral("Used")).toDouble());
    }

    // The baseline follows circuits another program renumbered (`renamed`:
    // old id to new id).
    void renumberCircuits(const std::map<int, int> &renamed)
    {
        const auto rekey = [&renamed](auto &byCircuit) {
            std::remove_reference_t<decltype(byCircuit)> rekeyed;
            for (const auto &[id, value] : byCircuit) {
                const auto found = renamed.find(id);
                rekeyed[found == renamed.end() ? id : found->second] = value;
            }
            byCircuit = std::move(rekeyed);
        };
        rekey(baseCircuits);
        rekey(baseCircuitPowerSource);
    }

    // Every remaining circuit's and power source's Used equals its baseline
    // plus what the remaining lines book on it, bit for bit.
    void expectLoadsMatchBookings()
    {
        std::map<int, MicroUnits> circuits;
        std::map<int, MicroUnits> powerSources;
        std::map<int, Row> circuitRows;
        for (const Row &row : db().rows(QStringLiteral("SELECT * FROM Circuit")))
            circuitRows[row.value(QStringLiteral("CircuitID")).toInt()] = row;
        for (const auto &[id, row] : circuitRows)
            circuits[id] = MicroUnits::from(baseCircuits.count(id) ? baseCircuits[id] : 0.0);
        for (const Row &row : db().rows(QStringLiteral("SELECT PowerSourceID FROM PowerSource"))) {
            const int id = row.value(QStringLiteral("PowerSourceID")).toInt();
            powerSources[id] = MicroUnits::from(basePowerSources.count(id) ? basePowerSources[id] : 0.0);
        }
        // A deleted circuit took its own starting load off its power source.
        for (const auto &[id, base] : baseCircuits) {
            const int ps = baseCircuitPowerSource.count(id) ? baseCircuitPowerSource[id] : 0;
            if (!circuitRows.count(id) && powerSources.count(ps))
                powerSources[ps] = powerSources[ps] - MicroUnits::from(base);
        }
        const auto isSpeaker = [&](int circuitId) {
            return circuitRows[circuitId]
                .value(QStringLiteral("Circuit"))
                .toString()
                .contains(QLatin1String("speaker"), Qt::CaseInsensitive);
        };
        const auto supply = [&](int linked, MicroUnits passed) {
            circuits[linked] = circuits[linked] + passed;
            const int ps = circuitRows[linked].value(QStringLiteral("PowerSourceID")).toInt();
            powerSources[ps] = powerSources[ps] + passed;
        };
        const auto book = [&](int circuitId, double draw) {
            ASSERT_TRUE(circuitRows.count(circuitId)) << "a booking names the missing circuit " << circuitId;
            const Row &circuit = circuitRows[circuitId];
            circuits[circuitId] = circuits[circuitId] + MicroUnits::from(draw);
            const int linked = circuit.value(QStringLiteral("LinkedCircuitID")).toInt();
            if (linked < 1) {
                const int ps = circuit.value(QStringLiteral("PowerSourceID")).toInt();
                powerSources[ps] = powerSources[ps] + MicroUnits::from(draw);
                return;
            }
            ASSERT_TRUE(circuitRows.count(linked)) << "circuit " << circuitId << " is linked to a missing circuit";
            // A speaker circuit's watts reach its supplier converted as a whole, below.
            if (!isSpeaker(circuitId))
                supply(linked, MicroUnits::from(draw));
        };
        for (const Row &line : db().rows(QStringLiteral("SELECT * FROM Parts"))) {
            const int circuitId = line.value(QStringLiteral("CircuitID")).toInt();
            if (!alarmcurrent::isExempt(line.value(QStringLiteral("VType")).toString(), circuitNameOf(circuitId)))
                book(circuitId, line.value(QStringLiteral("CircuitDraw")).toDouble());
        }
        for (const char *table : {"Parts", "Accessory"}) {
            for (const Row &row : db().rows(QStringLiteral("SELECT SecondCircuitID, SecondCircuitDraw FROM %1")
                                                .arg(QString::fromLatin1(table))))
                for (const auto &pair :
                     SecondCircuitList::parse(row.value(QStringLiteral("SecondCircuitID")).toString(),
                                              row.value(QStringLiteral("SecondCircuitDraw")).toString())
                         .pairs)
                    book(pair.circuitId, pair.draw);
        }
        // A linked speaker circuit hands its supplier the amperes of all the
        // watts it carries, converted once (beyond what it carried at the start).
        for (const auto &[id, circuit] : circuitRows) {
            const int linked = circuit.value(QStringLiteral("LinkedCircuitID")).toInt();
            if (linked < 1 || !isSpeaker(id) || !circuitRows.count(linked))
                continue;
            const double base = baseCircuits.count(id) ? baseCircuits[id] : 0.0;
            supply(linked,
                   MicroUnits::from(speakerWattsToAmps(circuits[id].toDouble()))
                       - MicroUnits::from(speakerWattsToAmps(base)));
        }
        for (const auto &[id, expected] : circuits)
            EXPECT_TRUE(sameBits(circuitRows[id].value(QStringLiteral("Used")).toDouble(), expected.toDouble()))
                << "circuit " << id << " " << circuitRows[id].value(QStringLiteral("Circuit")).toString().toStdString()
                << ": " << circuitRows[id].value(QStringLiteral("Used")).toDouble() << " vs " << expected.toDouble();
        for (const auto &[id, expected] : powerSources)
            EXPECT_TRUE(sameBits(powerSourceUsed(id), expected.toDouble()))
                << "power source " << id << ": " << powerSourceUsed(id) << " vs " << expected.toDouble();
    }

    // Every bill-of-materials quantity is the configured quantity of its part
    // (part lines plus accessory lines, setting rows "@..." left out;
    // speaker-strobes and their accessories counted once, on their NAC half). `bomExtras` are
    // bill-of-materials lines no configured line stands for.
    void expectBomMatchesLines()
    {
        std::map<QString, qint32> configured;
        for (const Row &row :
             db().rows(QStringLiteral("SELECT Parts.PartNumber, Parts.Quantity, Parts.VType, Circuit.Circuit "
                                      "FROM Parts INNER JOIN Circuit ON Parts.CircuitID = Circuit.CircuitID"))) {
            if (row.value(QStringLiteral("VType")).toString() == QLatin1String("NASPKERSTRBE")
                && !row.value(QStringLiteral("Circuit")).toString().startsWith(QLatin1String("NAC")))
                continue;
            configured[row.value(QStringLiteral("PartNumber")).toString()] +=
                row.value(QStringLiteral("Quantity")).toInt();
        }
        // The speaker half's accessories are the same physical ones as the strobe half's.
        for (const Row &row : db().rows(QStringLiteral("SELECT Accessory.Accessory, Accessory.Quantity FROM Accessory "
                                                       "LEFT JOIN Parts ON Accessory.PartID = Parts.PartID "
                                                       "LEFT JOIN Circuit ON Parts.CircuitID = Circuit.CircuitID "
                                                       "WHERE Accessory.Accessory NOT LIKE '@%' AND NOT "
                                                       "(IFNULL(Parts.VType, '') = 'NASPKERSTRBE' AND "
                                                       "IFNULL(Circuit.Circuit, '') NOT LIKE 'NAC%')")))
            configured[row.value(QStringLiteral("Accessory")).toString()] +=
                row.value(QStringLiteral("Quantity")).toInt();
        std::map<QString, qint32> billed;
        for (const Row &row : db().rows(QStringLiteral("SELECT \"Part Number\", Quantity FROM BOM")))
            billed[row.value(QStringLiteral("Part Number")).toString()] +=
                row.value(QStringLiteral("Quantity")).toInt();
        for (const auto &[part, quantity] : billed)
            if (!bomExtras.contains(part)) {
                EXPECT_EQ(quantity, configured[part]) << "bill of materials of " << part.toStdString();
            }
        for (const auto &[part, quantity] : configured)
            EXPECT_EQ(billed[part], quantity) << "bill of materials of " << part.toStdString();
    }

    // Every pairing record names existing part lines and circuits.
    void expectRecordsPointAtLines()
    {
        for (const SpeakerStrobeRecord &record : project_.speakerStrobeEntries()) {
            const std::string key = record.keyId.toStdString();
            EXPECT_FALSE(
                db().firstRow(QStringLiteral("SELECT PartID FROM Parts WHERE PartID = ?"), {record.strobeId}).isEmpty())
                << "record " << key << " strobe line " << record.strobeId;
            EXPECT_FALSE(db().firstRow(QStringLiteral("SELECT PartID FROM Parts WHERE PartID = ?"), {record.speakerId})
                             .isEmpty())
                << "record " << key << " speaker line " << record.speakerId;
            EXPECT_FALSE(db().firstRow(QStringLiteral("SELECT CircuitID FROM Circuit WHERE Circuit = ?"), {record.nac})
                             .isEmpty())
                << "record " << key << " NAC " << record.nac.toStdString();
            EXPECT_FALSE(
                db().firstRow(QStringLiteral("SELECT CircuitID FROM Circuit WHERE Circuit = ?"), {record.speaker})
                    .isEmpty())
                << "record " << key << " speaker circuit " << record.speaker.toStdString();
        }
    }

    // Each loop's counters are the Device and Module totals of its lines.
    void expectSlcCountersMatchLines()
    {
        for (int loop = 1; loop <= SlcCounters::LoopCount; ++loop) {
            const Row totals = db().firstRow(
                QStringLiteral("SELECT TOTAL(Parts.Device) AS Devices, TOTAL(Parts.Module) AS Modules FROM Parts "
                               "INNER JOIN Circuit ON Parts.CircuitID = Circuit.CircuitID WHERE Circuit.Circuit = ?"),
                {QStringLiteral("SLC %1").arg(loop)});
            const SlcCounters::Loop expected{static_cast<qint32>(totals.value(QStringLiteral("Devices")).toDouble()),
                                             static_cast<qint32>(totals.value(QStringLiteral("Modules")).toDouble())};
            EXPECT_EQ(project_.slcCounters().loop(loop), expected)
                << "loop " << loop << ": counters " << project_.slcCounters().loop(loop).devices << "/"
                << project_.slcCounters().loop(loop).modules << ", lines " << expected.devices << "/"
                << expected.modules;
        }
    }

    // Every part and accessory line's draws, its circuit draw and its
    // second-circuit draws, and every bill-of-materials line's totals, are
    // what the catalogue gives for the line: recomputed through the
    // program's catalogue lookup (which follows the project's voltage and
    // supply type) from the part number, the quantity, the line's rating
    // rows (candela, watt tap) and its options, never read back from a row.
    void expectDrawsMatchCatalogue()
    {
        const CatalogueLookup *catalogue = project_.catalogue();
        if (!catalogue)
            return;
        std::map<int, Row> circuitRows;
        for (const Row &row : db().rows(QStringLiteral("SELECT * FROM Circuit")))
            circuitRows[row.value(QStringLiteral("CircuitID")).toInt()] = row;
        std::map<int, Ratings> ratings = lineRatings();
        std::map<QString, CurrentDrawValues> billed;
        const auto bill = [&](const QString &part, const CurrentDrawValues &draws) {
            CurrentDrawValues &sum = billed[part];
            sum = {addCurrents(sum.c1, draws.c1), addCurrents(sum.c2, draws.c2), addCurrents(sum.c3, draws.c3),
                   addCurrents(sum.c4, draws.c4), addCurrents(sum.speaker, draws.speaker)};
        };
        const double voltage = project_.state().systemVoltage;
        std::map<int, bool> speakerHalf;                 // by PartID: the speaker line of a speaker-strobe
        std::map<int, std::vector<Row>> options;         // option rows by PartID
        std::map<int, SecondCircuitNeed> secondCircuits; // by PartID
        for (const Row &row : db().rows(QStringLiteral("SELECT * FROM Accessory")))
            if (!row.value(QStringLiteral("Accessory")).toString().startsWith(QLatin1Char('@')))
                options[row.value(QStringLiteral("PartID")).toInt()].push_back(row);

        for (const Row &line : db().rows(QStringLiteral("SELECT * FROM Parts"))) {
            const int partId = line.value(QStringLiteral("PartID")).toInt();
            const QString part = line.value(QStringLiteral("PartNumber")).toString();
            const qint32 quantity = line.value(QStringLiteral("Quantity")).toInt();
            const QString circuit = circuitRows[line.value(QStringLiteral("CircuitID")).toInt()]
                                        .value(QStringLiteral("Circuit"))
                                        .toString();
            const std::string where =
                "line " + std::to_string(partId) + " " + part.toStdString() + " on " + circuit.toStdString();
            const QString category = categoryOf(part);
            // A line raised by adds of different ratings holds each rating's
            // units on a rating row of its own.
            const bool onSpeakerSide = category::isSpeaker(category)
                || (category::isSpeakerStrobe(category) && !circuit.startsWith(QLatin1String("NAC")));
            const Ratings &rating = ratings[partId];
            std::vector<RatedUnits> groups;
            if (category::isSpeakerStrobe(category) && !rating.pairs.empty()) {
                // Each pairing record stands for its units with both of their ratings.
                groups = rating.pairs;
            } else if (category::usesCandela(category) && !rating.candela.empty()) {
                for (const auto &[key, units] : rating.candela)
                    groups.push_back({key, rating.pairedWatts, units});
            } else if ((category::isSpeaker(category) || category::isSpeakerStrobe(category)) && !rating.taps.empty()) {
                for (const auto &[watts, units] : rating.taps)
                    groups.push_back({rating.pairedCandela, watts, units});
            } else {
                groups.push_back({rating.pairedCandela, rating.pairedWatts, quantity});
            }
            CurrentDrawValues expected;
            MicroUnits circuitDraw;
            for (const RatedUnits &group : groups) {
                const CurrentDrawValues unit = catalogue->currentDraw(
                    part, category::usesCandela(category) ? group.candelaKey : QString(),
                    category::isSpeaker(category) || category::isSpeakerStrobe(category) ? group.watts : QString(),
                    false);
                const CurrentDrawValues values = unit.times(group.units);
                expected = {addCurrents(expected.c1, values.c1), addCurrents(expected.c2, values.c2),
                            addCurrents(expected.c3, values.c3), addCurrents(expected.c4, values.c4),
                            addCurrents(expected.speaker, values.speaker)};
                // What the line books on its circuit: amperes, or watts on a speaker circuit.
                if (onSpeakerSide)
                    circuitDraw = circuitDraw + MicroUnits::from(group.watts.toDouble()) * group.units;
                else if (category::usesCandela(category))
                    circuitDraw = circuitDraw + MicroUnits::from(unit.c2) * group.units;
                else if (circuit != QLatin1String("Accessories"))
                    circuitDraw = circuitDraw
                        + MicroUnits::from(category == QLatin1String("DHDOORHOLDER") ? unit.c1 : unit.c2) * group.units;
            }
            expectDraws(line, expected, where);
            speakerHalf[partId] = category::isSpeakerStrobe(category) && onSpeakerSide;
            for (const Row &option : options[partId]) {
                const QString number = option.value(QStringLiteral("Accessory")).toString();
                const qint32 units = option.value(QStringLiteral("Quantity")).toInt();
                const double current =
                    multiplyCurrent(catalogue->currentDraw(number, QString(), QString(), false).c2, units);
                circuitDraw = circuitDraw + MicroUnits::from(onSpeakerSide ? current * voltage : current);
            }
            EXPECT_TRUE(sameBits(line.value(QStringLiteral("CircuitDraw")).toDouble(), circuitDraw.toDouble()))
                << where << ": circuit draw " << line.value(QStringLiteral("CircuitDraw")).toDouble() << " vs "
                << circuitDraw.toDouble();
            expectSecondCircuitDraw(line, part, quantity, where);
            noteSecondCircuitNeed(secondCircuits[partId], line, part, quantity);
            if (!speakerHalf[partId])
                bill(part, expected);
        }

        for (const Row &row :
             db().rows(QStringLiteral("SELECT Accessory.*, Parts.PartNumber AS LinePart FROM Accessory "
                                      "LEFT JOIN Parts ON Accessory.PartID = Parts.PartID"))) {
            const int partId = row.value(QStringLiteral("PartID")).toInt();
            const QString accessory = row.value(QStringLiteral("Accessory")).toString();
            const QString part = row.value(QStringLiteral("LinePart")).toString();
            const qint32 quantity = row.value(QStringLiteral("Quantity")).toInt();
            const std::string where = "accessory " + accessory.toStdString() + " of line " + std::to_string(partId);
            const QString description = row.value(QStringLiteral("AccessoryDescription")).toString();
            CurrentDrawValues unit;
            if (!accessory.startsWith(QLatin1Char('@')))
                unit = catalogue->currentDraw(accessory, QString(), QString(), false);
            else if (description == QLatin1String("Candela Rating"))
                unit = catalogue->currentDraw(part, candelaKey(accessory.mid(2)), QString(), false);
            else if (description == QLatin1String("Wattage Tap Rating"))
                unit = catalogue->currentDraw(part, QString(), wattTapValue(accessory.mid(2)), false);
            else
                continue; // a setting row draws nothing of its own
            expectDraws(row, unit.times(quantity), where);
            if (!accessory.startsWith(QLatin1Char('@'))) {
                expectSecondCircuitDraw(row, accessory, quantity, where);
                noteSecondCircuitNeed(secondCircuits[partId], row, accessory, quantity);
                if (!speakerHalf[partId])
                    bill(accessory, unit.times(quantity));
            }
        }

        for (const Row &row : db().rows(QStringLiteral("SELECT * FROM BOM"))) {
            const QString part = row.value(QStringLiteral("Part Number")).toString();
            if (!bomExtras.contains(part))
                expectDraws(row, billed[part], "bill of materials of " + part.toStdString());
        }
        // The add asks for one second circuit per line, for the last of its
        // entries that needs one: a line with units that need power from a
        // second circuit draws it through one of its rows' lists.
        for (const auto &[partId, need] : secondCircuits)
            EXPECT_TRUE(!need.needed || need.listed)
                << "line " << partId << " has units that need a second circuit and draws on none";
    }

    // No two circuits share a name: names are how users, pairing records and
    // loop counters tell circuits apart.
    void expectCircuitNamesUnique()
    {
        for (const Row &row : db().rows(QStringLiteral("SELECT Circuit, COUNT(*) AS Circuits FROM Circuit "
                                                       "GROUP BY Circuit HAVING COUNT(*) > 1")))
            ADD_FAILURE() << row.value(QStringLiteral("Circuits")).toInt() << " circuits are named "
                          << row.value(QStringLiteral("Circuit")).toString().toStdString();
    }

    // Who brought what (Ownership) holds with the rows, recomputed from the
    // lines and the catalogue: nothing stays whose owner is gone (accessory
    // rows, brought circuits, power sources, the second loop); each supply or
    // voice-system unit has one power source; each module unit has the
    // circuits its catalogue entry brings; the second loop exists exactly
    // while its option does; each unit's second-circuit draw is on the
    // circuit it is recorded on; an option or part that needs a second
    // circuit draws its own from one; each speaker-strobe line's units are
    // its records' units, its records name the circuits its lines stand on,
    // and its option rows are its records' options. What a project read from
    // a file leaves open is checked as far as it is known.
    void expectOwnershipHolds()
    {
        const Ownership ownership(project_);
        std::map<int, Row> lines;
        for (const Row &row : db().rows(QStringLiteral("SELECT Parts.*, IFNULL(Circuit.Circuit, '') AS CircuitName "
                                                       "FROM Parts LEFT JOIN Circuit ON Parts.CircuitID = "
                                                       "Circuit.CircuitID")))
            lines[row.value(QStringLiteral("PartID")).toInt()] = row;
        std::map<int, Row> circuits;
        for (const Row &row : db().rows(QStringLiteral("SELECT * FROM Circuit")))
            circuits[row.value(QStringLiteral("CircuitID")).toInt()] = row;
        std::map<int, Row> sources;
        for (const Row &row : db().rows(QStringLiteral("SELECT * FROM PowerSource")))
            sources[row.value(QStringLiteral("PowerSourceID")).toInt()] = row;
        const auto quantityOf = [&lines](int partId) {
            return lines.count(partId) ? lines.at(partId).value(QStringLiteral("Quantity")).toInt() : 0;
        };
        const auto partOf = [&lines](int partId) {
            return lines.count(partId) ? lines.at(partId).value(QStringLiteral("PartNumber")).toString() : QString();
        };

        for (const Row &row : db().rows(QStringLiteral("SELECT DISTINCT PartID FROM Accessory"))) {
            EXPECT_TRUE(lines.count(row.value(QStringLiteral("PartID")).toInt()))
                << "accessory rows of the missing line " << row.value(QStringLiteral("PartID")).toInt();
        }

        // Every record names things that exist, with units of its line.
        const auto expectOwners = [&](const std::vector<Ownership::Owned> &things, const char *what,
                                      const std::map<int, Row> &existing) {
            for (const Ownership::Owned &thing : things) {
                EXPECT_TRUE(existing.count(thing.id)) << what << " " << thing.id << " is gone but still owned";
                EXPECT_FALSE(thing.owners.empty());
                for (const Ownership::Owner &owner : thing.owners) {
                    EXPECT_TRUE(lines.count(owner.partId))
                        << what << " " << thing.id << " names the missing line " << owner.partId;
                    EXPECT_GE(owner.unit, 0);
                    EXPECT_LE(owner.unit, quantityOf(owner.partId)) << what << " " << thing.id;
                }
                if (thing.owners.size() > 1)
                    for (const Ownership::Owner &owner : thing.owners) {
                        EXPECT_EQ(owner.unit, 0) << what << " " << thing.id << ": a unit of one of several lines";
                    }
            }
        };
        const std::vector<Ownership::Owned> ownedCircuits = ownership.circuits();
        const std::vector<Ownership::Owned> ownedSources = ownership.powerSources();
        expectOwners(ownedCircuits, "circuit", circuits);
        expectOwners(ownedSources, "power source", sources);
        std::map<int, std::vector<Ownership::Owner>> circuitOwners;
        for (const Ownership::Owned &thing : ownedCircuits)
            circuitOwners[thing.id] = thing.owners;
        std::map<int, std::vector<Ownership::Owner>> sourceOwners;
        for (const Ownership::Owned &thing : ownedSources)
            sourceOwners[thing.id] = thing.owners;

        // What a part brought has an owner; a supply's power sources theirs.
        for (const auto &[id, circuit] : circuits)
            if (!circuit.value(QStringLiteral("ModuleAdd")).toString().isEmpty()) {
                EXPECT_TRUE(circuitOwners.count(id))
                    << "circuit " << id << " " << circuit.value(QStringLiteral("Circuit")).toString().toStdString()
                    << " was brought by a part that is gone";
                for (const Ownership::Owner &owner : circuitOwners[id])
                    if (circuitOwners[id].size() == 1) {
                        EXPECT_EQ(partOf(owner.partId), circuit.value(QStringLiteral("ModuleAdd")).toString())
                            << "circuit " << id;
                    }
            }
        for (const auto &[id, source] : sources) {
            if (id == 1)
                continue;
            EXPECT_TRUE(sourceOwners.count(id)) << "power source " << id << " has no supply line";
            for (const Ownership::Owner &owner : sourceOwners[id]) {
                EXPECT_EQ(partOf(owner.partId), source.value(QStringLiteral("PowerSource")).toString())
                    << "power source " << id;
            }
        }

        for (const auto &[partId, line] : lines) {
            const QString part = line.value(QStringLiteral("PartNumber")).toString();
            const QString vType = line.value(QStringLiteral("VType")).toString();
            const qint32 quantity = line.value(QStringLiteral("Quantity")).toInt();
            const std::string where = "line " + std::to_string(partId) + " " + part.toStdString();
            const std::vector<Ownership::Owned> brought = ownership.circuitsOf(partId);
            const std::vector<Ownership::Owned> supplies = ownership.powerSourcesOf(partId);
            const auto allClear = [partId](const std::vector<Ownership::Owned> &things) {
                return std::all_of(things.begin(), things.end(), [partId](const Ownership::Owned &t) {
                    return t.isClear() && t.owners.front().partId == partId;
                });
            };
            // One power source per unit of a supply or voice system.
            if (vType == QLatin1String("PSMAINPWRSPY") || vType == QLatin1String("VSVOICESYSTM")) {
                if (allClear(supplies)) {
                    std::map<qint32, int> perUnit;
                    for (const Ownership::Owned &source : supplies)
                        ++perUnit[source.owners.front().unit];
                    EXPECT_EQ(static_cast<qint32>(perUnit.size()), quantity) << where << ": power sources";
                    for (const auto &[unit, count] : perUnit) {
                        EXPECT_EQ(count, 1) << where << " unit " << unit;
                    }
                }
            } else {
                EXPECT_TRUE(supplies.empty()) << where << " owns power sources";
            }
            // The circuits each module unit brings, as its catalogue entry says.
            const std::optional<BroughtCircuitsLook> look = looks ? looks(part, vType) : std::nullopt;
            if (look && allClear(brought) && !linesWithoutTheirCircuits.count(partId)) {
                std::map<qint32, int> perUnit;
                QString pattern =
                    QStringLiteral("^") + QRegularExpression::escape(look->kind) + QStringLiteral(" [0-9]+");
                if (!look->suffix.isEmpty())
                    pattern += QLatin1Char(' ') + QRegularExpression::escape(look->suffix);
                const QRegularExpression name(pattern + QLatin1Char('$'));
                for (const Ownership::Owned &circuit : brought) {
                    ++perUnit[circuit.owners.front().unit];
                    if (circuits.count(circuit.id)) {
                        EXPECT_TRUE(
                            name.match(circuits[circuit.id].value(QStringLiteral("Circuit")).toString()).hasMatch())
                            << where << ": circuit "
                            << circuits[circuit.id].value(QStringLiteral("Circuit")).toString().toStdString();
                    }
                }
                EXPECT_EQ(static_cast<qint32>(perUnit.size()), quantity) << where << ": units with circuits";
                for (const auto &[unit, count] : perUnit) {
                    EXPECT_TRUE(count == look->classA || count == look->classB)
                        << where << " unit " << unit << " brought " << count;
                }
            } else if (look && !linesWithoutTheirCircuits.count(partId)) {
                // Named beside other lines, or its units not told: what it
                // alone is named for is no more than its units bring, and
                // what it may have brought no less.
                const qint64 most = qint64{quantity} * std::max(look->classA, look->classB);
                const qint64 fewest = qint64{quantity} * std::min(look->classA, look->classB);
                qint64 alone = 0;
                std::map<qint32, int> perUnit;
                for (const Ownership::Owned &circuit : brought)
                    if (circuit.owners.size() == 1) {
                        ++alone;
                        if (circuit.owners.front().unit > 0)
                            ++perUnit[circuit.owners.front().unit];
                    }
                EXPECT_LE(alone, most) << where << ": circuits it alone brought";
                EXPECT_GE(static_cast<qint64>(brought.size()), fewest) << where << ": circuits it may have brought";
                for (const auto &[unit, count] : perUnit) {
                    EXPECT_LE(count, std::max(look->classA, look->classB))
                        << where << " unit " << unit << " brought " << count;
                }
            } else if (looks && !look && !PanelChangingParts::isSecondLoopOption(part)) {
                EXPECT_TRUE(brought.empty()) << where << " owns circuits";
            }
            // The second loop is its option's, and only its.
            if (PanelChangingParts::isSecondLoopOption(part)) {
                ASSERT_EQ(brought.size(), 1u) << where << ": its loop";
                EXPECT_EQ(brought.front().id, PanelChangingParts::SecondLoopCircuitId) << where;
                EXPECT_TRUE(circuits[brought.front().id]
                                .value(QStringLiteral("Circuit"))
                                .toString()
                                .startsWith(QLatin1String("SLC ")))
                    << where;
            }
            // Each unit's own second-circuit draw stands on the circuit recorded for it.
            const std::map<qint32, int> drawsFrom = ownership.unitSecondCircuits(partId);
            if (!drawsFrom.empty()) {
                EXPECT_EQ(static_cast<qint32>(drawsFrom.size()), quantity) << where << ": units drawing";
                std::map<int, qint64> unitsOn;
                for (const auto &[unit, circuitId] : drawsFrom) {
                    EXPECT_GE(unit, 1);
                    EXPECT_LE(unit, quantity);
                    ++unitsOn[circuitId];
                }
                const MicroUnits unitDraw =
                    MicroUnits::from(project_.catalogue()->currentDraw(part, QString(), QString(), true).c2);
                std::map<int, MicroUnits> listed;
                for (const SecondCircuitList::Pair &pair :
                     SecondCircuitList::parse(line.value(QStringLiteral("SecondCircuitID")).toString(),
                                              line.value(QStringLiteral("SecondCircuitDraw")).toString())
                         .pairs)
                    listed[pair.circuitId] = listed[pair.circuitId] + MicroUnits::from(pair.draw);
                EXPECT_EQ(listed.size(), unitsOn.size()) << where << ": circuits drawn from";
                for (const auto &[circuitId, units] : unitsOn) {
                    EXPECT_EQ(listed[circuitId], unitDraw * units) << where << ": draw on circuit " << circuitId;
                }
                // Where its circuits are fed by the circuit its units draw
                // from, a unit's own circuits are fed by the one it draws from,
                // and each such circuit feeds as many of the line's as the
                // units drawing from it bring.
                if (look && look->fedBySecondCircuit && !linesWithoutTheirCircuits.count(partId)) {
                    std::map<int, qint64> alone;
                    std::map<int, qint64> mayHold;
                    for (const Ownership::Owned &circuit : brought) {
                        const int feed = circuits.count(circuit.id)
                            ? circuits[circuit.id].value(QStringLiteral("LinkedCircuitID")).toInt()
                            : 0;
                        ++mayHold[feed];
                        if (circuit.owners.size() != 1)
                            continue;
                        ++alone[feed];
                        const qint32 unit = circuit.owners.front().unit;
                        if (unit > 0 && drawsFrom.count(unit)) {
                            EXPECT_EQ(feed, drawsFrom.at(unit))
                                << where << " unit " << unit << ": circuit " << circuit.id << " is fed by another";
                        }
                    }
                    for (const auto &[feed, count] : alone) {
                        EXPECT_LE(count, unitsOn[feed] * std::max(look->classA, look->classB))
                            << where << ": circuits fed by circuit " << feed;
                    }
                    for (const auto &[circuitId, units] : unitsOn) {
                        EXPECT_GE(mayHold[circuitId], units * std::min(look->classA, look->classB))
                            << where << ": circuits fed by circuit " << circuitId;
                    }
                }
            }
        }
        // The second loop (its fixed id, no module's) exists only with its option.
        if (circuits.count(PanelChangingParts::SecondLoopCircuitId)) {
            const Row &loop = circuits[PanelChangingParts::SecondLoopCircuitId];
            if (loop.value(QStringLiteral("Circuit")).toString().startsWith(QLatin1String("SLC "))
                && loop.value(QStringLiteral("ModuleAdd")).toString().isEmpty()) {
                EXPECT_TRUE(circuitOwners.count(PanelChangingParts::SecondLoopCircuitId)) << "the second loop";
                for (const Ownership::Owner &owner : circuitOwners[PanelChangingParts::SecondLoopCircuitId]) {
                    EXPECT_TRUE(PanelChangingParts::isSecondLoopOption(partOf(owner.partId))) << "the second loop";
                }
            }
        }

        // A part or option that needs a second circuit draws its own from one
        // (on a line of one circuit; a speaker-strobe's is on its first half).
        for (const char *table : {"Parts", "Accessory"}) {
            const bool option = std::strcmp(table, "Accessory") == 0;
            for (const Row &row : db().rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)))) {
                const QString number =
                    row.value(option ? QStringLiteral("Accessory") : QStringLiteral("PartNumber")).toString();
                const int partId = row.value(QStringLiteral("PartID")).toInt();
                if (number.startsWith(QLatin1Char('@')) || !lines.count(partId)
                    || lines[partId].value(QStringLiteral("RelationID")).toInt() != 0 || !needsSecondCircuit(number))
                    continue;
                EXPECT_FALSE(row.value(QStringLiteral("SecondCircuitID")).toString().isEmpty())
                    << number.toStdString() << " of line " << partId << " draws from no second circuit";
            }
        }

        // Speaker-strobes: units, names and options of the records.
        std::map<int, qint64> recordUnits;
        std::map<int, std::map<QString, qint64>> recordOptions;
        std::set<int> optionsOpen;
        for (const SpeakerStrobeRecord &record : project_.speakerStrobeEntries()) {
            for (const int partId : {record.strobeId, record.speakerId}) {
                recordUnits[partId] += record.qty;
                if (!record.optionsKnown)
                    optionsOpen.insert(partId);
                for (const PairingOption &carried : record.options)
                    recordOptions[partId][carried.partNumber] += carried.quantity;
            }
            if (lines.count(record.strobeId)) {
                EXPECT_EQ(lines[record.strobeId].value(QStringLiteral("CircuitName")).toString(), record.nac)
                    << "record " << record.keyId.toStdString() << " names another NAC than its strobe line's";
            }
            if (lines.count(record.speakerId)) {
                EXPECT_EQ(lines[record.speakerId].value(QStringLiteral("CircuitName")).toString(), record.speaker)
                    << "record " << record.keyId.toStdString() << " names another circuit than its speaker line's";
            }
        }
        for (const auto &[partId, line] : lines) {
            if (line.value(QStringLiteral("VType")).toString() != QLatin1String("NASPKERSTRBE"))
                continue;
            const std::string where = "speaker-strobe line " + std::to_string(partId);
            EXPECT_EQ(recordUnits[partId], line.value(QStringLiteral("Quantity")).toInt()) << where << ": units";
            if (optionsOpen.count(partId))
                continue;
            std::map<QString, qint64> onLine;
            for (const Row &row : db().rows(QStringLiteral("SELECT Accessory, Quantity FROM Accessory WHERE PartID = ? "
                                                           "AND Accessory NOT LIKE '@%'"),
                                            {partId}))
                onLine[row.value(QStringLiteral("Accessory")).toString()] +=
                    row.value(QStringLiteral("Quantity")).toInt();
            EXPECT_EQ(onLine, recordOptions[partId]) << where << ": options";
        }
    }

    // The tree a requery gives, which it patches from the rows written since
    // the one before, is the tree a whole read of the tables gives.
    void expectTreeMatchesTables()
    {
        project_.requery();
        const std::string difference = treeDifference(project_.tree(), ConfigurationTree::load(db()));
        EXPECT_TRUE(difference.empty()) << "the project's tree differs from the tables at " << difference;
    }

    void expectAll()
    {
        expectTreeMatchesTables();
        expectCircuitNamesUnique();
        expectLoadsMatchBookings();
        expectBomMatchesLines();
        expectDrawsMatchCatalogue();
        expectRecordsPointAtLines();
        expectSlcCountersMatchLines();
        expectOwnershipHolds();
    }

    // The look of the circuits a part's add brings (ModuleCircuits::lookOf);
    // without it, module units are not counted.
    OwnershipDerivation::Looks looks;

    static bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    std::map<int, double> baseCircuits;
    std::map<int, double> basePowerSources;
    std::map<int, int> baseCircuitPowerSource; // 0 for circuits fed by another circuit
    QStringList bomExtras; // bill-of-materials lines no configured line stands for (the supply itself)
    // Lines a test keeps after deleting the circuits they brought one at a
    // time, the way the circuit delete dialog starts before it takes the
    // units: their units are not counted against the circuits they brought.
    std::set<int> linesWithoutTheirCircuits;
    bool extending = true; // false while the first baseline is taken

private:
    struct RatedUnits {
        QString candelaKey;
        QString watts;
        qint32 units = 0;
    };
    // The ratings a line was configured with, from its rating rows; a
    // speaker-strobe's two lines share theirs through the pairing record.
    struct Ratings {
        std::vector<std::pair<QString, qint32>> candela; // candela key, units
        std::vector<std::pair<QString, qint32>> taps;    // watts, units
        QString pairedCandela; // a speaker-strobe half's other rating, from its pairing record
        QString pairedWatts;
        std::vector<RatedUnits> pairs; // a speaker-strobe half's units, record by record
    };
    std::map<int, Ratings> lineRatings()
    {
        std::map<int, Ratings> ratings;
        for (const Row &row : db().rows(QStringLiteral("SELECT PartID, Accessory, AccessoryDescription, Quantity FROM "
                                                       "Accessory WHERE Accessory LIKE '@%' ORDER BY rowid"))) {
            Ratings &rating = ratings[row.value(QStringLiteral("PartID")).toInt()];
            const QString text = row.value(QStringLiteral("Accessory")).toString();
            const QString description = row.value(QStringLiteral("AccessoryDescription")).toString();
            const qint32 units = row.value(QStringLiteral("Quantity")).toInt();
            if (description == QLatin1String("Candela Rating"))
                rating.candela.emplace_back(candelaKey(text.mid(2)), units);
            else if (description == QLatin1String("Wattage Tap Rating"))
                rating.taps.emplace_back(wattTapValue(text.mid(2)), units);
        }
        for (const SpeakerStrobeRecord &record : project_.speakerStrobeEntries()) {
            for (const qint32 id : {record.strobeId, record.speakerId}) {
                Ratings &rating = ratings[id];
                if (rating.pairedCandela.isEmpty())
                    rating.pairedCandela = candelaKey(record.candela);
                if (rating.pairedWatts.isEmpty())
                    rating.pairedWatts = wattTapValue(record.wattTap);
                rating.pairs.push_back({candelaKey(record.candela), wattTapValue(record.wattTap), record.qty});
            }
        }
        return ratings;
    }

    // The catalogue asks for second-circuit power for the part, and gives it a draw there.
    bool needsSecondCircuit(const QString &part)
    {
        const CatalogueLookup *catalogue = project_.catalogue();
        if (!catalogue || catalogue->currentDraw(part, QString(), QString(), true).c2 <= 0.0)
            return false;
        for (const pugi::xml_node rule : PartEntry(catalogue->partNode(part)).errorCheckElement().children())
            if (std::strcmp(rule.first_attribute().name(), "AdditionalPower") == 0)
                return true;
        return false;
    }

    QString categoryOf(const QString &part)
    {
        const pugi::xml_node node = project_.catalogue()->partNode(part);
        return node ? PartEntry(node).typeCode() : QString();
    }

    void expectDraws(const Row &row, const CurrentDrawValues &expected, const std::string &where)
    {
        const std::pair<const char *, double> values[] = {{"C1", expected.c1},
                                                          {"C2", expected.c2},
                                                          {"C3", expected.c3},
                                                          {"C4", expected.c4},
                                                          {"Speaker", expected.speaker}};
        for (const auto &[column, value] : values) {
            const double stored = row.value(QString::fromLatin1(column)).toDouble();
            EXPECT_TRUE(sameBits(stored, value)) << where << ": " << column << " " << stored << " vs " << value;
        }
    }

    struct SecondCircuitNeed {
        bool needed = false; // an entry of the line with units needs power from a second circuit
        bool listed = false; // a row of the line lists the second circuits it draws on
    };
    void noteSecondCircuitNeed(SecondCircuitNeed &need, const Row &row, const QString &part, qint32 quantity)
    {
        if (quantity > 0 && PartEntry(project_.catalogue()->partNode(part)).needsAdditionalPower())
            need.needed = true;
        if (!row.value(QStringLiteral("SecondCircuitID")).toString().isEmpty())
            need.listed = true;
    }

    // A line drawing on a second circuit draws the catalogue's secondary
    // current for each of its units, however the draw is spread.
    void expectSecondCircuitDraw(const Row &row, const QString &part, qint32 quantity, const std::string &where)
    {
        const SecondCircuitList list =
            SecondCircuitList::parse(row.value(QStringLiteral("SecondCircuitID")).toString(),
                                     row.value(QStringLiteral("SecondCircuitDraw")).toString());
        if (list.pairs.empty())
            return;
        MicroUnits total;
        for (const SecondCircuitList::Pair &pair : list.pairs)
            total = total + MicroUnits::from(pair.draw);
        const MicroUnits expected =
            MicroUnits::from(project_.catalogue()->currentDraw(part, QString(), QString(), true).c2) * quantity;
        EXPECT_EQ(total.count(), expected.count()) << where << ": second-circuit draw";
    }

    Database &db() { return project_.database(); }
    QString circuitNameOf(int circuitId)
    {
        return db().scalar(QStringLiteral("SELECT Circuit FROM Circuit WHERE CircuitID = ?"), {circuitId}).toString();
    }
    double powerSourceUsed(int id)
    {
        return db().scalar(QStringLiteral("SELECT Used FROM PowerSource WHERE PowerSourceID = ?"), {id}).toDouble();
    }

    Project &project_;
};

} // namespace bvst::test
