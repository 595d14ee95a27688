#include "DeletingUser.h"
#include "DeletionFixture.h"
#include "SavedProject.h"
#include "StrippedOwnership.h"
#include "TableDump.h"

#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/SaveFileOwnership.h"

#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <functional>
#include <string>
#include <vector>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

const QString Supply = u"GRPS-24QS6"_s;

// A chain of look-alike supplies opened from a file without the record of
// who brought what: the first on the panel's NAC 1, each next on the first
// circuit of the one before. Each power source may have been brought by
// every supply but the one standing on it; the records name the supplies
// once as a group, and each power source the group but the few lines it
// leaves out, not every line one by one.
class ChainedSupplyOwnersTest : public GridDeletionTest {
protected:
    static constexpr int Supplies = 8;

    void SetUp() override
    {
        GridDeletionTest::SetUp();
        interactions.askPowerSupply = addpart::supplyAsOffered;
        tickSelectMaximumInPickers();
    }
    void addTheChain()
    {
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        QString on = u"NAC 1"_s;
        for (int s = 0; s < Supplies; ++s) {
            ASSERT_NO_FATAL_FAILURE(expectAdded(request(Supply, 1, on)));
            invariants.extendBaseline();
            on = db().scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = (SELECT MAX(PowerSourceID) FROM "
                             "PowerSource) ORDER BY CircuitID LIMIT 1"_s)
                     .toString();
        }
        ASSERT_EQ(lines(Supply), Supplies);
    }
    void openTheChainStripped()
    {
        ASSERT_NO_FATAL_FAILURE(addTheChain());
        ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    }
    qint64 count(const QString &sql) { return db().scalar(sql).toLongLong(); }
    // The owner records of the power sources, however they are written.
    qint64 powerSourceOwnerRows()
    {
        return count(u"SELECT (SELECT COUNT(*) FROM PowerSourceOwner) + (SELECT COUNT(*) FROM OwnerGroup) + "
                     "(SELECT COUNT(*) FROM PowerSourceOwnerGroup) + (SELECT COUNT(*) FROM "
                     "PowerSourceOwnerGroupExcept)"_s);
    }
    // Each power source with the lines that may have brought it, and the
    // line standing on its first circuit.
    struct Source {
        int id = 0;
        std::vector<int> owners;
        int standing = 0;
    };
    std::vector<Source> sources()
    {
        const Ownership ownership(project);
        std::vector<Source> all;
        for (const Row &row : db().rows(u"SELECT PowerSourceID FROM PowerSource WHERE PowerSource = ? ORDER BY "
                                        "PowerSourceID"_s,
                                        {Supply})) {
            Source source{row.value(u"PowerSourceID"_s).toInt(), {}, 0};
            for (const Ownership::Owner &owner : ownership.powerSourceOwners(source.id))
                source.owners.push_back(owner.partId);
            source.standing = db().scalar(u"SELECT IFNULL(MIN(PartID), 0) FROM Parts WHERE CircuitID IN (SELECT "
                                          "CircuitID FROM Circuit WHERE PowerSourceID = ?)"_s,
                                          {source.id})
                                  .toInt();
            all.push_back(std::move(source));
        }
        return all;
    }
    static void rewrite(const QString &path, const std::function<void(pugi::xml_node save)> &change)
    {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(QFile::encodeName(path).constData()));
        change(doc.child("Save"));
        SaveFileOwnership::seal(doc.child("Save"));
        ASSERT_TRUE(doc.save_file(QFile::encodeName(path).constData()));
    }

    QTemporaryDir folder;
};

TEST_F(ChainedSupplyOwnersTest, EachPowerSourceNamesTheGroupButTheSupplyStandingOnIt)
{
    ASSERT_NO_FATAL_FAILURE(openTheChainStripped());
    std::vector<int> supplies;
    for (const Row &row : db().rows(u"SELECT PartID FROM Parts WHERE PartNumber = ? ORDER BY PartID"_s, {Supply}))
        supplies.push_back(row.value(u"PartID"_s).toInt());
    const std::vector<Source> chain = sources();
    ASSERT_EQ(chain.size(), size_t{Supplies});
    for (const Source &source : chain) {
        SCOPED_TRACE("power source " + std::to_string(source.id));
        std::vector<int> mayHave = supplies;
        std::erase(mayHave, source.standing);
        EXPECT_EQ(source.owners, mayHave);
    }
    // A row a supply for the group, a row a power source naming it, and a
    // row for each supply standing on one: not a row for each supply and
    // power source.
    EXPECT_EQ(count(u"SELECT COUNT(DISTINCT GroupID) FROM OwnerGroup"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM OwnerGroup"_s), Supplies);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PowerSourceOwnerGroupExcept"_s), Supplies - 1);
    EXPECT_EQ(powerSourceOwnerRows(), 3 * Supplies - 1);
    // Asked line by line, each supply may have brought every power source but the one it stands on.
    const Ownership ownership(project);
    for (const int supply : supplies) {
        std::vector<int> mayHave;
        for (const Ownership::Owned &owned : ownership.powerSourcesOf(supply))
            mayHave.push_back(owned.id);
        std::vector<int> expected;
        for (const Source &source : chain)
            if (source.standing != supply)
                expected.push_back(source.id);
        EXPECT_EQ(mayHave, expected) << supply;
    }
    expectEveryLineDeletes(project, context, invariants, *prompts);
    EXPECT_EQ(lines(Supply), 0);
    EXPECT_EQ(powerSourceOwnerRows(), 0);
}

// What hangs from what, read from those records, lists the group's supplies
// once and the line each power source leaves out, no more than the records
// have rows: not a list of all the supplies but one for each power source.
TEST_F(ChainedSupplyOwnersTest, TheRelationListsTheGroupOnceAndTheLinesLeftOut)
{
    ASSERT_NO_FATAL_FAILURE(openTheChainStripped());
    ASSERT_EQ(count(u"SELECT COUNT(*) FROM PowerSourceOwnerGroupExcept"_s), Supplies - 1);
    const HangingRelation hanging(project);
    EXPECT_EQ(hanging.listedLines(), size_t{2 * Supplies - 1});
    EXPECT_LE(static_cast<qint64>(hanging.listedLines()), powerSourceOwnerRows());
    // Read through the group, the deletions go as they did.
    expectEveryLineDeletes(project, context, invariants, *prompts);
    EXPECT_EQ(lines(Supply), 0);
}

TEST_F(ChainedSupplyOwnersTest, TheSaveFileListsTheLinesEachPowerSourceLeavesOutAndIsTakenBackAsWritten)
{
    ASSERT_NO_FATAL_FAILURE(openTheChainStripped());
    const std::vector<Source> chain = sources();
    const QString path = saveAsTheProgramDoes(project, folder.filePath(u"chain.bvs"_s));
    {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(QFile::encodeName(path).constData()));
        EXPECT_STREQ(doc.child("Save").attribute("Ownership").value(), "4");
        EXPECT_TRUE(doc.select_nodes("//PSObj[@BroughtBy]").empty());
        EXPECT_EQ(doc.select_nodes("//PSObj[@BroughtByGroup]").size(), size_t{Supplies});
        EXPECT_EQ(doc.select_nodes("//PartObj[@OwnerGroups]").size(), size_t{Supplies});
        QStringList leftOut;
        for (const pugi::xpath_node &found : doc.select_nodes("//PSObj[@BroughtByGroupExcept]"))
            leftOut << QString::fromUtf8(found.node().attribute("BroughtByGroupExcept").value());
        QStringList standing;
        for (const Source &source : chain)
            if (source.standing > 0)
                standing << QString::number(source.standing);
        EXPECT_EQ(leftOut, standing);
    }
    const QStringList leftOut = tableDump(db(), {u"PowerSourceOwnerGroupExcept"_s, u"PowerSourceOwner"_s});

    // Taken as written, the group's own number and all, not told again:
    // also once another program renumbered the group and sealed the record again.
    const QString group = QString::number(count(u"SELECT MIN(GroupID) FROM OwnerGroup"_s));
    ASSERT_NO_FATAL_FAILURE(rewrite(path, [&group](pugi::xml_node save) {
        for (const char *query : {"//PSObj[@BroughtByGroup]", "//PartObj[@OwnerGroups]"})
            for (const pugi::xpath_node &found : save.select_nodes(query))
                for (pugi::xml_attribute attribute : found.node().attributes())
                    if (attribute.value() == group.toStdString())
                        attribute.set_value("7");
    }));
    project.reset();
    ASSERT_TRUE(openAsTheProgramDoes(project, path));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM OwnerGroup WHERE GroupID = 7"_s), Supplies);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PowerSourceOwnerGroup WHERE GroupID = 7"_s), Supplies);
    EXPECT_EQ(tableDump(db(), {u"PowerSourceOwnerGroupExcept"_s, u"PowerSourceOwner"_s}), leftOut);
    const std::vector<Source> reopened = sources();
    ASSERT_EQ(reopened.size(), chain.size());
    for (size_t i = 0; i < chain.size(); ++i)
        EXPECT_EQ(reopened[i].owners, chain[i].owners) << reopened[i].id;
    expectEveryLineDeletes(project, context, invariants, *prompts);
    EXPECT_EQ(lines(Supply), 0);
}

// Told again from the rows, then saved: the record lists the lines each
// power source leaves out, and Open takes it as it stands, every owner row
// as it was before the save.
TEST_F(ChainedSupplyOwnersTest, ARecordWithLinesLeftOutIsTakenOnOpen)
{
    ASSERT_NO_FATAL_FAILURE(openTheChainStripped());
    ASSERT_GT(count(u"SELECT COUNT(*) FROM PowerSourceOwnerGroupExcept"_s), 0);
    const QStringList beforeSave = ownershipRows(project);
    const QStringList leftOut = tableDump(db(), {u"PowerSourceOwnerGroupExcept"_s});
    const QString path = saveAsTheProgramDoes(project, folder.filePath(u"chain.bvs"_s));
    {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(QFile::encodeName(path).constData()));
        ASSERT_STREQ(doc.child("Save").attribute("Ownership").value(), "4");
        ASSERT_FALSE(doc.select_nodes("//PSObj[@BroughtByGroupExcept]").empty());
    }
    project.reset();
    bool taken = false;
    ASSERT_TRUE(openAsTheProgramDoes(project, path, &taken));
    EXPECT_TRUE(taken);
    EXPECT_EQ(ownershipRows(project), beforeSave);
    EXPECT_EQ(tableDump(db(), {u"PowerSourceOwnerGroupExcept"_s}), leftOut);
}

// A sealed record whose power source leaves out a line the group does not
// have, or every line of it but one, could not have been written by this
// program: it is passed over, and who brought what is told again from the rows.
TEST_F(ChainedSupplyOwnersTest, ARecordLeavingOutWhatTheGroupCannotIsPassedOver)
{
    ASSERT_NO_FATAL_FAILURE(openTheChainStripped());
    const std::vector<Source> chain = sources();
    QStringList allButOne;
    for (const Row &row :
         db().rows(u"SELECT PartID FROM Parts WHERE PartNumber = ? ORDER BY PartID LIMIT -1 OFFSET 1"_s, {Supply}))
        allButOne << row.value(u"PartID"_s).toString();
    const QString group = QString::number(count(u"SELECT MIN(GroupID) FROM OwnerGroup"_s));
    const QString written = saveAsTheProgramDoes(project, folder.filePath(u"chain.bvs"_s));
    for (const QString &leftOut : {u"9999"_s, allButOne.join(u',')}) {
        SCOPED_TRACE(leftOut.toStdString());
        const QString path = folder.filePath(u"changed.bvs"_s);
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(written, path));
        ASSERT_NO_FATAL_FAILURE(rewrite(path, [&](pugi::xml_node save) {
            for (const char *query : {"//PSObj[@BroughtByGroup]", "//PartObj[@OwnerGroups]"})
                for (const pugi::xpath_node &found : save.select_nodes(query))
                    for (pugi::xml_attribute attribute : found.node().attributes())
                        if (attribute.value() == group.toStdString())
                            attribute.set_value("7");
            save.select_node("//PSObj[@BroughtByGroupExcept]")
                .node()
                .attribute("BroughtByGroupExcept")
                .set_value(leftOut.toStdString().c_str());
        }));
        project.reset();
        ASSERT_TRUE(openAsTheProgramDoes(project, path));
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM OwnerGroup WHERE GroupID = 7"_s), 0) << "the record was taken";
        const std::vector<Source> told = sources();
        ASSERT_EQ(told.size(), chain.size());
        for (size_t i = 0; i < chain.size(); ++i)
            EXPECT_EQ(told[i].owners, chain[i].owners) << told[i].id;
    }
}

} // namespace
