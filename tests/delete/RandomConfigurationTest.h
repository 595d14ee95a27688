#pragma once

#include "../add/AddPartFixture.h"
#include "CatalogueLooks.h"
#include "ConfigurationInvariants.h"
#include "PartRowLookup.h"
#include "TickingPickers.h"

#include "add/AdditionalPowerSetup.h"
#include "edit/EditButton.h"
#include "edit/EditLoad.h"
#include "edit/EditOperation.h"
#include "model/PanelMapping.h"
#include "output/BomPanelLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace bvst::test::sequences {

using namespace Qt::StringLiterals;

// One running program: its project, what its rules read, and what its
// dialogs answer (at random, from the sequence's one generator).
struct Session {
    Session(Catalogue &catalogue, std::mt19937 &random)
        : lookup(catalogue, project.state()), context(project, catalogue), pickers(context, random)
    {
        pickers.speakerStrobes = true;
        pickers.refusalsAllowed = true;
    }
    Project project{&lookup}; // the lookup below is only pointed at here
    CatalogueModelLookup lookup;
    RuleContext context;
    AddInteractions interactions;
    griddelete::TickingPickers pickers;
    QStringList outcomes; // what the operations gave back to show
};

// The per-user folder of a second program: its working database is its own.
class SecondProgramFolder {
public:
    SecondProgramFolder() : before_(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", temporaryFolder(u"second-program"_s).toLocal8Bit());
    }
    ~SecondProgramFolder() { qputenv("XDG_DATA_HOME", before_); }
    SecondProgramFolder(const SecondProgramFolder &) = delete;
    SecondProgramFolder &operator=(const SecondProgramFolder &) = delete;

private:
    QByteArray before_;
};

// Seeded random configurations built through the program, step by step, as
// a user adds, edits and deletes: the second-loop option and loop
// expanders, modules that bring circuits (some drawing from a second
// circuit, chains of them powered from each other's circuits), supplies
// standing on the panel's circuits and on those modules brought,
// amplifiers, speaker-strobes with and without lamps in several pairing
// groups, edits that move lines or change their options, deletions through
// the pickers as a user ticks at random. Each seed's project starts new on
// one panel; `first` is the program it is built in.
class RandomConfigurationTest : public ::testing::TestWithParam<unsigned> {
protected:
    // Kinds of step past the 16 the sequences of one program draw from
    // (pick(16)): modules drawing from second circuits, and supplies on
    // circuits modules brought, so that chains of them arise.
    static constexpr int SixCircuitControl = 16;
    static constexpr int ZoneModule = 17;
    static constexpr int SupplyOnModuleCircuit = 18;

    void SetUp() override
    {
        Folders::setProgramFolderOverride(shippedDataPath(QString()));
        prompts = ScriptedPrompter::install();
        QString error;
        ASSERT_TRUE(catalogue.load(shippedDataPath(u"Data/Database.xml"_s), &error)) << error.toStdString();
        first = makeSession();
        ASSERT_TRUE(first->project.createNewConfig(panel(), &error)) << error.toStdString();
        // A new project lists its panel, as the program's New leaves it.
        ASSERT_TRUE(BomPanelLine(first->project).addPanelToBom(panel()));
    }
    void TearDown() override
    {
        first.reset();
        Folders::setProgramFolderOverride(QString());
    }
    static QString panel() { return u"RN4460-EVSSS"_s; }

    std::unique_ptr<Session> makeSession()
    {
        auto session = std::make_unique<Session>(catalogue, random);
        session->project.state().panelPartNumber = panel();
        session->project.state().panelFamily = PanelMapping::familyOf(panel());
        // The SLC address dialog: every address a device's.
        session->project.setAddressSplitAsker([](const QString &, qint32 total, SlcAddresses) {
            return SlcAddresses{total, 0};
        });
        Session *s = session.get();
        s->interactions.askPowerSupply = addpart::supplyAsOffered;
        s->interactions.askAdditionalPower = griddelete::secondCircuitsAtRandom(s->project, random);
        return session;
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, std::max(n, 1) - 1)(random); }
    QString any(const QStringList &list) { return list.value(pick(static_cast<int>(list.size()))); }
    static QStringList names(Session &s, const QString &kind)
    {
        QStringList found;
        for (const Row &row : s.project.database().rows(
                 u"SELECT Circuit FROM Circuit WHERE Circuit LIKE ? ORDER BY CircuitID"_s, {kind + u" %"_s}))
            found << row.value(u"Circuit"_s).toString();
        return found;
    }
    AddRequest request(const QString &part, qint32 quantity, const QString &circuit, const QStringList &options = {})
    {
        return addpart::AddPartTest::requestFor(catalogue, panel(), part, quantity, circuit, options);
    }
    static void add(Session &s, const AddRequest &r)
    {
        s.outcomes << AddPartOperation(s.context, s.interactions).run(r).message;
    }
    void speakerStrobes(Session &s)
    {
        const QStringList speakers = names(s, u"Speaker"_s);
        if (speakers.isEmpty())
            return;
        const bool lamps = pick(2);
        const bool loud = pick(2);
        AddRequest r = request(u"VN-SPS-W"_s, 1 + pick(3), any(names(s, u"NAC"_s)),
                               lamps ? QStringList{u"VN-RIL"_s} : QStringList{});
        r.candelaText = loud ? u"75 Candela"_s : u"15 Candela"_s;
        r.candelaKey = loud ? u"75"_s : u"15"_s;
        r.speakerCircuit = any(speakers);
        r.speakerListEnabled = true;
        r.wattTapCaption = pick(2) ? u"1 Watt Tap"_s : u"2 Watt Tap"_s;
        add(s, r);
    }
    // A line as the grid shows it: its part number and circuit, in tree order.
    static std::vector<std::pair<QString, QString>> lines(Session &s)
    {
        std::vector<std::pair<QString, QString>> all;
        s.project.requery();
        for (const PowerSourceNode &source : s.project.tree().powerSources())
            for (const CircuitNode &circuit : source.circuits)
                for (const PartLine &line : circuit.parts)
                    all.emplace_back(line.partNumber, circuit.name);
        return all;
    }
    void deleteSomeLine(Session &s)
    {
        const auto all = lines(s);
        if (all.empty())
            return;
        const auto &[part, circuit] = all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
        if (const std::optional<PartRowSnapshot> row = findPartRow(s.project, part, circuit))
            RowDeletion(s.context, s.pickers).run(*row);
    }
    // The Edit dialog opened on a row, another circuit chosen where it asks
    // for one; nothing (and why, in `refusal`) where it does not open.
    std::optional<EditRequest> openEdit(Session &s, const PartRowSnapshot &row, QString *refusal = nullptr)
    {
        const EditButton button(s.project);
        EditStart start = button.start(row);
        if (start.kind == EditStart::Kind::ChooseCircuit)
            start = button.choose(start, any(start.otherCircuits));
        if (start.kind != EditStart::Kind::Open) {
            if (refusal)
                *refusal = start.message;
            return std::nullopt;
        }
        EditRequest r;
        r.snapshot = start.snapshot;
        r.edited = EditLoad(s.context).load(r.snapshot);
        r.initialCircuit = r.edited.circuit;
        r.initialSpeakerCircuit = r.edited.speakerCircuit;
        return r;
    }
    // The Edit dialog on a line: it moves, or its options change, or its quantity.
    void editSomeLine(Session &s)
    {
        const auto all = lines(s);
        if (all.empty())
            return;
        const auto &[part, circuit] = all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
        const std::optional<PartRowSnapshot> row = findPartRow(s.project, part, circuit);
        if (!row)
            return;
        QString refusal;
        std::optional<EditRequest> opened = openEdit(s, *row, &refusal);
        if (!opened) {
            s.outcomes << refusal;
            return;
        }
        EditRequest &r = *opened;
        EditState &edited = r.edited;
        switch (pick(3)) {
        case 0:
            if (!edited.choices.circuits.isEmpty() && edited.choices.circuitListEnabled.value_or(true))
                edited.circuit = any(edited.choices.circuits);
            break;
        case 1:
            for (OptionRow &option : edited.options) {
                option.included = pick(3) > 0;
                option.quantity = option.included ? pick(edited.quantity + 3) : 0;
            }
            break;
        default:
            // Ratings must add up to the quantity: only lines without them change it.
            if (!edited.quantityLocked && edited.candelas.empty() && edited.wattTaps.empty())
                edited.quantity = 1 + pick(4);
            break;
        }
        r.quantityText = QString::number(edited.quantity);
        s.outcomes << EditOperation(s.context).run(r).message;
    }
    // One step of the kind given in the session, what it adds and where
    // drawn from the generator as it stands.
    void step(Session &s, int kind)
    {
        switch (kind) {
        case 0:
            add(s, request(u"LXM-7"_s, 1, u"Panel Modules"_s));
            break;
        case 1:
            add(s, request(u"4457"_s, 1, pick(2) ? u"Panel Modules"_s : any(names(s, u"NAC"_s))));
            break;
        case 2:
            add(s, request(pick(2) ? u"QV-MONITOR"_s : u"QV-MONITOR-2"_s, 1 + pick(2), any(names(s, u"SLC"_s))));
            break;
        case 3:
            add(s, request(u"QV-CONTROL"_s, 1 + pick(2), any(names(s, u"SLC"_s))));
            break;
        case 4:
            add(s, request(u"2871"_s, 1, any(names(s, u"NAC"_s))));
            break;
        case 5:
            add(s, request(u"EVS-INT45W"_s, 1, pick(2) ? u"Constant-Power 1"_s : any(names(s, u"NAC"_s))));
            break;
        case 6:
        case 7:
        case 8:
            speakerStrobes(s);
            break;
        case 9:
            add(s, request(u"QV-PS"_s, 1 + pick(3), any(names(s, u"SLC"_s))));
            break;
        case 10:
        case 11:
        case 12:
            editSomeLine(s);
            break;
        case 13:
        case 14:
        case 15:
            deleteSomeLine(s);
            break;
        case SixCircuitControl:
            add(s, request(u"QV-CONTROL-6"_s, 1 + pick(2), any(names(s, u"SLC"_s))));
            break;
        case ZoneModule:
            add(s, request(u"QV-ZONE"_s, 1 + pick(2), any(names(s, u"SLC"_s))));
            break;
        default:
            supplyOnModuleCircuit(s);
            break;
        }
    }
    // A supply standing on a circuit a module's add brought, where there is one.
    void supplyOnModuleCircuit(Session &s)
    {
        QStringList brought;
        for (const Row &row : s.project.database().rows(
                 u"SELECT Circuit FROM Circuit WHERE IFNULL(ModuleAdd, '') <> '' ORDER BY CircuitID"_s))
            brought << row.value(u"Circuit"_s).toString();
        if (!brought.isEmpty())
            add(s, request(u"2871"_s, 1, any(brought)));
    }

    // The invariant checks of a session, with the loads every circuit started
    // with as `baseline` has seen them, or, without one, as they stand now.
    static std::unique_ptr<ConfigurationInvariants> invariantsOf(Session &s, const ConfigurationInvariants *baseline)
    {
        auto checks = std::make_unique<ConfigurationInvariants>(s.project, catalogueLooks(s.project));
        checks->bomExtras << PanelMapping::model(panel()); // the panel's own line
        if (baseline) {
            checks->baseCircuits = baseline->baseCircuits;
            checks->basePowerSources = baseline->basePowerSources;
            checks->baseCircuitPowerSource = baseline->baseCircuitPowerSource;
            checks->extendBaseline();
        } else {
            checks->takeBaseline();
        }
        return checks;
    }
    QStringList shownMessages()
    {
        QStringList texts;
        for (const MessagePrompt &prompt : prompts->messages)
            texts << prompt.title + u": "_s + prompt.text;
        prompts->messages.clear();
        return texts;
    }

    Catalogue catalogue;
    std::mt19937 random;
    std::shared_ptr<ScriptedPrompter::Log> prompts;
    std::unique_ptr<Session> first;
};

} // namespace bvst::test::sequences
