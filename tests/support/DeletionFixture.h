#pragma once

#include "../add/AddPartFixture.h"
#include "CatalogueLooks.h"
#include "ConfigurationInvariants.h"
#include "PartRowLookup.h"

#include "add/AdditionalPowerSetup.h"
#include "add/SupplyTemplate.h"
#include "delete/AddedCircuitDeletion.h"
#include "delete/RowDeletion.h"

#include <functional>
#include <optional>
#include <vector>

namespace bvst::test::griddelete {

using addpart::tableDump;

// Records what each picker was given; a test may have a picker do what its OK would.
class RecordingPickers final : public DeletePickers {
public:
    void deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input) override
    {
        supplies.push_back({row.line.partId, input});
    }
    void deleteAddedCircuits(const PartRowSnapshot &row, const AddedCircuitPickerInput &input) override
    {
        addedCircuits.push_back({row.line.partId, input});
        if (onAddedCircuits)
            onAddedCircuits(row, input);
    }
    // Closed unless a test answers.
    std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &circuits, const QString &prompt) override
    {
        circuitChoices.push_back({circuits, prompt});
        return onChooseCircuits ? onChooseCircuits(circuits) : std::nullopt;
    }

    std::vector<std::pair<int, PowerSupplyPickerInput>> supplies;
    std::vector<std::pair<int, AddedCircuitPickerInput>> addedCircuits;
    std::vector<std::pair<QStringList, QString>> circuitChoices;
    std::function<std::optional<QStringList>(const QStringList &)> onChooseCircuits;
    std::function<void(const PartRowSnapshot &, const AddedCircuitPickerInput &)> onAddedCircuits;
};

// The configurations of two lines of one part whose brought circuits look
// alike once a file does not say which line brought which: one unit on
// `first`, two on `second`, the second loop's option beside them.
struct TwoLinesOfOnePart {
    const char *part;
    const char *first;    // the line of one unit
    const char *second;   // the line of two
    const char *circuits; // the pattern of the circuits they brought
    int perUnit;
};
inline const std::vector<TwoLinesOfOnePart> &twoLinesOfOnePart()
{
    static const std::vector<TwoLinesOfOnePart> cases{
        {"QV-MONITOR", "SLC 1", "SLC 2", "IDC %", 1},
        {"QV-MONITOR-2", "SLC 1", "SLC 2", "IDC %", 2},
        {"QV-CONTROL", "SLC 1", "SLC 2", "% (QV-CONTROL)", 1},
        {"QV-FFT", "Constant-Power 1", "Panel Modules", "QV-FFT %", 1},
    };
    return cases;
}

// A new project of a shipped panel with the shipped catalogue; lines are
// added through the add and deleted through the Delete button's flow, with
// every box answered by its default (OK) unless a test queues answers.
class GridDeletionTest : public addpart::AddPartTest {
public:
    void SetUp() override
    {
        AddPartTest::SetUp();
        if (HasFatalFailure())
            return;
        atCreation = tableDump(db());
        loadsAtCreation = loads();
        invariants.takeBaseline();
    }

    // The clicked row: the line and its circuit as the grid shows them.
    PartRowSnapshot rowOf(const QString &part, const QString &circuit)
    {
        if (std::optional<PartRowSnapshot> row = findPartRow(project, part, circuit))
            return *row;
        ADD_FAILURE() << "no line of " << part.toStdString() << " on " << circuit.toStdString();
        return {};
    }
    void clickDelete(const PartRowSnapshot &row)
    {
        RowDeletion(context, pickers, [this](bool frozen) { frozenDepth += frozen ? 1 : -1; }).run(row);
        EXPECT_EQ(frozenDepth, 0) << "the grid's drawing stays frozen";
    }
    void deleteLine(const QString &part, const QString &circuit) { clickDelete(rowOf(part, circuit)); }
    // Deletes the second loop's option (the LXM-7), its questions answered
    // OK and Yes, and expects the deletion refused with the message and
    // nothing changed.
    void expectLoopOptionRefused(const QString &message)
    {
        const QStringList before = tableDump(db());
        prompts->messages.clear();
        prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
        deleteLine(QStringLiteral("LXM-7"), QStringLiteral("Panel Modules"));
        prompts->answers.clear();
        EXPECT_EQ(tableDump(db()), before);
        ASSERT_FALSE(prompts->messages.isEmpty());
        EXPECT_EQ(prompts->messages.last().title, QStringLiteral("Error"));
        EXPECT_EQ(prompts->messages.last().text, message);
        invariants.expectAll();
    }
    // How many lines of the part the configuration holds.
    int lines(const QString &part)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE PartNumber = ?"), {part}).toInt();
    }

    void expectAdded(const AddRequest &r)
    {
        const AddOutcome outcome = add(r);
        ASSERT_TRUE(outcome.added()) << r.partNumber.toStdString() << ": " << outcome.message.toStdString();
    }

    // The second-circuit dialog's answer for the next module: its own power
    // from `second`, its wiring, and what powers each circuit it brings.
    void powerModulesFrom(const QString &second, WireStyle style, const QStringList &links)
    {
        interactions.askAdditionalPower = [this, second, style, links](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r).confirm(second, style, links);
        };
    }
    // A chain of modules on a new panel: a control module on SLC 1 brings
    // NAC 7; a six-circuit control module brings NAC 8 powered from NAC 7,
    // NAC 9 and NAC 10; a second control module draws its own current from
    // NAC 9 and brings NAC 11; a loop expander on NAC 11 brings SLC 2.
    void addModuleChain()
    {
        powerModulesFrom(QStringLiteral("Constant-Power 1"), WireStyle::ClassB, {QStringLiteral("Constant-Power 1")});
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(QStringLiteral("QV-CONTROL"), 1, QStringLiteral("SLC 1"))));
        powerModulesFrom(
            QStringLiteral("Resettable 1"), WireStyle::ClassA,
            {QStringLiteral("NAC 7 (QV-CONTROL)"), QStringLiteral("Resettable 1"), QStringLiteral("Resettable 1")});
        ASSERT_NO_FATAL_FAILURE(
            expectAdded(request(QStringLiteral("QV-CONTROL-6"), 1, QStringLiteral("Resettable 1"))));
        powerModulesFrom(QStringLiteral("NAC 9 (QV-CONTROL-6)"), WireStyle::ClassB, {QStringLiteral("Resettable 1")});
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(QStringLiteral("QV-CONTROL"), 1, QStringLiteral("Resettable 1"))));
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(QStringLiteral("4457"), 1, QStringLiteral("NAC 11 (QV-CONTROL)"))));
    }

    // The second-circuit dialog's answer: the module's power from "Resettable 1".
    void powerModulesFromResettable()
    {
        interactions.askAdditionalPower = [this](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r)
                .confirm(QStringLiteral("Resettable 1"), WireStyle::ClassB, {QStringLiteral("Resettable 1")});
        };
    }
    // The second-circuit dialog's answer: the module's power from, and each
    // circuit it brings fed by, "Constant-Power 1".
    void feedModulesFromConstantPower()
    {
        interactions.askAdditionalPower = [this](const AdditionalPowerRequest &r) {
            const AdditionalPowerSetup setup(project, r);
            return setup.confirm(QStringLiteral("Constant-Power 1"), WireStyle::ClassB,
                                 QStringList(qsizetype{setup.rowCount(WireStyle::ClassB)} * r.quantity,
                                             QStringLiteral("Constant-Power 1")));
        };
    }
    void powerOptionsFromConstantPower()
    {
        interactions.askAdditionalPower = [this](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r).confirm(QStringLiteral("Constant-Power 1"), WireStyle::ClassB, {});
        };
    }

    // A voice system with its speaker circuit "Speaker 1", and a second
    // speaker circuit "Speaker 2" (60 W) on the same power source.
    void addVoiceSystemWithTwoSpeakerCircuits()
    {
        interactions.askVoiceSystem = [](const QString &part) {
            return SupplyTemplate::load(SupplyTemplate::voicePath(part))->select({0, 1, std::nullopt});
        };
        expectAdded(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules")));
        const int powerSource = circuitRow(QStringLiteral("Speaker 1")).value(QStringLiteral("PowerSourceID")).toInt();
        db().exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar) "
                                 "VALUES (?, ?, 'Speaker 2', 60, 0, 0)"),
                  {powerSource, db().nextId(QStringLiteral("Circuit"), QStringLiteral("CircuitID"))});
        project.loadCircuitNames();
        invariants.extendBaseline();
    }
    // Speaker-strobes "VN-SPS-W" between a NAC and a speaker circuit.
    void addSpeakerStrobes(qint32 quantity, const QString &nac, const QString &candela, const QString &speaker,
                           const QString &tap, const QStringList &options = {})
    {
        QString key = candela.section(QLatin1Char(' '), 0, 0);
        if (key == QLatin1String("15/75"))
            key = QStringLiteral("1575");
        expectAdded(withSpeaker(withCandela(request(QStringLiteral("VN-SPS-W"), quantity, nac, options), candela, key),
                                speaker, tap));
    }

    // A new project with the two lines of `c` (and the second loop); their
    // modules draw their power from, and feed their circuits with,
    // "Constant-Power 1".
    void addTwoLinesOfOnePart(const TwoLinesOfOnePart &c)
    {
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(QStringLiteral("LXM-7"), 1, QStringLiteral("Panel Modules"))));
        invariants.extendBaseline();
        feedModulesFromConstantPower();
        const QString part = QLatin1String(c.part);
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(part, 1, QLatin1String(c.first))));
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(part, 2, QLatin1String(c.second))));
        ASSERT_EQ(project.database()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit WHERE Circuit LIKE ?"),
                              {QLatin1String(c.circuits)})
                      .toInt(),
                  3 * c.perUnit);
    }

    // Used of every circuit and power source: a new project's loads.
    QStringList loads()
    {
        QStringList values;
        for (const char *table : {"PowerSource", "Circuit"})
            for (const Row &row :
                 db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table))))
                values << QStringLiteral("%1 %2 %3 %4")
                              .arg(QLatin1String(table),
                                   row.value(QStringLiteral("%1ID").arg(QLatin1String(table))).toString())
                              .arg(row.value(QStringLiteral("Used")).toDouble(), 0, 'g', 17)
                              .arg(row.value(QStringLiteral("Max")).toDouble(), 0, 'g', 17);
        return values;
    }

    // Every circuit picker ticks what Select Maximum ticks and presses OK;
    // a picker's refusal is kept in `pickerMessage`, and whether OK took in
    // `pickerCommitted`.
    void tickSelectMaximumInPickers()
    {
        pickers.onAddedCircuits = [this](const PartRowSnapshot &row, const AddedCircuitPickerInput &input) {
            AddedCircuitDeletion deletion(context, row, input);
            pickerMessage = deletion.load();
            if (!pickerMessage)
                pickerCommitted = deletion.commit(deletion.selectMaximum({}));
        };
    }

    ConfigurationInvariants invariants{project, catalogueLooks(project)};
    RecordingPickers pickers;
    std::optional<QString> pickerMessage;
    bool pickerCommitted = false;
    QStringList atCreation;
    QStringList loadsAtCreation;
    int frozenDepth = 0;
};

} // namespace bvst::test::griddelete
