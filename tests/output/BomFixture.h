#pragma once

#include "ScriptedPrompter.h"
#include "TestCatalogue.h"
#include "TestEnvironment.h"

#include "model/BomLines.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>

#include <cstring>

namespace bvst::test {

// Panels in both protocol variants, a conventional panel without a data
// sheet, and a few devices with and without data sheets. As in the shipped
// catalogue, an entry's first child is its description and its second the
// data-sheet name with the sheet's web address.
inline const char *BomCatalogueXml = R"(<?xml version="1.0"?>
<Catalogue>
  <PartObject PartNumber="RN4460SS"><Description>4460 panel, QV protocol</Description>
    <DataSheet WebPath="https://sheets.example/DS-RN4460SS.pdf">DS-RN4460SS</DataSheet><VType ID="CPCONTROLPNL"/>
    <CurrentDraw><Group Voltage="24"><a>190</a><b>310</b><c>305</c><d>185</d><e>300</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="RN4460H"><Description>4460 panel, PX protocol</Description>
    <DataSheet WebPath="https://sheets.example/DS-RN4460H.pdf">DS-RN4460H</DataSheet><VType ID="CPCONTROLPNL"/>
    <CurrentDraw><Group Voltage="24"><a>191</a><b>311</b><c>306</c><d>186</d><e>301</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="KL-7RT-3"><Description>Three-zone conventional panel</Description>
    <DataSheet></DataSheet><VType ID="CPCONTROLPNL"/>
    <CurrentDraw><Group Voltage="12"><a>70</a><b>125</b><c>125</c><d>65</d><e>120</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="QV-PHOTO"><Description>Photo detector</Description>
    <DataSheet WebPath="https://sheets.example/photo.pdf">photo</DataSheet><VType ID="IDAPHOTODETC"/>
    <CurrentDraw><Group Voltage="24"><a>0.3</a><b>0.3</b><c>0.3</c><d>0.25</d><e>0.3</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="QV-MOD"><Description>Monitor module</Description>
    <DataSheet></DataSheet><VType ID="IDAMONITORMD"/>
    <CurrentDraw><Group Voltage="24"><a>0.5</a><b>0.5</b><c>0.5</c><d>0.5</d><e>0.5</e></Group></CurrentDraw>
  </PartObject>
  <PartObject PartNumber="HORN-1"><Description>Horn</Description>
    <DataSheet>horn_sheet</DataSheet><VType ID="NAHORN"/>
    <CurrentDraw><Group Voltage="24"><a>0</a><b>20</b><c>20</c><d>0</d><e>20</e></Group></CurrentDraw>
  </PartObject>
</Catalogue>)";

// A new configuration of a panel (from the model's fixture templates) over
// the catalogue above, with helpers that read table BOM and power source 1.
class BomTest : public testing::Test {
protected:
    void SetUp() override
    {
        Folders::setProgramFolderOverride(fixturePath(QStringLiteral("model")));
        prompts = ScriptedPrompter::install();
        openPanel(QStringLiteral("RN4460SS"));
    }
    void TearDown() override
    {
        project.reset();
        Folders::setProgramFolderOverride(QString());
    }

    void openPanel(const QString &panelPartNumber)
    {
        state.panelPartNumber = panelPartNumber;
        QString error;
        ASSERT_TRUE(project.createNewConfig(panelPartNumber, &error)) << error.toStdString();
    }

    Database &db() { return project.database(); }

    // Adds the quantity of a catalogue part the way the Add dialog does.
    void add(const QString &partNumber, qint32 quantity)
    {
        lines.addToBom(partNumber, quantity, QString(),
                       catalogue.currentDraw(partNumber, QString(), QString(), false).times(quantity));
    }
    Row bomRow(const QString &partNumber)
    {
        return db().firstRow(QStringLiteral("SELECT * FROM BOM WHERE \"Part Number\" = ?"), {partNumber});
    }
    bool storedInclude(const QString &partNumber)
    {
        return bomRow(partNumber).value(QStringLiteral("Include")).toInt() != 0;
    }
    void storeInclude(const QString &partNumber, bool include)
    {
        db().exec(QStringLiteral("UPDATE BOM SET Include = ? WHERE \"Part Number\" = ?"),
                  {include ? 1 : 0, partNumber});
    }
    Row powerSource1() { return db().firstRow(QStringLiteral("SELECT * FROM PowerSource WHERE PowerSourceID = 1")); }
    int lineCount() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM BOM")).toInt(); }

    static bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    Project project{&catalogue}; // the catalogue below is only pointed at here
    ProjectState &state = project.state();
    TestCatalogue catalogue{BomCatalogueXml, state};
    BomLines lines{project};
    std::shared_ptr<ScriptedPrompter::Log> prompts;
};

} // namespace bvst::test
