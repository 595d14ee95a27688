/*
 * Hands files to the print command one at a time and sorts each into printed, missing or failed.
 * Before the first file, print() checks that the command exists and that a printer answers, so
 * such a problem gives one message for the list instead of one per file. After that a bad file is
 * reported and the loop goes on.
 */
#include "datasheet/DataSheetPrinter.h"

#include "datasheet/DataSheetMessages.h"
#include "platform/ProcessLauncher.h"
#include "platform/Prompter.h"

#include <QFileInfo>

namespace bvst {

namespace {

// A program named with a path is used as it stands; a bare name is looked up on PATH.
QString locateProgram(const QString &program)
{
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return ProcessLauncher::find(program);
}

// Trimming first skips blank lines at the start, so "\nno such job\nmore" gives "no such job".
QString firstLine(const QString &text) { return text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(); }

} // namespace

DataSheetPrinter::DataSheetPrinter() : DataSheetPrinter(Programs()) { }

DataSheetPrinter::DataSheetPrinter(Programs programs) : programs_(std::move(programs)) { }

QString DataSheetPrinter::printProgramPath() const { return locateProgram(programs_.print); }

bool DataSheetPrinter::hasPrinter() const
{
    // Without the status command there is nothing to ask; "lp" itself will tell.
    const QString status = locateProgram(programs_.printerStatus);
    if (status.isEmpty())
        return true;
    const ProcessLauncher::Result result = ProcessLauncher::run(status, {QStringLiteral("-a")}, 30000);
    // Only a status command that ran and returned a nonzero code counts as "no printer". One that
    // could not be started proves nothing, so printing goes ahead.
    return !result.started || result.exitCode == 0;
}

DataSheetPrinter::Report DataSheetPrinter::print(const QStringList &files) const
{
    Report report;
    if (files.isEmpty())
        return report;
    if (printProgramPath().isEmpty()) {
        showMessage(DataSheetMessages::noPrintProgram, PromptIcon::Critical, DataSheetMessages::problemTitle);
        report.cancelled = true;
        return report;
    }
    if (!hasPrinter()) {
        showMessage(DataSheetMessages::noPrinter, PromptIcon::Critical, DataSheetMessages::problemTitle);
        report.cancelled = true;
        return report;
    }
    for (const QString &file : files)
        printOne(file, report);
    return report;
}

void DataSheetPrinter::printOne(const QString &path, Report &report) const
{
    const QFileInfo info(path);
    // The empty path is tested by itself, since it names no file at all; it still ends up in the
    // report's missing list.
    if (path.isEmpty() || !info.isFile()) {
        showMessage(DataSheetMessages::missingFile(path), PromptIcon::Exclamation, DataSheetMessages::printErrorTitle);
        report.missing << path;
        return;
    }
    // An absolute path never starts with "-", so "lp" cannot take it for an option.
    const ProcessLauncher::Result result = ProcessLauncher::run(printProgramPath(), {info.absoluteFilePath()});
    if (result.started && result.exitCode == 0) {
        report.printed << path;
        return;
    }
    QString reason = firstLine(result.errorOutput);
    // The exit code means something only if the program ran. When it did not start and left no
    // error text, the reason stays empty and printFailed drops its brackets.
    if (reason.isEmpty() && result.started)
        reason = QStringLiteral("exit status %1").arg(result.exitCode);
    showMessage(DataSheetMessages::printFailed(path, reason), PromptIcon::Exclamation,
                DataSheetMessages::printErrorTitle);
    report.failed << path;
}

} // namespace bvst
