/*
 * Runs DataSheetPrinter against shell scripts that take the place of "lp" and "lpstat". Each test
 * passes in a list of files and compares three records: the returned report, the message boxes
 * caught by the scripted prompter, and the log of "lp" runs. Together they show that one bad file
 * does not stop the rest, while a missing command or printer cancels the whole job before anything
 * is sent.
 */
#include "datasheet/DataSheetPrinter.h"
#include "datasheet/DataSheetMessages.h"

#include "DataSheetStandIns.h"
#include "DataSheetTestPrinters.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// The file is closed when the QFile goes out of scope on return, so its content is on disk before
// a print command is given the path.
QString makeFile(const QString &name)
{
    const QString folder = QDir(test::temporaryRoot()).filePath(QStringLiteral("print-src"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("%PDF-1.4\n");
    return path;
}

DataSheetPrinter printerWith(const test::PrintStandIns &standIns)
{
    return DataSheetPrinter({standIns.lp(), standIns.lpstat()});
}

} // namespace

TEST(DataSheetPrinter, PrintsEachFileByArgumentListAndReportsEveryFailure)
{
    auto log = test::ScriptedPrompter::install();
    const test::PrintStandIns standIns;
    const QString first = makeFile(QStringLiteral("SD355.pdf"));
    const QString missing = QDir(test::temporaryRoot()).filePath(QStringLiteral("print-src/gone.pdf"));
    // "jam" in the path makes the "lp" script exit with 1. The quotes, spaces and "$(name)" would
    // be changed or run if a shell ever parsed the command line.
    const QString jammed = makeFile(QStringLiteral("jam 'quoted' $(name).pdf"));
    const QString last = makeFile(QStringLiteral("P2R.pdf"));

    const DataSheetPrinter::Report report = printerWith(standIns).print({first, missing, jammed, last});

    // The odd name reaches "lp" as one argument, untouched by any shell.
    EXPECT_EQ(standIns.runs(),
              (QStringList{QStringLiteral("lp [%1]").arg(first), QStringLiteral("lp [%1]").arg(jammed),
                           QStringLiteral("lp [%1]").arg(last)}));
    EXPECT_EQ(report.printed, (QStringList{first, last}));
    // The missing file is found before "lp" is started, so it has no entry among the runs above.
    EXPECT_EQ(report.missing, QStringList{missing});
    EXPECT_EQ(report.failed, QStringList{jammed});
    EXPECT_FALSE(report.cancelled);
    ASSERT_EQ(log->messages.size(), 2);
    EXPECT_EQ(log->messages[0].text, DataSheetMessages::missingFile(missing));
    EXPECT_EQ(log->messages[0].title, QStringLiteral("Print Error"));
    EXPECT_EQ(log->messages[0].icon, PromptIcon::Exclamation);
    // The reason in the box is what the script wrote to its error output before it failed.
    EXPECT_EQ(log->messages[1].text, DataSheetMessages::printFailed(jammed, QStringLiteral("lp: paper jam")));
    EXPECT_EQ(log->messages[1].title, QStringLiteral("Print Error"));
}

TEST(DataSheetPrinter, NoPrintCommandOrNoPrinterCancelsWithAProblemBox)
{
    const test::PrintStandIns withPrinter(true);
    const test::PrintStandIns withoutPrinter(false);
    const QString file = makeFile(QStringLiteral("SD355.pdf"));
    struct Case {
        DataSheetPrinter printer;
        QString message;
    };
    // The first case has a working "lpstat" but no "lp", the second a working "lp" but an "lpstat"
    // that exits with 1. Each message can thus come from one cause alone.
    const Case cases[] = {
        {DataSheetPrinter({withPrinter.missingProgram(), withPrinter.lpstat()}), DataSheetMessages::noPrintProgram},
        {printerWith(withoutPrinter), DataSheetMessages::noPrinter},
    };
    for (const Case &c : cases) {
        // Installed anew for each case, so that the count of one message below covers this case
        // alone.
        auto log = test::ScriptedPrompter::install();
        const DataSheetPrinter::Report report = c.printer.print({file});
        EXPECT_TRUE(report.cancelled);
        EXPECT_TRUE(report.printed.isEmpty());
        ASSERT_EQ(log->messages.size(), 1);
        EXPECT_EQ(log->messages[0].text, c.message);
        EXPECT_EQ(log->messages[0].title, QStringLiteral("Problem"));
        EXPECT_EQ(log->messages[0].icon, PromptIcon::Critical);
    }
    EXPECT_TRUE(withPrinter.runs().isEmpty());
    EXPECT_TRUE(withoutPrinter.runs().isEmpty());
}

TEST(DataSheetPrinter, AnEmptyListAsksNothing)
{
    auto log = test::ScriptedPrompter::install();
    // Neither program exists, so looking for them before looking at the list would cancel the job
    // and show a box.
    const DataSheetPrinter printer({QStringLiteral("/nonexistent/lp"), QStringLiteral("/nonexistent/lpstat")});
    EXPECT_FALSE(printer.print({}).cancelled);
    EXPECT_TRUE(log->messages.isEmpty());
}
