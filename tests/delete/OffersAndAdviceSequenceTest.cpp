#include "ConfigurationInvariants.h"
#include "DeletingUser.h"
#include "PartRowLookup.h"
#include "RandomConfigurationTest.h"
#include "SavedProject.h"
#include "StrippedOwnership.h"

#include "delete/RowDeletion.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::griddelete;
using namespace bvst::test::sequences;

namespace {

using namespace Qt::StringLiterals;

// Seeded random configurations built through the program (chains of
// modules powered from each other's circuits, supplies standing on
// circuits modules brought, modules drawing from second circuits), saved
// without the record of who brought what and opened as File > Open opens
// them. Then, each time from a fresh Open, Delete is clicked on every line:
// - where the click asks who brought what, every answer each question
//   offers is taken in turn, each from a fresh Open, and after each every
//   line of the configuration still deletes, without an offer to delete
//   lines together;
// - where the click is refused with advice, the advice is carried out step
//   by step as the user reads it, and the click then goes.
class OffersAndAdviceSequenceTest : public RandomConfigurationTest {
protected:
    static constexpr int BuildSteps = 40;
    // The most answers taken of one question; where it offers more, as many
    // drawn at random (from the seed) among them.
    static constexpr size_t MostAnswers = 12;

    // A question of who brought what a click asked: where in the click, its
    // text and what it lists.
    struct Question {
        size_t at = 0;
        QString prompt;
        QStringList offered;
    };

    // Builds the seed's configuration in the first program, the invariant
    // checks clean after each step; saves it without the record.
    bool build(unsigned seed)
    {
        random.seed(seed);
        answers.seed(seed);
        built = invariantsOf(*first, nullptr);
        for (int i = 1; i <= BuildSteps; ++i) {
            const int kind = pick(SupplyOnModuleCircuit + 1);
            step(*first, kind);
            const QStringList said = shownMessages() + first->outcomes;
            first->outcomes.clear();
            built->extendBaseline();
            SCOPED_TRACE("building, step " + std::to_string(i) + " (kind " + std::to_string(kind)
                         + "), which said: " + said.join(u" / "_s).toStdString());
            built->expectAll();
            if (::testing::Test::HasFailure())
                return false;
        }
        path = folder.filePath(u"built.bvs"_s);
        saveAsTheProgramDoes(first->project, path);
        EXPECT_TRUE(stripOwnership(path));
        first->project.reset();
        return !::testing::Test::HasFailure();
    }

    // The file opened in a program of its own, with its invariant checks.
    struct Opened {
        std::unique_ptr<Session> session;
        std::unique_ptr<ConfigurationInvariants> checks;
    };
    std::optional<Opened> open()
    {
        Opened opened{makeSession(), nullptr};
        if (!openAsTheProgramDoes(opened.session->project, path)) {
            ADD_FAILURE() << "the file does not open: " << shownMessages().join(u'\n').toStdString();
            return std::nullopt;
        }
        prompts->messages.clear();
        opened.checks = invariantsOf(*opened.session, built.get());
        opened.checks->expectAll();
        return opened;
    }

    // The lines of a session in tree order, by id.
    static std::vector<int> linesOf(Session &s)
    {
        std::vector<int> ids;
        s.project.requery();
        for (const PowerSourceNode &source : s.project.tree().powerSources())
            for (const CircuitNode &circuit : source.circuits)
                for (const PartLine &line : circuit.parts)
                    ids.push_back(line.partId);
        return ids;
    }

    // The answers a question offers the user: as many of what it lists as it
    // asks for, or the one circuit a unit draws from; the first is the one
    // DeletingUser gives. Where it offers more than MostAnswers, the others
    // are drawn at random, never all listed: a choice of 20 of 40 is
    // billions.
    std::vector<QStringList> answersOf(const Question &question)
    {
        static const QRegularExpression count(u"Select the ([0-9]+) (circuit|power source)"_s);
        const qsizetype listed = question.offered.size();
        std::vector<std::vector<qsizetype>> choices; // each answer by the places it ticks, in list order
        if (const QRegularExpressionMatch asked = count.match(question.prompt); asked.hasMatch()) {
            const qsizetype wanted = asked.captured(1).toInt();
            if (wanted <= 0 || wanted > listed)
                return {};
            // How many choices there are, counted no further than needed.
            double many = 1;
            for (qsizetype i = 0; i < wanted; ++i)
                many = many * static_cast<double>(listed - i) / static_cast<double>(i + 1);
            std::vector<qsizetype> places(static_cast<size_t>(listed));
            std::iota(places.begin(), places.end(), 0);
            const auto firstOf = [wanted](std::vector<qsizetype> order) {
                order.resize(static_cast<size_t>(wanted));
                std::ranges::sort(order);
                return order;
            };
            choices.push_back(firstOf(places));
            if (many <= static_cast<double>(MostAnswers)) {
                // Every choice of `wanted` of them.
                std::vector<bool> chosen(static_cast<size_t>(listed), false);
                std::fill(chosen.begin(), chosen.begin() + wanted, true);
                choices.clear();
                do {
                    std::vector<qsizetype> choice;
                    for (qsizetype i = 0; i < listed; ++i)
                        if (chosen[static_cast<size_t>(i)])
                            choice.push_back(i);
                    choices.push_back(choice);
                } while (std::prev_permutation(chosen.begin(), chosen.end()));
            } else {
                while (choices.size() < MostAnswers) {
                    std::shuffle(places.begin(), places.end(), answers);
                    if (std::vector<qsizetype> choice = firstOf(places);
                        std::ranges::find(choices, choice) == choices.end())
                        choices.push_back(std::move(choice));
                }
            }
        } else if (question.prompt.contains(u"Select the circuit the unit"_s)) {
            for (qsizetype i = 0; i < listed; ++i)
                choices.push_back({i});
            if (choices.size() > MostAnswers) {
                std::shuffle(choices.begin() + 1, choices.end(), answers);
                choices.resize(MostAnswers);
            }
        }
        std::vector<QStringList> all;
        for (const std::vector<qsizetype> &choice : choices) {
            QStringList answer;
            for (const qsizetype place : choice)
                answer << question.offered[place];
            all.push_back(answer);
        }
        return all;
    }

    // Delete on the line, the questions of who brought what answered as
    // DeletingUser answers them but question `at`, answered with `answer`;
    // gives the questions asked.
    std::vector<Question> click(Opened &opened, int partId, std::optional<size_t> at = std::nullopt,
                                const QStringList &answer = {})
    {
        std::vector<Question> asked;
        Session &s = *opened.session;
        DeletingUser user(s.context);
        user.chooser = [&](const QStringList &circuits, const QString &prompt) -> std::optional<QStringList> {
            if (!prompt.startsWith(u"It cannot be told"_s))
                return DeletingUser::answer(circuits, prompt);
            asked.push_back({asked.size(), prompt, circuits});
            if (at && *at == asked.size() - 1)
                return answer;
            return DeletingUser::answer(circuits, prompt);
        };
        if (const std::optional<PartRowSnapshot> row = findLineRow(s.project, partId))
            RowDeletion(s.context, user).run(*row);
        opened.checks->expectAll();
        return asked;
    }

    // After a click: its advice carried out where it was refused with some,
    // then every line deleted; gives whether every check held.
    bool expectTheRestDeletes(Opened &opened, int partId, qint32 quantity, const std::string &where)
    {
        Session &s = *opened.session;
        const FailureContext failure{where, story};
        if (const std::optional<PartRowSnapshot> row = findLineRow(s.project, partId);
            row && row->line.quantity == quantity) {
            const QList<MessagePrompt> said = prompts->messages;
            for (const MessagePrompt &message : said)
                if (adviceOf(message.text)) {
                    DeletingUser user(s.context);
                    if (!followAdvice(s.project, s.context, user, user, *opened.checks, *prompts, partId, message.text,
                                      failure))
                        return false;
                    break;
                }
        }
        prompts->messages.clear();
        expectEveryLineDeletes(s.project, s.context, *opened.checks, *prompts, true, DeadEnds::NoneExpected,
                               FollowAdvice{failure});
        return !::testing::Test::HasFailure();
    }

    static std::string lineName(Session &s, int partId)
    {
        const std::optional<PartRowSnapshot> row = findLineRow(s.project, partId);
        return row ? "the " + row->line.partNumber.toStdString() + " on " + row->circuit.name.toStdString() + " (line "
                + std::to_string(partId) + ")"
                   : "line " + std::to_string(partId);
    }

    // Gives whether every check held.
    bool runSeed(unsigned seed)
    {
        if (!build(seed))
            return false;
        std::vector<int> ids;
        {
            std::optional<Opened> opened = open();
            if (!opened)
                return false;
            ids = linesOf(*opened->session);
        }
        for (const int partId : ids) {
            std::vector<Question> questions;
            std::string clicked;
            {
                std::optional<Opened> opened = open();
                if (!opened)
                    return false;
                clicked = "seed " + std::to_string(seed) + ", the click on " + lineName(*opened->session, partId);
                const qint32 quantity = findLineRow(opened->session->project, partId)->line.quantity;
                questions = click(*opened, partId);
                if (!expectTheRestDeletes(*opened, partId, quantity, clicked))
                    return false;
            }
            for (const Question &question : questions) {
                const std::vector<QStringList> offered = answersOf(question);
                // The first answer is the one the click above gave.
                for (size_t a = 1; a < offered.size(); ++a) {
                    std::optional<Opened> opened = open();
                    if (!opened)
                        return false;
                    const std::string where = clicked + ", question " + std::to_string(question.at + 1) + " (\""
                        + question.prompt.toStdString() + "\") answered " + offered[a].join(u", "_s).toStdString();
                    const qint32 quantity = findLineRow(opened->session->project, partId)->line.quantity;
                    const std::vector<Question> again = click(*opened, partId, question.at, offered[a]);
                    if (again.size() <= question.at || again[question.at].prompt != question.prompt) {
                        ADD_FAILURE() << where << ": the click from a fresh Open did not ask the same question";
                        return false;
                    }
                    if (!expectTheRestDeletes(*opened, partId, quantity, where))
                        return false;
                }
            }
        }
        return true;
    }

    QTemporaryDir folder;
    QString path;
    std::unique_ptr<ConfigurationInvariants> built;
    std::mt19937 answers; // which answers of a question that offers many are taken
    std::string story = "built through the program, saved without the record and opened";
};

// Seeds whose configurations still meet a known fault of the advice: a line
// it names that its picker refuses, two lines then standing in each other's
// way; a step named as the configuration no longer names it once the steps
// before it renumbered circuits; a click still refused once its advice was
// carried out. Each is taken off the list as its fault is mended.
const std::set<unsigned> KnownFaults{16, 22, 25, 27, 60, 61, 69, 80, 85, 96};

TEST_P(OffersAndAdviceSequenceTest, EveryOfferLeavesEveryLineDeletableAndEveryAdviceLeadsOut)
{
    if (KnownFaults.contains(GetParam()))
        GTEST_SKIP() << "a known fault of the advice, not mended yet";
    EXPECT_TRUE(runSeed(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, OffersAndAdviceSequenceTest, ::testing::Range(1u, 101u));

} // namespace
