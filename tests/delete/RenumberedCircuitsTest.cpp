#include "DeletingUser.h"
#include "DeletionFixture.h"
#include "OtherProgram.h"
#include "SavedProject.h"

#include "model/ownership/Ownership.h"
#include "model/ownership/SaveFileOwnership.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// Files whose circuits another program numbered its own way, so that
// circuits lines brought stand on ids the panel's template gives its own
// circuits, and the panel's own circuits on other ids. Such a file opens
// with who brought what as the same file numbered like the template: this
// program takes back its own record of it after Save and Open, the
// invariant checks are clean, and every line deletes.
class RenumberedCircuitsTest : public GridDeletionTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        interactions.askPowerSupply = addpart::supplyAsOffered;
        ASSERT_TRUE(folder.isValid());
    }

    // Amplifiers on two NACs, whose speaker circuits those NACs feed, and
    // a module whose monitored circuit stands on the panel's power source.
    void addLinesThatBringCircuits()
    {
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"EVS-INT45W"_s, 2, u"NAC 3"_s)));
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"EVS-INT90W"_s, 2, u"NAC 1"_s)));
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 1"_s)));
        invariants.extendBaseline();
    }
    int circuitIdOf(const QString &name)
    {
        return db().scalar(u"SELECT CircuitID FROM Circuit WHERE Circuit = ?"_s, {name}).toInt();
    }

    QString save(const QString &name)
    {
        const QString path = folder.filePath(name);
        QFile::remove(path);
        return saveAsTheProgramDoes(project, path);
    }
    QString copyOf(const QString &path, const QString &name)
    {
        const QString copy = folder.filePath(name);
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(path, copy));
        return copy;
    }
    // Opens the file as the program does: whether its record was taken.
    bool open(const QString &path)
    {
        project.reset();
        bool recordTaken = false;
        EXPECT_TRUE(openAsTheProgramDoes(project, path, &recordTaken));
        prompts->messages.clear();
        return recordTaken;
    }

    // Who brought what, each circuit named by its name, not its id: alike
    // for two files whose circuits differ in their ids alone.
    QStringList ownershipByName()
    {
        std::map<int, QString> names;
        for (const Row &row : db().rows(u"SELECT CircuitID, Circuit, ModuleAdd FROM Circuit"_s)) {
            const int id = row.value(u"CircuitID"_s).toInt();
            names[id] = row.value(u"Circuit"_s).toString();
            if (!row.value(u"ModuleAdd"_s).toString().isEmpty())
                seen << names[id] + u" marked as brought by a "_s + row.value(u"ModuleAdd"_s).toString();
        }
        const Ownership ownership(project);
        for (const Ownership::Owned &circuit : ownership.circuits())
            for (const Ownership::Owner &owner : circuit.owners)
                seen << u"%1 brought by line %2, unit %3"_s.arg(names[circuit.id]).arg(owner.partId).arg(owner.unit);
        for (const Ownership::Owned &source : ownership.powerSources())
            for (const Ownership::Owner &owner : source.owners)
                seen << u"power source %1 brought by line %2, unit %3"_s.arg(source.id)
                            .arg(owner.partId)
                            .arg(owner.unit);
        for (const auto &[partId, units] : ownership.unitSecondCircuits())
            for (const auto &[unit, circuitId] : units)
                seen << u"unit %1 of line %2 draws from %3"_s.arg(unit).arg(partId).arg(names[circuitId]);
        QStringList all = seen;
        seen.clear();
        all.sort();
        return all;
    }

    // The checks of the opened file, with the loads its circuits started
    // with where its circuits now stand.
    std::unique_ptr<ConfigurationInvariants> checksOf(const std::map<int, int> &renumbered)
    {
        auto checks = std::make_unique<ConfigurationInvariants>(project, catalogueLooks(project));
        checks->baseCircuits = invariants.baseCircuits;
        checks->basePowerSources = invariants.basePowerSources;
        checks->baseCircuitPowerSource = invariants.baseCircuitPowerSource;
        checks->renumberCircuits(renumbered);
        return checks;
    }

    // The saved file, its circuits renumbered as `renumbered` says (old id
    // to new id), opens with who brought what as the file itself, takes its
    // record back after Save and Open, and every line deletes: as another
    // program writes it (without a record), with the record left on (whose
    // digest no longer matches the rows), and with the record sealed again
    // (whose claims then are checked).
    void expectOpensAsNumberedLikeTheTemplate(const std::map<int, int> &renumbered)
    {
        std::set<int> from;
        std::set<int> to;
        for (const auto &[old, now] : renumbered) {
            from.insert(old);
            to.insert(now);
        }
        ASSERT_EQ(from, to) << "a renumbering takes the ids the circuits had";
        const QString saved = save(u"saved.bvs"_s);
        const QString stripped = copyOf(saved, u"stripped.bvs"_s);
        ASSERT_TRUE(stripOwnership(stripped));
        ASSERT_TRUE(open(saved));
        const QStringList recorded = ownershipByName();
        ASSERT_FALSE(open(stripped));
        const QStringList told = ownershipByName();
        EXPECT_EQ(told, recorded) << "the file tells who brought what as its record says";

        enum class Record { None, LeftOn, SealedAgain };
        for (const Record record : {Record::None, Record::LeftOn, Record::SealedAgain}) {
            SCOPED_TRACE(record == Record::None         ? "without a record"
                             : record == Record::LeftOn ? "the record left on"
                                                        : "the record sealed again");
            const QString changed = copyOf(record == Record::None ? stripped : saved, u"renumbered.bvs"_s);
            otherprogram::change(changed, [&](pugi::xml_node save) {
                otherprogram::renumberCircuits(save, renumbered);
                if (record == Record::SealedAgain)
                    SaveFileOwnership::seal(save);
            });
            EXPECT_EQ(open(changed), record == Record::SealedAgain) << "whether the record is taken";
            EXPECT_EQ(ownershipByName(), recorded);
            std::unique_ptr<ConfigurationInvariants> checks = checksOf(renumbered);
            checks->expectAll();

            const QString resaved = save(u"resaved.bvs"_s);
            EXPECT_TRUE(open(resaved)) << "this program's own record of the file is taken back";
            EXPECT_EQ(ownershipByName(), recorded);
            checks->expectAll();
            expectEveryLineDeletes(project, context, *checks, *prompts);
            EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts"_s).toInt(), 0);
        }
    }

    QTemporaryDir folder;
    QStringList seen;
};

// Circuit ids 1 and 16, and 2 and 11, swapped in every record: a speaker
// circuit an amplifier brought stands on the id the template gives NAC 1,
// which now stands, with the amplifiers on it, on 16.
TEST_F(RenumberedCircuitsTest, TwoPairsOfCircuitIdsSwapped)
{
    ASSERT_NO_FATAL_FAILURE(addLinesThatBringCircuits());
    ASSERT_TRUE(
        db().scalar(u"SELECT ModuleAdd FROM Circuit WHERE CircuitID = 16"_s).toString().startsWith("EVS-INT"_L1));
    expectOpensAsNumberedLikeTheTemplate({{1, 16}, {16, 1}, {2, 11}, {11, 2}});
}

// Another program's numbering, in which circuit 11 is Speaker 1: it lists
// the NACs, the loop, the panel modules and the accessories first, then the
// speaker circuits, then the rest, each part in the order of this program,
// and numbers them in that order over the ids the circuits had.
TEST_F(RenumberedCircuitsTest, AnotherProgramsNumberingWithSpeaker1OnCircuit11)
{
    ASSERT_NO_FATAL_FAILURE(addLinesThatBringCircuits());
    const auto place = [](const QString &name) {
        for (const QString &first : {u"NAC "_s, u"SLC "_s, u"Panel Modules"_s, u"Accessories"_s})
            if (name.startsWith(first))
                return 0;
        return name.startsWith(u"Speaker "_s) ? 1 : 2;
    };
    std::vector<int> ids;
    std::vector<std::pair<int, int>> listed; // place, id
    for (const Row &row : db().rows(u"SELECT CircuitID, Circuit FROM Circuit ORDER BY CircuitID"_s)) {
        ids.push_back(row.value(u"CircuitID"_s).toInt());
        listed.emplace_back(place(row.value(u"Circuit"_s).toString()), ids.back());
    }
    std::stable_sort(listed.begin(), listed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::map<int, int> renumbered;
    for (size_t i = 0; i < ids.size(); ++i)
        renumbered[listed[i].second] = ids[i];
    ASSERT_EQ(renumbered[circuitIdOf(u"Speaker 1"_s)], 11);
    expectOpensAsNumberedLikeTheTemplate(renumbered);
}

} // namespace
