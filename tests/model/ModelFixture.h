/*
 * Gives model tests a fresh project made from a panel template, together with a small parts
 * catalogue and a scripted prompter in place of a user. SetUp points the program folder at the
 * fixtures and creates the configuration; TearDown undoes both. In between, tests insert rows
 * through the helpers and read them back from the project's own database, so they see what the
 * model code has written and not a copy.
 */
#pragma once

#include "ScriptedPrompter.h"
#include "TestCatalogue.h"
#include "TestEnvironment.h"

#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>

#include <cstring>

namespace bvst::test {

// A handful of catalogue entries, laid out as in the shipped catalogue: fixed-address devices, a module, a part
// whose addresses the user splits ("?8"), an option, a part without SLC
// addresses and a speaker-strobe with candela and watt groups.
inline const char *FixtureCatalogueXml = R"(<?xml version="1.0"?>
<Catalogue>
  <PartObject PartNumber="QV-PHOTO"><Description>Photo detector</Description>
    <DataSheet>photo.pdf</DataSheet><VType ID="IDAPHOTODETC"/><A/><B/>
    <CurrentDraw Devices="1" Modules="0"><Group Voltage="24"><a>0.3</a><b>0.3</b><c>0.25</c><d>0.3</d><e>0.3</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="QV-MOD"><Description>Monitor module</Description>
    <DataSheet></DataSheet><VType ID="IDAMONITORMD"/><A/><B/>
    <CurrentDraw Devices="0" Modules="1"><Group Voltage="24"><a>0.5</a><b>0.5</b><c>0.5</c><d>0.5</d><e>0.5</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="QV-SPLIT8"><Description>Eight-point module</Description>
    <DataSheet>split.pdf</DataSheet><VType ID="IDAMULTIMODL"/><A/><B/>
    <CurrentDraw Devices="?8" Modules="0"><Group Voltage="24"><a>1</a><b>2</b><c>3</c><d>4</d><e>5</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="QV-OPT"><Description>Relay base</Description>
    <DataSheet></DataSheet><VType ID="IDAOPTIONBAS"/><A/><B/>
    <CurrentDraw Devices="1" Modules="1"><Group Voltage="24"><a>0</a><b>0</b><c>0</c><d>0</d><e>0</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="NOADDR"><Description>Plain device</Description>
    <DataSheet></DataSheet><VType ID="IDAHEATDETCT"/><A/><B/>
    <CurrentDraw Voltage="24"><Group Voltage="24"><a>0</a><b>0</b><c>0</c><d>0</d><e>0</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="SPK-STR"><Description>Speaker strobe</Description>
    <DataSheet>spkstr.pdf</DataSheet><VType ID="NASPKERSTRBE"/><A/><B/>
    <CurrentDraw>
      <Group Voltage="24" Candela="15"><a>40</a><b>45</b><c>50</c><d>55</d><e>60</e></Group>
      <Group Voltage="24" Candela="1575"><a>70</a><b>75</b><c>80</c><d>85</d><e>90</e></Group>
    </CurrentDraw>
  </PartObject>
</Catalogue>)";

// A project created from the fixture template of a panel, with helpers that
// write rows the way the Add dialog would and read them back.
class ModelTest : public testing::Test {
protected:
    // The order matters: the folder, the prompter and the panel number are in place before
    // createNewConfig runs, since the template belongs to the fixture folder. A derived fixture
    // that overrides SetUp has to call this one before it touches the database.
    void SetUp() override
    {
        Folders::setProgramFolderOverride(fixturePath(QStringLiteral("model")));
        prompts = ScriptedPrompter::install();
        state.panelPartNumber = panel();
        QString error;
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a project
        // that was not created.
        ASSERT_TRUE(project.createNewConfig(panel(), &error)) << error.toStdString();
    }
    void TearDown() override
    {
        project.reset();
        // The override is set through a static function, so without this it would carry over into
        // later tests of the same process.
        Folders::setProgramFolderOverride(QString());
    }
    // A derived fixture can override this to start from another panel. SetUp runs after
    // construction, so its virtual call reaches the override.
    virtual QString panel() const { return QStringLiteral("RN4460SS"); }

    Database &db() { return project.database(); }

    Row circuitRow(int circuitId)
    {
        return db().firstRow(QStringLiteral("SELECT * FROM Circuit WHERE CircuitID = ?"), {circuitId});
    }
    Row powerSourceRow(int powerSourceId)
    {
        return db().firstRow(QStringLiteral("SELECT * FROM PowerSource WHERE PowerSourceID = ?"), {powerSourceId});
    }
    double circuitUsed(int circuitId) { return circuitRow(circuitId).value(QStringLiteral("Used")).toDouble(); }
    double powerSourceUsed(int id) { return powerSourceRow(id).value(QStringLiteral("Used")).toDouble(); }
    double circuitBar(int circuitId) { return circuitRow(circuitId).value(QStringLiteral("ProgressBar")).toDouble(); }

    // Writes the row just as given: a used value is not charged to the power source, and the bar
    // starts at 0 whatever used and max say. A linkedCircuitId of 0 means that no other circuit
    // supplies this one.
    void insertCircuit(int powerSourceId, int circuitId, const QString &name, double max, double used = 0.0,
                       int linkedCircuitId = 0)
    {
        db().exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar, "
                                 "LinkedCircuitID) VALUES (?, ?, ?, ?, ?, 0, ?)"),
                  {powerSourceId, circuitId, name, max, used, linkedCircuitId});
    }
    // Here too the bar starts at 0 even when used is not, so a test that checks the bar has to let
    // the model update it first.
    void insertPowerSource(int powerSourceId, const QString &name, double max, double used = 0.0)
    {
        db().exec(QStringLiteral("INSERT INTO PowerSource (PowerSourceID, PowerSource, Max, Used, ProgressBar) "
                                 "VALUES (?, ?, ?, ?, 0)"),
                  {powerSourceId, name, max, used});
    }
    // Only the Parts row is written. The device and module draws are not booked on the circuit, so
    // a test that needs matching totals must book them itself.
    void insertPart(int circuitId, int partId, const QString &partNumber, const QString &vType, qint32 quantity,
                    double device = 0.0, double module = 0.0)
    {
        db().exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, VType, Device, Module) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {circuitId, partId, quantity, partNumber, vType, device, module});
    }

    // Stricter than ==, which takes 0.0 and -0.0 as equal. Totals that should return to their
    // start have to match in every bit.
    static bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    Project project{&catalogue}; // the catalogue below is only pointed at here
    // Members are constructed in the order they are declared. This reference needs project, and
    // catalogue needs this reference, so the three lines cannot change places.
    ProjectState &state = project.state();
    TestCatalogue catalogue{FixtureCatalogueXml, state};
    // Shared with the prompter that SetUp installs, so a test can look here after a call. Each
    // SetUp replaces it with a new log.
    std::shared_ptr<ScriptedPrompter::Log> prompts;
};

} // namespace bvst::test
