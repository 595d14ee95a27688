#pragma once

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "app/ProgramState.h"
#include "model/CatalogueLookup.h"
#include "model/Project.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>

#include <cstring>

namespace bvst::test {

// A handful of catalogue entries: fixed-address devices, a module, a part
// whose addresses the user splits ("?8"), an option, a part without SLC
// addresses and a speaker-strobe with candela and watt groups.
inline const char *FixtureCatalogueXml = R"(<?xml version="1.0"?>
<Catalogue>
  <PartObject PartNumber="QV-PHOTO"><VType>IDAPHOTODETC</VType><Description>Photo detector</Description>
    <DataSheet>photo.pdf</DataSheet><A/><B/>
    <CurrentDraw Devices="1" Modules="0"><Group Voltage="24"><a>0.3</a><b>0.3</b><c>0.25</c><d>0.3</d><e>0.3</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="QV-MOD"><VType>IDAMONITORMD</VType><Description>Monitor module</Description>
    <DataSheet></DataSheet><A/><B/>
    <CurrentDraw Devices="0" Modules="1"><Group Voltage="24"><a>0.5</a><b>0.5</b><c>0.5</c><d>0.5</d><e>0.5</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="QV-SPLIT8"><VType>IDAMULTIMODL</VType><Description>Eight-point module</Description>
    <DataSheet>split.pdf</DataSheet><A/><B/>
    <CurrentDraw Devices="?8" Modules="0"><Group Voltage="24"><a>1</a><b>2</b><c>3</c><d>4</d><e>5</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="QV-OPT"><VType>IDAOPTIONBAS</VType><Description>Relay base</Description>
    <DataSheet></DataSheet><A/><B/>
    <CurrentDraw Devices="1" Modules="1"><Group Voltage="24"><a>0</a><b>0</b><c>0</c><d>0</d><e>0</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="NOADDR"><VType>IDAHEATDETCT</VType><Description>Plain device</Description>
    <DataSheet></DataSheet><A/><B/>
    <CurrentDraw Voltage="24"><Group Voltage="24"><a>0</a><b>0</b><c>0</c><d>0</d><e>0</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="SPK-STR"><VType>NASPKERSTRBE</VType><Description>Speaker strobe</Description>
    <DataSheet>spkstr.pdf</DataSheet><A/><B/>
    <CurrentDraw>
      <Group Voltage="24" Candela="15"><a>40</a><b>45</b><c>50</c><d>55</d><e>60</e></Group>
      <Group Voltage="24" Candela="1575"><a>70</a><b>75</b><c>80</c><d>85</d><e>90</e></Group>
    </CurrentDraw>
  </PartObject>
</Catalogue>)";

class FixtureCatalogue final : public CatalogueLookup {
public:
    explicit FixtureCatalogue(const ProgramState &state) : state_(state)
    {
        QString error;
        if (!xml::loadString(doc_, QString::fromUtf8(FixtureCatalogueXml), &error))
            ADD_FAILURE() << error.toStdString();
    }

    pugi::xml_node partNode(const QString &partNumber) const override
    {
        return xml::selectNode(doc_, "/Catalogue/PartObject[@PartNumber=$pn]", {{"pn", partNumber}});
    }
    QString description(const QString &partNumber) const override
    {
        return xml::childText(partNode(partNumber), "Description");
    }
    QString dataSheet(const QString &partNumber) const override
    {
        return xml::childText(partNode(partNumber), "DataSheet");
    }
    CurrentDrawValues currentDraw(const QString &partNumber, const QString &candelaKey, const QString &wattText,
                                  bool secondaryDraw) const override
    {
        (void)secondaryDraw;
        CurrentDrawValues values;
        const QString voltage = QString::number(state_.systemVoltage);
        for (const pugi::xml_node group : partNode(partNumber).child("CurrentDraw").children("Group")) {
            if (xml::attr(group, "Voltage") != voltage)
                continue;
            if ((!candelaKey.isEmpty() || !wattText.isEmpty()) && xml::attr(group, "Candela") != candelaKey)
                continue;
            std::vector<float> children;
            for (const pugi::xml_node child : group.children())
                children.push_back(static_cast<float>(QString::fromUtf8(child.child_value()).toDouble() * 0.001));
            values.c1 = children.at(0);
            values.c2 = state_.powerSupplyType == QLatin1String("Filtered") ? children.at(2) : children.at(1);
            values.c3 = children.at(3);
            values.c4 = children.at(4);
            break;
        }
        values.speaker = wattText.isEmpty() ? 0.0f : wattText.toFloat();
        return values;
    }

private:
    const ProgramState &state_;
    pugi::xml_document doc_;
};

// A project created from the fixture template of a panel, with helpers that
// write rows the way the Add dialog would and read them back.
class ModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        Folders::setProgramFolderOverride(fixturePath(QStringLiteral("model")));
        prompts = ScriptedPrompter::install();
        state.panelPartNumber = panel();
        QString error;
        ASSERT_TRUE(project.createNewConfig(panel(), &error)) << error.toStdString();
    }
    void TearDown() override
    {
        project.reset();
        Folders::setProgramFolderOverride(QString());
    }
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
    float circuitUsed(int circuitId) { return circuitRow(circuitId).value(QStringLiteral("Used")).toFloat(); }
    float powerSourceUsed(int id) { return powerSourceRow(id).value(QStringLiteral("Used")).toFloat(); }
    float circuitBar(int circuitId) { return circuitRow(circuitId).value(QStringLiteral("ProgressBar")).toFloat(); }

    void insertCircuit(int powerSourceId, int circuitId, const QString &name, float max, float used = 0.0f,
                       int linkedCircuitId = 0)
    {
        db().exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar, "
                                 "LinkedCircuitID) VALUES (?, ?, ?, ?, ?, 0, ?)"),
                  {powerSourceId, circuitId, name, max, used, linkedCircuitId});
    }
    void insertPowerSource(int powerSourceId, const QString &name, float max, float used = 0.0f)
    {
        db().exec(QStringLiteral("INSERT INTO PowerSource (PowerSourceID, PowerSource, Max, Used, ProgressBar) "
                                 "VALUES (?, ?, ?, ?, 0)"),
                  {powerSourceId, name, max, used});
    }
    void insertPart(int circuitId, int partId, const QString &partNumber, const QString &vType, qint32 quantity,
                    float device = 0.0f, float module = 0.0f)
    {
        db().exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, VType, Device, Module) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {circuitId, partId, quantity, partNumber, vType, device, module});
    }

    static bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    ProgramState state;
    FixtureCatalogue catalogue{state};
    Project project{state, &catalogue};
    std::shared_ptr<ScriptedPrompter::Log> prompts;
};

} // namespace bvst::test
