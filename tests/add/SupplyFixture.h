/*
 * Gives the supply tests a new project on a panel, built from the shipped catalogue and templates,
 * with short queries on its Circuit and PowerSource tables. SetUp points the program folder at the
 * shipped data, installs scripted prompts and creates the project; TearDown undoes this in
 * reverse. The helpers read the database afresh on each call, so they show what the last add or
 * load booking left there.
 */
#pragma once

#include "ScriptedPrompter.h"
#include "TestCatalogue.h"
#include "TestEnvironment.h"

#include "add/AddPowerCheck.h"
#include "add/AddRequest.h"
#include "model/Circuits.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>

namespace bvst::test::supply {

// A project of a shipped panel with the shipped catalogue and templates.
class SupplyProjectTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before the project is created, so that files looked up in the program folder come
        // from the shipped data from the start.
        Folders::setProgramFolderOverride(shippedDataPath(QString()));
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
    // Called from SetUp and not from a constructor, so a derived fixture can override it to test
    // another panel.
    virtual QString panel() const { return QStringLiteral("RN4460-EVSSS"); }

    Database &db() { return project.database(); }
    int circuitId(const QString &name) { return Circuits(project).circuitId(name); }
    Row circuitRow(const QString &name)
    {
        return db().firstRow(QStringLiteral("SELECT * FROM Circuit WHERE Circuit = ?"), {name});
    }
    Row powerSourceRow(int powerSourceId)
    {
        return db().firstRow(QStringLiteral("SELECT * FROM PowerSource WHERE PowerSourceID = ?"), {powerSourceId});
    }
    float circuitUsed(const QString &name) { return circuitRow(name).value(QStringLiteral("Used")).toFloat(); }
    float powerSourceUsed(int id) { return powerSourceRow(id).value(QStringLiteral("Used")).toFloat(); }
    QStringList circuitNamesOf(int powerSourceId)
    {
        QStringList names;
        for (const Row &row : db().rows(QStringLiteral("SELECT Circuit FROM Circuit WHERE PowerSourceID = ? "
                                                       "ORDER BY CircuitID"),
                                        {powerSourceId}))
            names << row.value(QStringLiteral("Circuit")).toString();
        return names;
    }
    int powerSourceCount() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM PowerSource")).toInt(); }
    int circuitCount() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit")).toInt(); }
    void insertCircuit(int powerSourceId, int id, const QString &name, float max, float used = 0.0f)
    {
        // The bar is written as 0 whatever used says, and a LinkedCircuitID of 0 names no
        // supplying circuit.
        db().exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar, "
                                 "LinkedCircuitID) VALUES (?, ?, ?, ?, ?, 0, 0)"),
                  {powerSourceId, id, name, max, used});
    }

    // What the add hands the second-circuit dialog for a part and its checked
    // options, worked out by the add's own power check.
    AdditionalPowerRequest requestFor(const QStringList &partNodeNumbers, qint32 quantity)
    {
        // The first number is the part itself and the rest are its checked options. All of them,
        // the first included, go into partNodes below.
        AddRequest add;
        add.partNumber = partNodeNumbers.value(0);
        add.quantity = quantity;
        for (const QString &number : partNodeNumbers)
            add.partNodes.append(catalogue.entry(number));
        // Returned when the power check asks for no additional power, so the caller still gets a
        // request with the right quantity.
        AdditionalPowerRequest none;
        none.quantity = quantity;
        return AddPowerCheck(project, add).additionalPowerRequest().value_or(none);
    }

    Project project{&catalogue}; // the catalogue below is only pointed at here
    // The declaration order matters: state refers into project, and catalogue is built with state,
    // so each must come after the one it uses.
    ProjectState &state = project.state();
    TestCatalogue catalogue{shippedDataPath(QStringLiteral("Data/Database.xml")), state};
    std::shared_ptr<ScriptedPrompter::Log> prompts;
};

} // namespace bvst::test::supply
