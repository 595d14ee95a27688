#include "ConfigurationBuilder.h"

#include "model/ConfigurationFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <clocale>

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
        folder = temporaryRoot() + QStringLiteral("/files-") + QString::fromStdString(
                     testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir().mkpath(folder);
        buildSmallProject();
    }
    void buildSmallProject()
    {
        db().exec(QStringLiteral("UPDATE PowerSource SET Max = 100"));
        insertPowerSource(2, QStringLiteral("PS-6"), 6.0f, 0.25f);
        insertCircuit(2, 10, QStringLiteral("NAC 5"), 2.5f);
        insertCircuit(2, 11, QStringLiteral("Speaker 1"), 50.0f, 0.0f, 2);
        takeBaseline();
        const CurrentDrawValues strobe = catalogue.currentDraw(QStringLiteral("SPK-STR"), QStringLiteral("15"), {}, false);
        const int strobeLine = addLine(10, QStringLiteral("SPK-STR"), QStringLiteral("NASPKERSTRBE"), 2,
                                       {strobe.c1, strobe.c2, strobe.c3, strobe.c4, 0.0f},
                                       {{QStringLiteral("@ 15 Candela"), 2, {}, QString(), QString()}});
        const int speakerLine = addLine(11, QStringLiteral("SPK-STR"), QStringLiteral("NASPKERSTRBE"), 2, {0, 0, 0, 0, 0.25f},
                                        {{QStringLiteral("@ 1/4 Watt Tap"), 2, {}, QString(), QString()}}, QString(),
                                        QString(), 0.5f, false);
        const int detector = addLine(1, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 3, PhotoDraw(),
                                     {{QStringLiteral("QV-OPT"), 3, {0, 0.003f, 0, 0, 0}, QString(), QString()}},
                                     QStringLiteral("3"), QStringLiteral("0.1"));
        db().exec(QStringLiteral("UPDATE Parts SET Device = 6, Module = 3 WHERE PartID = ?"), {detector});
        project.slcCounters().setLoop(1, {6, 3});
        state.nextSpeakerStrobeKey = 41;
        project.addSpeakerStrobeRecord({QString(), 2, QStringLiteral("SPK-STR"), QStringLiteral("NAC 5"),
                                        QStringLiteral("15 Candela"), QStringLiteral("Speaker 1"),
                                        QStringLiteral("1/4 Watt Tap"), strobeLine, speakerLine});
        forms.circuitOptions = {{QStringLiteral("opt4460_1"), 0}, {QStringLiteral("opt4460_3"), 3},
                                {QStringLiteral("opt7030_1"), 2}};   // not of this panel's frame
        forms.jobInfo = QStringList{QStringLiteral("Smith & Sons <Fire>"), QStringLiteral("1 Main St")};
        for (int i = 2; i < ProjectFormState::JobInfoCount; ++i)
            forms.jobInfo << (i == 19 ? QStringLiteral("555-0119") : i == 20 ? QStringLiteral("555-0120") : QString());
    }
    static CurrentDrawValues PhotoDraw() { return {0.0003f, 0.01f, 0.00025f, 0.0003f, 0.0f}; }
    QString path(const char *name) const { return folder + QLatin1Char('/') + QString::fromLatin1(name); }
    std::vector<std::vector<Row>> savedTables()
    {
        // The saved columns of every table, as the file carries them.
        std::vector<std::vector<Row>> tables;
        for (const char *query :
             {"SELECT Quantity, \"Part Number\", Description, DataSheet, C1, C2, C3, C4, Speaker, Include, HeaderID FROM BOM",
              "SELECT PowerSourceID, PowerSource, Max, Used, ProgressBar FROM PowerSource",
              "SELECT PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar, LinkedCircuitID FROM Circuit",
              "SELECT CircuitID, PartID, Quantity, PartNumber, PartDescription, VType, CircuitDraw, C1, C2, C3, C4, "
              "Speaker, Device, Module, SecondCircuitID, SecondCircuitDraw FROM Parts",
              "SELECT * FROM Accessory"})
            tables.push_back(db().rows(QString::fromLatin1(query) + QStringLiteral(" ORDER BY rowid")));
        return tables;
    }

    QString folder;
    ProjectFormState forms;
    ConfigurationFile file{project};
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
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");   // when installed; the Qt default is set either way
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
    ASSERT_TRUE(file.load(path("a.bvs"), &loaded));
    EXPECT_EQ(savedTables(), tables);
    EXPECT_EQ(project.speakerStrobeEntries(), records);
    EXPECT_EQ(project.slcCounters().snapshot(), counters);
    EXPECT_EQ(loaded.jobInfo, forms.jobInfo);
    EXPECT_EQ(loaded.jobInfo.at(19), QStringLiteral("555-0119"));
    EXPECT_EQ(loaded.jobInfo.at(20), QStringLiteral("555-0120"));
    EXPECT_EQ(loaded.circuitOptions, (std::vector<ProjectFormState::CircuitOption>{{QStringLiteral("opt4460_1"), 0},
                                                                                   {QStringLiteral("opt4460_3"), 3}}));
    EXPECT_EQ(ConfigurationFile::readJobInfo(db()), forms.jobInfo);
    EXPECT_EQ(state.nextSpeakerStrobeKey, 42);
    EXPECT_FALSE(state.configurationChanged);
    EXPECT_EQ(project.circuitNames().name(11), QStringLiteral("Speaker 1"));
    expectLoadsMatchBookings();

    ASSERT_TRUE(file.save(path("b.bvs"), loaded));
    EXPECT_EQ(readBytes(path("a.bvs")), readBytes(path("b.bvs")));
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
    ASSERT_TRUE(file.load(path("old.bvs"), &loaded)) << prompts->messages.value(0).text.toStdString();
    EXPECT_TRUE(loaded.circuitOptions.empty()) << "options that name no button are passed over";
    EXPECT_EQ(circuitRow(1).value(QStringLiteral("LinkedCircuitID")).toInt(), 0);
    const auto parts = db().rows(QStringLiteral("SELECT * FROM Parts ORDER BY PartID"));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].value(QStringLiteral("Device")).toFloat(), 5.0f);
    EXPECT_EQ(parts[0].value(QStringLiteral("Module")).toFloat(), 0.0f);
    EXPECT_EQ(parts[0].value(QStringLiteral("SecondCircuitID")).toString(), QString());
    EXPECT_EQ(parts[1].value(QStringLiteral("Device")).toFloat(), 0.0f);
    EXPECT_EQ(parts[2].value(QStringLiteral("Module")).toFloat(), 2.0f);
    EXPECT_EQ(db().firstRow(QStringLiteral("SELECT SecondCircuitDraw FROM Accessory")).value(QStringLiteral("SecondCircuitDraw")).toString(),
              QString());
    EXPECT_EQ(project.slcCounters().loop(2), (SlcCounters::Loop{4, 1}));
    EXPECT_EQ(project.slcCounters().loop(1), SlcCounters::Loop{});
    EXPECT_EQ(state.nextSpeakerStrobeKey, keyBefore) << "a file without records leaves the key counter";
}

TEST_F(ConfigurationFileTest, ABadFileIsRefusedAndLeavesNoProjectAndNoChangedValues)
{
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
        {"not a number", "<Save PanelName=\"RN4460SS\"><Circuit><CircuitObj><a>1</a><a>x</a><a>NAC</a><a>1</a><a>0</a>"
                         "<a>0</a><a>0</a></CircuitObj></Circuit></Save>"},
        {"same key twice", "<Save PanelName=\"RN4460SS\"><MyCollection>"
                           "<CollObj><a>1</a><a>1</a><a>P</a><a>N</a><a>C</a><a>S</a><a>W</a><a>1</a><a>2</a></CollObj>"
                           "<CollObj><a>1</a><a>1</a><a>P</a><a>N</a><a>C</a><a>S</a><a>W</a><a>1</a><a>2</a></CollObj>"
                           "</MyCollection></Save>"},
    };
    state.currentSaveFile = QStringLiteral("/somewhere/earlier.bvs");
    state.panelPartNumber = QStringLiteral("RN4460SS");
    for (const Case &c : cases) {
        writeBytes(path("bad.bvs"), c.content);
        prompts->messages.clear();
        const ProgramState before = state;
        EXPECT_FALSE(file.load(path("bad.bvs"))) << c.name;
        EXPECT_FALSE(project.isOpen()) << c.name;
        EXPECT_EQ(prompts->messages.size(), 1) << c.name;
        EXPECT_EQ(state.currentSaveFile, before.currentSaveFile) << c.name;
        EXPECT_EQ(state.panelPartNumber, before.panelPartNumber) << c.name;
        EXPECT_EQ(state.systemVoltage, before.systemVoltage) << c.name;
    }
    EXPECT_FALSE(file.load(path("missing.bvs")));
    EXPECT_FALSE(project.isOpen());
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

    // Through Save As: shown with its reason, the current save file unchanged.
    state.currentSaveFile = QStringLiteral("/earlier.bvs");
    prompts->paths << QStringLiteral("/nonexistent-folder/x.bvs");
    EXPECT_FALSE(file.saveAs(forms));
    EXPECT_EQ(state.currentSaveFile, QStringLiteral("/earlier.bvs"));
    ASSERT_EQ(prompts->messages.size(), 1);
    ASSERT_EQ(prompts->files.size(), 1);
    EXPECT_EQ(prompts->files[0].title, QStringLiteral("Save As..."));
    EXPECT_EQ(prompts->files[0].initialFileName, QStringLiteral("/earlier.bvs"));
    EXPECT_TRUE(prompts->files[0].save);

    prompts->paths << path("chosen.bvs");
    EXPECT_TRUE(file.saveAs(forms));
    EXPECT_EQ(state.currentSaveFile, path("chosen.bvs"));
    EXPECT_FALSE(file.saveAs(forms)) << "a cancelled dialog";
    EXPECT_EQ(state.currentSaveFile, path("chosen.bvs"));
}

TEST_F(ConfigurationFileTest, AWizardPanelKeepsItsFamilyAcrossSaveAndLoad)
{
    ASSERT_TRUE(project.createNewConfig(QStringLiteral("KL-7030RT")));
    state.panelPartNumber = QStringLiteral("KL-7030RT");
    state.panelFamily = PanelFamily::Intelligent;
    ASSERT_TRUE(file.save(path("wizard.bvs"), {}));
    state.panelFamily = PanelFamily::Conventional;
    ASSERT_TRUE(file.load(path("wizard.bvs")));
    EXPECT_EQ(state.panelFamily, PanelFamily::Intelligent);
    const QByteArray bytes = readBytes(path("wizard.bvs"));
    EXPECT_TRUE(bytes.contains("<CircuitOptions />")) << "a panel without an options frame saves no option";
    EXPECT_EQ(bytes.count("<JobObj"), 22);
    EXPECT_EQ(bytes.count("<Values SLCText"), 4);
}

} // namespace
