/*
 * Gives the add tests a fresh project, the shipped catalogue and scripted answers in place of
 * dialogs. A test builds an AddRequest with request(), refines it with withCandela() or
 * withSpeaker(), and passes it to add(), which runs the operation on the shared project; the row
 * and count helpers then read the result straight from the database. Questions and messages raised
 * on the way are kept in members for later checks. SetUp must have run before any of this, because
 * it loads the catalogue and creates the configuration.
 */
#pragma once

#include "ScriptedPrompter.h"
#include "TableDump.h"
#include "TestEnvironment.h"

#include "add/AddPartOperation.h"
#include "add/AddRequest.h"
#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueModelLookup.h"
#include "model/Circuits.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "rules/RuleContext.h"

#include <gtest/gtest.h>

#include <deque>

namespace bvst::test::addpart {

// A power supply as its dialog first offers it, taken as offered.
inline std::optional<SupplyConfiguration> supplyAsOffered(const QString &part)
{
    // Default-constructed choices are the state in which the dialog opens. The part must have a
    // supply template, since the loaded template is used directly.
    return PowerSupplyChoices{}.resolve(*SupplyTemplate::load(SupplyTemplate::supplyPath(part)));
}

// The five configuration tables as text, row by row in storage order: two
// snapshots are equal exactly when nothing in the configuration changed.
inline QStringList tableDump(Database &db)
{
    // The test:: qualifier is needed: inside this namespace the function's own name hides the
    // general dump that takes a table list.
    return test::tableDump(db,
                           {QStringLiteral("PowerSource"), QStringLiteral("Circuit"), QStringLiteral("Parts"),
                            QStringLiteral("Accessory"), QStringLiteral("BOM")});
}

// A new project of a shipped panel with the shipped catalogue, and a short
// way to put together what the Add dialog hands the add.
class AddPartTest : public testing::Test {
public:
    void SetUp() override
    {
        // Set first, so that the steps below already find the shipped data as the program folder.
        Folders::setProgramFolderOverride(shippedDataPath(QString()));
        prompts = ScriptedPrompter::install();
        QString error;
        ASSERT_TRUE(catalogue.load(shippedDataPath(QStringLiteral("Data/Database.xml")), &error))
            << error.toStdString();
        state.panelPartNumber = panel();
        ASSERT_TRUE(project.createNewConfig(panel(), &error)) << error.toStdString();
        // Replaces the question of how a device's addresses are split. The question is noted as
        // "part:total" and the answer is the next entry of splits; once that queue is empty, the
        // whole total goes to the first kind, so a total of 4 gives {4, 0}.
        project.setAddressSplitAsker([this](const QString &partNumber, qint32 totalNeeded, SlcAddresses preset) {
            splitQuestions << QStringLiteral("%1:%2").arg(partNumber).arg(totalNeeded);
            splitPresets.push_back(preset);
            const SlcAddresses split = splits.empty() ? SlcAddresses{totalNeeded, 0} : splits.front();
            if (!splits.empty())
                splits.pop_front();
            return split;
        });
    }
    // The folder override is static and would outlive the fixture, so it is emptied here, after
    // the project has been reset.
    void TearDown() override
    {
        project.reset();
        Folders::setProgramFolderOverride(QString());
    }
    // Virtual so that a derived fixture can run on another panel; SetUp and request() both ask
    // here, which keeps the project and the selected part nodes on the same panel.
    virtual QString panel() const { return QStringLiteral("RN4460SS"); }

    AddRequest request(const QString &part, qint32 quantity, const QString &circuit,
                       const QStringList &options = {}) const
    {
        return requestFor(catalogue, panel(), part, quantity, circuit, options);
    }
    // What the Add dialog hands the add for the part (with `options`) on
    // `circuit` of a project of `panel`.
    static AddRequest requestFor(const Catalogue &catalogue, const QString &panel, const QString &part, qint32 quantity,
                                 const QString &circuit, const QStringList &options = {})
    {
        // The part is put ahead of its options in the node selection. An empty circuit switches
        // the circuit list off, which is how a device that sits on a speaker circuit alone is
        // requested.
        AddRequest request;
        request.partNumber = part;
        request.partNodes = catalogue.selectPartNodes(QStringList{part} + options, panel);
        request.description = catalogue.firstEntry(part).description();
        request.quantity = quantity;
        request.circuit = circuit;
        request.circuitListEnabled = !circuit.isEmpty();
        return request;
    }
    // Takes the request by value and returns the changed copy, so calls can be nested. Caption and
    // key are separate because they differ for some ratings: "15/75 Candela" goes with "1575".
    static AddRequest withCandela(AddRequest request, const QString &caption, const QString &key)
    {
        request.candelaText = caption;
        request.candelaKey = key;
        return request;
    }
    static AddRequest withSpeaker(AddRequest request, const QString &speakerCircuit, const QString &tapCaption)
    {
        // Sets the speaker circuit beside the normal one; a request that has both describes a
        // device with a line on each.
        request.speakerCircuit = speakerCircuit;
        request.speakerListEnabled = true;
        request.wattTapCaption = tapCaption;
        return request;
    }

    // A new operation is made for each add, so whatever carries over between two adds lives in the
    // project, and a callback replaced in between takes effect at the next call.
    AddOutcome add(const AddRequest &request) { return AddPartOperation(context, interactions).run(request); }

    Database &db() { return project.database(); }
    int circuitId(const QString &name) { return Circuits(project).circuitId(name); }
    Row circuitRow(const QString &name)
    {
        return db().firstRow(QStringLiteral("SELECT * FROM Circuit WHERE Circuit = ?"), {name});
    }
    double circuitUsed(const QString &name) { return circuitRow(name).value(QStringLiteral("Used")).toDouble(); }
    Row powerSourceRow(int id)
    {
        return db().firstRow(QStringLiteral("SELECT * FROM PowerSource WHERE PowerSourceID = ?"), {id});
    }
    double powerSourceUsed(int id) { return powerSourceRow(id).value(QStringLiteral("Used")).toDouble(); }
    Row partRow(int partId) { return db().firstRow(QStringLiteral("SELECT * FROM Parts WHERE PartID = ?"), {partId}); }
    Row accessoryRow(int partId, const QString &accessory)
    {
        return db().firstRow(QStringLiteral("SELECT * FROM Accessory WHERE PartID = ? AND Accessory = ?"),
                             {partId, accessory});
    }
    int accessoryCount(int partId)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Accessory WHERE PartID = ?"), {partId}).toInt();
    }
    Row bomRow(const QString &part)
    {
        // The column name contains a space and must stay in double quotes.
        return db().firstRow(QStringLiteral("SELECT * FROM BOM WHERE \"Part Number\" = ?"), {part});
    }
    int count(const char *table)
    {
        // A table name cannot be bound as an SQL parameter, so it is put into the text.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
    void setPowerSource(int id, double max, double used)
    {
        // Writes behind the project's back: ProgressBar keeps its old value until an add works it
        // out again.
        db().exec(QStringLiteral("UPDATE PowerSource SET Max = ?, Used = ? WHERE PowerSourceID = ?"), {max, used, id});
    }
    void setCircuit(const QString &name, double max, double used)
    {
        // Changes limits and load but neither name nor id, so the circuit names held in memory
        // stay valid.
        db().exec(QStringLiteral("UPDATE Circuit SET Max = ?, Used = ? WHERE Circuit = ?"), {max, used, name});
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const MessagePrompt &prompt : prompts->messages)
            texts << prompt.text;
        return texts;
    }

    // Members are built in the order declared, and later ones refer to earlier ones, so this order
    // must be kept.
    Catalogue catalogue;
    Project project{&lookup}; // the lookup below is only pointed at here
    ProjectState &state = project.state();
    // Needs the catalogue and the project's state to exist, which is why it follows the project
    // that already holds its address.
    CatalogueModelLookup lookup{catalogue, state};
    RuleContext context{project, catalogue};
    // The callbacks through which an add asks its questions; a test sets those it wants to answer
    // before it calls add().
    AddInteractions interactions;
    std::shared_ptr<ScriptedPrompter::Log> prompts;
    // Answers for the split question, used from the front, one for each question.
    std::deque<SlcAddresses> splits;
    QStringList splitQuestions;
    // Filled together with splitQuestions, so equal indexes belong to the same question.
    std::vector<SlcAddresses> splitPresets;
};

} // namespace bvst::test::addpart
