/*
 * Puts part lines into a test project together with the bookings and bill-of-materials entries
 * they imply, then lets tests check that these still agree after an operation. addLine writes the
 * rows, bills the parts and books their draws through LoadBook, so the figures are built up by the
 * model's own code. The power sources and circuits must exist first, with room for the load, and
 * the baseline is taken before the lines are added. A snapshot of the whole project serves tests
 * that expect a failed operation to change nothing.
 */
#pragma once

#include "ConfigurationInvariants.h"
#include "ModelFixture.h"

#include "model/AlarmCurrentExemption.h"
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
    // The totals cover the whole quantity, unlike addLine's perUnit, and are stored unmultiplied.
    // The second ids and draws are parallel comma-separated lists: "10,12" with "0.05,0.02" means
    // 0.05 from circuit 10 and 0.02 from circuit 12. A name starting with "@" is a setting row,
    // which is neither billed nor added to the line's draw.
    struct Accessory {
        QString name;
        qint32 quantity;
        CurrentDrawValues totals;
        QString secondIds;
        QString secondDraws;
    };

    // Loads present now count as the starting point, so lines booked earlier become part of it and
    // are not expected again.
    void takeBaseline() { invariants.takeBaseline(); }

    // A part line with its accessories, booked and added to the bill of
    // materials. `circuitDraw` defaults to the line's C2 plus its accessories'.
    int addLine(int circuitId, const QString &partNumber, const QString &vType, qint32 quantity,
                const CurrentDrawValues &perUnit, const std::vector<Accessory> &accessories = {},
                const QString &secondIds = QString(), const QString &secondDraws = QString(),
                std::optional<double> circuitDraw = std::nullopt, bool countInBom = true)
    {
        const int partId = static_cast<int>(db().nextId(QStringLiteral("Parts"), QStringLiteral("PartID")));
        const CurrentDrawValues totals = perUnit.times(quantity);
        // Two units at C2 0.05 with an option totalling 0.02 give 0.12.
        double draw = totals.c2;
        for (const Accessory &a : accessories)
            if (!a.name.startsWith(QLatin1Char('@')))
                draw = addCurrents(draw, a.totals.c2);
        // Needed where the load is not C2, as on a speaker circuit, whose line has C2 0 and books
        // watts.
        if (circuitDraw)
            draw = *circuitDraw;
        db().exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, VType, CircuitDraw, "
                                 "C1, C2, C3, C4, Speaker, SecondCircuitID, SecondCircuitDraw) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {circuitId, partId, quantity, partNumber, vType, draw, totals.c1, totals.c2, totals.c3, totals.c4,
                   totals.speaker, secondIds, secondDraws});
        // The second half of a speaker-strobe passes false, because both lines stand for the same
        // units and would be billed twice.
        if (countInBom)
            BomLines(project).addToBom(partNumber, quantity, QString(), totals);
        LoadBook book(project);
        const QString circuitName = circuitNameOf(circuitId);
        // An exempt line keeps its draw in the row but books none on its circuit; its second
        // circuits are still booked below.
        if (!alarmcurrent::isExempt(vType, circuitName)) {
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
            // The accessory's C2 is not booked here, as it is already in the line's draw.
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

    void expectLoadsMatchBookings() { invariants.expectLoadsMatchBookings(); }

    // Every bill-of-materials quantity is the configured quantity of its
    // part, and every pairing record points at existing lines.
    void expectBomMatchesLinesAndRecordsPointAtLines()
    {
        invariants.expectBomMatchesLines();
        invariants.expectRecordsPointAtLines();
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
            all.tables.push_back(
                db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromLatin1(table))));
        all.records = project.speakerStrobeEntries();
        all.counters = project.slcCounters().snapshot();
        all.nextKey = state.nextSpeakerStrobeKey;
        return all;
    }

    ConfigurationInvariants invariants{project};
    // These refer to the checker's own members, so a test that edits them changes what the checks
    // expect. They must stay declared after invariants, since members are initialised in order of
    // declaration.
    std::map<int, double> &baseCircuits = invariants.baseCircuits;
    std::map<int, double> &basePowerSources = invariants.basePowerSources;
    QStringList &bomExtras = invariants.bomExtras; // bill-of-materials lines no configured line stands for
    ConfigurationDeletion deletion{project};
};

} // namespace bvst::test
