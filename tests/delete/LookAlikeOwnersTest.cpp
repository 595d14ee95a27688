#include "DeletionFixture.h"
#include "SavedProject.h"

#include "delete/AddedCircuitDeletion.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/OwnershipDerivation.h"
#include "model/ownership/SaveFileOwnership.h"
#include "rules/ModuleCircuits.h"

#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <functional>
#include <optional>
#include <string>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// Look-alike lines opened from a file without the record of who brought
// what: a QV-MONITOR of one unit on SLC 1 and one of two units on SLC 2,
// either of which may have brought each of the three IDCs. The records,
// and the save file's claim, name the two lines once and each IDC the group
// of them, not each line for each IDC; the deletions ask as before.
class LookAlikeOwnersTest : public GridDeletionTest {
protected:
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        tickSelectMaximumInPickers();
    }
    void openLookAlikeMonitors()
    {
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        interactions.askAdditionalPower = [this](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r)
                .confirm(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
        };
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
        invariants.extendBaseline();
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 1"_s)));
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 2, u"SLC 2"_s)));
        ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
        monitors = column(u"SELECT PartID FROM Parts WHERE PartNumber = 'QV-MONITOR' ORDER BY PartID"_s);
        ASSERT_EQ(monitors.size(), 2);
        for (const Row &row : db().rows(u"SELECT CircuitID FROM Circuit WHERE Circuit LIKE 'IDC %' ORDER BY 1"_s))
            idcs << row.value(u"CircuitID"_s).toString();
        ASSERT_EQ(idcs.size(), 3);
    }
    QStringList column(const QString &sql)
    {
        QStringList values;
        for (const Row &row : db().rows(sql))
            values << row.begin().value().toString();
        return values;
    }
    QString saved() { return saveAsTheProgramDoes(project, folder.filePath(u"lookalike.bvs"_s)); }
    // Rewrites the saved file's claims, and seals them again as this program would.
    static void rewrite(const QString &path, const std::function<void(pugi::xml_node save)> &change)
    {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(QFile::encodeName(path).constData()));
        change(doc.child("Save"));
        SaveFileOwnership::seal(doc.child("Save"));
        ASSERT_TRUE(doc.save_file(QFile::encodeName(path).constData()));
    }
    void expectEveryLineDeletes()
    {
        for (const QString &loop : {u"SLC 1"_s, u"SLC 2"_s}) {
            prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
            deleteLine(u"QV-MONITOR"_s, loop);
            prompts->answers.clear();
            ASSERT_FALSE(pickerMessage) << pickerMessage->toStdString();
            for (const MessagePrompt &message : prompts->messages)
                EXPECT_NE(message.title, u"Error"_s) << message.text.toStdString();
            invariants.expectAll();
        }
        EXPECT_EQ(lines(u"QV-MONITOR"_s), 0);
        EXPECT_TRUE(column(u"SELECT Circuit FROM Circuit WHERE Circuit LIKE 'IDC %'"_s).isEmpty());
        EXPECT_TRUE(column(u"SELECT GroupID FROM OwnerGroup"_s).isEmpty());
        invariants.expectAll();
    }

    QTemporaryDir folder;
    QStringList monitors;
    QStringList idcs;
};

TEST_F(LookAlikeOwnersTest, TheRecordsNameTheLinesOnceAndEachCircuitTheirGroup)
{
    ASSERT_NO_FATAL_FAILURE(openLookAlikeMonitors());
    const QStringList group = column(u"SELECT DISTINCT GroupID FROM OwnerGroup"_s);
    ASSERT_EQ(group.size(), 1);
    EXPECT_EQ(column(u"SELECT PartID FROM OwnerGroup ORDER BY PartID"_s), monitors);
    EXPECT_EQ(column(u"SELECT CircuitID FROM CircuitOwnerGroup ORDER BY CircuitID"_s), idcs);
    EXPECT_EQ(column(u"SELECT DISTINCT GroupID FROM CircuitOwnerGroup"_s), group);
    EXPECT_TRUE(
        column(u"SELECT CircuitID FROM CircuitOwner WHERE CircuitID IN (%1)"_s.arg(idcs.join(u", "_s))).isEmpty());
    // Asked thing by thing, and line by line, the group is each of its lines.
    const Ownership ownership(project);
    const std::vector<Ownership::Owner> either{{monitors[0].toInt(), 0}, {monitors[1].toInt(), 0}};
    for (const QString &idc : idcs)
        EXPECT_EQ(ownership.circuitOwners(idc.toInt()), either) << idc.toStdString();
    for (const QString &monitor : monitors) {
        QStringList mayHave;
        for (const Ownership::Owned &circuit : ownership.circuitsOf(monitor.toInt())) {
            mayHave << QString::number(circuit.id);
            EXPECT_EQ(std::vector<Ownership::Owner>(circuit.owners.begin(), circuit.owners.end()), either);
        }
        EXPECT_EQ(mayHave, idcs) << monitor.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(expectEveryLineDeletes());
}

// Told from the rows, the three IDCs that either monitor may have brought
// share one list of the two monitors while the telling runs, and so does
// what hangs from what read after it (beside the loop expander, named alone
// for its loop): what both hold grows with the lines and the circuits, not
// with the lines times the circuits (a list of every look-alike line for
// each of their circuits).
TEST_F(LookAlikeOwnersTest, TheTellingAndTheRelationListTheLookAlikeLinesOnce)
{
    ASSERT_NO_FATAL_FAILURE(openLookAlikeMonitors());
    OwnershipDerivation::Held held;
    OwnershipDerivation::derive(project, ModuleCircuits::looks(project.catalogue()), &held);
    EXPECT_EQ(held.listedLines, static_cast<size_t>(monitors.size()));
    EXPECT_EQ(HangingRelation(project).listedLines(), static_cast<size_t>(monitors.size()) + 1);
    ASSERT_NO_FATAL_FAILURE(expectEveryLineDeletes());
}

TEST_F(LookAlikeOwnersTest, TheSaveFileListsTheGroupsLinesOnceAndEachCircuitNamesIt)
{
    ASSERT_NO_FATAL_FAILURE(openLookAlikeMonitors());
    const QString group = column(u"SELECT DISTINCT GroupID FROM OwnerGroup"_s).value(0);
    const QString path = saved();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(QFile::encodeName(path).constData()));
    EXPECT_STREQ(doc.child("Save").attribute("Ownership").value(), "3");
    QStringList claims;
    for (const pugi::xpath_node &found : doc.select_nodes("//CircuitObj[@BroughtByGroup]"))
        claims << QString::fromUtf8(found.node().attribute("BroughtByGroup").value());
    EXPECT_EQ(claims, QStringList(3, group));
    EXPECT_TRUE(doc.select_nodes("//CircuitObj[@BroughtBy and @BroughtByGroup]").empty());
    QStringList lines;
    for (const pugi::xpath_node &found : doc.select_nodes("//PartObj[@OwnerGroups]"))
        lines << QString::fromUtf8(found.node().attribute("OwnerGroups").value());
    EXPECT_EQ(lines, QStringList(2, group));

    // The record is taken as it stands, its group's own number and all,
    // rather than told again from the rows.
    ASSERT_NO_FATAL_FAILURE(rewrite(path, [&group](pugi::xml_node save) {
        const std::string renumbered = "7";
        for (const char *query : {"//CircuitObj[@BroughtByGroup]", "//PartObj[@OwnerGroups]"})
            for (const pugi::xpath_node &found : save.select_nodes(query))
                for (pugi::xml_attribute attribute : found.node().attributes())
                    if (attribute.value() == group.toStdString())
                        attribute.set_value(renumbered.c_str());
    }));
    project.reset();
    ASSERT_TRUE(openAsTheProgramDoes(project, path));
    EXPECT_EQ(column(u"SELECT DISTINCT GroupID FROM OwnerGroup"_s), QStringList{u"7"_s});
    EXPECT_EQ(column(u"SELECT PartID FROM OwnerGroup ORDER BY PartID"_s), monitors);
    EXPECT_EQ(column(u"SELECT CircuitID FROM CircuitOwnerGroup ORDER BY CircuitID"_s), idcs);
    ASSERT_NO_FATAL_FAILURE(expectEveryLineDeletes());
}

// A file of this program from before the groups names both lines on each
// circuit: it is taken as it stands, each circuit with its two lines.
TEST_F(LookAlikeOwnersTest, TheOlderFormNamingEachLineForEachCircuitIsStillTaken)
{
    ASSERT_NO_FATAL_FAILURE(openLookAlikeMonitors());
    const QString path = saved();
    const std::string either = (monitors[0] + u":0,"_s + monitors[1] + u":0"_s).toStdString();
    ASSERT_NO_FATAL_FAILURE(rewrite(path, [&either](pugi::xml_node save) {
        save.attribute("Ownership").set_value("2");
        for (const pugi::xpath_node &found : save.select_nodes("//CircuitObj[@BroughtByGroup]")) {
            found.node().remove_attribute("BroughtByGroup");
            found.node().append_attribute("BroughtBy").set_value(either.c_str());
        }
        for (const pugi::xpath_node &found : save.select_nodes("//PartObj[@OwnerGroups]"))
            found.node().remove_attribute("OwnerGroups");
    }));
    project.reset();
    ASSERT_TRUE(openAsTheProgramDoes(project, path));
    EXPECT_TRUE(column(u"SELECT GroupID FROM OwnerGroup"_s).isEmpty()) << "the record was taken, not told again";
    EXPECT_EQ(column(u"SELECT DISTINCT CircuitID FROM CircuitOwner WHERE Unit = 0 ORDER BY 1"_s), idcs);
    ASSERT_NO_FATAL_FAILURE(expectEveryLineDeletes());
}

} // namespace
