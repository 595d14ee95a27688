#include "DeletionFixture.h"
#include "OwnershipLog.h"
#include "SavedProject.h"

#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"
#include "delete/AddedCircuitDeletion.h"
#include "model/BomLines.h"
#include "model/Circuits.h"
#include "model/ownership/Ownership.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <string_view>
#include <utility>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// Configurations built in the program itself delete after Save and Open as
// they did before: the file says which unit of which line brought each
// circuit, which second circuit each unit draws from and each pairing
// group's options.
class SavedOwnershipTest : public GridDeletionTest {
protected:
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        tickSelectMaximumInPickers();
    }
    void powerFrom(const QString &circuit)
    {
        interactions.askAdditionalPower = [this, circuit](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r).confirm(circuit, WireStyle::ClassB, {circuit});
        };
    }
    // The circuit a line stands on now: renumbering may have renamed it since it was added.
    QString circuitOf(int partId)
    {
        return db()
            .scalar(u"SELECT Circuit.Circuit FROM Parts INNER JOIN Circuit ON Parts.CircuitID = Circuit.CircuitID "
                    "WHERE Parts.PartID = ?"_s,
                    {partId})
            .toString();
    }
    int lineOn(const QString &part, const QString &circuit) { return rowOf(part, circuit).line.partId; }
    void expectDeleted(const QString &part, int partId) { expectDeleted(part, circuitOf(partId)); }
    // Deletes the line through its picker (or its confirmation) and expects it gone without a refusal.
    void expectDeleted(const QString &part, const QString &circuit)
    {
        SCOPED_TRACE("deleting the " + part.toStdString() + " on " + circuit.toStdString());
        const int before = lines(part);
        pickerMessage.reset();
        pickerCommitted = false;
        prompts->messages.clear();
        prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
        deleteLine(part, circuit);
        prompts->answers.clear();
        ASSERT_FALSE(pickerMessage) << pickerMessage->toStdString();
        for (const MessagePrompt &message : prompts->messages)
            EXPECT_NE(message.title, u"Error"_s) << message.text.toStdString();
        EXPECT_EQ(lines(part), before - 1);
        invariants.expectAll();
    }
};

// Two lines of one module part, and the second loop under one of them: each
// line, and the option with its loop, deletes after Open.
TEST_F(SavedOwnershipTest, LinesOfOneModulePartDeleteAfterOpen)
{
    struct Case {
        const char *part;
        const char *firstCircuit;
        const char *secondCircuit;
        bool onTheSecondLoop;
    };
    const Case cases[] = {
        {"QV-MONITOR", "SLC 1", "SLC 2", true},
        {"QV-MONITOR-2", "SLC 1", "SLC 2", true},
        {"QV-CONTROL", "SLC 1", "SLC 2", true},
        {"QV-FFT", "Constant-Power 1", "Panel Modules", false},
    };
    for (const Case &c : cases) {
        for (const bool optionFirst : {false, true}) {
            if (optionFirst && !c.onTheSecondLoop)
                continue;
            SCOPED_TRACE(std::string(c.part) + (optionFirst ? ", the option deleted first" : ""));
            const QString part = QLatin1String(c.part);
            ASSERT_TRUE(project.createNewConfig(panel()));
            invariants.takeBaseline();
            powerFrom(u"Constant-Power 1"_s);
            if (c.onTheSecondLoop) {
                ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
                invariants.extendBaseline();
            }
            ASSERT_NO_FATAL_FAILURE(expectAdded(request(part, 1, QLatin1String(c.firstCircuit))));
            const int first = lineOn(part, QLatin1String(c.firstCircuit));
            ASSERT_NO_FATAL_FAILURE(expectAdded(request(part, 2, QLatin1String(c.secondCircuit))));
            const int second = lineOn(part, QLatin1String(c.secondCircuit));
            invariants.expectAll();

            ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project));
            if (optionFirst) {
                // The option takes its loop, the line on it and what that line brought.
                ASSERT_NO_FATAL_FAILURE(expectDeleted(u"LXM-7"_s, u"Panel Modules"_s));
                EXPECT_EQ(lines(part), 1);
                ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project));
                ASSERT_NO_FATAL_FAILURE(expectDeleted(part, circuitOf(first).isEmpty() ? second : first));
            } else {
                ASSERT_NO_FATAL_FAILURE(expectDeleted(part, second));
                ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project));
                ASSERT_NO_FATAL_FAILURE(expectDeleted(part, first));
                if (c.onTheSecondLoop) {
                    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project));
                    ASSERT_NO_FATAL_FAILURE(expectDeleted(u"LXM-7"_s, u"Panel Modules"_s));
                }
            }
            EXPECT_EQ(tableDump(db()), atCreation) << "every circuit went with what brought it";
            EXPECT_TRUE(Ownership(project).circuits().empty());
        }
    }
}

// A zone module line whose units each draw their own current from another
// resettable circuit, each unit's circuit fed by the one its unit draws
// from: the file's record of it is taken back as written, and the line
// deletes after Open.
TEST_F(SavedOwnershipTest, ZoneModuleUnitsOnSeveralSecondCircuitsAreTakenBackAsWritten)
{
    // A supply whose second custom circuit is resettable, beside the panel's own.
    interactions.askPowerSupply = [](const QString &part) {
        PowerSupplyChoices choices;
        choices.customMode = true;
        choices.customKinds = {0, 1, 4, 3, 5, 2};
        return choices.resolve(*SupplyTemplate::load(SupplyTemplate::supplyPath(part)));
    };
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"3135XL"_s, 1, u"NAC 1"_s)));
    invariants.extendBaseline();
    const int panelResettable = Circuits(project).circuitId(u"Resettable 1"_s);
    const int supplyResettable = Circuits(project).circuitId(u"Resettable 2"_s);
    ASSERT_NE(panelResettable, 0);
    ASSERT_NE(supplyResettable, 0);
    powerFrom(u"Resettable 1"_s);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-ZONE"_s, 1, u"SLC 1"_s)));
    powerFrom(u"Resettable 2"_s);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-ZONE"_s, 2, u"SLC 1"_s)));
    ASSERT_EQ(lines(u"QV-ZONE"_s), 1) << "the second add raises the line";
    const int zone = lineOn(u"QV-ZONE"_s, u"SLC 1"_s);
    const std::map<qint32, int> drawsFrom = Ownership(project).unitSecondCircuits(zone);
    EXPECT_EQ(drawsFrom, (std::map<qint32, int>{{1, panelResettable}, {2, supplyResettable}, {3, supplyResettable}}));
    // Each unit brought a circuit of its own, fed by the circuit that unit draws from.
    std::map<qint32, int> feeds;
    for (const Ownership::Owned &owned : Ownership(project).circuitsOf(zone)) {
        ASSERT_TRUE(owned.isClear()) << owned.id;
        feeds[owned.owners.front().unit] =
            db().scalar(u"SELECT LinkedCircuitID FROM Circuit WHERE CircuitID = ?"_s, {owned.id}).toInt();
    }
    EXPECT_EQ(feeds, drawsFrom);
    invariants.expectAll();
    const QStringList asAdded = ownershipRows(project);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = saveAsTheProgramDoes(project, folder.filePath(u"zones.bvs"_s));
    project.reset();
    bool taken = false;
    ASSERT_TRUE(openAsTheProgramDoes(project, path, &taken));
    EXPECT_TRUE(taken);
    EXPECT_EQ(ownershipRows(project), asAdded);
    invariants.expectAll();
    ASSERT_NO_FATAL_FAILURE(expectDeleted(u"QV-ZONE"_s, u"SLC 1"_s));
    EXPECT_EQ(lines(u"QV-ZONE"_s), 0);
}

// The units of a speaker-strobe line paired with one speaker circuit go
// after Open with exactly their own options.
TEST_F(SavedOwnershipTest, TheUnitsOfOnePairingGroupDeleteAfterOpen)
{
    addVoiceSystemWithTwoSpeakerCircuits();
    ASSERT_NO_FATAL_FAILURE(
        addSpeakerStrobes(3, u"NAC 2"_s, u"15 Candela"_s, u"Speaker 1"_s, u"1 Watt Tap"_s, {u"VN-RIL"_s}));
    ASSERT_NO_FATAL_FAILURE(addSpeakerStrobes(2, u"NAC 2"_s, u"75 Candela"_s, u"Speaker 1"_s, u"1 Watt Tap"_s));
    ASSERT_NO_FATAL_FAILURE(addSpeakerStrobes(2, u"NAC 2"_s, u"15 Candela"_s, u"Speaker 2"_s, u"1 Watt Tap"_s));
    invariants.expectAll();
    const int strobes = rowOf(u"VN-SPS-W"_s, u"NAC 2"_s).line.partId;
    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project));

    // The five units paired with Speaker 1, with the three lamps they carry.
    pickers.onChooseCircuits = [](const QStringList &) { return QStringList{u"Speaker 1"_s}; };
    prompts->messages.clear();
    deleteLine(u"VN-SPS-W"_s, u"NAC 2"_s);
    for (const MessagePrompt &message : prompts->messages)
        EXPECT_NE(message.title, u"Error"_s) << message.text.toStdString();
    EXPECT_EQ(rowOf(u"VN-SPS-W"_s, u"NAC 2"_s).line.quantity, 2);
    EXPECT_TRUE(accessoryRow(strobes, u"VN-RIL"_s).isEmpty());
    EXPECT_EQ(BomLines(project).quantityOf(u"VN-RIL"_s), 0);
    EXPECT_EQ(rowOf(u"VN-SPS-W"_s, u"Speaker 2"_s).line.quantity, 2);
    invariants.expectAll();

    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project));
    pickers.onChooseCircuits = [](const QStringList &) { return QStringList{u"Speaker 2"_s}; };
    prompts->messages.clear();
    deleteLine(u"VN-SPS-W"_s, u"NAC 2"_s);
    for (const MessagePrompt &message : prompts->messages)
        EXPECT_NE(message.title, u"Error"_s) << message.text.toStdString();
    EXPECT_EQ(lines(u"VN-SPS-W"_s), 0);
    invariants.expectAll();
}

// Two pairing groups on one pair of lines, one with lamps, whose lamps a
// file without who brought what cannot share out: the strobe line deleted whole takes every
// lamp off its speaker half too, told from both halves' rows before either
// lost any.
TEST_F(SavedOwnershipTest, LampsThatCannotBeSharedOutGoWithTheirGroupsAfterOpen)
{
    addVoiceSystemWithTwoSpeakerCircuits();
    ASSERT_NO_FATAL_FAILURE(
        addSpeakerStrobes(2, u"NAC 2"_s, u"15 Candela"_s, u"Speaker 1"_s, u"1 Watt Tap"_s, {u"VN-RIL"_s}));
    ASSERT_NO_FATAL_FAILURE(addSpeakerStrobes(3, u"NAC 2"_s, u"75 Candela"_s, u"Speaker 1"_s, u"1 Watt Tap"_s));
    // The speaker half keeps units of another strobe line's group.
    ASSERT_NO_FATAL_FAILURE(addSpeakerStrobes(3, u"NAC 3"_s, u"15 Candela"_s, u"Speaker 1"_s, u"1 Watt Tap"_s));
    const int speakers = rowOf(u"VN-SPS-W"_s, u"Speaker 1"_s).line.partId;
    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    int open = 0;
    for (const SpeakerStrobeRecord &record : project.speakerStrobeEntries())
        open += record.optionsKnown ? 0 : 1;
    ASSERT_EQ(open, 2) << "the case needs options the rows cannot share out";

    pickers.onChooseCircuits = [](const QStringList &circuits) { return circuits; };
    prompts->messages.clear();
    deleteLine(u"VN-SPS-W"_s, u"NAC 2"_s);
    for (const MessagePrompt &message : prompts->messages)
        EXPECT_NE(message.title, u"Error"_s) << message.text.toStdString();
    EXPECT_EQ(lines(u"VN-SPS-W"_s), 2);
    EXPECT_EQ(rowOf(u"VN-SPS-W"_s, u"Speaker 1"_s).line.quantity, 3);
    EXPECT_TRUE(accessoryRow(speakers, u"VN-RIL"_s).isEmpty());
    EXPECT_EQ(BomLines(project).quantityOf(u"VN-RIL"_s), 0);
    invariants.expectAll();
}

// A project with something of every kind the file says of who brought what.
class SavedFileTest : public SavedOwnershipTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
    void SetUp() override
    {
        SavedOwnershipTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 1"_s)));
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 2, u"SLC 2"_s)));
        powerFrom(u"Constant-Power 1"_s);
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
        powerFrom(u"NAC 3"_s);
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"EVS-INT45W"_s, 1, u"Constant-Power 1"_s)));
        interactions.askPowerSupply = addpart::supplyAsOffered;
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"2871"_s, 1, u"NAC 1"_s)));
        ASSERT_NO_FATAL_FAILURE(
            addSpeakerStrobes(3, u"NAC 2"_s, u"15 Candela"_s, u"Speaker 1"_s, u"1 Watt Tap"_s, {u"VN-RIL"_s}));
        ASSERT_NO_FATAL_FAILURE(addSpeakerStrobes(2, u"NAC 2"_s, u"75 Candela"_s, u"Speaker 1"_s, u"1 Watt Tap"_s));
        ASSERT_FALSE(Ownership(project).circuits().empty());
        ASSERT_FALSE(Ownership(project).powerSources().empty());
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(u"all.bvs"_s);
        QString error;
        ASSERT_TRUE(ConfigurationFile(project).save(path, ProjectFormState{}, &error)) << error.toStdString();
    }
    // Loads the file as the program does, or (`settle` false) without
    // settling who brought what: whether its record of it was taken.
    bool loaded(const QString &file, bool settle = true)
    {
        project.reset();
        ConfigurationFile configuration(project);
        ConfigurationFile::Opening opening;
        if (settle)
            opening.looks = ModuleCircuits::looks(project.catalogue());
        EXPECT_TRUE(configuration.load(file, nullptr, opening));
        return configuration.ownershipRead();
    }
    // The rows as the file's values give them, and the pairing records' nine values.
    QStringList savedRows()
    {
        QStringList rows;
        for (const QString &line : tableDump(db())) {
            QStringList cells = line.split(u'|');
            cells.removeIf([](const QString &cell) { return cell.startsWith(u"ModuleAdd="_s); });
            rows << cells.join(u'|');
        }
        for (const SpeakerStrobeRecord &r : project.speakerStrobeEntries())
            rows << QStringList{r.keyId,
                                QString::number(r.qty),
                                r.partNumber,
                                r.nac,
                                r.candela,
                                r.speaker,
                                r.wattTap,
                                QString::number(r.strobeId),
                                QString::number(r.speakerId)}
                        .join(u'|');
        return rows;
    }
    QString copyOf(const QString &name)
    {
        const QString copy = folder.filePath(name);
        EXPECT_TRUE(QFile::copy(path, copy));
        return copy;
    }

    QTemporaryDir folder;
    QString path;
};

// Without what it says of who brought what, a file of the program loads to the same rows.
TEST_F(SavedFileTest, TheFileWithoutItsOwnershipLoadsToTheSameRows)
{
    ASSERT_TRUE(loaded(path));
    const QStringList withOwnership = savedRows();
    const QString stripped = copyOf(u"stripped.bvs"_s);
    ASSERT_TRUE(stripOwnership(stripped));
    QFile file(stripped);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const SaveFileOwnership::Attribute &attribute : SaveFileOwnership::Attributes)
        EXPECT_FALSE(text.contains(QByteArray(attribute.name) + "=")) << attribute.name;

    EXPECT_FALSE(loaded(stripped, false));
    EXPECT_EQ(savedRows(), withOwnership);
    EXPECT_TRUE(Ownership(project).circuits().empty()) << "nothing is known before it is told again";
    EXPECT_FALSE(loaded(stripped));
    EXPECT_EQ(savedRows(), withOwnership);
    EXPECT_FALSE(Ownership(project).circuits().empty()) << "told again from the rows";
}

// A record of who brought what that no longer matches the rows it was
// written for, or that does not hold once taken, is passed over whole: who
// brought what is then told again from the rows, as for a file without it.
// Changed and left as changed, the digest of the rows tells; sealed again
// (as a file made to pass would be), the checks of what each line could
// have brought do.
TEST_F(SavedFileTest, ARecordThatDoesNotAgreeWithTheRowsIsPassedOverWhole)
{
    ASSERT_TRUE(loaded(path));
    const QStringList asWritten = ownershipRows(project);
    const QString stripped = copyOf(u"stripped.bvs"_s);
    ASSERT_TRUE(stripOwnership(stripped));
    ASSERT_FALSE(loaded(stripped));
    const QStringList toldAgain = ownershipRows(project);
    ASSERT_NE(toldAgain, asWritten) << "the case needs a record the rows alone do not tell";

    struct Case {
        const char *name;
        std::function<void(pugi::xml_node save)> change;
        bool taken; // the change leaves the record believed
    };
    const auto firstWith = [](pugi::xml_node section, const char *record, const char *attribute) {
        for (pugi::xml_node node : section.children(record))
            if (node.attribute(attribute))
                return node.attribute(attribute);
        return pugi::xml_attribute();
    };
    // The value at a position of the first record of a section.
    const auto valueAt = [](pugi::xml_node section, int position) {
        pugi::xml_node value = section.first_child().first_child();
        for (int i = 0; i < position; ++i)
            value = value.next_sibling();
        return value.text();
    };
    const Case cases[] = {
        {"as written", [](pugi::xml_node) {}, true},
        {"a load and a percent written again",
         [&](pugi::xml_node save) {
             valueAt(save.child("PowerSource"), 3).set("2.75");
             valueAt(save.child("PowerSource"), 4).set("45.8333333");
         },
         true},
        {"no mark", [](pugi::xml_node save) { save.remove_attribute("Ownership"); }, false},
        {"the first form's mark", [](pugi::xml_node save) { save.attribute("Ownership").set_value("1"); }, false},
        {"no digest of the rows", [](pugi::xml_node save) { save.remove_attribute("OwnershipRows"); }, false},
        {"a circuit renamed", [&](pugi::xml_node save) { valueAt(save.child("Circuit"), 2).set("NAC 9"); }, false},
        {"a line that is not there",
         [&](pugi::xml_node save) { firstWith(save.child("Circuit"), "CircuitObj", "BroughtBy").set_value("999:1"); },
         false},
        {"a unit beyond the quantity",
         [&](pugi::xml_node save) {
             pugi::xml_attribute owners = firstWith(save.child("Circuit"), "CircuitObj", "BroughtBy");
             owners.set_value((QString::fromUtf8(owners.value()).section(u':', 0, 0) + u":9"_s).toUtf8().constData());
         },
         false},
        {"a power source's unknown line",
         [&](pugi::xml_node save) { firstWith(save.child("PowerSource"), "PSObj", "BroughtBy").set_value("999:1"); },
         false},
        {"not a list of owners",
         [&](pugi::xml_node save) { firstWith(save.child("Circuit"), "CircuitObj", "BroughtBy").set_value("x"); },
         false},
        {"a part number that brought nothing",
         [&](pugi::xml_node save) { firstWith(save.child("Circuit"), "CircuitObj", "ModuleAdd").set_value("QV-PS"); },
         false},
        {"a second circuit the line does not draw from",
         [&](pugi::xml_node save) {
             firstWith(save.child("Parts"), "PartObj", "UnitSecondCircuits").set_value("1-2:1");
         },
         false},
        {"options that do not add up to the line's",
         [&](pugi::xml_node save) {
             firstWith(save.child("MyCollection"), "CollObj", "Options").set_value("VN-RIL:4");
         },
         false},
        {"a pairing record without its options",
         [&](pugi::xml_node save) { save.child("MyCollection").child("CollObj").remove_attribute("Options"); }, false},
    };
    for (const Case &c : cases) {
        for (const bool sealedAgain : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (sealedAgain ? ", sealed again" : ""));
            const QString changed = copyOf(QString::fromLatin1(c.name) + (sealedAgain ? u" sealed.bvs"_s : u".bvs"_s));
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_file(QFile::encodeName(changed).constData()));
            c.change(doc.child("Save"));
            if (sealedAgain && doc.child("Save").attribute("OwnershipRows"))
                SaveFileOwnership::seal(doc.child("Save"));
            ASSERT_TRUE(doc.save_file(QFile::encodeName(changed).constData()));
            const bool renamed = std::string_view(c.name) == "a circuit renamed";
            const bool taken = c.taken || (renamed && sealedAgain);
            EXPECT_EQ(loaded(changed), taken);
            if (!renamed) {
                EXPECT_EQ(ownershipRows(project), taken ? asWritten : toldAgain);
            }
        }
    }
}

// A record passed over is told again without a word to the user; why it was
// passed over goes to the program's log, naming what was found wrong, so that
// support can tell why a file's ownership was told again. A record taken
// logs nothing.
TEST_F(SavedFileTest, ARecordPassedOverLogsWhatWasFoundWrong)
{
    const QString lxm = QString::number(lineOn(u"LXM-7"_s, u"Panel Modules"_s));
    OwnershipLog log;
    ASSERT_TRUE(loaded(path));
    EXPECT_EQ(log.take(), QStringList());

    // The second loop's claim taken out, and the record sealed again so it
    // still matches its rows: it names nothing out of bounds, and only once
    // taken is the loop found claimed for no line.
    const QString changed = copyOf(u"no loop claim.bvs"_s);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(QFile::encodeName(changed).constData()));
    int removed = 0;
    for (pugi::xml_node record : doc.child("Save").child("Circuit").children("CircuitObj"))
        if (QString::fromUtf8(record.attribute("BroughtBy").value()).startsWith(lxm + u':'))
            removed += record.remove_attribute("BroughtBy") ? 1 : 0;
    ASSERT_EQ(removed, 1) << "the LXM-7 brought one loop";
    SaveFileOwnership::seal(doc.child("Save"));
    ASSERT_TRUE(doc.save_file(QFile::encodeName(changed).constData()));

    EXPECT_FALSE(loaded(changed));
    EXPECT_EQ(log.take(),
              QStringList(u"The file's record of who brought what is passed over and told again from its "
                          "rows: the second loop is claimed for no line"_s));

    // Records passed over before any claim is taken: one that no longer
    // matches its rows, and (sealed again) one whose claims are out of
    // bounds or cannot be read.
    const auto loopRecord = [&lxm](pugi::xml_node save) {
        for (pugi::xml_node record : save.child("Circuit").children("CircuitObj"))
            if (QString::fromUtf8(record.attribute("BroughtBy").value()).startsWith(lxm + u':'))
                return record;
        return pugi::xml_node();
    };
    const auto drawingRecord = [](pugi::xml_node save) {
        return save.child("Parts").find_child(
            [](pugi::xml_node record) { return static_cast<bool>(record.attribute("UnitSecondCircuits")); });
    };
    // The value at a position of a record: the circuit's or the line's id at 1.
    const auto valueAt = [](pugi::xml_node record, int position) {
        pugi::xml_node value = record.first_child();
        for (int i = 0; i < position; ++i)
            value = value.next_sibling();
        return value.text();
    };
    QString loop;
    QString drawing;
    QString drawnFrom;
    {
        pugi::xml_document saved;
        ASSERT_TRUE(saved.load_file(QFile::encodeName(path).constData()));
        ASSERT_TRUE(loopRecord(saved.child("Save")));
        ASSERT_TRUE(drawingRecord(saved.child("Save")));
        loop = QString::fromUtf8(valueAt(loopRecord(saved.child("Save")), 1).get());
        drawing = QString::fromUtf8(valueAt(drawingRecord(saved.child("Save")), 1).get());
        const QString runs =
            QString::fromUtf8(drawingRecord(saved.child("Save")).attribute("UnitSecondCircuits").value());
        ASSERT_TRUE(runs.startsWith(u"1:"_s)) << "a module of one unit draws from one circuit";
        drawnFrom = runs.mid(2);
    }
    struct Case {
        const char *name;
        std::function<void(pugi::xml_node save)> change;
        bool sealedAgain;
        QString finding;
    };
    const auto set = [](pugi::xml_attribute attribute, const QString &value) {
        attribute.set_value(value.toUtf8().constData());
    };
    const Case cases[] = {
        {"a circuit renamed, the record left as it was",
         [&](pugi::xml_node save) { valueAt(save.child("Circuit").first_child(), 2).set("NAC 9"); }, false,
         u"the rows do not match the record's digest"_s},
        {"no digest of the rows", [](pugi::xml_node save) { save.remove_attribute("OwnershipRows"); }, false,
         u"the record carries no digest of its rows"_s},
        {"not a list of owners", [&](pugi::xml_node save) { loopRecord(save).attribute("BroughtBy").set_value("x"); },
         true, u"the record cannot be read: \"x\" is not a pair"_s},
        {"a line that is not there",
         [&](pugi::xml_node save) { loopRecord(save).attribute("BroughtBy").set_value("999:1"); }, true,
         u"circuit %1 is claimed for line 999, which is not there"_s.arg(loop)},
        {"a unit beyond the quantity",
         [&](pugi::xml_node save) { set(loopRecord(save).attribute("BroughtBy"), lxm + u":9"_s); }, true,
         u"circuit %1 is claimed for unit 9 of line %2, beyond its quantity of 1"_s.arg(loop, lxm)},
        {"units beyond the line's",
         [&](pugi::xml_node save) { set(drawingRecord(save).attribute("UnitSecondCircuits"), u"1-2:"_s + drawnFrom); },
         true, u"the units of line %1 are not told once each"_s.arg(drawing)},
        {"a second circuit the line does not draw from",
         [&](pugi::xml_node save) { set(drawingRecord(save).attribute("UnitSecondCircuits"), u"1:"_s + loop); }, true,
         u"units of line %1 are told to draw from circuit %2, which is not among its second circuits"_s.arg(drawing,
                                                                                                            loop)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = copyOf(QString::fromLatin1(c.name) + u".bvs"_s);
        pugi::xml_document changedDoc;
        ASSERT_TRUE(changedDoc.load_file(QFile::encodeName(file).constData()));
        c.change(changedDoc.child("Save"));
        if (c.sealedAgain)
            SaveFileOwnership::seal(changedDoc.child("Save"));
        ASSERT_TRUE(changedDoc.save_file(QFile::encodeName(file).constData()));
        EXPECT_FALSE(loaded(file));
        EXPECT_EQ(log.take(),
                  QStringList(u"The file's record of who brought what is passed over and told again from its rows: "_s
                              + c.finding));
    }
}

} // namespace
