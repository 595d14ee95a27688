/*
 * Exercises viewing, printing and printing a set of data sheets without opening, downloading or
 * printing anything for real. Each test lays out files in a cache folder and two CD folders, calls
 * an action, and then reads what was recorded: opened paths, handed-over downloads, prompts shown
 * and lp runs. The fixture's actions() builds a new object for each call, whose hooks write to the
 * fixture's members. Answers and switches such as online must therefore be set before the action
 * is called.
 */
#include "datasheet/DataSheetActions.h"
#include "datasheet/DataSheetMessages.h"
#include "datasheet/DataSheetPrintSet.h"

#include "DataSheetStandIns.h"
#include "DataSheetTestPrinters.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// The .invalid top-level name is reserved and never resolves, so no real site could be reached
// even if this address were used.
const QString webAddress = QStringLiteral("https://example.invalid/docs/SD_355.pdf");

// A cache folder and two mounted "CDs" in a fresh folder, with hooks that
// record what would be opened instead of opening it.
class DataSheetActionsTest : public testing::Test {
protected:
    // The folder name is a new UUID, so files of one test cannot be found by another. The two CDs
    // differ on purpose: one path ends in a slash and the other does not, and their folder names
    // differ in case, so the lookup has to cope with both forms.
    DataSheetActionsTest()
        : root(QDir(test::temporaryRoot()).filePath(QUuid::createUuid().toString(QUuid::Id128))),
          cache(root + QStringLiteral("/cache")), cdOne(root + QStringLiteral("/media/cd1")),
          cdTwo(root + QStringLiteral("/media/cd2/"))
    {
        QDir().mkpath(cache.folder());
        QDir().mkpath(cdOne + QStringLiteral("/datasheets"));
        QDir().mkpath(cdTwo + QStringLiteral("DATASHEETS"));
        log = test::ScriptedPrompter::install();
    }

    // The folder must exist already, because QFile creates the file but not its parents. The few
    // bytes written are enough here, as the tests look at paths and not at content.
    static void touch(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("%PDF-1.4\n");
    }

    // An empty list stands for both CDs. A test that wants no CD has to pass NONE, since passing
    // nothing brings the discs back.
    DataSheetActions actions(QStringList drives = {}) const
    {
        if (drives.isEmpty())
            drives = {cdOne, cdTwo};
        DataSheetActions::Hooks hooks;
        // The attempt is recorded before the result is returned, so refused files appear in the
        // list as well.
        hooks.openFile = [this](const QString &path) {
            opened << path;
            return openerWorks;
        };
        // Opening an address succeeds whatever openerWorks says; that switch affects files alone.
        hooks.openAddress = [this](const QString &address) {
            opened << address;
            return true;
        };
        hooks.isOnline = [this] { return online; };
        // The request is merely stored. No file appears in the cache as a result, so a later call
        // in the same test still finds the sheet missing.
        hooks.startDownload = [this](const DataSheetDownloadRequest &request) { downloads << request; };
        return DataSheetActions(DataSheetLocator(cache, drives), DataSheetPrinter({standIns.lp(), standIns.lpstat()}),
                                hooks);
    }

    // Comparing this whole list with the expected one checks the number and order of the prompts
    // along with their wording.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const MessagePrompt &prompt : log->messages)
            texts << prompt.text;
        return texts;
    }

    // Members are initialised in the order of their declaration, and the cache and both CD paths
    // are built from root, so root has to stay in front of them.
    QString root;
    DataSheetCache cache;
    QString cdOne;
    QString cdTwo;
    test::PrintStandIns standIns;
    std::shared_ptr<test::ScriptedPrompter::Log> log;
    // The hooks read these two through the fixture at the moment they run, so a test may change
    // them between calls.
    bool online = true;
    bool openerWorks = true;
    // These are mutable because actions() is const and its hooks still have to append to them.
    mutable QStringList opened;
    mutable QList<DataSheetDownloadRequest> downloads;
    // The file name carries no extension, while the tests expect SD_355.pdf, so the suffix has to
    // be added by the code under test.
    const DataSheetFacts facts{QStringLiteral("SD355"), QStringLiteral("SD_355"), webAddress};
};

} // namespace

TEST_F(DataSheetActionsTest, ViewTakesTheCacheBeforeTheCdsBeforeTheWeb)
{
    touch(cdTwo + QStringLiteral("DATASHEETS/sd_355.PDF"));  // disc names may differ in case
    touch(cdOne + QStringLiteral("/datasheets/SD-355.pdf")); // only the print takes hyphenated names

    actions().show(facts);
    // The expected path has the spelling found on the disc, not the one asked for. The first disc
    // is passed over because its file has a hyphen.
    EXPECT_EQ(opened, QStringList{cdTwo + QStringLiteral("DATASHEETS/sd_355.PDF")});

    // The list grows over all calls of a test, so it is emptied to see the second view alone.
    opened.clear();
    // The file on the disc is still there, so opening the cached copy now shows that the cache
    // comes first.
    touch(cache.pathFor(QStringLiteral("SD_355.pdf")));
    actions().show(facts);
    EXPECT_EQ(opened, QStringList{cache.pathFor(QStringLiteral("SD_355.pdf"))});
    EXPECT_TRUE(log->messages.isEmpty());
}

TEST_F(DataSheetActionsTest, ViewGoesToTheWebWhenNoCdOpensIt)
{
    touch(cdOne + QStringLiteral("/datasheets/SD_355.pdf"));
    touch(cdTwo + QStringLiteral("DATASHEETS/SD_355.pdf"));
    // Each file is now refused after being recorded, so the list shows the whole path of the
    // search: first disc, second disc, then the web.
    openerWorks = false;
    actions().show(facts);
    EXPECT_EQ(opened,
              (QStringList{cdOne + QStringLiteral("/datasheets/SD_355.pdf"),
                           cdTwo + QStringLiteral("DATASHEETS/SD_355.pdf"), webAddress}));

    // "NONE" means no CD at all, even with discs in the folders.
    opened.clear();
    actions({QStringLiteral("NONE")}).show(facts);
    EXPECT_EQ(opened, QStringList{webAddress});
}

TEST_F(DataSheetActionsTest, ViewMessagesWhenNothingCanBeOpened)
{
    struct Case {
        bool online;
        QString address;
        QString message;
    };
    // The first two cases are online but have no address that can be used, one being empty and the
    // other not a web address. The third has a good address and no connection, which calls for a
    // different message.
    const Case cases[] = {
        {true, QString(), DataSheetMessages::unavailable},
        {true, QStringLiteral("ftp://example.invalid/SD_355.pdf"), DataSheetMessages::unavailable},
        {false, webAddress, DataSheetMessages::viewNeedsInternet},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh log; otherwise the count of one message would hold for the first
        // case alone.
        log = test::ScriptedPrompter::install();
        online = c.online;
        actions().show({facts.partNumber, facts.fileName, c.address});
        // ASSERT stops here on a wrong count, because the lines below index into the list.
        ASSERT_EQ(log->messages.size(), 1);
        EXPECT_EQ(log->messages[0].text, c.message);
        EXPECT_EQ(log->messages[0].title, QStringLiteral("Error"));
        EXPECT_EQ(log->messages[0].icon, PromptIcon::Exclamation);
    }
    // The list is not cleared between the cases, so this one check covers all three.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DataSheetActionsTest, PrintTakesTheCacheThenTheHyphenatedCdName)
{
    touch(cdOne + QStringLiteral("/datasheets/SD_355.pdf")); // the print looks for hyphens only
    touch(cdTwo + QStringLiteral("DATASHEETS/SD-355.pdf"));
    actions().print(facts);
    // Both sources now hold the sheet, so the second run shows that the cached copy is preferred
    // to the disc.
    touch(cache.pathFor(QStringLiteral("SD_355.pdf")));
    actions().print(facts);
    // Each run is logged as lp with the path in brackets, and the log keeps both runs in order.
    EXPECT_EQ(standIns.runs(),
              (QStringList{QStringLiteral("lp [%1]").arg(cdTwo + QStringLiteral("DATASHEETS/SD-355.pdf")),
                           QStringLiteral("lp [%1]").arg(cache.pathFor(QStringLiteral("SD_355.pdf")))}));
    EXPECT_TRUE(log->messages.isEmpty());
    EXPECT_TRUE(downloads.isEmpty());
}

TEST_F(DataSheetActionsTest, PrintOffersTheDownloadAndHandsItToTheWindow)
{
    // One answer is used for each question, in this order: the first print is declined and the
    // second accepted.
    log->answers = {PromptAnswer::No, PromptAnswer::Yes};
    actions().print(facts);
    EXPECT_TRUE(downloads.isEmpty());
    actions().print(facts);
    ASSERT_EQ(log->messages.size(), 2);
    EXPECT_EQ(log->messages[1].text, DataSheetMessages::askDownload);
    EXPECT_EQ(log->messages[1].title, QStringLiteral("Download Data Sheet"));
    EXPECT_EQ(log->messages[1].icon, PromptIcon::Question);
    EXPECT_EQ(log->messages[1].buttons, PromptButtons::YesNo);
    ASSERT_EQ(downloads.size(), 1);
    const DataSheetDownloadRequest &request = downloads.first();
    // Saved under the very name the view and the print look for.
    EXPECT_EQ(request.fileName, QStringLiteral("SD_355.pdf"));
    ASSERT_EQ(request.downloads.size(), 1);
    EXPECT_EQ(request.downloads[0].address, webAddress);
    EXPECT_EQ(request.downloads[0].fileName, QStringLiteral("SD_355.pdf"));
    // The cached path is listed although the file does not exist yet; it will be there once the
    // download has been saved.
    EXPECT_EQ(request.filesToPrint, QStringList{cache.pathFor(QStringLiteral("SD_355.pdf"))});
    EXPECT_TRUE(standIns.runs().isEmpty());
}

TEST_F(DataSheetActionsTest, PrintMessagesWhenItCannotDownload)
{
    struct Case {
        bool online;
        DataSheetFacts facts;
        QString message;
    };
    // In the last case the name climbs out of the cache folder. The message shows it with .pdf
    // added, which means the suffix is put on before the name is judged.
    const Case cases[] = {
        {false, facts, DataSheetMessages::printNeedsInternet},
        {true, {facts.partNumber, facts.fileName, QString()}, DataSheetMessages::unavailable},
        {true,
         {facts.partNumber, QStringLiteral("../../SD_355"), webAddress},
         DataSheetMessages::unusableName(QStringLiteral("../../SD_355.pdf"))},
    };
    for (const Case &c : cases) {
        log = test::ScriptedPrompter::install();
        online = c.online;
        actions().print(c.facts);
        EXPECT_EQ(messageTexts(), QStringList{c.message});
        // value(0) gives an empty prompt when the log has no entry, so a failure of the line above
        // does not turn into an index out of range.
        EXPECT_EQ(log->messages.value(0).title, QStringLiteral("Error"));
    }
    EXPECT_TRUE(downloads.isEmpty());
    EXPECT_TRUE(standIns.runs().isEmpty());
}

TEST_F(DataSheetActionsTest, APrintSetTakesCdsThenTheCacheAndDownloadsOnlyWhatIsMissing)
{
    touch(cdTwo + QStringLiteral("DATASHEETS/SD-355.pdf"));
    touch(cache.pathFor(QStringLiteral("P2R.pdf")));
    const QString cd = cdTwo + QStringLiteral("DATASHEETS/SD-355.pdf");
    // The list mixes the outcomes: SD355 is on a CD, X1 has to be downloaded, P2R is in the cache,
    // SD355-2 repeats the first file, NOURL has no address and BAD has a name that cannot be used.
    const QList<DataSheetFacts> parts = {
        {QStringLiteral("SD355"), QStringLiteral("SD_355"), webAddress},
        {QStringLiteral("X1"), QStringLiteral("x1.PDF"), QStringLiteral("https://example.invalid/x/x1.pdf")},
        {QStringLiteral("P2R"), QStringLiteral("P2R.pdf"), QStringLiteral("https://example.invalid/P2R.pdf")},
        {QStringLiteral("SD355-2"), QStringLiteral("SD_355.pdf"), webAddress}, // same file: once
        {QStringLiteral("NOURL"), QStringLiteral("NOURL"), QString()},         // still downloaded (and reported)
        {QStringLiteral("BAD"), QStringLiteral("../BAD"), QStringLiteral("https://example.invalid/BAD.pdf")},
    };
    const DataSheetPrintSet set = planDataSheetPrintSet(DataSheetLocator(cache, {cdOne, cdTwo}), parts);
    // The files keep the order of the parts, with the repeated one and the unusable one left out.
    // x1.PDF becomes x1.PDF.pdf while P2R.pdf stays as it is, so an extension in capitals does not
    // count as present.
    EXPECT_EQ(set.filesToPrint,
              (QStringList{cd, cache.pathFor(QStringLiteral("x1.PDF.pdf")), cache.pathFor(QStringLiteral("P2R.pdf")),
                           cache.pathFor(QStringLiteral("NOURL.pdf"))}));
    // Of the six parts two are left to fetch, X1 and NOURL; the others are on disc, cached,
    // repeated or unusable.
    ASSERT_EQ(set.downloads.size(), 2);
    EXPECT_EQ(set.downloads[0].address, QStringLiteral("https://example.invalid/x/x1.pdf"));
    EXPECT_EQ(set.downloads[0].fileName, QStringLiteral("x1.PDF.pdf")); // the name the print list expects
    EXPECT_EQ(set.downloads[1].address, QString());
    EXPECT_EQ(set.downloads[1].fileName, QStringLiteral("NOURL.pdf"));
    EXPECT_EQ(set.unusableNames, QStringList{QStringLiteral("../BAD.pdf")});

    const DataSheetDownloadRequest request = set.downloadRequest();
    // The request as a whole is called x1.pdf, like the end of the first address, while the item
    // itself is saved as x1.PDF.pdf. The two names must not be swapped, or the print list would
    // point to a file that is not there.
    EXPECT_EQ(request.fileName, QStringLiteral("x1.pdf"));
    EXPECT_EQ(request.filesToPrint, set.filesToPrint);

    // With "NONE", everything comes from the cache.
    const DataSheetPrintSet fromCache =
        planDataSheetPrintSet(DataSheetLocator(cache, {QStringLiteral("NONE")}), parts.mid(0, 1));
    // The cache does not hold this sheet either; its future path is planned all the same.
    EXPECT_EQ(fromCache.filesToPrint, QStringList{cache.pathFor(QStringLiteral("SD_355.pdf"))});
}

TEST_F(DataSheetActionsTest, PrintAllPrintsAtOnceWhenEverySheetIsHere)
{
    touch(cdOne + QStringLiteral("/datasheets/SD-355.pdf"));
    touch(cache.pathFor(QStringLiteral("P2R.pdf")));
    // P2R has no address, which does no harm because its sheet is already cached. The third part
    // resolves to the same file as the first, so three parts give two print runs.
    actions().printAll({facts,
                        {QStringLiteral("P2R"), QStringLiteral("P2R"), QString()},
                        {QStringLiteral("SD355-B"), QStringLiteral("SD_355.pdf"), webAddress}}); // printed once
    EXPECT_TRUE(log->messages.isEmpty());
    EXPECT_EQ(standIns.runs(),
              (QStringList{QStringLiteral("lp [%1]").arg(cdOne + QStringLiteral("/datasheets/SD-355.pdf")),
                           QStringLiteral("lp [%1]").arg(cache.pathFor(QStringLiteral("P2R.pdf")))}));
}

TEST_F(DataSheetActionsTest, PrintAllNamesTheUnreachableOnceAndDownloadsTheRestBeforePrintingAll)
{
    touch(cache.pathFor(QStringLiteral("P2R.pdf")));
    const QList<DataSheetFacts> parts{
        {QStringLiteral("P2R"), QStringLiteral("P2R"), QString()},
        {QStringLiteral("NOURL"), QStringLiteral("NOURL"), QString()},
        facts,
        {QStringLiteral("BAD"), QStringLiteral("../BAD"), webAddress},
    };
    // Two prompts are expected, so two answers are queued: Ok closes the list of unreachable
    // sheets and Yes accepts the download.
    log->answers << PromptAnswer::Ok << PromptAnswer::Yes;
    actions().printAll(parts);
    ASSERT_EQ(log->messages.size(), 2);
    EXPECT_EQ(log->messages[0].title, DataSheetMessages::printErrorTitle);
    // The leading line break checks that each name begins a line of its own in the message.
    EXPECT_TRUE(log->messages[0].text.contains(QStringLiteral("\nNOURL.pdf")));
    EXPECT_TRUE(log->messages[0].text.contains(QStringLiteral("\n../BAD.pdf")));
    EXPECT_EQ(log->messages[1].text, DataSheetMessages::askDownloadAll);
    EXPECT_EQ(log->messages[1].title, QStringLiteral("Download Data Sheets"));
    EXPECT_EQ(log->messages[1].buttons, PromptButtons::YesNo);
    ASSERT_EQ(downloads.size(), 1);
    // Only SD_355 remains to be fetched: P2R is cached, NOURL has no address, and BAD has an
    // address but an unusable name. Unlike the plan tested above, the request handed over here
    // does not contain the sheet without an address.
    ASSERT_EQ(downloads[0].downloads.size(), 1);
    EXPECT_EQ(downloads[0].downloads[0].address, webAddress);
    // The cached sheet is in the list too and is not printed ahead, so the set comes out together
    // and in the chosen order.
    EXPECT_EQ(downloads[0].filesToPrint,
              (QStringList{cache.pathFor(QStringLiteral("P2R.pdf")), cache.pathFor(QStringLiteral("SD_355.pdf"))}));
    EXPECT_TRUE(standIns.runs().isEmpty()) << "the download window prints the set";
}

TEST_F(DataSheetActionsTest, PrintAllStopsOnNoSelectionADeclinedDownloadOrNoConnection)
{
    actions().printAll({});
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages[0].text, DataSheetMessages::noneSelected);
    EXPECT_EQ(log->messages[0].title, QStringLiteral("Print Error"));

    log = test::ScriptedPrompter::install();
    log->answers << PromptAnswer::No;
    actions().printAll({facts});
    // The one message is the question itself; after a No nothing more is shown.
    EXPECT_EQ(log->messages.size(), 1);

    log = test::ScriptedPrompter::install();
    online = false;
    log->answers << PromptAnswer::Yes;
    actions().printAll({facts});
    // The connection is looked at after the Yes, so the user sees the question first and the error
    // second.
    ASSERT_EQ(log->messages.size(), 2);
    EXPECT_EQ(log->messages[1].text, DataSheetMessages::downloadAllNeedsInternet);
    EXPECT_EQ(log->messages[1].title, QStringLiteral("Error"));

    // Only unreachable sheets: named, and nothing more is asked.
    log = test::ScriptedPrompter::install();
    // The switch still holds the value of the step before and has to be set back, or this step
    // would not test what it says.
    online = true;
    actions().printAll({{QStringLiteral("NOURL"), QStringLiteral("NOURL"), QString()}});
    EXPECT_EQ(log->messages.size(), 1);
    // Neither record is cleared in this test, so these two checks cover all four steps.
    EXPECT_TRUE(downloads.isEmpty());
    EXPECT_TRUE(standIns.runs().isEmpty());
}
