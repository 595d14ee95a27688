#include "ConfigurationBuilder.h"

#include "SmallDisk.h"
#include "StrippedOwnership.h"
#include "TableDump.h"
#include "WriteFault.h"
#include "model/ConfigurationFile.h"
#include "model/ownership/Ownership.h"
#include "platform/Folders.h"
#include "platform/RecentFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <clocale>
#include <functional>

using namespace bvst;
using namespace bvst::test;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A small project: a supply, a speaker-strobe pair with its record, a
// detector on the loop with an option and a second-circuit draw, counters,
// project information with characters XML reserves.
class ConfigurationFileTest : public ConfigurationTestBase {
protected:
    void SetUp() override
    {
        ConfigurationTestBase::SetUp();
        folder = temporaryRoot() + QStringLiteral("/files-")
            + QString::fromStdString(testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir().mkpath(folder);
        buildSmallProject();
    }
    void buildSmallProject()
    {
        db().exec(QStringLiteral("UPDATE PowerSource SET Max = 100"));
        insertPowerSource(2, QStringLiteral("PS-6"), 6.0, 0.25);
        insertCircuit(2, 10, QStringLiteral("NAC 5"), 2.5);
        insertCircuit(2, 11, QStringLiteral("Speaker 1"), 50.0, 0.0, 2);
        takeBaseline();
        const CurrentDrawValues strobe =
            catalogue.currentDraw(QStringLiteral("SPK-STR"), QStringLiteral("15"), {}, false);
        const int strobeLine = addLine(10, QStringLiteral("SPK-STR"), QStringLiteral("NASPKERSTRBE"), 2,
                                       {strobe.c1, strobe.c2, strobe.c3, strobe.c4, 0.0},
                                       {{QStringLiteral("@ 15 Candela"), 2, {}, QString(), QString()}});
        const int speakerLine = addLine(
            11, QStringLiteral("SPK-STR"), QStringLiteral("NASPKERSTRBE"), 2, {0, 0, 0, 0, 0.25},
            {{QStringLiteral("@ 1/4 Watt Tap"), 2, {}, QString(), QString()}}, QString(), QString(), 0.5, false);
        const int detector = addLine(1, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 3, PhotoDraw(),
                                     {{QStringLiteral("QV-OPT"), 3, {0, 0.003, 0, 0, 0}, QString(), QString()}},
                                     QStringLiteral("3"), QStringLiteral("0.1"));
        db().exec(QStringLiteral("UPDATE Parts SET Device = 6, Module = 3 WHERE PartID = ?"), {detector});
        project.slcCounters().setLoop(1, {6, 3});
        state.nextSpeakerStrobeKey = 41;
        project.addSpeakerStrobeRecord({QString(), 2, QStringLiteral("SPK-STR"), QStringLiteral("NAC 5"),
                                        QStringLiteral("15 Candela"), QStringLiteral("Speaker 1"),
                                        QStringLiteral("1/4 Watt Tap"), strobeLine, speakerLine});
        forms.circuitOptions = {{QStringLiteral("opt4460_1"), 0},
                                {QStringLiteral("opt4460_3"), 3},
                                {QStringLiteral("opt7030_1"), 2}}; // not of this panel's frame
        forms.jobInfo = QStringList{QStringLiteral("Smith & Sons <Fire>"), QStringLiteral("1 Main St")};
        for (int i = 2; i < ProjectFormState::JobInfoCount; ++i)
            forms.jobInfo << (i == 19 ? QStringLiteral("555-0119") : i == 20 ? QStringLiteral("555-0120") : QString());
    }
    static CurrentDrawValues PhotoDraw() { return {0.0003, 0.01, 0.00025, 0.0003, 0.0}; }
    QString path(const char *name) const { return folder + QLatin1Char('/') + QString::fromLatin1(name); }
    std::vector<std::vector<Row>> savedTables()
    {
        // The saved columns of every table, as the file carries them.
        std::vector<std::vector<Row>> tables;
        for (const char *query :
             {"SELECT Quantity, \"Part Number\", Description, DataSheet, C1, C2, C3, C4, Speaker, Include, HeaderID "
              "FROM BOM",
              "SELECT PowerSourceID, PowerSource, Max, Used, ProgressBar FROM PowerSource",
              "SELECT PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar, LinkedCircuitID FROM Circuit",
              "SELECT CircuitID, PartID, Quantity, PartNumber, PartDescription, VType, CircuitDraw, C1, C2, C3, C4, "
              "Speaker, Device, Module, SecondCircuitID, SecondCircuitDraw FROM Parts",
              "SELECT * FROM Accessory"})
            tables.push_back(db().rows(QString::fromLatin1(query) + QStringLiteral(" ORDER BY rowid")));
        return tables;
    }

    // Opens the file as the program does; the model shows nothing itself and
    // gives a refusal back in `refusal`.
    bool load(const QString &target, ProjectFormState *loaded = nullptr)
    {
        refusal.clear();
        return file.load(target, loaded, {}, &refusal);
    }

    QString folder;
    ProjectFormState forms;
    ConfigurationFile file{project};
    QString refusal;
};

TEST_F(ConfigurationFileTest, WritesTheGoldenDocument)
{
    ASSERT_TRUE(file.save(path("small.bvs"), forms));
    const QByteArray written = readBytes(path("small.bvs"));
    const QString golden = fixturePath(QStringLiteral("model/golden/small.bvs"));
    if (qEnvironmentVariableIsSet("BVST_WRITE_GOLDEN"))
        writeBytes(golden, written);
    EXPECT_EQ(written.toStdString(), readBytes(golden).toStdString());
    EXPECT_TRUE(written.contains("Smith &amp; Sons &lt;Fire&gt;"));
    EXPECT_FALSE(state.configurationChanged);
    EXPECT_FALSE(QFile::exists(Folders::userDataFolder() + QStringLiteral("/sv.bvs")));
}

TEST_F(ConfigurationFileTest, SavingTwiceAndUnderACommaLocaleGivesTheSameBytes)
{
    ASSERT_TRUE(file.save(path("first.bvs"), forms));
    ASSERT_TRUE(file.save(path("second.bvs"), forms));
    EXPECT_EQ(readBytes(path("first.bvs")), readBytes(path("second.bvs")));

    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string cLocale = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // when installed; the Qt default is set either way
    const bool saved = file.save(path("german.bvs"), forms);
    std::setlocale(LC_NUMERIC, cLocale.c_str());
    QLocale::setDefault(previous);
    ASSERT_TRUE(saved);
    EXPECT_EQ(readBytes(path("first.bvs")), readBytes(path("german.bvs")));
}

TEST_F(ConfigurationFileTest, SaveLoadSaveGivesTheSameFileAndTheSameProject)
{
    ASSERT_TRUE(file.save(path("a.bvs"), forms));
    const auto tables = savedTables();
    const PairingCollection records = project.speakerStrobeEntries();
    const SlcCounters::Snapshot counters = project.slcCounters().snapshot();

    state.configurationChanged = true;
    ProjectFormState loaded;
    ASSERT_TRUE(load(path("a.bvs"), &loaded));
    EXPECT_EQ(savedTables(), tables);
    EXPECT_EQ(project.speakerStrobeEntries(), records);
    EXPECT_EQ(project.slcCounters().snapshot(), counters);
    EXPECT_EQ(loaded.jobInfo, forms.jobInfo);
    EXPECT_EQ(loaded.jobInfo.at(19), QStringLiteral("555-0119"));
    EXPECT_EQ(loaded.jobInfo.at(20), QStringLiteral("555-0120"));
    EXPECT_EQ(loaded.circuitOptions,
              (std::vector<ProjectFormState::CircuitOption>{{QStringLiteral("opt4460_1"), 0},
                                                            {QStringLiteral("opt4460_3"), 3}}));
    EXPECT_EQ(JobInfo::readRow(db()), forms.jobInfo);
    EXPECT_EQ(state.nextSpeakerStrobeKey, 42);
    EXPECT_FALSE(state.configurationChanged);
    EXPECT_EQ(project.circuitNames().name(11), QStringLiteral("Speaker 1"));
    expectLoadsMatchBookings();

    ASSERT_TRUE(file.save(path("b.bvs"), loaded));
    EXPECT_EQ(readBytes(path("a.bvs")), readBytes(path("b.bvs")));
}

// Many sources, circuits and lines with accessories, second-circuit draws,
// sums that are not short decimals and texts beyond ASCII: the reader and the
// writer keep every value and its order.
TEST_F(ConfigurationFileTest, ALargeProjectOfManySourcesSavesLoadsAndSavesToTheSameBytes)
{
    const CurrentDrawValues strobe = catalogue.currentDraw(QStringLiteral("SPK-STR"), QStringLiteral("15"), {}, false);
    int circuitId = 100;
    for (int source = 3; source <= 5; ++source) {
        insertPowerSource(source, QStringLiteral("PS-%1 Überwachung").arg(source), 1000.0);
        for (int c = 0; c < 8; ++c, ++circuitId) {
            insertCircuit(source, circuitId, QStringLiteral("NAC %1").arg(circuitId), 500.0);
            for (int line = 0; line < 6; ++line) {
                const QString second = line % 3 == 0 ? QStringLiteral("100") : QString();
                const QString secondDraw = line % 3 == 0 ? QStringLiteral("0.1") : QString();
                addLine(circuitId, QStringLiteral("SPK-STR"), QStringLiteral("NASPKERSTRBE"), 1 + line % 4,
                        {strobe.c1 * 1.1, strobe.c2 + 0.2, strobe.c3 / 3, strobe.c4, 0.0},
                        {{QStringLiteral("@ 15 Candela"), 1 + line % 4, {}, QString(), QString()},
                         {QStringLiteral("QV-OPT"), 1, {0, 0.003 * (line + 1), 0, 0, 0}, second, secondDraw}});
            }
        }
    }
    ASSERT_TRUE(file.save(path("large.bvs"), forms));
    const auto tables = savedTables();
    ASSERT_GT(tables.at(3).size(), 140u);

    ProjectFormState loaded;
    ASSERT_TRUE(load(path("large.bvs"), &loaded));
    EXPECT_EQ(savedTables(), tables);
    EXPECT_EQ(project.tree().partCount(), static_cast<int>(tables.at(3).size()));
    EXPECT_EQ(project.circuitNames().name(107), QStringLiteral("NAC 107"));
    expectLoadsMatchBookings();
    ASSERT_TRUE(file.save(path("again.bvs"), loaded));
    EXPECT_EQ(readBytes(path("large.bvs")), readBytes(path("again.bvs")));
}

TEST_F(ConfigurationFileTest, OlderRecordFormsLoadWithTheirDefaults)
{
    const QByteArray old = R"(<?xml version="1.0"?>
<Save PanelName="RN4460SS"><CircuitOptions><Option ObjectName="opt4460_9">1</Option><Option ObjectName="Form1">0</Option></CircuitOptions>
<SLC><Values SLCText="SLC 2">4,1</Values><Values SLCText="SLC 9">7,7</Values></SLC><JobInfo/><BOM/>
<PowerSource><PSObj><a>1</a><a>Panel</a><a>6</a><a>0.5</a><a>8.333333</a></PSObj></PowerSource>
<Circuit><CircuitObj><a>1</a><a>1</a><a>SLC 1</a><a>0.4</a><a>0</a><a>0</a></CircuitObj></Circuit>
<Parts>
 <PartObj><a>1</a><a>1</a><a>5</a><a>QV-PHOTO</a><a>Photo</a><a>IDAPHOTODETC</a><a>0</a><a>0</a><a>0</a><a>0</a><a>0</a><a>0</a></PartObj>
 <PartObj><a>1</a><a>2</a><a>5</a><a>QV-PHOTO</a><a>Photo</a><a>NAPHOTOXXXXX</a><a>0</a><a>0</a><a>0</a><a>0</a><a>0</a><a>0</a></PartObj>
 <PartObj><a>1</a><a>3</a><a>2</a><a>QV-MOD</a><a>Module</a><a>IDAMONITORMD</a><a>0</a><a>0</a><a>0</a><a>0</a><a>0</a><a>0</a><a>0</a><a>2</a></PartObj>
</Parts>
<Accessory><AccessoryObj><a>1</a><a>5</a><a>QV-OPT</a><a>Base</a><a>0</a><a>0</a><a>0</a><a>0</a><a>0</a></AccessoryObj></Accessory>
<MyCollection/></Save>)";
    writeBytes(path("old.bvs"), old);
    const int keyBefore = state.nextSpeakerStrobeKey;
    ProjectFormState loaded;
    ASSERT_TRUE(load(path("old.bvs"), &loaded)) << refusal.toStdString();
    EXPECT_TRUE(loaded.circuitOptions.empty()) << "options that name no button are passed over";
    EXPECT_EQ(circuitRow(1).value(QStringLiteral("LinkedCircuitID")).toInt(), 0);
    const auto parts = db().rows(QStringLiteral("SELECT * FROM Parts ORDER BY PartID"));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].value(QStringLiteral("Device")).toDouble(), 5.0);
    EXPECT_EQ(parts[0].value(QStringLiteral("Module")).toDouble(), 0.0);
    EXPECT_EQ(parts[0].value(QStringLiteral("SecondCircuitID")).toString(), QString());
    EXPECT_EQ(parts[1].value(QStringLiteral("Device")).toDouble(), 0.0);
    EXPECT_EQ(parts[2].value(QStringLiteral("Module")).toDouble(), 2.0);
    EXPECT_EQ(db().firstRow(QStringLiteral("SELECT SecondCircuitDraw FROM Accessory"))
                  .value(QStringLiteral("SecondCircuitDraw"))
                  .toString(),
              QString());
    EXPECT_EQ(project.slcCounters().loop(2), (SlcCounters::Loop{4, 1}));
    EXPECT_EQ(project.slcCounters().loop(1), SlcCounters::Loop{});
    EXPECT_EQ(state.nextSpeakerStrobeKey, keyBefore) << "a file without records leaves the key counter";
}

// The oldest record form kept no addresses. A part whose addresses the user
// splits ("?8") takes the split the loop's counters imply; a file that
// implies none is refused instead of loading a line without addresses.
TEST_F(ConfigurationFileTest, OldestFormSplitAddressesComeFromTheLoopCounters)
{
    const auto oldest = [](const char *counters, int splitLines) {
        QByteArray text = R"(<?xml version="1.0"?>
<Save PanelName="RN4460SS"><CircuitOptions/><SLC><Values SLCText="SLC 1">)";
        text += counters;
        text += R"(</Values></SLC><JobInfo/><BOM/>
<PowerSource><PSObj><a>1</a><a>Panel</a><a>6</a><a>0</a><a>0</a></PSObj></PowerSource>
<Circuit><CircuitObj><a>1</a><a>1</a><a>SLC 1</a><a>0.4</a><a>0</a><a>0</a></CircuitObj></Circuit>
<Parts>
 <PartObj><a>1</a><a>1</a><a>2</a><a>QV-PHOTO</a><a>Photo</a><a>IDAPHOTODETC</a><a>0</a><a>0</a><a>0</a><a>0</a><a>0</a><a>0</a></PartObj>)";
        for (int i = 0; i < splitLines; ++i)
            text += QStringLiteral(" <PartObj><a>1</a><a>%1</a><a>3</a><a>QV-SPLIT8</a><a>Eight</a><a>IDAMULTIMODL</a>"
                                   "<a>0</a><a>0</a><a>0</a><a>0</a><a>0</a><a>0</a></PartObj>")
                        .arg(2 + i)
                        .toUtf8();
        text += "</Parts><Accessory/><MyCollection/></Save>";
        return text;
    };
    writeBytes(path("oldest.bvs"), oldest("17,9", 1));
    ASSERT_TRUE(load(path("oldest.bvs"))) << refusal.toStdString();
    const Row split = db().firstRow(QStringLiteral("SELECT Device, Module FROM Parts WHERE PartNumber = 'QV-SPLIT8'"));
    EXPECT_EQ(split.value(QStringLiteral("Device")).toDouble(), 15.0);
    EXPECT_EQ(split.value(QStringLiteral("Module")).toDouble(), 9.0);
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{17, 9}));
    invariants.expectSlcCountersMatchLines();

    // Counters that do not add up to the line's 24 points, or two such lines
    // on one loop, imply nothing: the file is refused.
    // The project opened before stays open as it was.
    const QStringList before = everyWorkingTable(db());
    for (const auto &[counters, lines] : {std::pair{"2,0", 1}, std::pair{"17,10", 1}, std::pair{"42,12", 2}}) {
        prompts->messages.clear();
        writeBytes(path("oldest.bvs"), oldest(counters, lines));
        EXPECT_FALSE(load(path("oldest.bvs"))) << counters;
        ASSERT_TRUE(project.isOpen()) << counters;
        EXPECT_EQ(everyWorkingTable(db()), before) << counters;
        EXPECT_TRUE(prompts->messages.isEmpty()) << counters;
        EXPECT_TRUE(refusal.contains(QStringLiteral("QV-SPLIT8"))) << counters;
    }
}

// A file refused on its own is checked whole before the open project is
// touched: the project stays open as it was.
TEST_F(ConfigurationFileTest, ABadFileIsRefusedAndLeavesTheOpenProjectAndNoChangedValues)
{
    const auto tablesBefore = savedTables();
    struct Case {
        const char *name;
        QByteArray content;
    };
    const Case cases[] = {
        {"malformed", "<Save PanelName=\"RN4460SS\"><BOM>"},
        {"not a save file", "<Other/>"},
        {"unknown panel", "<Save PanelName=\"RN9999\"/>"},
        {"path-like panel", "<Save PanelName=\"../Template/RN4460SS\"/>"},
        {"short record", "<Save PanelName=\"RN4460SS\"><PowerSource><PSObj><a>1</a></PSObj></PowerSource></Save>"},
        {"not a number",
         "<Save PanelName=\"RN4460SS\"><Circuit><CircuitObj><a>1</a><a>x</a><a>NAC</a><a>1</a><a>0</a>"
         "<a>0</a><a>0</a></CircuitObj></Circuit></Save>"},
        {"same key twice",
         "<Save PanelName=\"RN4460SS\"><MyCollection>"
         "<CollObj><a>1</a><a>1</a><a>P</a><a>N</a><a>C</a><a>S</a><a>W</a><a>1</a><a>2</a></CollObj>"
         "<CollObj><a>1</a><a>1</a><a>P</a><a>N</a><a>C</a><a>S</a><a>W</a><a>1</a><a>2</a></CollObj>"
         "</MyCollection></Save>"},
    };
    state.currentSaveFile = QStringLiteral("/somewhere/earlier.bvs");
    state.panelPartNumber = QStringLiteral("RN4460SS");
    for (const Case &c : cases) {
        writeBytes(path("bad.bvs"), c.content);
        prompts->messages.clear();
        const ProjectState before = state;
        EXPECT_FALSE(load(path("bad.bvs"))) << c.name;
        EXPECT_TRUE(project.isOpen()) << c.name;
        EXPECT_EQ(savedTables(), tablesBefore) << c.name;
        EXPECT_TRUE(prompts->messages.isEmpty()) << c.name;
        EXPECT_FALSE(refusal.isEmpty()) << c.name;
        EXPECT_EQ(state.currentSaveFile, before.currentSaveFile) << c.name;
        EXPECT_EQ(state.panelPartNumber, before.panelPartNumber) << c.name;
        EXPECT_EQ(state.systemVoltage, before.systemVoltage) << c.name;
    }
    EXPECT_FALSE(load(path("missing.bvs")));
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_TRUE(project.isOpen());
    EXPECT_EQ(savedTables(), tablesBefore);
}

TEST_F(ConfigurationFileTest, AnUnwritableTargetIsRefusedAndLeavesTheOldFile)
{
    // A target that cannot be replaced (permissions do not stop every user,
    // so the target is a folder holding the old file).
    QDir().mkpath(path("old.bvs"));
    writeBytes(path("old.bvs") + QStringLiteral("/keep"), "old content");
    const auto before = everything();
    QString error;
    EXPECT_FALSE(file.save(path("old.bvs"), forms, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(path("old.bvs") + QStringLiteral("/keep")), QByteArray("old content"));
    EXPECT_TRUE(project.isOpen());
    EXPECT_TRUE(everything() == before);
}

TEST_F(ConfigurationFileTest, AWizardPanelKeepsItsFamilyAcrossSaveAndLoad)
{
    ASSERT_TRUE(project.createNewConfig(QStringLiteral("KL-7030RT")));
    state.panelPartNumber = QStringLiteral("KL-7030RT");
    state.panelFamily = PanelFamily::Intelligent;
    ASSERT_TRUE(file.save(path("wizard.bvs"), {}));
    state.panelFamily = PanelFamily::Conventional;
    ASSERT_TRUE(load(path("wizard.bvs")));
    EXPECT_EQ(state.panelFamily, PanelFamily::Intelligent);
    const QByteArray bytes = readBytes(path("wizard.bvs"));
    EXPECT_TRUE(bytes.contains("<CircuitOptions />")) << "a panel without an options frame saves no option";
    EXPECT_EQ(bytes.count("<JobObj"), 22);
    EXPECT_EQ(bytes.count("<Values SLCText"), 4);
}

// A small save only filled a write buffer: on a full disk the old file became
// empty, the save was reported as done and the changed flag was cleared.
TEST_F(ConfigurationFileTest, AFullDiskKeepsTheOldFileTheChangedFlagAndSaysWhy)
{
    const QString disk = folder + QStringLiteral("/disk");
    test::SmallDisk small(disk);
    if (!small.mounted())
        GTEST_SKIP() << "full-disk test skipped: " << small.reason();
    const QString target = disk + QStringLiteral("/project.bvs");
    ASSERT_TRUE(file.save(target, forms));
    const QByteArray saved = readBytes(target);
    small.fill();
    state.configurationChanged = true;
    QString error;
    EXPECT_FALSE(file.save(target, forms, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
    EXPECT_EQ(readBytes(target), saved);
    EXPECT_TRUE(state.configurationChanged);
    EXPECT_EQ(QDir(disk).entryList(QDir::Files),
              (QStringList{QStringLiteral("filler"), QStringLiteral("project.bvs")}));
}

// The save once wrote files its own loader refused: a job field of any
// length, and projects whose file passed the size the loader opens. It
// refuses them now before writing, keeping the project changed.
TEST_F(ConfigurationFileTest, ASaveThatOpeningWouldRefuseIsNotWritten)
{
    struct Case {
        const char *name;
        std::function<void()> spoil;
        const char *expected;
    };
    const QStringList jobInfo = forms.jobInfo;
    const Case cases[] = {
        {"a job field beyond the text limit", [&] { forms.jobInfo[0] = QString(32768, QLatin1Char('c')); },
         "The project is not saved: A text in /Save/JobInfo/JobObj is longer than 32767 characters."},
        {"a file beyond the size limit",
         [&] {
             // 1,100 lines of 32,000-letter descriptions: about 35 MB of file.
             db().exec(QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) "
                 "INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, PartDescription, VType, CircuitDraw, "
                 "C1, C2, C3, C4, Speaker, Device, Module) "
                 "SELECT 10, 5000 + i, 1, 'QV-PHOTO', replace(hex(zeroblob(16000)), '0', 'd'), 'IDAPHOTODETC', "
                 "0, 0, 0, 0, 0, 0, 0, 0 FROM n"));
         },
         "The project is not saved: its file would be larger than 32 MB, which is more than this program opens."},
    };
    for (const Case &c : cases) {
        c.spoil();
        state.configurationChanged = true;
        QString error;
        EXPECT_FALSE(file.save(path("refused.bvs"), forms, &error)) << c.name;
        EXPECT_EQ(error, QString::fromUtf8(c.expected)) << c.name;
        EXPECT_FALSE(QFileInfo::exists(path("refused.bvs"))) << c.name;
        EXPECT_TRUE(state.configurationChanged) << c.name;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList()) << c.name;
        forms.jobInfo = jobInfo;
        db().exec(QStringLiteral("DELETE FROM Parts WHERE PartID > 5000"));
    }
}

// The save read its template through a copy in the per-user folder, so a
// full per-user disk failed saves to any other disk. It needs room only
// where it writes: here the copy's name in the per-user folder is taken.
TEST_F(ConfigurationFileTest, ASaveWritesNothingInThePerUserFolder)
{
    const QString taken = Folders::userDataFolder() + QStringLiteral("/sv.bvs");
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/taken")));
    QString error;
    const bool saved = file.save(path("elsewhere.bvs"), forms, &error);
    QDir(taken).removeRecursively();
    EXPECT_TRUE(saved) << error.toStdString();
    ProjectFormState loaded;
    ASSERT_TRUE(load(path("elsewhere.bvs"), &loaded));
    EXPECT_EQ(loaded.jobInfo, forms.jobInfo);
}

// A value of 1e63 used to be written as leftover memory bytes, and the
// program then refused its own file. What a save writes always loads again.
TEST_F(ConfigurationFileTest, EveryNumberASaveWritesLoadsAgain)
{
    ASSERT_TRUE(file.save(path("old.bvs"), forms));
    const QByteArray old = readBytes(path("old.bvs"));
    state.configurationChanged = true;
    db().exec(QStringLiteral("UPDATE Circuit SET Max = 1e63 WHERE CircuitID = 10"));
    QString error;
    EXPECT_FALSE(file.save(path("old.bvs"), forms, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Circuit, column Max"))) << error.toStdString();
    EXPECT_EQ(readBytes(path("old.bvs")), old);
    EXPECT_TRUE(state.configurationChanged);

    // A capacity is never negative (the loader refuses one); a load may be.
    for (const double value : {1e-30, 4.9e-300, 123456789.0, -0.25}) {
        const QString column = value < 0 ? QStringLiteral("Used") : QStringLiteral("Max");
        db().exec(QStringLiteral("UPDATE Circuit SET %1 = ? WHERE CircuitID = 10").arg(column), {value});
        ASSERT_TRUE(file.save(path("tiny.bvs"), forms, &error)) << value << error.toStdString();
        ASSERT_TRUE(load(path("tiny.bvs"))) << value << refusal.toStdString();
        EXPECT_EQ(circuitRow(10).value(column).toDouble(), value);
    }
    db().exec(QStringLiteral("UPDATE Circuit SET Max = -0.25 WHERE CircuitID = 10"));
    EXPECT_FALSE(file.save(path("negative.bvs"), forms, &error));
    EXPECT_EQ(error, QStringLiteral("The project is not saved: CircuitObj 8: The capacity -0.25 is negative."))
        << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("negative.bvs")));
}

// "rn4460ss" found the template without regard to case but gave the panel
// the wrong family, and the next save dropped its circuit options.
TEST_F(ConfigurationFileTest, APanelNameInAnyLetterCaseLoadsAsThePanelItNames)
{
    ASSERT_TRUE(file.save(path("upper.bvs"), forms));
    QByteArray lower = readBytes(path("upper.bvs"));
    lower.replace("PanelName=\"RN4460SS\"", "PanelName=\"rn4460ss\"");
    writeBytes(path("lower.bvs"), lower);
    state.panelFamily = PanelFamily::Conventional;
    ProjectFormState loaded;
    ASSERT_TRUE(load(path("lower.bvs"), &loaded));
    EXPECT_EQ(state.panelPartNumber, QStringLiteral("RN4460SS"));
    EXPECT_EQ(state.panelFamily, PanelFamily::Intelligent);
    ASSERT_TRUE(file.save(path("again.bvs"), loaded));
    EXPECT_EQ(readBytes(path("again.bvs")), readBytes(path("upper.bvs")));
}

// Hand-made files that loaded (or half loaded) before: each is refused as a
// whole with one message naming the record, before anything is opened.
TEST_F(ConfigurationFileTest, HostileFilesAreRefusedWithAMessageNamingTheRecord)
{
    const auto record = [](const char *name, const QStringList &values) {
        QString text = QStringLiteral("<%1>").arg(QString::fromLatin1(name));
        for (const QString &value : values)
            text += QStringLiteral("<a>%1</a>").arg(value);
        return text + QStringLiteral("</%1>").arg(QString::fromLatin1(name));
    };
    const auto ps = [&](const QString &id, const QString &max = QStringLiteral("6")) {
        return record("PSObj", {id, QStringLiteral("Panel"), max, QStringLiteral("0.5"), QStringLiteral("8.3")});
    };
    const auto circuit = [&](const QString &source, const QString &id, const QString &max = QStringLiteral("2.5"),
                             const QString &linked = QStringLiteral("0")) {
        return record("CircuitObj",
                      {source, id, QStringLiteral("NAC ") + id, max, QStringLiteral("0"), QStringLiteral("0"), linked});
    };
    const auto part = [&](const QString &circuitId, const QString &id, const QString &quantity = QStringLiteral("1"),
                          const QString &draw = QStringLiteral("0.1"), const QString &secondIds = QString(),
                          const QString &secondDraws = QString(), const QString &name = QStringLiteral("QV-PHOTO")) {
        return record("PartObj",
                      {circuitId, id, quantity, name, QStringLiteral("Photo"), QStringLiteral("IDAPHOTODETC"), draw,
                       QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                       QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), secondIds, secondDraws});
    };
    const auto accessory = [&](const QString &partId, const QString &quantity = QStringLiteral("1")) {
        return record("AccessoryObj",
                      {partId, quantity, QStringLiteral("QV-OPT"), QStringLiteral("Base"), QStringLiteral("0"),
                       QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString(),
                       QString()});
    };
    const auto pairing = [&](const QString &key) {
        return record("CollObj",
                      {key, QStringLiteral("1"), QStringLiteral("SPK-STR"), QStringLiteral("NAC 2"),
                       QStringLiteral("15 Candela"), QStringLiteral("NAC 2"), QStringLiteral("1/4 Watt Tap"),
                       QStringLiteral("1"), QStringLiteral("1")});
    };
    struct Sections {
        QString options;
        QString slc = QStringLiteral("<Values SLCText=\"SLC 1\">1,0</Values>");
        QString bom;
        QString powerSources;
        QString circuits;
        QString parts;
        QString accessories;
        QString pairings;
        QString extra;
        QString panel = QStringLiteral("RN4460SS");
        QString customer = QStringLiteral("Smith");
    };
    Sections valid;
    valid.powerSources = ps(QStringLiteral("1"));
    valid.circuits =
        circuit(QStringLiteral("1"), QStringLiteral("1")) + circuit(QStringLiteral("1"), QStringLiteral("2"));
    valid.parts = part(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0.1"),
                       QStringLiteral("2"), QStringLiteral("0.05"));
    valid.accessories = accessory(QStringLiteral("1"));
    valid.pairings = pairing(QStringLiteral("7"));
    valid.options = QStringLiteral("<Option ObjectName=\"opt4460_3\">3</Option>");
    const auto document = [](const Sections &s) {
        return QStringLiteral("<?xml version=\"1.0\"?>\n<Save PanelName=\"%1\"><CircuitOptions>%10</CircuitOptions>"
                              "<SLC>%2</SLC><JobInfo><JobObj>%11</JobObj></JobInfo>"
                              "<BOM>%3</BOM><PowerSource>%4</PowerSource><Circuit>%5</Circuit><Parts>%6</Parts>"
                              "<Accessory>%7</Accessory><MyCollection>%8</MyCollection>%9</Save>")
            .arg(s.panel, s.slc, s.bom, s.powerSources, s.circuits, s.parts, s.accessories, s.pairings, s.extra,
                 s.options, s.customer)
            .toUtf8();
    };
    writeBytes(path("valid.bvs"), document(valid));
    ASSERT_TRUE(load(path("valid.bvs"))) << refusal.toStdString();

    struct Case {
        const char *name;
        std::function<void(Sections &)> spoil;
        QByteArray rawAppend; // after the whole document
        const char *expected; // part of the message
    };
    const QString huge(20000, QLatin1Char('x'));
    const Case cases[] = {
        {"nan",
         [&](Sections &s) { s.circuits = circuit(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("nan")); },
         {},
         "CircuitObj 1: The capacity or load \"nan\" is not a number."},
        {"inf", [&](Sections &s) { s.powerSources = ps(QStringLiteral("1"), QStringLiteral("inf")); }, {}, "PSObj 1:"},
        {"1e63",
         [&](Sections &s) {
             s.parts = part(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1e63"));
         },
         {},
         "PartObj 1: The draw \"1e63\" is outside"},
        {"largest key",
         [&](Sections &s) { s.pairings = pairing(QStringLiteral("9223372036854775807")); },
         {},
         "CollObj 1: The pairing key 9223372036854775807 is outside 0 to 1000000000."},
        {"a loop given twice",
         [](Sections &s) { s.slc += QStringLiteral("<Values SLCText=\"SLC 1\">5,0</Values>"); },
         {},
         "The loop SLC 1 is given twice."},
        {"a negative power source capacity",
         [&](Sections &s) { s.powerSources = ps(QStringLiteral("1"), QStringLiteral("-6")); },
         {},
         "PSObj 1: The capacity -6 is negative."},
        {"a negative circuit capacity",
         [&](Sections &s) { s.circuits += circuit(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("-0.5")); },
         {},
         "CircuitObj 3: The capacity -0.5 is negative."},
        {"an attribute given twice",
         [](Sections &s) { s.slc = QStringLiteral("<Values SLCText=\"SLC 1\" SLCText=\"SLC 2\">1,0</Values>"); },
         {},
         "The element Values gives the attribute SLCText twice."},
        {"the panel name given twice",
         [](Sections &s) { s.panel += QStringLiteral("\" PanelName=\"RN4448SS"); },
         {},
         "The element Save gives the attribute PanelName twice."},
        {"a circuit option of another panel family",
         [](Sections &s) { s.options += QStringLiteral("<Option ObjectName=\"opt7030_1\">2</Option>"); },
         {},
         "The circuit option opt7030_1 is of the RN3180 panels, not of the RN4460SS."},
        {"a job field beyond the text limit",
         [](Sections &s) { s.customer = QString(32768, QLatin1Char('c')); },
         {},
         "A text in /Save/JobInfo/JobObj is longer than 32767 characters."},
        {"a part description beyond the text limit in letters of two bytes",
         [&](Sections &s) {
             s.parts = record("PartObj",
                              {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                               QStringLiteral("QV-PHOTO"), QString(32768, QChar(0x00DC)),
                               QStringLiteral("IDAPHOTODETC"), QStringLiteral("0.1"), QStringLiteral("0"),
                               QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
         },
         {},
         "A text in /Save/Parts/PartObj/a is longer than 32767 characters."},
        {"a part description beyond the text limit in characters of two UTF-16 units",
         [&](Sections &s) {
             // 16,384 characters, 32,768 units: a spreadsheet cell holds fewer.
             s.parts = record("PartObj",
                              {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                               QStringLiteral("QV-PHOTO"), QString::fromUcs4(U"\U0001F525").repeated(16384),
                               QStringLiteral("IDAPHOTODETC"), QStringLiteral("0.1"), QStringLiteral("0"),
                               QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
         },
         {},
         "A text in /Save/Parts/PartObj/a is longer than 32767 characters."},
        {"wide counter",
         [&](Sections &s) { s.slc = QStringLiteral("<Values SLCText=\"SLC 2\">9999999999,0</Values>"); },
         {},
         "Values SLC 2: The device counter 9999999999 is outside"},
        {"negative counter",
         [&](Sections &s) { s.slc = QStringLiteral("<Values SLCText=\"SLC 1\">3,-1</Values>"); },
         {},
         "The module counter -1 is outside"},
        {"same circuit twice",
         [&](Sections &s) { s.circuits += circuit(QStringLiteral("1"), QStringLiteral("2")); },
         {},
         "CircuitObj 3: The circuit id 2 is given twice."},
        {"same part twice",
         [&](Sections &s) { s.parts += part(QStringLiteral("2"), QStringLiteral("1")); },
         {},
         "PartObj 2: The part id 1 is given twice."},
        {"same power source twice",
         [&](Sections &s) { s.powerSources += ps(QStringLiteral("1")); },
         {},
         "PSObj 2: The power source id 1 is given twice."},
        {"part on a missing circuit",
         [&](Sections &s) { s.parts += part(QStringLiteral("9"), QStringLiteral("2")); },
         {},
         "PartObj 2: The circuit id 9 names no circuit."},
        {"second-circuit draw on a missing circuit",
         [&](Sections &s) {
             s.parts = part(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0.1"),
                            QStringLiteral("2,7"), QStringLiteral("0.1,0.2"));
         },
         {},
         "PartObj 1: The second circuit id 7 names no circuit."},
        {"accessory's second-circuit draw on a missing circuit",
         [&](Sections &s) {
             s.accessories =
                 record("AccessoryObj",
                        {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("QV-OPT"), QStringLiteral("Base"),
                         QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                         QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("0.05")});
         },
         {},
         "AccessoryObj 1: The second circuit id 9 names no circuit."},
        {"accessory of a missing part",
         [&](Sections &s) { s.accessories += accessory(QStringLiteral("5")); },
         {},
         "AccessoryObj 2: The part id 5 names no part line."},
        {"link to a missing circuit",
         [&](Sections &s) {
             s.circuits += circuit(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("8"));
         },
         {},
         "CircuitObj 3: The linked circuit id 8 names no circuit."},
        {"circuits powering each other",
         [&](Sections &s) {
             s.circuits += circuit(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("4"))
                 + circuit(QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("3"));
         },
         {},
         "CircuitObj 3: The circuit id 3 is powered through a ring of circuits: 3, 4, 3."},
        {"a chain of circuits that ends in a ring, named from the ring's first record",
         [&](Sections &s) {
             s.circuits += circuit(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("5"))
                 + circuit(QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("6"))
                 + circuit(QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("4"))
                 + circuit(QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("5"));
         },
         {},
         "CircuitObj 4: The circuit id 4 is powered through a ring of circuits: 4, 6, 5, 4."},
        {"a circuit powering itself",
         [&](Sections &s) {
             s.circuits += circuit(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("3"));
         },
         {},
         "CircuitObj 3: The circuit id 3 is powered from itself."},
        {"circuit on a missing source",
         [&](Sections &s) { s.circuits += circuit(QStringLiteral("4"), QStringLiteral("3")); },
         {},
         "CircuitObj 3: The power source id 4 names no power source."},
        {"keys 41 and 041",
         [&](Sections &s) { s.pairings = pairing(QStringLiteral("41")) + pairing(QStringLiteral("041")); },
         {},
         "CollObj 2: The pairing key 41 is given twice."},
        {"second BOM", [&](Sections &s) { s.extra = QStringLiteral("<BOM/>"); }, {}, "The section BOM is given twice."},
        {"second Parts",
         [&](Sections &s) {
             s.extra = QStringLiteral("<Parts>") + part(QStringLiteral("1"), QStringLiteral("9"))
                 + QStringLiteral("</Parts>");
         },
         {},
         "The section Parts is given twice."},
        {"negative quantity",
         [&](Sections &s) { s.parts = part(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("-3")); },
         {},
         "PartObj 1: The quantity -3 is outside"},
        {"negative accessory quantity",
         [&](Sections &s) { s.accessories = accessory(QStringLiteral("1"), QStringLiteral("-1")); },
         {},
         "AccessoryObj 1: The quantity -1 is outside"},
        {"malformed second circuits",
         [&](Sections &s) {
             s.parts = part(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0.1"),
                            QStringLiteral("3,x"), QStringLiteral("0.1,0.2"));
         },
         {},
         "PartObj 1: The second circuit id \"x\" is not a whole number."},
        {"second circuits without draws",
         [&](Sections &s) {
             s.parts = part(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0.1"),
                            QStringLiteral("2"), QString());
         },
         {},
         "PartObj 1: The second-circuit draw \"\" is not a number."},
        {"NUL reference in a name",
         [&](Sections &s) {
             s.parts = part(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0.1"),
                            QString(), QString(), QStringLiteral("RN4460SS&#0;../x"));
         },
         {},
         "The file holds a NUL character."},
        {"NUL reference in the panel",
         [&](Sections &s) { s.panel = QStringLiteral("RN4460SS&#x00;../x"); },
         {},
         "The file holds a NUL character."},
        {"NUL reference in capitals after a harmless one",
         [&](Sections &s) {
             s.parts = part(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0.1"),
                            QString(), QString(), QStringLiteral("QV&#48;&#x;&#X000;"));
         },
         {},
         "The file holds a NUL character."},
        {"two root elements", [](Sections &) {}, "<Save PanelName=\"RN4460SS\"/>",
         "The file holds 2 top-level elements"},
        {"huge value",
         [&](Sections &s) { s.circuits = circuit(QStringLiteral("1"), QStringLiteral("1"), huge); },
         {},
         "CircuitObj 1: The capacity or load \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is not a number."},
    };
    const auto tablesBefore = savedTables();
    state.currentSaveFile = QStringLiteral("/somewhere/earlier.bvs");
    state.panelPartNumber = QStringLiteral("RN4460SS");
    for (const Case &c : cases) {
        Sections sections = valid;
        c.spoil(sections);
        writeBytes(path("hostile.bvs"), document(sections) + c.rawAppend);
        prompts->messages.clear();
        state.configurationChanged = true;
        const ProjectState before = state;
        EXPECT_FALSE(load(path("hostile.bvs"))) << c.name;
        EXPECT_TRUE(project.isOpen()) << c.name;
        EXPECT_EQ(savedTables(), tablesBefore) << c.name;
        EXPECT_TRUE(prompts->messages.isEmpty()) << c.name;
        const QString message = refusal;
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << c.name << ": " << message.toStdString();
        EXPECT_LT(message.size(), path("hostile.bvs").size() + 200) << c.name;
        EXPECT_EQ(state.panelPartNumber, before.panelPartNumber) << c.name;
        EXPECT_TRUE(state.configurationChanged) << c.name;
    }
}

// A 200 MB file took 29 s and 2.3 GB to load; a refusal quoted a 20 MB value whole.
TEST_F(ConfigurationFileTest, AFileBeyondTheSizeLimitIsRefusedBeforeItIsParsed)
{
    QByteArray big = "<Save PanelName=\"RN4460SS\"><JobInfo><JobObj>";
    big += QByteArray(33 * 1024 * 1024, 'x');
    big += "</JobObj></JobInfo></Save>";
    writeBytes(path("big.bvs"), big);
    EXPECT_FALSE(load(path("big.bvs")));
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_TRUE(refusal.contains(QStringLiteral("larger than 32 MB"))) << refusal.toStdString();
    EXPECT_TRUE(project.isOpen());
}

// A file that passed its check can still fail while it is read: a record
// its tables refuse, or a failing write of who brought what (a full disk).
// It is read into a working database of its own, so the project that was
// open stays open exactly as it was, rows and memory; with none open, none
// is. The reason comes back for the caller to show.
TEST_F(ConfigurationFileTest, AFileThatFailsWhileItIsReadLeavesTheOpenProjectAsItWas)
{
    ASSERT_TRUE(file.save(path("saved.bvs"), forms));
    // Without what it says of who brought what, as another program writes it.
    ASSERT_TRUE(file.save(path("stripped.bvs"), forms));
    ASSERT_TRUE(stripOwnership(path("stripped.bvs")));
    // The open project then moves on from the file.
    const int detector = addLine(1, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 2, PhotoDraw());
    db().exec(QStringLiteral("UPDATE Parts SET Device = 2 WHERE PartID = ?"), {detector});
    project.slcCounters().setLoop(1, {8, 3});
    Ownership(project).bringCircuits(detector, 1, 1, {10});
    state.currentSaveFile = QStringLiteral("/somewhere/earlier.bvs");
    state.panelPartNumber = QStringLiteral("RN4460SS");
    project.loadCircuitNames();
    const QString temp = Project::workingDatabasePath();
    const QString opening = Project::openingDatabasePath();

    struct Case {
        const char *name;
        const char *failingTable; // every insert into it fails in a new working database
        QString file;
        bool deriving;  // who brought what is told from the rows
        QString reason; // the whole text given back
    };
    const Case cases[] = {
        {"a part line the tables refuse", "Parts", path("saved.bvs"), false,
         path("saved.bvs")
             + QStringLiteral(": Forced write failure Unable to fetch row (INSERT INTO Parts ([CircuitID], [PartID], "
                              "[Quantity], [PartNumber], [PartDescription], [VType], [CircuitDraw], [C1], [C2], "
                              "[C3], [C4], [Speaker], [Device], [Module], [SecondCircuitID], [SecondCircuitDraw]) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))")},
        {"a failing write of who brought what", "CircuitOwner", path("stripped.bvs"), true,
         QStringLiteral("Forced write failure Unable to fetch row (INSERT INTO CircuitOwner (CircuitID, PartID, Unit) "
                        "VALUES (?, ?, ?))")},
    };
    for (const bool openBefore : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (openBefore ? ", a project open" : ", no project open"));
            if (!openBefore)
                project.reset();
            for (const bool changed : {false, true}) {
                state.configurationChanged = changed;
                const ProjectState before = state;
                const QStringList rows = openBefore ? everyWorkingTable(db()) : QStringList{};
                const SlcCounters::Snapshot counters = project.slcCounters().snapshot();
                const SlcCounters::Limits limits = project.slcCounters().limits();
                const PairingCollection records = project.speakerStrobeEntries();
                const CircuitNames names = project.circuitNames();
                const std::shared_ptr<const ConfigurationTree> tree = project.sharedTree();

                ConfigurationFile::Opening steps;
                // A look that has the speaker-strobe lines' part bring NAC 5,
                // so that the derivation's first write is a circuit's owner.
                if (c.deriving)
                    steps.looks = [](const QString &partNumber, const QString &) -> std::optional<BroughtCircuitsLook> {
                        if (partNumber != QStringLiteral("SPK-STR"))
                            return std::nullopt;
                        BroughtCircuitsLook look;
                        look.kind = QStringLiteral("NAC");
                        look.capacities = {2.5};
                        look.place = BroughtCircuitsLook::Place::LinesPowerSource;
                        return look;
                    };
                bool replaced = false;
                steps.replacing = [&replaced] { replaced = true; };
                {
                    const TemplateWriteFault fault(c.failingTable);
                    refusal.clear();
                    EXPECT_FALSE(file.load(c.file, nullptr, steps, &refusal));
                }
                EXPECT_EQ(refusal, c.reason);
                EXPECT_EQ(file.ownershipFailed(), c.deriving);
                EXPECT_TRUE(prompts->messages.isEmpty());
                EXPECT_FALSE(replaced);
                EXPECT_FALSE(QFile::exists(opening));
                EXPECT_EQ(project.isOpen(), openBefore);
                EXPECT_EQ(QFile::exists(temp), openBefore);
                if (openBefore) {
                    EXPECT_EQ(everyWorkingTable(db()), rows);
                    EXPECT_EQ(project.sharedTree(), tree);
                    invariants.expectTreeMatchesTables();
                }
                EXPECT_EQ(project.slcCounters().snapshot(), counters);
                EXPECT_EQ(project.slcCounters().limits(), limits);
                EXPECT_EQ(project.speakerStrobeEntries(), records);
                EXPECT_EQ(project.circuitNames(), names);
                EXPECT_EQ(state.currentSaveFile, before.currentSaveFile);
                EXPECT_EQ(state.panelPartNumber, before.panelPartNumber);
                EXPECT_EQ(state.panelFamily, before.panelFamily);
                EXPECT_EQ(state.systemVoltage, before.systemVoltage);
                EXPECT_EQ(state.powerSupplyType, before.powerSupplyType);
                EXPECT_EQ(state.nextSpeakerStrobeKey, before.nextSpeakerStrobeKey);
                EXPECT_EQ(state.configurationChanged, changed);
            }
        }
    }
}

// Opening on a full disk said "Cannot copy" the template to the working
// database, or gave SQLite's "database or disk is full" with the text of the
// insert that failed. It says now that there is no space left and where: the
// working database the file was being read into. The project that was open
// stays open as it was; with none open, none is.
TEST_F(ConfigurationFileTest, AFullDiskWhileAFileIsOpenedSaysWhereAndKeepsTheOpenProject)
{
    // 200 part lines with 16,000-letter descriptions: megabytes of rows.
    db().exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, PartDescription, VType, CircuitDraw, "
        "C1, C2, C3, C4, Speaker, Device, Module) "
        "SELECT 10, 5000 + i, 1, 'QV-PHOTO', replace(hex(zeroblob(8000)), '0', 'd'), 'IDAPHOTODETC', "
        "0, 0, 0, 0, 0, 0, 0, 0 FROM n"));
    ASSERT_TRUE(file.save(path("large.bvs"), forms));
    db().exec(QStringLiteral("DELETE FROM Parts WHERE PartID > 5000"));
    // What a new working database takes before the file's records are read into it.
    qint64 newWorkingDatabase = 0;
    {
        Project fresh(&catalogue, path("fresh.db"));
        ASSERT_TRUE(fresh.createNewConfig(QStringLiteral("RN4460SS")));
        newWorkingDatabase = QFileInfo(path("fresh.db")).size();
    }
    ASSERT_GT(newWorkingDatabase, 0);
    const QByteArray templateDatabase = readBytes(Project::templateDatabasePath());
    ASSERT_FALSE(templateDatabase.isEmpty());
    const QString userData = Folders::userDataFolder();

    struct Case {
        const char *name;
        qint64 room;
    };
    const Case cases[] = {
        {"no room for the copy of the template", 0},
        {"room for a new working database, none for the file's records", newWorkingDatabase + 64 * 1024},
    };
    for (const bool openBefore : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (openBefore ? ", a project open" : ", no project open"));
            if (!openBefore)
                project.reset();
            const QStringList rows = openBefore ? everyWorkingTable(db()) : QStringList{};
            state.configurationChanged = true;
            const ProjectState before = state;
            {
                test::SmallDisk disk(userData, 8192);
                if (!disk.mounted())
                    GTEST_SKIP() << "full-disk test skipped: " << disk.reason();
                writeBytes(Project::templateDatabasePath(), templateDatabase);
                disk.fillLeaving(c.room);
                refusal.clear();
                EXPECT_FALSE(file.load(path("large.bvs"), nullptr, {}, &refusal));
                EXPECT_EQ(QDir(userData).entryList(QDir::Files),
                          (QStringList{QStringLiteral("CircuitTree.db"), QStringLiteral("filler")}));
            }
            EXPECT_EQ(refusal.toStdString(),
                      (userData
                       + (openBefore ? QStringLiteral("/opening.db: No space left on device")
                                     : QStringLiteral("/temp.db: No space left on device")))
                          .toStdString());
            EXPECT_TRUE(prompts->messages.isEmpty());
            EXPECT_EQ(project.isOpen(), openBefore);
            if (openBefore) {
                EXPECT_EQ(everyWorkingTable(db()), rows);
                invariants.expectTreeMatchesTables();
            }
            EXPECT_EQ(state.currentSaveFile, before.currentSaveFile);
            EXPECT_EQ(state.panelPartNumber, before.panelPartNumber);
            EXPECT_TRUE(state.configurationChanged);
        }
    }
}

// A file read beside the open project takes its place whole once it went
// through: the working database is "temp.db" again, and nothing is left beside it.
TEST_F(ConfigurationFileTest, AFileReadBesideTheOpenProjectTakesItsPlace)
{
    ASSERT_TRUE(file.save(path("saved.bvs"), forms));
    const auto tables = savedTables();
    const PairingCollection records = project.speakerStrobeEntries();
    const SlcCounters::Snapshot counters = project.slcCounters().snapshot();
    addLine(1, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 2, PhotoDraw());
    project.slcCounters().setLoop(1, {8, 3});
    state.configurationChanged = true;

    QStringList steps;
    ConfigurationFile::Opening opening;
    opening.prepare = [&steps, this] { steps << QStringLiteral("prepare %1").arg(project.isOpen()); };
    opening.replacing = [&steps, this] { steps << QStringLiteral("replacing %1").arg(project.isOpen()); };
    ASSERT_TRUE(file.load(path("saved.bvs"), nullptr, opening, &refusal)) << refusal.toStdString();
    // The open project was there until the file had been read whole.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("prepare 1"), QStringLiteral("replacing 1")}));
    EXPECT_EQ(db().path(), Project::workingDatabasePath());
    EXPECT_FALSE(QFile::exists(Project::openingDatabasePath()));
    EXPECT_EQ(savedTables(), tables);
    EXPECT_EQ(project.speakerStrobeEntries(), records);
    EXPECT_EQ(project.slcCounters().snapshot(), counters);
    EXPECT_EQ(project.circuitNames().name(11), QStringLiteral("Speaker 1"));
    EXPECT_FALSE(state.configurationChanged);
    invariants.expectTreeMatchesTables();
    expectLoadsMatchBookings();
    // The tree it brought along is patched by the next writes like any other.
    addLine(10, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 1, PhotoDraw());
    invariants.expectTreeMatchesTables();
    EXPECT_EQ(project.tree().partCount(), static_cast<int>(tables.at(3).size()) + 1);

    // With none open the file is read straight into the project: nothing to replace.
    project.reset();
    steps.clear();
    ASSERT_TRUE(file.load(path("saved.bvs"), nullptr, opening, &refusal)) << refusal.toStdString();
    EXPECT_EQ(steps, QStringList{QStringLiteral("prepare 0")});
    EXPECT_EQ(savedTables(), tables);
}

} // namespace
