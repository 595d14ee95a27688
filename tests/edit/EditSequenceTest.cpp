#include "EditCommitFixture.h"

#include "model/ConfigurationDeletion.h"
#include "model/RatingLabels.h"

#include <map>
#include <random>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::edit;

namespace {

// Seeded random adds, edits and deletions on the shipped data: the
// configuration keeps its invariants after every step, a refused edit
// changes nothing, and once every line is deleted every load is back where
// it stood, bit for bit.
class EditSequenceTest : public EditCommitTest {
protected:
    std::map<int, double> usedByCircuit()
    {
        std::map<int, double> used;
        for (const Row &row : db().rows(QStringLiteral("SELECT CircuitID, Used FROM Circuit")))
            used[row.value(QStringLiteral("CircuitID")).toInt()] = row.value(QStringLiteral("Used")).toDouble();
        return used;
    }
    std::map<int, double> usedByPowerSource()
    {
        std::map<int, double> used;
        for (const Row &row : db().rows(QStringLiteral("SELECT PowerSourceID, Used FROM PowerSource")))
            used[row.value(QStringLiteral("PowerSourceID")).toInt()] = row.value(QStringLiteral("Used")).toDouble();
        return used;
    }
    static bool sameBits(const std::map<int, double> &a, const std::map<int, double> &b)
    {
        if (a.size() != b.size())
            return false;
        for (const auto &[id, value] : a)
            if (!b.count(id) || !ConfigurationInvariants::sameBits(value, b.at(id)))
                return false;
        return true;
    }
    void runSequence(unsigned seed, bool speakerStrobes);
    bool withSpeakerStrobes = false;

    QString circuitNameOfLine(qint32 partId)
    {
        return db()
            .scalar(QStringLiteral("SELECT Circuit.Circuit FROM Parts INNER JOIN Circuit ON "
                                   "Parts.CircuitID = Circuit.CircuitID WHERE Parts.PartID = ?"),
                    {partId})
            .toString();
    }
    std::vector<qint32> editableLines()
    {
        std::vector<qint32> ids;
        for (const Row &row : db().rows(QStringLiteral("SELECT PartID FROM Parts WHERE VType <> 'VSVOICESYSTM' "
                                                       "ORDER BY PartID")))
            ids.push_back(row.value(QStringLiteral("PartID")).toInt());
        return ids;
    }

    void randomAdd(std::mt19937 &random)
    {
        const int kind = std::uniform_int_distribution<int>(0, withSpeakerStrobes ? 4 : 3)(random);
        const qint32 quantity = std::uniform_int_distribution<qint32>(1, 4)(random);
        const auto pick = [&](const QStringList &from) {
            return from[std::uniform_int_distribution<int>(0, static_cast<int>(from.size()) - 1)(random)];
        };
        const QStringList nacs{QStringLiteral("NAC 1"), QStringLiteral("NAC 2"), QStringLiteral("NAC 3")};
        QStringList options;
        if (kind <= 1)
            for (const char *option : {"VN-TR", "VN-WBB"})
                if (random() % 2)
                    options << QLatin1String(option);
        AddOutcome outcome;
        if (kind == 0) {
            const QString key = pick({QStringLiteral("15"), QStringLiteral("1575"), QStringLiteral("30")});
            outcome = add(
                withCandela(request(QStringLiteral("VN-ST-W"), quantity, pick(nacs), options), candelaLabel(key), key));
        } else if (kind == 1) {
            outcome = add(withCandela(request(QStringLiteral("VN-HS-W"), quantity, pick(nacs), options),
                                      QStringLiteral("15 Candela"), QStringLiteral("15")));
        } else if (kind == 2) {
            outcome = add(request(QStringLiteral("QV-PS"), quantity, QStringLiteral("SLC 1")));
        } else if (kind == 3) {
            outcome =
                add(withSpeaker(request(QStringLiteral("VN-SP-W"), quantity, QString()), QStringLiteral("Speaker 1"),
                                pick({QStringLiteral("2 Watt Tap"), QStringLiteral("1/4 Watt Tap")})));
        } else {
            const QString key = pick({QStringLiteral("15"), QStringLiteral("75")});
            QStringList trim;
            if (random() % 2)
                trim << QStringLiteral("VN-TR");
            outcome = add(withSpeaker(
                withCandela(request(QStringLiteral("VN-SPS-W"), quantity, pick(nacs), trim), candelaLabel(key), key),
                pick({QStringLiteral("Speaker 1"), QStringLiteral("Speaker 2")}),
                pick({QStringLiteral("2 Watt Tap"), QStringLiteral("1/4 Watt Tap")})));
        }
        EXPECT_TRUE(outcome.added() || !outcome.message.isEmpty());
    }

    void randomEdit(std::mt19937 &random, qint32 partId)
    {
        const QStringList before = addpart::tableDump(db());
        const EditButton button(project);
        EditStart start = button.start(row(partId));
        if (start.kind == EditStart::Kind::ChooseCircuit)
            start = button.choose(start,
                                  start.otherCircuits[std::uniform_int_distribution<int>(
                                      0, static_cast<int>(start.otherCircuits.size()) - 1)(random)]);
        if (start.kind == EditStart::Kind::Refused)
            return;
        EditRequest request;
        request.snapshot = start.snapshot;
        request.edited = EditLoad(context).load(request.snapshot);
        request.initialCircuit = request.edited.circuit;
        request.initialSpeakerCircuit = request.edited.speakerCircuit;
        const auto change = [&](EditState &s) {
            if (s.quantityLocked)
                return;
            const qint32 quantity = std::uniform_int_distribution<qint32>(1, 6)(random);
            s.quantity = quantity;
            for (std::vector<RatingRow> *rows : {&s.candelas, &s.wattTaps}) {
                if (rows->empty())
                    continue;
                for (RatingRow &row : *rows)
                    row.quantity = 0;
                for (qint32 unit = 0; unit < quantity; ++unit)
                    ++(*rows)[std::uniform_int_distribution<size_t>(0, std::min<size_t>(rows->size(), 3) - 1)(random)]
                          .quantity;
            }
            for (OptionRow &option : s.options) {
                option.included = random() % 2;
                option.quantity = option.included ? quantity : 0;
            }
            if (random() % 3 == 0 && !s.choices.circuits.isEmpty() && s.choices.circuitListEnabled.value_or(true))
                s.circuit = s.choices.circuits[std::uniform_int_distribution<int>(
                    0, static_cast<int>(s.choices.circuits.size()) - 1)(random)];
            if (random() % 3 == 0 && !s.choices.speakers.isEmpty() && s.choices.speakerListEnabled.value_or(false))
                s.speakerCircuit = s.choices.speakers[std::uniform_int_distribution<int>(
                    0, static_cast<int>(s.choices.speakers.size()) - 1)(random)];
        };
        change(request.edited);
        request.quantityText = QString::number(request.edited.quantity);
        const EditOutcome outcome = EditOperation(context).run(request);
        if (!outcome.committed()) {
            EXPECT_EQ(addpart::tableDump(db()), before) << outcome.message.toStdString();
        }
    }

    void randomDelete(std::mt19937 &random, qint32 partId, bool whole)
    {
        project.requery();
        const PartLine *line = project.tree().findPart(partId);
        if (!line)
            return; // the speaker half of a speaker-strobe went with its strobe half
        // Speaker-strobes go whole, strobe half first, which takes its partners along.
        if (line->vType == QLatin1String("NASPKERSTRBE") && !whole)
            return;
        // A partial deletion takes as many option units as line units: only
        // lines whose options match their quantity are cut down, others go whole.
        const bool matched =
            std::all_of(line->accessories.begin(), line->accessories.end(),
                        [&](const AccessoryLine &a) { return a.isSetting() || a.quantity == line->quantity; });
        const qint32 units =
            whole || !matched ? line->quantity : std::uniform_int_distribution<qint32>(1, line->quantity)(random);
        ConfigurationDeletion(project).deletePartLine(*line, line->partNumber, units);
        project.loadCircuitNames();
    }
};

TEST_F(EditSequenceTest, RandomAddsEditsAndDeletionsKeepTheInvariantsAndEndWhereTheyStarted)
{
    runSequence(20261214, false);
}

TEST_F(EditSequenceTest, WithSpeakerStrobesTooTheSequenceEndsWhereItStarted) { runSequence(1214, true); }

void EditSequenceTest::runSequence(unsigned seed, bool speakerStrobes)
{
    withSpeakerStrobes = speakerStrobes;
    addVoice();
    // A second speaker circuit on the voice system's power source.
    const int powerSource = circuitRow(QStringLiteral("Speaker 1")).value(QStringLiteral("PowerSourceID")).toInt();
    db().exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar) "
                             "VALUES (?, ?, 'Speaker 2', 60, 0, 0)"),
              {powerSource, db().nextId(QStringLiteral("Circuit"), QStringLiteral("CircuitID"))});
    project.loadCircuitNames();
    invariants.extendBaseline();
    const std::map<int, double> circuitsAtStart = usedByCircuit();
    const std::map<int, double> sourcesAtStart = usedByPowerSource();
    std::mt19937 random(seed);
    for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE(step);
        const std::vector<qint32> lines = editableLines();
        const int action = lines.empty() ? 0 : std::uniform_int_distribution<int>(0, 9)(random);
        const qint32 line =
            lines.empty() ? 0 : lines[std::uniform_int_distribution<size_t>(0, lines.size() - 1)(random)];
        if (action < 3)
            randomAdd(random);
        else if (action < 8)
            randomEdit(random, line);
        else
            randomDelete(random, line, false);
        prompts->messages.clear();
        invariants.expectAll();
        if (HasFailure())
            return;
    }
    for (const bool strobeHalvesFirst : {true, false})
        for (const qint32 line : editableLines())
            if (!strobeHalvesFirst || circuitNameOfLine(line).startsWith(QLatin1String("NAC")))
                randomDelete(random, line, true);
    invariants.expectAll();
    EXPECT_TRUE(sameBits(usedByCircuit(), circuitsAtStart));
    EXPECT_TRUE(sameBits(usedByPowerSource(), sourcesAtStart));
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{0, 0}));
    EXPECT_EQ(count("BOM"), 1); // the voice system's own line
}

} // namespace
