/*
 * Follows a part's warning from the catalogue through the presenter to the suppression file and
 * back on the next load. The presenter is a callback that gets each warning to show and answers
 * whether it is to stay off; the tests supply it and record what it received. Suppressions must
 * not touch the program folder, so the fixture takes away its write permission and one test
 * compares digests of the catalogue. The folder override and the suppression file outlive a single
 * test, so SetUp puts both in a known state.
 */
#include "CatalogueFixture.h"

#include "ScriptedPrompter.h"
#include "catalogue/PartWarnings.h"
#include "platform/Folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

using namespace bvst;
using bvst::test::IntelligentPanel;

namespace {

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A program folder of its own holding the fixture catalogue, made read-only,
// and an empty suppression file, for every test.
class PartWarningsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log = test::ScriptedPrompter::install();
        // The test's own name goes into the folder, so tests do not meet each other's copies.
        programFolder = test::temporaryRoot() + QStringLiteral("/program-")
            + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir().mkpath(programFolder + QStringLiteral("/Data"));
        cataloguePath = programFolder + QStringLiteral("/Data/Database.xml");
        // QFile::copy refuses to overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(cataloguePath);
        ASSERT_TRUE(QFile::copy(test::fixtureCataloguePath(), cataloguePath));
        QFile::setPermissions(cataloguePath, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // Without write permission on the folder no file can be created, replaced or removed in
        // it; the execute bits stay because a folder needs them to reach what is inside.
        QFile::setPermissions(programFolder + QStringLiteral("/Data"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                  | QFileDevice::ExeOther);
        QFile::remove(WarningSuppressions::filePath());
        // QFile::remove does not delete a folder, and the failed-write test puts one at this path;
        // this line clears it if that test stopped before its own clean-up.
        QDir(WarningSuppressions::filePath()).removeRecursively();
        Folders::setProgramFolderOverride(programFolder);
    }
    void TearDown() override
    {
        // Write permission comes back so that a later SetUp can remove the catalogue and copy it
        // here again.
        QFile::setPermissions(programFolder + QStringLiteral("/Data"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Folders::setProgramFolderOverride(QString());
    }

    // Runs the warnings of the parts; the presenter records each shown
    // warning and ticks "Do not show this message again." for those listed.
    QStringList showWarnings(Catalogue &catalogue, const QStringList &partNumbers, const QStringList &suppress = {})
    {
        QStringList shown;
        PartWarnings::show(catalogue, catalogue.selectPartNodes(partNumbers, IntelligentPanel),
                           [&](const WarningMessage &message) {
                               shown.append(message.partNumber() + QStringLiteral(": ") + message.text());
                               return suppress.contains(message.partNumber());
                           });
        return shown;
    }

    std::shared_ptr<test::ScriptedPrompter::Log> log;
    QString programFolder;
    QString cataloguePath;
};

TEST_F(PartWarningsTest, ShowsThePartsWarningAndEachTickedOptionsInListOrder)
{
    Catalogue catalogue;
    catalogue.loadCatalog();
    // B-2 is in the list but gives no line, so three parts lead to two warnings.
    EXPECT_EQ(
        showWarnings(catalogue, {QStringLiteral("PD-1"), QStringLiteral("B-1"), QStringLiteral("B-2")}),
        (QStringList{QStringLiteral("PD-1: Keep covered during construction."), QStringLiteral("B-1: Base warning.")}));
    // "true" in lower case is shown; "False" and a missing Show are not.
    EXPECT_EQ(
        showWarnings(catalogue, {QStringLiteral("WARN-LOW"), QStringLiteral("WARN-OFF"), QStringLiteral("BAD-1")}),
        (QStringList{QStringLiteral("WARN-LOW: Shown although written in lower case.")}));
    // Every element is looked up by number: the first entry's warning counts.
    EXPECT_EQ(showWarnings(catalogue, {QStringLiteral("DUP-1")}),
              (QStringList{QStringLiteral("DUP-1: First entry warning.")}));
    EXPECT_TRUE(log->messages.isEmpty());
}

TEST_F(PartWarningsTest, ElementsOfOneNumberShowTheWarningUntilItIsSwitchedOff)
{
    Catalogue catalogue;
    catalogue.loadCatalog();
    const QList<PartEntry> twice{catalogue.firstEntry(QStringLiteral("B-1")),
                                 catalogue.firstEntry(QStringLiteral("B-1"))};
    int shown = 0;
    // The first call answers true, which switches the warning off; the same part then comes a
    // second time without a call, so the count stops at 1.
    PartWarnings::show(catalogue, twice, [&](const WarningMessage &) { return ++shown == 1; });
    EXPECT_EQ(shown, 1);
    int shownAgain = 0;
    PartWarnings::show(catalogue, twice, [&](const WarningMessage &) { return ++shownAgain == 99; });
    EXPECT_EQ(shownAgain, 0);
}

TEST_F(PartWarningsTest, SuppressionSurvivesARestartWithoutWritingTheProgramFolder)
{
    const QByteArray before = digestOf(cataloguePath);
    {
        // The block ends this catalogue before the next one is made, so the later one has to learn
        // of the suppression by loading it.
        Catalogue catalogue;
        catalogue.loadCatalog();
        EXPECT_EQ(showWarnings(catalogue, {QStringLiteral("PD-1")}, {QStringLiteral("PD-1")}).size(), 1);
        EXPECT_FALSE(catalogue.warningMessage(QStringLiteral("PD-1")).isShown());
        EXPECT_TRUE(showWarnings(catalogue, {QStringLiteral("PD-1")}).isEmpty());
    }
    EXPECT_EQ(digestOf(cataloguePath), before);
    EXPECT_TRUE(QFile::exists(WarningSuppressions::filePath()));

    Catalogue restarted;
    restarted.loadCatalog();
    EXPECT_TRUE(showWarnings(restarted, {QStringLiteral("PD-1")}).isEmpty());
    // Only that warning: the option's still shows.
    EXPECT_EQ(showWarnings(restarted, {QStringLiteral("B-1")}).size(), 1);
    EXPECT_TRUE(log->messages.isEmpty());
}

TEST_F(PartWarningsTest, ARewordedWarningShowsAgain)
{
    // The record holds the number together with the text, so an entry for PD-1 with other words
    // does not match the warning in the catalogue.
    ASSERT_TRUE(WarningSuppressions::record(QStringLiteral("PD-1"), QStringLiteral("An older text.")));
    Catalogue catalogue;
    catalogue.loadCatalog();
    EXPECT_EQ(showWarnings(catalogue, {QStringLiteral("PD-1")}).size(), 1);
}

TEST_F(PartWarningsTest, AFailedWriteIsReportedAndTheWarningStaysOffForThisRun)
{
    QDir().mkpath(WarningSuppressions::filePath()); // a folder where the file should go
    Catalogue catalogue;
    catalogue.loadCatalog();
    showWarnings(catalogue, {QStringLiteral("PD-1")}, {QStringLiteral("PD-1")});
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages[0].title, QStringLiteral("Error"));
    // The switch also holds in the loaded catalogue, so the warning stays off even though nothing
    // could be stored.
    EXPECT_TRUE(showWarnings(catalogue, {QStringLiteral("PD-1")}).isEmpty());
    QDir(WarningSuppressions::filePath()).removeRecursively();
}

} // namespace
