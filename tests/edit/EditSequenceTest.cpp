#include "EditCommitFixture.h"

#include "CheckedViews.h"

#include "add/AdditionalPowerSetup.h"
#include "model/CategoryCodes.h"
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
// it stood, bit for bit. Options are ticked and unticked at random, some at
// quantity 0, among them a required one and one that needs power from a
// second circuit.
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
    // The speaker circuits the sequence uses: those of a voice system on its
    // own power source, unless an override brings others.
    virtual void addSpeakerCircuits();
    bool withSpeakerStrobes = false;
    QStringList speakerCircuits{QStringLiteral("Speaker 1"), QStringLiteral("Speaker 2")};
    QStringList taps{QStringLiteral("2 Watt Tap"), QStringLiteral("1/4 Watt Tap")};

    QString circuitNameOfLine(qint32 partId)
    {
        return db()
            .scalar(QStringLiteral("SELECT Circuit.Circuit FROM Parts INNER JOIN Circuit ON "
                                   "Parts.CircuitID = Circuit.CircuitID WHERE Parts.PartID = ?"),
                    {partId})
            .toString();
    }
    // The lines the sequence edits and deletes: not the voice system or the
    // amplifiers that power its speaker circuits.
    std::vector<qint32> editableLines()
    {
        std::vector<qint32> ids;
        for (const Row &row : db().rows(QStringLiteral("SELECT PartID, VType FROM Parts ORDER BY PartID"))) {
            const QString vType = row.value(QStringLiteral("VType")).toString();
            if (vType != QLatin1String("VSVOICESYSTM") && !category::isInternalAmplifier(vType))
                ids.push_back(row.value(QStringLiteral("PartID")).toInt());
        }
        return ids;
    }

    void randomAdd(std::mt19937 &random)
    {
        const int kind = std::uniform_int_distribution<int>(0, withSpeakerStrobes ? 6 : 5)(random);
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
            outcome = add(withSpeaker(request(QStringLiteral("VN-SP-W"), quantity, QString()), pick(speakerCircuits),
                                      pick(taps)));
        } else if (kind == 4) {
            // Duct detectors, with or without the sounder base that draws on a second circuit.
            if (random() % 2)
                options << QStringLiteral("BSB-24");
            outcome = add(request(QStringLiteral("QV-DH-PSA"), quantity, QStringLiteral("SLC 1"), options));
        } else if (kind == 5) {
            // Annunciators with their required back box, now and then with the flush trim.
            options << QStringLiteral("ANN-BB");
            if (random() % 2)
                options << QStringLiteral("ANN-FLUSH");
            outcome = add(request(QStringLiteral("ANN-80"), quantity, QStringLiteral("Constant-Power 1"), options));
        } else {
            const QString key = pick({QStringLiteral("15"), QStringLiteral("75")});
            QStringList trim;
            if (random() % 2)
                trim << QStringLiteral("VN-TR");
            outcome = add(withSpeaker(
                withCandela(request(QStringLiteral("VN-SPS-W"), quantity, pick(nacs), trim), candelaLabel(key), key),
                pick(speakerCircuits), pick(taps)));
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
            // Ticked, unticked, or now and then ticked at quantity 0.
            for (OptionRow &option : s.options) {
                const int tick = static_cast<int>(random() % 7);
                option.included = tick > 0 && tick < 4;
                option.quantity = option.included ? quantity : 0;
                if (tick == 0)
                    option.included = true;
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
    // The grid and the bill of materials follow every step under the model tester.
    CheckedViews views{project};
};

TEST_F(EditSequenceTest, RandomAddsEditsAndDeletionsKeepTheInvariantsAndEndWhereTheyStarted)
{
    runSequence(20261214, false);
}

TEST_F(EditSequenceTest, WithSpeakerStrobesTooTheSequenceEndsWhereItStarted) { runSequence(1214, true); }

void EditSequenceTest::addSpeakerCircuits()
{
    addVoice();
    // A second speaker circuit on the voice system's power source.
    const int powerSource = circuitRow(QStringLiteral("Speaker 1")).value(QStringLiteral("PowerSourceID")).toInt();
    db().exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar) "
                             "VALUES (?, ?, 'Speaker 2', 60, 0, 0)"),
              {powerSource, db().nextId(QStringLiteral("Circuit"), QStringLiteral("CircuitID"))});
    project.loadCircuitNames();
}

// A voice system's speaker circuit beside the speaker circuits of internal
// amplifiers, which the circuit each amplifier sits on supplies: their watts
// reach it as amperes, and taps of 1/8 W convert to fractions of a
// micro-ampere that one rounding must book and release alike, whether a
// pairing group goes in one piece (an edit moving pairs there) or record by
// record (a deletion), whether adds are merged into one line or not.
class LinkedSpeakerSequenceTest : public EditSequenceTest {
protected:
    QString panel() const override { return QStringLiteral("RN4460-EVSSS"); }
    void addSpeakerCircuits() override
    {
        addVoice();
        added(request(QStringLiteral("EVS-INT45W"), 2, QStringLiteral("Panel Modules")));
        speakerCircuits.clear();
        int linked = 0;
        for (const Row &row : db().rows(QStringLiteral("SELECT Circuit, LinkedCircuitID FROM Circuit WHERE Circuit "
                                                       "LIKE 'Speaker%' ORDER BY CircuitID"))) {
            speakerCircuits << row.value(QStringLiteral("Circuit")).toString();
            linked += row.value(QStringLiteral("LinkedCircuitID")).toInt() > 0 ? 1 : 0;
        }
        ASSERT_EQ(speakerCircuits.size(), 3);
        ASSERT_EQ(linked, 2);
        taps = {QStringLiteral("1/8 Watt Tap"), QStringLiteral("1/4 Watt Tap"), QStringLiteral("1/2 Watt Tap")};
    }
};

TEST_F(LinkedSpeakerSequenceTest, SpeakersOnAmplifierCircuitsEndWhereTheyStarted) { runSequence(2, true); }

TEST_F(LinkedSpeakerSequenceTest, AnotherSeedEndsWhereItStarted) { runSequence(3, true); }

void EditSequenceTest::runSequence(unsigned seed, bool speakerStrobes)
{
    withSpeakerStrobes = speakerStrobes;
    interactions.askAdditionalPower = [this](const AdditionalPowerRequest &request) {
        return AdditionalPowerSetup(project, request)
            .confirm(QStringLiteral("Constant-Power 1"), WireStyle::ClassB, {});
    };
    addSpeakerCircuits();
    invariants.extendBaseline();
    const std::map<int, double> circuitsAtStart = usedByCircuit();
    const std::map<int, double> sourcesAtStart = usedByPowerSource();
    const int bomAtStart = count("BOM"); // the voice system's and the amplifiers' own lines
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
    EXPECT_EQ(count("BOM"), bomAtStart);
}

} // namespace
