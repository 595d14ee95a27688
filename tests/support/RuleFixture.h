#pragma once

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "catalogue/Catalogue.h"
#include "model/BomLines.h"
#include "model/Circuits.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/Xml.h"
#include "rules/RuleContext.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

// Messages compared verbatim read as text in a failure report.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace bvst::test {

inline const QString IntelligentQv = QStringLiteral("RN4460SS");

// A configuration for the rule checks: a panel with no circuits of its own
// ("BARE") or with only "Panel Modules" ("MODULES"), circuits added through
// the model's circuit operations, part lines and accessory lines written
// as the Add dialog writes them (with their bill-of-materials lines), and
// the small catalogue of tests/fixtures/add.
class RuleTest : public testing::Test {
public:
    void SetUp() override
    {
        Folders::setProgramFolderOverride(fixturePath(QStringLiteral("add")));
        prompts = ScriptedPrompter::install();
        QString error;
        ASSERT_TRUE(catalogue.load(fixturePath(QStringLiteral("add/Data/Database.xml")), &error))
            << error.toStdString();
        open(IntelligentQv);
    }
    void TearDown() override
    {
        project.reset();
        Folders::setProgramFolderOverride(QString());
    }

    // Starts a new configuration for the panel from one of the fixture templates.
    void open(const QString &panel, PanelFamily family = PanelFamily::Intelligent,
              const QString &templateName = QStringLiteral("BARE"))
    {
        QString error;
        ASSERT_TRUE(project.createNewConfig(templateName, &error)) << error.toStdString();
        state.panelPartNumber = panel;
        state.panelFamily = family;
    }
    void openConventional(const QString &panel, const QString &templateName = QStringLiteral("BARE"))
    {
        open(panel, PanelFamily::Conventional, templateName);
    }

    Database &db() { return project.database(); }

    // Adds one circuit "<kind> n[ suffix]" to a power source.
    QString addCircuit(const QString &kind, const QString &suffix = QString(), int powerSourceId = 1,
                       std::optional<std::vector<int>> links = std::nullopt)
    {
        Circuits(project).addCircuits(kind, 1, powerSourceId, 1.0f, suffix, links);
        project.loadCircuitNames();
        return lastCircuitName();
    }
    QString lastCircuitName()
    {
        return db().scalar(QStringLiteral("SELECT Circuit FROM Circuit ORDER BY CircuitID DESC LIMIT 1")).toString();
    }
    int circuitId(const QString &name) { return Circuits(project).circuitId(name); }

    // Adds a supply power source with circuits of the given kinds ("NAC", "Con", ...); gives its id.
    int addPowerSource(const QString &partNumber, const QStringList &circuitKinds)
    {
        QString config = QStringLiteral("<Supply><Config Max=\"3\">");
        for (const QString &kind : circuitKinds)
            config += QStringLiteral("<C cMax=\"1\">%1</C>").arg(kind);
        config += QStringLiteral("</Config></Supply>");
        pugi::xml_document doc;
        EXPECT_TRUE(xml::loadString(doc, config));
        const int id = static_cast<int>(db().nextId(QStringLiteral("PowerSource"), QStringLiteral("PowerSourceID")));
        Circuits(project).addPowerSource(partNumber, 1, doc.child("Supply").child("Config"));
        project.loadCircuitNames();
        return id;
    }

    // Writes a part line on the named circuit and books it into the bill of materials; gives its PartID.
    int addPart(const QString &circuit, const QString &partNumber, qint32 quantity,
                const QString &secondCircuitId = QString())
    {
        const int partId = static_cast<int>(db().nextId(QStringLiteral("Parts"), QStringLiteral("PartID")));
        const QString vType = catalogue.firstEntry(partNumber).typeCode();
        db().exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, VType, "
                                 "SecondCircuitID) VALUES (?, ?, ?, ?, ?, ?)"),
                  {circuitId(circuit), partId, quantity, partNumber, vType, secondCircuitId});
        BomLines(project).addToBom(partNumber, quantity, partNumber, {});
        project.requery();
        return partId;
    }
    // Writes an accessory line (a checked option) under a part line.
    void addAccessory(int partId, const QString &accessory, qint32 quantity, const QString &secondCircuitId = QString())
    {
        db().exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory, SecondCircuitID) "
                                 "VALUES (?, ?, ?, ?)"),
                  {partId, quantity, accessory, secondCircuitId});
        BomLines(project).addToBom(accessory, quantity, accessory, {});
        project.requery();
    }

    Catalogue catalogue;
    Project project;
    ProjectState &state = project.state();
    RuleContext context{project, catalogue};
    std::shared_ptr<ScriptedPrompter::Log> prompts;
};

} // namespace bvst::test
