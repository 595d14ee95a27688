#include "ConfigurationInvariants.h"
#include "DeletingUser.h"
#include "PartRowLookup.h"
#include "RandomConfigurationTest.h"
#include "SavedProject.h"
#include "StrippedOwnership.h"

#include "delete/AddedCircuitDeletion.h"
#include "delete/PowerSupplyDeletion.h"
#include "delete/RowDeletion.h"
#include "model/ConfigurationFile.h"
#include "model/ProjectFormState.h"
#include "model/ownership/Ownership.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::griddelete;
using namespace bvst::test::sequences;

namespace {

using namespace Qt::StringLiterals;

// The ways to pick `count` of `from`, in the order of the list (the first
// the first `count` listed), `most` of them at the most.
std::vector<QStringList> waysToPick(const QStringList &from, qsizetype count, size_t most)
{
    std::vector<QStringList> ways;
    if (count < 0 || count > from.size())
        return ways;
    std::vector<qsizetype> at(static_cast<size_t>(count));
    std::iota(at.begin(), at.end(), 0);
    while (ways.size() < most) {
        QStringList way;
        for (const qsizetype i : at)
            way << from[i];
        ways.push_back(way);
        // The next: the last place that can move on does, the places after it follow it.
        auto place = static_cast<qsizetype>(at.size()) - 1;
        while (place >= 0 && at[static_cast<size_t>(place)] == from.size() - count + place)
            --place;
        if (place < 0)
            break;
        ++at[static_cast<size_t>(place)];
        for (auto next = static_cast<size_t>(place) + 1; next < at.size(); ++next)
            at[next] = at[next - 1] + 1;
    }
    return ways;
}

// The answers one run of clicks takes, question by question in the order
// they are asked: the first as `script` gives them, every later one the
// first offered (as DeletingUser answers). What each question offered is
// kept, so that runs taking its other answers can follow, and so is what
// was asked, answered and said, for the messages.
class Answers {
public:
    explicit Answers(std::vector<int> script) : script_(std::move(script)) { }

    // The place among `offered` of the answer taken.
    int take(const QString &question, const QStringList &offered)
    {
        const size_t at = taken_.size();
        int answer = at < script_.size() ? script_[at] : 0;
        if (answer >= offered.size()) {
            ADD_FAILURE() << "the same clicks on the same file asked otherwise the second time: "
                          << question.toStdString() << " offered " << offered.size() << " answers";
            answer = 0;
        }
        taken_.push_back(answer);
        offered_.push_back(static_cast<int>(offered.size()));
        questions_ << question;
        answered_ << offered[answer];
        if (at + 1 == script_.size())
            chosen_ = u"answering \"%1\" with \"%2\""_s.arg(question, offered[answer]).toStdString();
        told_ << u"asked \"%1\", offering [%2], answered %3"_s.arg(question, offered.join(u" | "_s), offered[answer]);
        return answer;
    }
    void note(const QString &what) { told_ << what; }
    // The answer taken to the question, or nothing where it was not asked.
    QString answerTo(const QString &question) const { return answered_.value(questions_.indexOf(question)); }

    // Whether any question was asked.
    bool asked() const { return !taken_.empty(); }
    // The scripts of the runs that each take another answer to one question
    // this run asked past its script and none before it (`varied`, which
    // gains them), the answers before it as this run took them.
    std::vector<std::vector<int>> otherRuns(std::set<QString> &varied) const
    {
        std::vector<std::vector<int>> runs;
        for (size_t at = script_.size(); at < taken_.size(); ++at) {
            if (!varied.insert(questions_[static_cast<qsizetype>(at)]).second)
                continue;
            for (int answer = 1; answer < offered_[at]; ++answer) {
                std::vector<int> run(taken_.begin(), taken_.begin() + static_cast<std::ptrdiff_t>(at));
                run.push_back(answer);
                runs.push_back(std::move(run));
            }
        }
        return runs;
    }
    // The answer this run chose otherwise than the first offered, or nothing
    // for the run of first answers.
    const std::string &chosen() const { return chosen_; }
    std::string told() const { return told_.isEmpty() ? "nothing asked" : told_.join(u"; "_s).toStdString(); }

private:
    std::vector<int> script_;
    std::vector<int> taken_;
    std::vector<int> offered_;
    QStringList questions_;
    QStringList answered_;
    std::string chosen_;
    QStringList told_;
};

// A user who answers every question a click asks from `answers`: each
// picker (everything that may be ticked, as DeletingUser ticks, or one
// power supply alone, or one unit's worth of circuits alone), which
// circuits or power sources a line brought (each way to pick as many as
// asked, the first `MostWaysToPick`), which second circuit a unit draws from
// (each offered), which other-side circuits of a speaker-strobe go (all, or
// each alone), and each question with Yes and No (answerMessage, its
// default button first).
class AnsweringUser final : public DeletePickers {
public:
    static constexpr size_t MostWaysToPick = 12;

    AnsweringUser(const RuleContext &context, Answers &answers) : context_(context), answers_(answers), whole_(context)
    {
        whole_.chooser = chooser();
    }

    void deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input) override
    {
        PowerSupplyDeletion deletion(context_, row, input);
        if (deletion.load())
            return;
        QStringList offered{u"every power supply that may be ticked"_s};
        std::vector<int> alone;
        for (const PowerSupplyDeletion::Source &source : deletion.sources())
            if (const QString refusal = deletion.tickRefusal(source.powerSourceId); !refusal.isEmpty()) {
                answers_.note(u"the picker refuses %1: %2"_s.arg(
                    Ownership(context_.project()).powerSourceLabel(source.powerSourceId), refusal));
            } else if (deletion.countValid(1)) {
                alone.push_back(source.powerSourceId);
                offered << u"%1 alone"_s.arg(Ownership(context_.project()).powerSourceLabel(source.powerSourceId));
            }
        if (alone.size() < 2)
            offered = offered.mid(0, 1);
        const int answer = answers_.take(u"the picker of "_s + named(row), offered);
        if (answer == 0) {
            whole_.deletePowerSupply(row, input);
            return;
        }
        deletion.setChooser(chooser());
        deletion.commit({alone[static_cast<size_t>(answer - 1)]});
    }

    void deleteAddedCircuits(const PartRowSnapshot &row, const AddedCircuitPickerInput &input) override
    {
        AddedCircuitDeletion deletion(context_, row, input);
        if (deletion.load())
            return;
        std::vector<int> tickable;
        std::map<qint32, std::vector<int>> units;
        std::set<qint32> refusedUnits;
        std::map<int, QString> names;
        for (const AddedCircuitDeletion::Circuit &circuit : deletion.circuits()) {
            names[circuit.circuitId] = circuit.name;
            if (const QString refusal = deletion.tickRefusal(circuit.circuitId); !refusal.isEmpty()) {
                answers_.note(u"the picker refuses %1: %2"_s.arg(circuit.name, refusal));
                refusedUnits.insert(circuit.unit);
                continue;
            }
            tickable.push_back(circuit.circuitId);
            units[circuit.unit].push_back(circuit.circuitId);
        }
        // A unit's worth of circuits alone: a unit's own where the units
        // are known circuit by circuit, else as many as a unit brings, in
        // the order listed.
        std::vector<std::vector<int>> ways;
        const std::vector<int> most = deletion.selectMaximum({});
        const auto offer = [&](const std::vector<int> &ticks) {
            if (!ticks.empty() && ticks != most && deletion.ticksValid(ticks)
                && std::find(ways.begin(), ways.end(), ticks) == ways.end())
                ways.push_back(ticks);
        };
        if (deletion.byUnits()) {
            for (const auto &[unit, circuits] : units)
                if (unit > 0 && !refusedUnits.count(unit))
                    offer(circuits);
        } else {
            const auto factor = static_cast<size_t>(std::max(deletion.wiring().factor, 1));
            for (size_t from = 0; from + factor <= tickable.size(); from += factor)
                offer({tickable.begin() + static_cast<std::ptrdiff_t>(from),
                       tickable.begin() + static_cast<std::ptrdiff_t>(from + factor)});
        }
        QStringList offered{u"Select Maximum"_s};
        for (const std::vector<int> &ticks : ways) {
            QStringList circuits;
            for (const int id : ticks)
                circuits << names[id];
            offered << circuits.join(u", "_s);
        }
        const int answer = answers_.take(u"the picker of "_s + named(row), offered);
        if (answer == 0) {
            whole_.deleteAddedCircuits(row, input);
            return;
        }
        deletion.setChooser(chooser());
        deletion.commit(ways[static_cast<size_t>(answer - 1)]);
    }

    std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &circuits, const QString &prompt) override
    {
        return choose(circuits, prompt);
    }

    // A question with Yes and No, its default button the first answer.
    std::optional<PromptAnswer> answerMessage(const MessagePrompt &message)
    {
        if (message.buttons != PromptButtons::YesNo)
            return std::nullopt;
        const bool noFirst = message.defaultButton == 1;
        const int answer =
            answers_.take(message.text, noFirst ? QStringList{u"No"_s, u"Yes"_s} : QStringList{u"Yes"_s, u"No"_s});
        return (answer == 0) == noFirst ? PromptAnswer::No : PromptAnswer::Yes;
    }

private:
    OwnershipQuestions::Chooser chooser()
    {
        return [this](const QStringList &circuits, const QString &prompt) { return choose(circuits, prompt); };
    }
    std::optional<QStringList> choose(const QStringList &circuits, const QString &prompt)
    {
        static const QRegularExpression count(u"Select the ([0-9]+) (circuit|power source)"_s);
        std::vector<QStringList> ways;
        if (const QRegularExpressionMatch asked = count.match(prompt); asked.hasMatch()) {
            ways = waysToPick(circuits, asked.captured(1).toInt(), MostWaysToPick);
        } else if (prompt.contains(u"Select the circuit the unit"_s)) {
            ways = waysToPick(circuits, 1, static_cast<size_t>(circuits.size()));
        } else {
            ways.push_back(circuits);
            if (circuits.size() > 1)
                for (const QStringList &one : waysToPick(circuits, 1, static_cast<size_t>(circuits.size())))
                    ways.push_back(one);
        }
        if (ways.empty())
            return DeletingUser::answer(circuits, prompt);
        QStringList offered;
        for (const QStringList &way : ways)
            offered << way.join(u", "_s);
        return ways[static_cast<size_t>(answers_.take(prompt, offered))];
    }
    static QString named(const PartRowSnapshot &row)
    {
        return u"the %1 on %2"_s.arg(row.line.partNumber, row.circuit.name);
    }

    const RuleContext &context_;
    Answers &answers_;
    DeletingUser whole_;
};

// The lines "Delete them together?" names, each as the message names it
// ("the 2871 on IDC 1 (2-Wire)"); nothing for another message.
std::optional<QStringList> togetherNamed(const QString &question)
{
    static const QRegularExpression together(
        u"^(.+) stand in each other's way: none can be deleted before the others\\. Delete them together\\?$"_s);
    const QRegularExpressionMatch found = together.match(question);
    if (!found.hasMatch())
        return std::nullopt;
    QString lines = found.captured(1);
    lines[0] = lines[0].toLower();
    return lines.split(QRegularExpression(u", | and "_s));
}

// Seeded random configurations built through the program
// (RandomConfigurationTest), rich in chains of modules, supplies and second
// circuits, saved without the record of who brought what and opened as
// File > Open opens them. For each line, Delete is clicked in a freshly
// opened file: every answer every question on the way offers is taken in
// turn, each in a run of its own from a fresh Open (the run of first answers
// first, then one run for each other answer of each question it or a later
// run asked that no run varied yet), and after each run that asked anything
// every line of the result still deletes, the invariant checks clean after
// each step. Where Yes to "Delete them together?" was taken, what went is
// what it named. Wherever a click is refused with advice, the advice is
// carried out step by step and the click then goes. Before all, every line
// of a fresh Open is deleted so. A failure's message starts with the seed, the
// click and the answer that led to it, and says the kind of fault; a failing
// seed's file is kept (keptPath) and named in it.
class OffersAndAdviceSequenceTest : public RandomConfigurationTest {
protected:
    // Each line is clicked once per answer offered, each time from a fresh
    // Open and followed by deleting every line: the cost grows faster than
    // the lines, so the configurations stay small and the seeds many.
    static constexpr int BuildSteps = 12;

    void TearDown() override
    {
        if (HasFailure() && !path.isEmpty()) {
            QDir().mkpath(keptFolder());
            QFile::remove(keptPath());
            EXPECT_TRUE(QFile::copy(path, keptPath())) << keptPath().toStdString();
        }
        RandomConfigurationTest::TearDown();
    }

    // Where the file of a failing seed is kept: the folder $BVST_FAILED_FILES
    // names, else one in the system's temporary folder.
    static QString keptFolder()
    {
        const QString named = qEnvironmentVariable("BVST_FAILED_FILES");
        return named.isEmpty() ? QDir(QDir::tempPath()).filePath(u"bvst-property-failures"_s) : named;
    }
    QString keptPath() const { return QDir(keptFolder()).filePath(u"seed-%1.bvs"_s.arg(seed)); }

    // Modules drawing from second circuits and supplies on their circuits
    // come most often; a few other lines, edits and deletions among them.
    void build()
    {
        static constexpr std::array Kinds{0,
                                          1,
                                          3,
                                          3,
                                          4,
                                          5,
                                          6,
                                          9,
                                          10,
                                          13,
                                          SixCircuitControl,
                                          SixCircuitControl,
                                          ZoneModule,
                                          ZoneModule,
                                          SupplyOnModuleCircuit,
                                          SupplyOnModuleCircuit,
                                          SupplyOnModuleCircuit};
        random.seed(seed);
        built = invariantsOf(*first, nullptr);
        for (int i = 0; i < BuildSteps; ++i) {
            step(*first, Kinds[static_cast<size_t>(pick(static_cast<int>(Kinds.size())))]);
            built->extendBaseline();
        }
        prompts->messages.clear();
        first->outcomes.clear();
    }

    bool saveWithoutTheRecord()
    {
        path = folder.filePath(u"seed %1.bvs"_s.arg(seed));
        QString error;
        const bool saved = ConfigurationFile(first->project).save(path, ProjectFormState{}, &error);
        EXPECT_TRUE(saved) << error.toStdString();
        EXPECT_TRUE(stripOwnership(path));
        return saved && !HasFailure();
    }

    // File > Open of the file, in the program the configuration was built
    // in, with the invariant checks of what it opened.
    bool openFresh()
    {
        first->project.reset();
        prompts->messages.clear();
        bool taken = true;
        if (!openAsTheProgramDoes(first->project, path, &taken) || taken) {
            ADD_FAILURE() << failureAt(where("opening it"), "it does not open without the record", {});
            return false;
        }
        checks = invariantsOf(*first, built.get());
        return true;
    }

    // Where a failure came about: the seed and what was done (`done`); how
    // it came about (`story`), and the file kept.
    FailureContext where(const std::string &done, const std::string &story = {}) const
    {
        return {"seed " + std::to_string(seed) + ", " + done,
                (story.empty() ? std::string() : story + "; ") + "the file is kept as " + keptPath().toStdString()};
    }

    // One run of a line's Delete click from a fresh Open, answering as
    // `script` says; its advice carried out where it is refused with advice;
    // after it, where it asked anything, every line of the result deleted.
    // Gives what it was asked; nothing where the line cannot be clicked.
    std::optional<Answers> runClick(int partId, const std::vector<int> &script)
    {
        if (!openFresh())
            return std::nullopt;
        Session &s = *first;
        const std::optional<PartRowSnapshot> row = findLineRow(s.project, partId);
        if (!row) {
            ADD_FAILURE() << failureAt(where("line " + std::to_string(partId)), "the line is not in the opened file",
                                       {});
            return std::nullopt;
        }
        const std::map<int, QString> before = lineNames();
        Answers answers(script);
        AnsweringUser user(s.context, answers);
        std::string click = "the click on the " + row->line.partNumber.toStdString() + " on "
            + row->circuit.name.toStdString() + " (line " + std::to_string(partId) + ")";
        prompts->answering = [&user](const MessagePrompt &message) { return user.answerMessage(message); };
        prompts->messages.clear();
        RowDeletion(s.context, user).run(*row);
        prompts->answering = nullptr;
        if (!answers.chosen().empty())
            click += ", " + answers.chosen();
        const QList<MessagePrompt> said = prompts->messages;
        for (const MessagePrompt &message : said)
            answers.note(u"said \"%1: %2\""_s.arg(message.title, message.text));
        const FailureContext failure = where(click, "the click " + answers.told());
        {
            SCOPED_TRACE(failureAt(failure, "a record or load is wrong after the click", {}));
            checks->expectAll();
        }
        if (!expectTogetherGoesAsNamed(before, said, answers, failure))
            return answers;
        // Advice is carried out where the click changed nothing: after units
        // went, what it named may be named otherwise.
        const std::optional<PartRowSnapshot> after = findLineRow(s.project, partId);
        for (const MessagePrompt &message : said)
            if (after && after->line.quantity == row->line.quantity && adviceOf(message.text)) {
                DeletingUser whole(s.context);
                prompts->answering = [&user](const MessagePrompt &asked) { return user.answerMessage(asked); };
                followAdvice(s.project, s.context, whole, user, *checks, *prompts, partId, message.text, failure);
                prompts->answering = nullptr;
                break;
            }
        if (answers.asked() && !HasFailure()) {
            // The trace tells how it came about, once for any failure.
            SCOPED_TRACE(failureAt({failure.where + ", then deleting every line", failure.story},
                                   "where the failure above names no kind of its own, a record or load is wrong", {}));
            expectEveryLineDeletes(s.project, s.context, *checks, *prompts, true, DeadEnds::NoneExpected,
                                   FollowAdvice{{failure.where, {}}});
        }
        return answers;
    }

    // Where Yes to "Delete them together?" was taken, something went, and
    // every line that went is one it named (`before` names the lines before
    // the click). Gives whether it went so.
    bool expectTogetherGoesAsNamed(const std::map<int, QString> &before, const QList<MessagePrompt> &said,
                                   const Answers &answers, const FailureContext &failure)
    {
        QStringList named;
        for (const MessagePrompt &message : said)
            if (const std::optional<QStringList> lines = togetherNamed(message.text);
                lines && answers.answerTo(message.text) == u"Yes"_s)
                named += *lines;
        if (named.isEmpty())
            return true;
        const std::map<int, QString> now = lineNames();
        if (now == before) {
            ADD_FAILURE() << failureAt(failure, "Yes to \"Delete them together?\", then refused",
                                       {u"it named: "_s + named.join(u"; "_s),
                                        u"then it said: "_s + said.back().title + u": "_s + said.back().text});
            return false;
        }
        QStringList unnamed;
        for (const auto &[partId, name] : before)
            if (!now.count(partId) && !named.contains(name))
                unnamed << name;
        if (unnamed.isEmpty())
            return true;
        ADD_FAILURE() << failureAt(
            failure, "\"Delete them together?\" names fewer lines than Yes deletes",
            {u"it named: "_s + named.join(u"; "_s), u"Yes also deleted: "_s + unnamed.join(u"; "_s)});
        return false;
    }

    // The lines of the opened file, in tree order.
    std::vector<int> linesShown()
    {
        std::vector<int> ids;
        first->project.requery();
        for (const PowerSourceNode &source : first->project.tree().powerSources())
            for (const CircuitNode &circuit : source.circuits)
                for (const PartLine &line : circuit.parts)
                    ids.push_back(line.partId);
        return ids;
    }
    // Each line as the program's messages name it ("the 2871 on NAC 9").
    std::map<int, QString> lineNames()
    {
        std::map<int, QString> names;
        first->project.requery();
        for (const PowerSourceNode &source : first->project.tree().powerSources())
            for (const CircuitNode &circuit : source.circuits)
                for (const PartLine &line : circuit.parts)
                    names[line.partId] = u"the %1 on %2"_s.arg(line.partNumber, circuit.name);
        return names;
    }

    unsigned seed = 0;
    QTemporaryDir folder;
    QString path;
    // The loads every circuit started with as the building saw them.
    std::unique_ptr<ConfigurationInvariants> built;
    std::unique_ptr<ConfigurationInvariants> checks;
};

TEST_P(OffersAndAdviceSequenceTest, EveryAnswerLeavesEveryLineDeletableAndEveryAdviceLeadsOut)
{
    seed = GetParam();
    ASSERT_NO_FATAL_FAILURE(build());
    ASSERT_TRUE(saveWithoutTheRecord());
    // Every line of the file as opened deletes first: a fault a later run
    // finds then comes of where it clicked first and what it answered.
    ASSERT_TRUE(openFresh());
    const std::vector<int> lines = linesShown();
    {
        const FailureContext fresh = where("a fresh Open, no question answered otherwise");
        SCOPED_TRACE(failureAt({fresh.where + ", then deleting every line", fresh.story},
                               "where the failure above names no kind of its own, a record or load is wrong", {}));
        expectEveryLineDeletes(first->project, first->context, *checks, *prompts, true, DeadEnds::NoneExpected,
                               FollowAdvice{{fresh.where, {}}});
        if (HasFailure())
            return;
    }
    for (const int line : lines) {
        std::deque<std::vector<int>> runs{{}};
        std::set<QString> varied;
        while (!runs.empty() && !HasFailure()) {
            const std::optional<Answers> answers = runClick(line, runs.front());
            runs.pop_front();
            if (!answers)
                break;
            for (std::vector<int> &other : answers->otherRuns(varied))
                runs.push_back(std::move(other));
        }
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, OffersAndAdviceSequenceTest, ::testing::Range(1u, 101u));

} // namespace
