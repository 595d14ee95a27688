#include "../add/AddPartFixture.h"
#include "CatalogueLooks.h"
#include "ConfigurationInvariants.h"
#include "DeletingUser.h"
#include "OtherProgram.h"
#include "PartRowLookup.h"
#include "RandomConfigurationTest.h"
#include "SavedProject.h"
#include "StrippedOwnership.h"
#include "TickingPickers.h"

#include "add/AdditionalPowerSetup.h"
#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"
#include "edit/EditButton.h"
#include "edit/EditLoad.h"
#include "edit/EditOperation.h"
#include "model/PanelChangingParts.h"
#include "model/PanelMapping.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/OwnershipDerivation.h"
#include "model/ownership/SaveFileOwnership.h"
#include "output/BomPanelLine.h"

#include <gtest/gtest-spi.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::griddelete;
using namespace bvst::test::sequences;

namespace {

using namespace Qt::StringLiterals;

// Seeded random sequences of adds, edits and deletions whose outcome
// depends on who brought what, in configurations built as
// RandomConfigurationTest builds them. Every few steps the project is saved
// and opened in a second program; the next step runs in both, and their
// rows, who brought what, pairing records and messages agree.
class SaveOpenSequenceTest : public RandomConfigurationTest {
protected:
    static constexpr int Steps = 150;
    static constexpr int StepsBetweenOpens = 5;

    // What a user sees of a session and what its operations rely on: the
    // rows (not RelationID, which no file keeps and nothing reads), who
    // brought what, the pairing records (not their keys, which continue after
    // the file's), the SLC counters and every message.
    static QStringList outcome(Session &s, const QStringList &messages)
    {
        Database &db = s.project.database();
        QStringList seen;
        for (const char *table : {"PowerSource", "Circuit", "Parts", "Accessory", "BOM"})
            for (const Row &row : db.rows(u"SELECT * FROM %1 ORDER BY rowid"_s.arg(QLatin1String(table)))) {
                QStringList cells{u"row "_s + QLatin1String(table)};
                for (auto it = row.begin(); it != row.end(); ++it)
                    if (it.key() != u"RelationID"_s)
                        cells << it.key() + u'=' + it.value().toString();
                seen << cells.join(u'|');
            }
        for (const char *table : {"CircuitOwner", "PowerSourceOwner", "UnitSecondCircuit", "OwnerGroup",
                                  "CircuitOwnerGroup", "PowerSourceOwnerGroup"})
            for (const Row &row : db.rows(u"SELECT * FROM %1 ORDER BY %2"_s.arg(
                     QLatin1String(table),
                     QLatin1String(std::string_view(table).find("Group") != std::string_view::npos ? "1, 2"
                                                                                                   : "1, 2, 3")))) {
                QStringList cells{u"owner "_s + QLatin1String(table)};
                for (auto it = row.begin(); it != row.end(); ++it)
                    cells << it.value().toString();
                seen << cells.join(u'|');
            }
        for (const SpeakerStrobeRecord &r : s.project.speakerStrobeEntries()) {
            QStringList options;
            for (const PairingOption &option : r.options)
                options << u"%1 %2"_s.arg(option.partNumber).arg(option.quantity);
            seen << u"record %1|%2|%3|%4|%5|%6|%7|%8|options %9%10"_s.arg(r.qty)
                        .arg(r.partNumber, r.nac, r.candela, r.speaker, r.wattTap)
                        .arg(r.strobeId)
                        .arg(r.speakerId)
                        .arg(options.join(u", "_s), r.optionsKnown ? QString() : u" unknown"_s);
        }
        for (int loop = 1; loop <= SlcCounters::LoopCount; ++loop) {
            const SlcCounters::Loop counters = s.project.slcCounters().loop(loop);
            seen << u"loop %1: %2,%3"_s.arg(loop).arg(counters.devices).arg(counters.modules);
        }
        for (const QString &message : messages + s.outcomes)
            seen << u"message "_s + message;
        return seen;
    }

    // Saves the first program's project and opens it in a second one; runs the
    // step in both; gives whether they agree (the first difference is reported).
    bool stepInBoth(int stepNumber)
    {
        QTemporaryDir folder;
        EXPECT_TRUE(folder.isValid());
        const QString path = folder.filePath(u"sequence.bvs"_s);
        QString error;
        const bool saved = ConfigurationFile(first->project).save(path, ProjectFormState{}, &error);
        EXPECT_TRUE(saved) << error.toStdString();
        if (!saved)
            return false;
        if (plant)
            plant(path);
        const SecondProgramFolder folderOfTheSecond;
        std::unique_ptr<Session> second = makeSession();
        if (!openAsTheProgramDoes(second->project, path)) {
            ADD_FAILURE() << "the saved project does not open: " << shownMessages().join(u'\n').toStdString();
            return false;
        }
        prompts->messages.clear();

        const int kind = pick(16);
        const std::mt19937 before = random;
        first->outcomes.clear();
        step(*first, kind);
        const QStringList inFirst = outcome(*first, shownMessages());
        random = before;
        step(*second, kind);
        const QStringList inSecond = outcome(*second, shownMessages());
        second->project.reset();
        if (inFirst == inSecond)
            return true;
        const auto [inTheFirst, afterOpen] = firstDifference(inFirst, inSecond);
        ADD_FAILURE() << "step " << stepNumber << " (kind " << kind
                      << ") after Save and Open differs from the same step before: first difference\n  before:  "
                      << inTheFirst << "\n  after Open: " << afterOpen;
        return false;
    }
    // Where two outcomes part: what each shows there.
    static std::pair<std::string, std::string> firstDifference(const QStringList &one, const QStringList &other)
    {
        qsizetype at = 0;
        while (at < one.size() && at < other.size() && one[at] == other[at])
            ++at;
        return {one.value(at, u"(nothing)"_s).toStdString(), other.value(at, u"(nothing)"_s).toStdString()};
    }

    // Gives whether every check agreed.
    bool runSequence(unsigned seed)
    {
        random.seed(seed);
        for (int i = 1; i <= Steps; ++i) {
            if (i % StepsBetweenOpens == 0) {
                if (!stepInBoth(i))
                    return false;
                continue;
            }
            step(*first, pick(16));
            prompts->messages.clear();
            first->outcomes.clear();
        }
        return true;
    }

    // Changes the saved file before the second program opens it.
    std::function<void(const QString &path)> plant;
};

TEST_P(SaveOpenSequenceTest, AfterSaveAndOpenTheNextStepGoesAsBefore) { EXPECT_TRUE(runSequence(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Seeds, SaveOpenSequenceTest, ::testing::Range(1u, 101u));

// Seeded random configurations built as above, saved without the record of
// who brought what and opened in two programs, where the same deletions (and
// a few adds and edits) then run. Before each step the second program gets
// a write that no deletion made, so that its deletions search every group of
// lines that may have brought the same things again; the first keeps what
// its last search left whole. Both must leave the same rows and records,
// the lines each thing leaves out of its group among them.
class SharingAfterDeletionTest : public SaveOpenSequenceTest {
protected:
    static constexpr int BuildSteps = 40;
    static constexpr int TwinSteps = 30;

    static QStringList outcomeWithLeftOut(Session &s, const QStringList &messages)
    {
        QStringList seen = outcome(s, messages);
        for (const char *table : {"CircuitOwnerGroupExcept", "PowerSourceOwnerGroupExcept"})
            for (const Row &row :
                 s.project.database().rows(u"SELECT * FROM %1 ORDER BY 1, 2"_s.arg(QLatin1String(table)))) {
                QStringList cells{u"left out "_s + QLatin1String(table)};
                for (auto it = row.begin(); it != row.end(); ++it)
                    cells << it.value().toString();
                seen << cells.join(u'|');
            }
        return seen;
    }
    bool runTwins(unsigned seed)
    {
        random.seed(seed);
        for (int i = 0; i < BuildSteps; ++i)
            step(*first, pick(13));
        prompts->messages.clear();
        first->outcomes.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(u"stripped.bvs"_s);
        QString error;
        if (!ConfigurationFile(first->project).save(path, ProjectFormState{}, &error) || !stripOwnership(path)) {
            ADD_FAILURE() << "not saved without the record: " << error.toStdString();
            return false;
        }
        first->project.reset();
        bool taken = true;
        if (!openAsTheProgramDoes(first->project, path, &taken) || taken) {
            ADD_FAILURE() << "the file does not open without the record";
            return false;
        }
        const SecondProgramFolder folderOfTheSecond;
        std::unique_ptr<Session> second = makeSession();
        if (!openAsTheProgramDoes(second->project, path)) {
            ADD_FAILURE() << "the file does not open in the second program";
            return false;
        }
        prompts->messages.clear();
        for (int i = 1; i <= TwinSteps; ++i) {
            const int kind = pick(4) == 0 ? pick(13) : 13;
            const std::mt19937 before = random;
            first->outcomes.clear();
            step(*first, kind);
            const QStringList inFirst = outcomeWithLeftOut(*first, shownMessages());
            random = before;
            second->outcomes.clear();
            second->project.database().exec(
                u"UPDATE Circuit SET Circuit = Circuit WHERE rowid = (SELECT MIN(rowid) FROM Circuit)"_s);
            step(*second, kind);
            const QStringList inSecond = outcomeWithLeftOut(*second, shownMessages());
            if (inFirst != inSecond) {
                const auto [kept, searched] = firstDifference(inFirst, inSecond);
                ADD_FAILURE() << "step " << i << " (kind " << kind
                              << ") differs where every group was searched again: first difference\n  kept:  " << kept
                              << "\n  searched: " << searched;
                return false;
            }
        }
        second->project.reset();
        return true;
    }
};

TEST_P(SharingAfterDeletionTest, KeepingWhatTheLastSearchLeftWholeLeavesTheSameRecords)
{
    EXPECT_TRUE(runTwins(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, SharingAfterDeletionTest, ::testing::Range(1u, 101u));

// Seeded random configurations built through the program with the shipped
// catalogue: the second loop and a loop expander with detectors on their
// loops, then random adds, edits and deletions, the QV-CONTROL-6 among the
// modules (its circuits powered from circuits other modules brought, with
// supplies and amplifiers standing on them). Each is saved as the program
// saves it and opened in a second program through its frame, whose panes
// are built as File > Open builds them: every working table and every
// loop's counters come back as they were saved.
class FrameRoundTripTest : public SaveOpenSequenceTest {
protected:
    static constexpr int BuildSteps = 40;

    void build(unsigned seed)
    {
        random.seed(seed);
        Session &s = *first;
        add(s, request(u"LXM-7"_s, 1, u"Panel Modules"_s));
        add(s, request(u"4457"_s, 1, u"Panel Modules"_s));
        for (const QString &loop : names(s, u"SLC"_s))
            add(s, request(u"QV-PS"_s, 1 + pick(5), loop));
        // Three steps in nineteen add a QV-CONTROL-6.
        for (int i = 0; i < BuildSteps; ++i)
            step(s, std::min(pick(19), SixCircuitControl));
        prompts->messages.clear();
        s.outcomes.clear();
    }
    // Every row of every working table (but the lines' RelationID, which
    // no file keeps and nothing reads), in storage order where the grid and
    // the bill show rows in that order, as a set in the records of who
    // brought what; and every loop's counters.
    static QStringList everything(Project &project)
    {
        static const QStringList shownInOrder{u"PowerSource"_s, u"Circuit"_s, u"Parts"_s, u"Accessory"_s, u"BOM"_s};
        QStringList seen;
        for (const WorkingTable *table : WorkingTables::all()) {
            QStringList rows = test::tableDump(project.database(), {table->tableName()});
            for (QString &row : rows)
                row.remove(QRegularExpression(u"\\|RelationID=[^|]*"_s));
            if (!shownInOrder.contains(table->tableName()))
                rows.sort();
            seen << rows;
        }
        for (int loop = 1; loop <= SlcCounters::LoopCount; ++loop) {
            const SlcCounters::Loop counters = project.slcCounters().loop(loop);
            seen << u"SLC %1: %2,%3"_s.arg(loop).arg(counters.devices).arg(counters.modules);
        }
        return seen;
    }
};

TEST_P(FrameRoundTripTest, EveryTableAndCounterComesBackThroughTheFrame)
{
    ASSERT_NO_FATAL_FAILURE(build(GetParam()));
    QTemporaryDir folder;
    const QString path = saveAsTheProgramDoes(first->project, folder.filePath(u"round trip.bvs"_s));
    ASSERT_FALSE(HasFailure());
    const QStringList saved = everything(first->project);
    const SecondProgramFolder folderOfTheSecond;
    std::unique_ptr<Session> second = makeSession();
    ASSERT_TRUE(openAsTheProgramDoes(second->project, path)) << shownMessages().join(u'\n').toStdString();
    const QStringList opened = everything(second->project);
    second->project.reset();
    const auto [before, after] = firstDifference(saved, opened);
    EXPECT_TRUE(saved == opened) << "first difference\n  saved:  " << before << "\n  opened: " << after;
}

INSTANTIATE_TEST_SUITE_P(Seeds, FrameRoundTripTest, ::testing::Range(1u, 101u));

// A file that leaves out one record of who brought what: the check sees it.
class PlantedSaveFaultTest : public SaveOpenSequenceTest { };

TEST_F(PlantedSaveFaultTest, AFileMissingOneOwnershipRecordFailsTheCheck)
{
    plant = [](const QString &path) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(QFile::encodeName(path).constData()));
        // The first circuit a line brought is written as if nothing had.
        for (pugi::xml_node record : doc.child("Save").child("Circuit").children("CircuitObj"))
            if (record.remove_attribute("BroughtBy")) {
                record.remove_attribute("ModuleAdd");
                break;
            }
        ASSERT_TRUE(doc.save_file(QFile::encodeName(path).constData()));
    };
    EXPECT_NONFATAL_FAILURE(runSequence(1), "after Save and Open differs from the same step before");
}

// Seeded random sequences as above, in one program, whose saved file
// another program changes every few steps before it is opened again, the
// attributes of who brought what kept: two lines' ids swapped, a line
// deleted, a line added that takes a freed id, a quantity changed, a line
// moved to another circuit, a claim copied onto another element, the
// circuits renumbered (the ids the panel's template gives its own circuits
// among them; the second loop keeps its fixed id), a false claim in a
// record sealed again for it, so that only the record's checks can tell.
// After every step the invariant checks, recomputed from the catalogue and the
// lines, are clean (the bill among them); after every Open every line of
// the opened file can still be deleted.
class ChangedFileSequenceTest : public SaveOpenSequenceTest {
protected:
    static constexpr int ChangedSteps = 60;

    // The invariant checks of a session, with the loads every circuit
    // started with as the sequence has seen them.
    std::unique_ptr<ConfigurationInvariants> checksOf(Session &s) { return invariantsOf(s, baseline); }

    static std::vector<int> lineIds(Session &s)
    {
        std::vector<int> ids;
        for (const Row &row : s.project.database().rows(u"SELECT PartID FROM Parts ORDER BY PartID"_s))
            ids.push_back(row.value(u"PartID"_s).toInt());
        return ids;
    }
    int anyOf(const std::vector<int> &ids)
    {
        return ids.empty() ? 0 : ids[static_cast<size_t>(pick(static_cast<int>(ids.size())))];
    }
    static std::optional<PartRowSnapshot> rowOfLine(Session &s, int partId) { return findLineRow(s.project, partId); }
    // The Edit dialog on a line: a new quantity, or (`move`) another circuit.
    void editLine(Session &s, int partId, bool move)
    {
        const std::optional<PartRowSnapshot> row = rowOfLine(s, partId);
        if (!row)
            return;
        std::optional<EditRequest> opened = openEdit(s, *row);
        if (!opened)
            return;
        EditRequest &r = *opened;
        if (move && !r.edited.choices.circuits.isEmpty() && r.edited.choices.circuitListEnabled.value_or(true))
            r.edited.circuit = any(r.edited.choices.circuits);
        else if (!move && !r.edited.quantityLocked && r.edited.candelas.empty() && r.edited.wattTaps.empty())
            r.edited.quantity = 1 + pick(4);
        r.quantityText = QString::number(r.edited.quantity);
        EditOperation(s.context).run(r);
    }

    // The other program's change of a line, made in a program of its own
    // from the file and written again from the values, the first file's
    // attributes then put back on the records that are still there.
    void rewrite(const QString &path, const std::function<void(Session &)> &change,
                 std::map<std::string, std::string> renumbered = {})
    {
        pugi::xml_document written;
        ASSERT_TRUE(otherprogram::load(written, path));
        const otherprogram::Claims claims = otherprogram::claimsOf(written);
        {
            const SecondProgramFolder folderOfTheOther;
            std::unique_ptr<Session> other = makeSession();
            ASSERT_TRUE(openAsTheProgramDoes(other->project, path));
            change(*other);
            QString error;
            ASSERT_TRUE(ConfigurationFile(other->project).save(path, ProjectFormState{}, &error))
                << error.toStdString();
            other->project.reset();
        }
        pugi::xml_document doc;
        ASSERT_TRUE(otherprogram::load(doc, path));
        otherprogram::renumberLines(doc.child("Save"), renumbered);
        otherprogram::graft(doc.child("Save"), claims);
        ASSERT_TRUE(otherprogram::store(doc, path));
        prompts->messages.clear();
    }

    // One change of the kinds another program makes, every other time the
    // circuits renumbered besides, and every other time a false claim made
    // with the record sealed again for it; gives what was changed. The
    // renumbering and the false claims draw from generators of their own,
    // so that the other changes are drawn as they were without them.
    std::string changeFile(const QString &path)
    {
        std::string changed = renumberCircuits(path, changeRows(path));
        if (std::uniform_int_distribution<int>(0, 1)(falseClaims) == 0)
            return changed;
        return changed + ", " + claimFalsely(path);
    }

    // The power source and circuit records of a saved file: those that
    // claim who brought them, and all of them.
    static std::pair<std::vector<pugi::xml_node>, std::vector<pugi::xml_node>> claimRecords(pugi::xml_node save)
    {
        std::vector<pugi::xml_node> claimed;
        std::vector<pugi::xml_node> all;
        for (const char *section : {"PowerSource", "Circuit"})
            for (pugi::xml_node record : save.child(section).children()) {
                all.push_back(record);
                if (record.attribute("BroughtBy"))
                    claimed.push_back(record);
            }
        return {claimed, all};
    }

    // A claim of who brought what that the rows do not bear out, in a
    // record sealed again for it, as a tool that knows how the digest is
    // made would leave it: only the record's checks can tell.
    std::string claimFalsely(const QString &path)
    {
        const bool toAnotherLine = std::uniform_int_distribution<int>(0, 1)(falseClaims) == 1;
        const std::vector<int> lines = lineIds(*first);
        otherprogram::change(path, [&](pugi::xml_node save) {
            const auto [claimed, all] = claimRecords(save);
            if (!claimed.empty() && !all.empty() && !lines.empty()) {
                const auto anyIn = [this](const auto &from) {
                    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(falseClaims)];
                };
                const pugi::xml_node from = anyIn(claimed);
                std::string value = from.attribute("BroughtBy").value();
                pugi::xml_node to = from;
                if (toAnotherLine)
                    value = std::to_string(anyIn(lines)) + ":0";
                else
                    to = anyIn(all);
                to.remove_attribute("BroughtBy");
                to.append_attribute("BroughtBy").set_value(value.c_str());
            }
            SaveFileOwnership::seal(save);
        });
        return toAnotherLine ? "a claim given to another line, sealed again"
                             : "a claim copied onto another element, sealed again";
    }

    // The circuits renumbered every other time, after `changed`.
    std::string renumberCircuits(const QString &path, std::string changed)
    {
        if (std::uniform_int_distribution<int>(0, 1)(renumbering) == 0)
            return changed;
        // A shuffle of the circuits' ids, applied to every record at once;
        // the second loop keeps its fixed id.
        std::vector<int> circuits;
        for (const Row &row :
             first->project.database().rows(u"SELECT CircuitID FROM Circuit WHERE CircuitID <> ? ORDER BY CircuitID"_s,
                                            {PanelChangingParts::SecondLoopCircuitId}))
            circuits.push_back(row.value(u"CircuitID"_s).toInt());
        std::vector<int> shuffled = circuits;
        std::shuffle(shuffled.begin(), shuffled.end(), renumbering);
        std::map<int, int> renumbered;
        for (size_t i = 0; i < circuits.size(); ++i)
            renumbered[circuits[i]] = shuffled[i];
        otherprogram::change(path, [&](pugi::xml_node save) { otherprogram::renumberCircuits(save, renumbered); });
        baseline->renumberCircuits(renumbered);
        return changed + ", the circuits renumbered";
    }

    std::string changeRows(const QString &path)
    {
        const std::vector<int> ids = lineIds(*first);
        const int kind = pick(6);
        switch (kind) {
        case 0: {
            const int a = anyOf(ids);
            const int b = anyOf(ids);
            otherprogram::change(path, [a, b](pugi::xml_node save) { otherprogram::swapLines(save, a, b); });
            return "two lines' ids swapped";
        }
        case 1:
        case 2: {
            const int gone = anyOf(ids);
            int added = 0;
            rewrite(path, [&](Session &other) {
                DeletingUser user(other.context);
                if (const std::optional<PartRowSnapshot> row = rowOfLine(other, gone))
                    RowDeletion(other.context, user).run(*row);
                const std::vector<int> before = lineIds(other);
                if (kind != 2 || std::find(before.begin(), before.end(), gone) != before.end())
                    return;
                add(other, request(u"QV-PS"_s, 1 + pick(2), any(names(other, u"SLC"_s))));
                for (const int id : lineIds(other))
                    if (std::find(before.begin(), before.end(), id) == before.end())
                        added = id;
            });
            if (kind == 2 && added > 0 && gone > 0 && added != gone) {
                otherprogram::change(path, [&](pugi::xml_node save) {
                    otherprogram::renumberLines(save, {{std::to_string(added), std::to_string(gone)}});
                });
                return "a line deleted and one added that takes its id";
            }
            return "a line deleted";
        }
        case 3:
        case 4: {
            const int line = anyOf(ids);
            rewrite(path, [&](Session &other) { editLine(other, line, kind == 4); });
            return kind == 4 ? "a line moved" : "a quantity changed";
        }
        default:
            otherprogram::change(path, [this](pugi::xml_node save) {
                const auto [claimed, all] = claimRecords(save);
                if (claimed.empty() || all.empty())
                    return;
                const pugi::xml_node from = claimed[static_cast<size_t>(pick(static_cast<int>(claimed.size())))];
                pugi::xml_node to = all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
                const std::string value = from.attribute("BroughtBy").value();
                to.remove_attribute("BroughtBy");
                to.append_attribute("BroughtBy").set_value(value.c_str());
            });
            return "a claim copied onto another element";
        }
    }

    // The file as the program saved it, before another program changed it,
    // with the loads its circuits started with.
    struct Unchanged {
        QString path;
        std::map<int, double> baseCircuits;
        std::map<int, double> basePowerSources;
        std::map<int, int> baseCircuitPowerSource;
    };
    // Whether lines of the project hang from each other: a changed file may
    // leave such lines, and the deletion may get out by their units, or by
    // a move, without an offer.
    bool linesHangFromEachOther(Session &s) const
    {
        const HangingRelation relation(s.project);
        const std::vector<int> lines = lineIds(s);
        return std::any_of(lines.begin(), lines.end(),
                           [&relation](int line) { return relation.ringOf(line).size() > 1; });
    }
    Unchanged keepUnchanged(const QString &path, const QString &copy) const
    {
        EXPECT_TRUE(QFile::copy(path, copy));
        return {copy, baseline->baseCircuits, baseline->basePowerSources, baseline->baseCircuitPowerSource};
    }

    // Opens the file in a program of its own and deletes every line there.
    // Where lines of it stood in each other's way, so that they could only
    // be deleted together, the change may have made them so, but the
    // program may not: every line of the file as the program saved it must
    // delete without that, unless an earlier changed file held lines
    // hanging from each other (ringsFromFiles).
    void expectEveryLineOfTheFileDeletes(const QString &path, const Unchanged &unchanged)
    {
        const SecondProgramFolder folderOfTheThird;
        int together = 0;
        {
            std::unique_ptr<Session> third = makeSession();
            ASSERT_TRUE(openAsTheProgramDoes(third->project, path));
            std::unique_ptr<ConfigurationInvariants> checks = checksOf(*third);
            together = expectEveryLineDeletes(third->project, third->context, *checks, *prompts, true,
                                              DeadEnds::MayComeFromTheFile);
            third->project.reset();
        }
        if (together == 0 || ringsFromFiles || ::testing::Test::HasFailure())
            return;
        SCOPED_TRACE("the file as the program saved it, before the change");
        std::unique_ptr<Session> saved = makeSession();
        ASSERT_TRUE(openAsTheProgramDoes(saved->project, unchanged.path));
        ConfigurationInvariants checks(saved->project, catalogueLooks(saved->project));
        checks.bomExtras << PanelMapping::model(panel()); // the panel's own line
        checks.baseCircuits = unchanged.baseCircuits;
        checks.basePowerSources = unchanged.basePowerSources;
        checks.baseCircuitPowerSource = unchanged.baseCircuitPowerSource;
        checks.extendBaseline();
        expectEveryLineDeletes(saved->project, saved->context, checks, *prompts);
        saved->project.reset();
    }

    // Gives whether every check held.
    bool runChangedSequence(unsigned seed)
    {
        random.seed(seed);
        renumbering.seed(seed);
        std::seed_seq claimsSeed{seed, 1u};
        falseClaims.seed(claimsSeed);
        std::unique_ptr<ConfigurationInvariants> checks = checksOf(*first);
        baseline = checks.get();
        for (int i = 1; i <= ChangedSteps; ++i) {
            if (i % StepsBetweenOpens == 0) {
                QTemporaryDir folder;
                const QString path = folder.filePath(u"changed.bvs"_s);
                QString error;
                if (!ConfigurationFile(first->project).save(path, ProjectFormState{}, &error)) {
                    ADD_FAILURE() << "step " << i << ": not saved: " << error.toStdString();
                    return false;
                }
                const Unchanged unchanged = keepUnchanged(path, folder.filePath(u"saved.bvs"_s));
                const std::string change = changeFile(path);
                SCOPED_TRACE("step " + std::to_string(i) + ", " + change);
                auto opened = makeSession();
                if (!openAsTheProgramDoes(opened->project, path)) {
                    ADD_FAILURE() << "the changed file does not open: " << shownMessages().join(u'\n').toStdString();
                    return false;
                }
                if (plantAfterOpen)
                    plantAfterOpen(opened->project);
                first->project.reset();
                first = std::move(opened);
                std::unique_ptr<ConfigurationInvariants> openedChecks = checksOf(*first);
                checks = std::move(openedChecks);
                baseline = checks.get();
                checks->expectAll();
                const bool ring = linesHangFromEachOther(*first);
                expectEveryLineOfTheFileDeletes(path, unchanged);
                ringsFromFiles = ringsFromFiles || ring;
                if (::testing::Test::HasFailure())
                    return false;
                continue;
            }
            const int kind = pick(16);
            step(*first, kind);
            const QStringList said = shownMessages() + first->outcomes;
            first->outcomes.clear();
            checks->extendBaseline();
            SCOPED_TRACE("step " + std::to_string(i) + " (kind " + std::to_string(kind)
                         + "), which said: " + said.join(u" / "_s).toStdString());
            checks->expectAll();
            if (::testing::Test::HasFailure())
                return false;
        }
        return true;
    }

    // The loads the sequence has seen each circuit start with.
    ConfigurationInvariants *baseline = nullptr;
    // Whether and how another program renumbers the circuits.
    std::mt19937 renumbering;
    // Whether and which false claim another tool makes and seals.
    std::mt19937 falseClaims;
    // Whether a changed file opened before held lines hanging from each other.
    bool ringsFromFiles = false;
    // Changes what a file gave the program that opened it, before anything is checked.
    std::function<void(Project &)> plantAfterOpen;
};

TEST_P(ChangedFileSequenceTest, AfterAnotherProgramChangedTheFileEveryLineStillDeletes)
{
    EXPECT_TRUE(runChangedSequence(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChangedFileSequenceTest, ::testing::Range(1u, 101u));

// A record taken without being checked against what its lines could have
// brought, claiming the panel's circuits for a device line: the checks see it.
class PlantedChangedFileFaultTest : public ChangedFileSequenceTest { };

TEST_F(PlantedChangedFileFaultTest, APanelCircuitClaimedForADeviceFailsTheCheck)
{
    plantAfterOpen = [](Project &opened) {
        const QVariant device =
            opened.database().scalar(u"SELECT MIN(PartID) FROM Parts WHERE PartNumber IN ('QV-PS', 'VN-SPS-W')"_s);
        const std::set<int> panel = OwnershipDerivation::panelCircuits(opened);
        if (device.isNull() || panel.empty())
            return;
        UnitOfWork work(opened.database());
        Ownership(opened).setCircuitOwners(*panel.begin(), {{device.toInt(), 0}});
        work.commit();
    };
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        runChangedSequence(1);
    }
    bool seen = false;
    for (int i = 0; i < failures.size(); ++i)
        seen = seen || std::string(failures.GetTestPartResult(i).message()).find("owns circuits") != std::string::npos;
    EXPECT_TRUE(seen) << "the claim planted for a device line went unseen";
}

} // namespace
