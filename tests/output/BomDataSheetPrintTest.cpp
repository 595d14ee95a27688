/*
 * Checks which bill lines are chosen for data sheet printing and how the print command talks to
 * the user. The fixture builds a four-line bill in the project database, and the first test reads
 * the selection straight from it. The second test runs the whole command against scripted prompt
 * answers, with hooks that record each download request in place of starting it. Answers must be
 * queued before a run, since the command asks for them as it goes.
 */
#include "BomFixture.h"

#include "datasheet/DataSheetActions.h"
#include "datasheet/DataSheetMessages.h"
#include "model/BomTable.h"
#include "output/BomDataSheetFacts.h"
#include "output/BomDataSheetPrint.h"

using namespace bvst;
using namespace bvst::test;

namespace {

class BomDataSheetPrintTest : public BomTest {
protected:
    // Ticked and unticked lines with and without data sheets, the panel line
    // first as the main window adds it.
    void SetUp() override
    {
        // Must come first: it opens the project whose database the table below writes to.
        BomTest::SetUp();
        BomTable table(db());
        table.append(
            {0, 1, 1, QStringLiteral("4460"), QStringLiteral("Panel"), QStringLiteral("DS-RN4460SS"), true, {}});
        add(QStringLiteral("QV-PHOTO"), 3);
        add(QStringLiteral("HORN-1"), 2);
        add(QStringLiteral("QV-MOD"), 1);
        // The ticks are written straight to the table, so the selection does not depend on what
        // adding a part stores by default.
        storeInclude(QStringLiteral("QV-PHOTO"), false);
        storeInclude(QStringLiteral("HORN-1"), true);
        storeInclude(QStringLiteral("QV-MOD"), true); // no data sheet: never printed
    }

    // Builds actions that believe they are online and hand each download request to this fixture.
    // The hook captures this, so the actions must not outlive the test.
    DataSheetActions recordingActions()
    {
        DataSheetActions::Hooks hooks;
        hooks.isOnline = [] { return true; };
        hooks.startDownload = [this](const DataSheetDownloadRequest &request) { requests << request; };
        return DataSheetActions(DataSheetLocator(DataSheetCache(temporaryRoot()), {QStringLiteral("NONE")}),
                                DataSheetPrinter(), hooks);
    }

    // Grows over all runs within one test and is not cleared between them.
    QList<DataSheetDownloadRequest> requests;
};

TEST_F(BomDataSheetPrintTest, TheTickedLinesWithDataSheetsGoInBillOrderWithTheirWebAddresses)
{
    const QList<DataSheetFacts> selected = selectedDataSheets(BomTable(db()).lines(), &catalogue);
    // QV-PHOTO is unticked and QV-MOD has no sheet, which leaves two of the four lines.
    ASSERT_EQ(selected.size(), 2);
    // The panel's model prints under the part number the catalogue keeps its sheet by.
    EXPECT_EQ(selected[0].partNumber, QStringLiteral("RN4460SS"));
    EXPECT_EQ(selected[0].webAddress, QStringLiteral("https://sheets.example/DS-RN4460SS.pdf"));
    EXPECT_EQ(selected[1].partNumber, QStringLiteral("HORN-1"));
    EXPECT_EQ(selected[1].fileName, QStringLiteral("horn_sheet"));
    EXPECT_TRUE(selected[1].webAddress.isEmpty());
}

TEST_F(BomDataSheetPrintTest, PrintAllSelectedAsksFirstAndThenPrintsTheTickedSheets)
{
    prompts->answers << PromptAnswer::No;
    BomDataSheetPrint::printAllSelected(project, recordingActions());
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].text, BomDataSheetPrint::ConfirmText);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Print Selected Data Sheets"));
    EXPECT_EQ(prompts->messages[0].icon, PromptIcon::Question);

    // Yes: the horn's sheet has no address and is named; the panel's is downloaded.
    prompts->messages.clear();
    // Answers are used in order: the confirmation, the notice about the horn's sheet, then the
    // offer to download.
    prompts->answers << PromptAnswer::Yes << PromptAnswer::Ok << PromptAnswer::Yes;
    BomDataSheetPrint::printAllSelected(project, recordingActions());
    ASSERT_EQ(prompts->messages.size(), 3);
    EXPECT_TRUE(prompts->messages[1].text.contains(QStringLiteral("horn_sheet.pdf")));
    EXPECT_EQ(prompts->messages[2].text, DataSheetMessages::askDownloadAll);
    // One request in total also shows that the run answered No started none.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].filesToPrint.size(), 1);
    EXPECT_TRUE(requests[0].filesToPrint[0].endsWith(QStringLiteral("DS-RN4460SS.pdf")));

    // Nothing ticked.
    BomTable(db()).setIncludeOnDataSheetLines(false);
    prompts->messages.clear();
    // The confirmation comes before the ticks are looked at, so it appears even for an empty
    // selection.
    prompts->answers << PromptAnswer::Yes;
    BomDataSheetPrint::printAllSelected(project, recordingActions());
    ASSERT_EQ(prompts->messages.size(), 2);
    EXPECT_EQ(prompts->messages[1].text, DataSheetMessages::noneSelected);
}

} // namespace
