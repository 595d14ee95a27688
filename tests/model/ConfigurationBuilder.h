#pragma once

#include "ModelFixture.h"

#include "model/BomLines.h"
#include "model/ConfigurationDeletion.h"
#include "model/CurrentArithmetic.h"
#include "model/LoadBook.h"
#include "model/SecondCircuitList.h"

#include <map>

namespace bvst::test {

// Builds configurations the way the Add dialog does (rows, bill of
// materials, bookings through the load book) and checks the invariants that
// every operation must keep.
class ConfigurationTestBase : public ModelTest {
protected:
    struct Accessory {
        QString name;
        qint32 quantity;
        CurrentDrawValues totals;
        QString secondIds;
        QString secondDraws;
    };

    // Records every Used as it stands: the loads the template and the test
    // set directly, before any line is booked.
    void takeBaseline()
    {
        baseCircuits.clear();
        basePowerSources.clear();
        for (const Row &row : db().rows(QStringLiteral("SELECT CircuitID, PowerSourceID, LinkedCircuitID, Used FROM Circuit"))) {
            const int id = row.value(QStringLiteral("CircuitID")).toInt();
            baseCircuits[id] = row.value(QStringLiteral("Used")).toFloat();
            baseCircuitPowerSource[id] = row.value(QStringLiteral("LinkedCircuitID")).toInt() < 1
                                             ? row.value(QStringLiteral("PowerSourceID")).toInt() : 0;
        }
        for (const Row &row : db().rows(QStringLiteral("SELECT PowerSourceID, Used FROM PowerSource")))
            basePowerSources[row.value(QStringLiteral("PowerSourceID")).toInt()] = row.value(QStringLiteral("Used")).toFloat();
    }

    // A part line with its accessories, booked and added to the bill of
    // materials. `circuitDraw` defaults to the line's C2 plus its accessories'.
    int addLine(int circuitId, const QString &partNumber, const QString &vType, qint32 quantity,
                const CurrentDrawValues &perUnit, const std::vector<Accessory> &accessories = {},
                const QString &secondIds = QString(), const QString &secondDraws = QString(),
                std::optional<float> circuitDraw = std::nullopt, bool countInBom = true)
    {
        const int partId = static_cast<int>(db().nextId(QStringLiteral("Parts"), QStringLiteral("PartID")));
        const CurrentDrawValues totals = perUnit.times(quantity);
        float draw = totals.c2;
        for (const Accessory &a : accessories)
            if (!a.name.startsWith(QLatin1Char('@')))
                draw = addCurrents(draw, a.totals.c2);
        if (circuitDraw)
            draw = *circuitDraw;
        db().exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, VType, CircuitDraw, "
                                 "C1, C2, C3, C4, Speaker, SecondCircuitID, SecondCircuitDraw) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {circuitId, partId, quantity, partNumber, vType, draw, totals.c1, totals.c2, totals.c3, totals.c4,
                   totals.speaker, secondIds, secondDraws});
        if (countInBom)
            BomLines(project).addToBom(partNumber, quantity, QString(), totals);
        LoadBook book(project);
        const QString circuitName = circuitNameOf(circuitId);
        if (!ConfigurationDeletion::isExemptFromCircuitLoad(vType, circuitName)) {
            EXPECT_TRUE(book.checkAndAddDraw(draw, circuitId)) << "booking " << partNumber.toStdString();
        }
        bookSecond(secondIds, secondDraws);
        for (const Accessory &a : accessories) {
            db().exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory, C1, C2, C3, C4, Speaker, "
                                     "SecondCircuitID, SecondCircuitDraw) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {partId, a.quantity, a.name, a.totals.c1, a.totals.c2, a.totals.c3, a.totals.c4, a.totals.speaker,
                       a.secondIds, a.secondDraws});
            if (!a.name.startsWith(QLatin1Char('@')))
                BomLines(project).addToBom(a.name, a.quantity, QString(), a.totals);
            bookSecond(a.secondIds, a.secondDraws);
        }
        return partId;
    }

    void bookSecond(const QString &ids, const QString &draws)
    {
        for (const auto &pair : SecondCircuitList::parse(ids, draws).pairs)
            EXPECT_TRUE(LoadBook(project).checkAndAddDraw(pair.draw, pair.circuitId));
    }

    QString circuitNameOf(int circuitId)
    {
        return db().scalar(QStringLiteral("SELECT Circuit FROM Circuit WHERE CircuitID = ?"), {circuitId}).toString();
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
            circuits[id] = MicroUnits::from(baseCircuits.count(id) ? baseCircuits[id] : 0.0f);
        for (const Row &row : db().rows(QStringLiteral("SELECT PowerSourceID FROM PowerSource"))) {
            const int id = row.value(QStringLiteral("PowerSourceID")).toInt();
            powerSources[id] = MicroUnits::from(basePowerSources.count(id) ? basePowerSources[id] : 0.0f);
        }
        // A deleted circuit took its own starting load off its power source.
        for (const auto &[id, base] : baseCircuits) {
            const int ps = baseCircuitPowerSource.count(id) ? baseCircuitPowerSource[id] : 0;
            if (!circuitRows.count(id) && powerSources.count(ps))
                powerSources[ps] = powerSources[ps] - MicroUnits::from(base);
        }
        const auto book = [&](int circuitId, float draw) {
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
            const float passed = circuit.value(QStringLiteral("Circuit")).toString().contains(QLatin1String("speaker"), Qt::CaseInsensitive)
                                     ? speakerWattsToAmps(draw) : draw;
            circuits[linked] = circuits[linked] + MicroUnits::from(passed);
            const int ps = circuitRows[linked].value(QStringLiteral("PowerSourceID")).toInt();
            powerSources[ps] = powerSources[ps] + MicroUnits::from(passed);
        };
        for (const Row &line : db().rows(QStringLiteral("SELECT * FROM Parts"))) {
            const int circuitId = line.value(QStringLiteral("CircuitID")).toInt();
            if (!ConfigurationDeletion::isExemptFromCircuitLoad(line.value(QStringLiteral("VType")).toString(),
                                                               circuitNameOf(circuitId)))
                book(circuitId, line.value(QStringLiteral("CircuitDraw")).toFloat());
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
            EXPECT_TRUE(sameBits(circuitRows[id].value(QStringLiteral("Used")).toFloat(), expected.toFloat()))
                << "circuit " << id << ": " << circuitRows[id].value(QStringLiteral("Used")).toFloat() << " vs "
                << expected.toFloat();
        for (const auto &[id, expected] : powerSources)
            EXPECT_TRUE(sameBits(powerSourceUsed(id), expected.toFloat()))
                << "power source " << id << ": " << powerSourceUsed(id) << " vs " << expected.toFloat();
    }

    // Every bill-of-materials quantity is the configured quantity of its part
    // (speaker-strobes counted once, on their NAC half), and every pairing
    // record points at existing lines.
    void expectBomMatchesLinesAndRecordsPointAtLines()
    {
        std::map<QString, qint32> configured;
        for (const Row &row : db().rows(QStringLiteral("SELECT Parts.PartNumber, Parts.Quantity, Parts.VType, Circuit.Circuit "
                                                       "FROM Parts INNER JOIN Circuit ON Parts.CircuitID = Circuit.CircuitID"))) {
            if (row.value(QStringLiteral("VType")).toString() == QLatin1String("NASPKERSTRBE")
                && !row.value(QStringLiteral("Circuit")).toString().startsWith(QLatin1String("NAC")))
                continue;
            configured[row.value(QStringLiteral("PartNumber")).toString()] += row.value(QStringLiteral("Quantity")).toInt();
        }
        for (const Row &row : db().rows(QStringLiteral("SELECT Accessory, Quantity FROM Accessory WHERE Accessory NOT LIKE '@%'")))
            configured[row.value(QStringLiteral("Accessory")).toString()] += row.value(QStringLiteral("Quantity")).toInt();
        std::map<QString, qint32> billed;
        for (const Row &row : db().rows(QStringLiteral("SELECT \"Part Number\", Quantity FROM BOM")))
            billed[row.value(QStringLiteral("Part Number")).toString()] += row.value(QStringLiteral("Quantity")).toInt();
        for (const auto &[part, quantity] : billed)
            if (!bomExtras.contains(part)) {
                EXPECT_EQ(quantity, configured[part]) << part.toStdString();
            }
        for (const auto &[part, quantity] : configured)
            EXPECT_EQ(billed[part], quantity) << part.toStdString();
        for (const SpeakerStrobeRecord &record : project.speakerStrobeEntries()) {
            EXPECT_FALSE(db().firstRow(QStringLiteral("SELECT PartID FROM Parts WHERE PartID = ?"), {record.strobeId}).isEmpty());
            EXPECT_FALSE(db().firstRow(QStringLiteral("SELECT PartID FROM Parts WHERE PartID = ?"), {record.speakerId}).isEmpty());
        }
    }

    // Everything the project holds, for all-or-nothing comparisons.
    struct Everything {
        std::vector<std::vector<Row>> tables;
        PairingCollection records;
        SlcCounters::Snapshot counters;
        qint32 nextKey;
        bool operator==(const Everything &) const = default;
    };
    Everything everything()
    {
        Everything all;
        for (const char *table : {"PowerSource", "Circuit", "Parts", "Accessory", "BOM"})
            all.tables.push_back(db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromLatin1(table))));
        all.records = project.speakerStrobeEntries();
        all.counters = project.slcCounters().snapshot();
        all.nextKey = state.nextSpeakerStrobeKey;
        return all;
    }

    std::map<int, float> baseCircuits;
    std::map<int, float> basePowerSources;
    std::map<int, int> baseCircuitPowerSource;   // 0 for circuits fed by another circuit
    QStringList bomExtras;   // bill-of-materials lines no configured line stands for (the supply itself)
    ConfigurationDeletion deletion{project};
};

} // namespace bvst::test
