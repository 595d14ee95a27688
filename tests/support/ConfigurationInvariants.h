#pragma once

#include "model/ConfigurationDeletion.h"
#include "model/CurrentArithmetic.h"
#include "model/Project.h"
#include "model/SecondCircuitList.h"
#include "model/SlcCounters.h"
#include "platform/Database.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace bvst::test {

// The rules every operation on a configuration must keep, checked on the
// tables as they stand: loads equal what is booked, the bill of materials
// equals what is configured, the loop counters equal the addresses of the
// lines on each loop, and pairing records name lines and circuits that exist.
// Loads are compared against a baseline (the Used values before any line was
// booked), bit for bit.
class ConfigurationInvariants {
public:
    explicit ConfigurationInvariants(Project &project) : project_(project) {}

    // Records every Used as it stands: the loads the template and the test
    // set directly, before any line is booked.
    void takeBaseline()
    {
        baseCircuits.clear();
        basePowerSources.clear();
        baseCircuitPowerSource.clear();
        extendBaseline();
    }

    // Records the Used of circuits and power sources the baseline does not
    // know yet (those an added supply brought), before anything is booked on them.
    void extendBaseline()
    {
        for (const Row &row : db().rows(QStringLiteral("SELECT CircuitID, PowerSourceID, LinkedCircuitID, Used FROM Circuit"))) {
            const int id = row.value(QStringLiteral("CircuitID")).toInt();
            if (baseCircuits.count(id))
                continue;
            baseCircuits[id] = row.value(QStringLiteral("Used")).toDouble();
            baseCircuitPowerSource[id] = row.value(QStringLiteral("LinkedCircuitID")).toInt() < 1
                                             ? row.value(QStringLiteral("PowerSourceID")).toInt() : 0;
        }
        for (const Row &row : db().rows(QStringLiteral("SELECT PowerSourceID, Used FROM PowerSource")))
            basePowerSources.try_emplace(row.value(QStringLiteral("PowerSourceID")).toInt(),
                                         row.value(QStringLiteral("Used")).toDouble());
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
            const double passed = circuit.value(QStringLiteral("Circuit")).toString().contains(QLatin1String("speaker"), Qt::CaseInsensitive)
                                     ? speakerWattsToAmps(draw) : draw;
            circuits[linked] = circuits[linked] + MicroUnits::from(passed);
            const int ps = circuitRows[linked].value(QStringLiteral("PowerSourceID")).toInt();
            powerSources[ps] = powerSources[ps] + MicroUnits::from(passed);
        };
        for (const Row &line : db().rows(QStringLiteral("SELECT * FROM Parts"))) {
            const int circuitId = line.value(QStringLiteral("CircuitID")).toInt();
            if (!ConfigurationDeletion::isExemptFromCircuitLoad(line.value(QStringLiteral("VType")).toString(),
                                                               circuitNameOf(circuitId)))
                book(circuitId, line.value(QStringLiteral("CircuitDraw")).toDouble());
        }
        for (const char *table : {"Parts", "Accessory"}) {
            for (const Row &row : db().rows(QStringLiteral("SELECT SecondCircuitID, SecondCircuitDraw FROM %1")
                                                .arg(QString::fromLatin1(table))))
                for (const auto &pair : SecondCircuitList::parse(row.value(QStringLiteral("SecondCircuitID")).toString(),
                                                                 row.value(QStringLiteral("SecondCircuitDraw")).toString())
                                            .pairs)
                    book(pair.circuitId, pair.draw);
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
        for (const Row &row : db().rows(QStringLiteral("SELECT Parts.PartNumber, Parts.Quantity, Parts.VType, Circuit.Circuit "
                                                       "FROM Parts INNER JOIN Circuit ON Parts.CircuitID = Circuit.CircuitID"))) {
            if (row.value(QStringLiteral("VType")).toString() == QLatin1String("NASPKERSTRBE")
                && !row.value(QStringLiteral("Circuit")).toString().startsWith(QLatin1String("NAC")))
                continue;
            configured[row.value(QStringLiteral("PartNumber")).toString()] += row.value(QStringLiteral("Quantity")).toInt();
        }
        // The speaker half's accessories are the same physical ones as the strobe half's.
        for (const Row &row : db().rows(QStringLiteral("SELECT Accessory.Accessory, Accessory.Quantity FROM Accessory "
                                                       "LEFT JOIN Parts ON Accessory.PartID = Parts.PartID "
                                                       "LEFT JOIN Circuit ON Parts.CircuitID = Circuit.CircuitID "
                                                       "WHERE Accessory.Accessory NOT LIKE '@%' AND NOT "
                                                       "(IFNULL(Parts.VType, '') = 'NASPKERSTRBE' AND "
                                                       "IFNULL(Circuit.Circuit, '') NOT LIKE 'NAC%')")))
            configured[row.value(QStringLiteral("Accessory")).toString()] += row.value(QStringLiteral("Quantity")).toInt();
        std::map<QString, qint32> billed;
        for (const Row &row : db().rows(QStringLiteral("SELECT \"Part Number\", Quantity FROM BOM")))
            billed[row.value(QStringLiteral("Part Number")).toString()] += row.value(QStringLiteral("Quantity")).toInt();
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
            EXPECT_FALSE(db().firstRow(QStringLiteral("SELECT PartID FROM Parts WHERE PartID = ?"), {record.strobeId}).isEmpty())
                << "record " << key << " strobe line " << record.strobeId;
            EXPECT_FALSE(db().firstRow(QStringLiteral("SELECT PartID FROM Parts WHERE PartID = ?"), {record.speakerId}).isEmpty())
                << "record " << key << " speaker line " << record.speakerId;
            EXPECT_FALSE(db().firstRow(QStringLiteral("SELECT CircuitID FROM Circuit WHERE Circuit = ?"), {record.nac}).isEmpty())
                << "record " << key << " NAC " << record.nac.toStdString();
            EXPECT_FALSE(db().firstRow(QStringLiteral("SELECT CircuitID FROM Circuit WHERE Circuit = ?"), {record.speaker}).isEmpty())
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
                << project_.slcCounters().loop(loop).modules << ", lines " << expected.devices << "/" << expected.modules;
        }
    }

    void expectAll()
    {
        expectLoadsMatchBookings();
        expectBomMatchesLines();
        expectRecordsPointAtLines();
        expectSlcCountersMatchLines();
    }

    static bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    std::map<int, double> baseCircuits;
    std::map<int, double> basePowerSources;
    std::map<int, int> baseCircuitPowerSource;   // 0 for circuits fed by another circuit
    QStringList bomExtras;   // bill-of-materials lines no configured line stands for (the supply itself)

private:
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
