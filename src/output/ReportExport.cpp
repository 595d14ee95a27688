/*
 * Turns a laid-out report into a file the user picks or into an e-mail attachment. The export path
 * asks for a name, lets ReportFormats settle the final path and format, and passes both to write,
 * which picks the exporter. The e-mail path writes a PDF into a temporary folder, starts the mail
 * program and returns; the process's signals then finish the work. Folders that reached the mail
 * program are remembered in one list shared by the whole run, which is emptied as the application
 * quits.
 */
#include "output/ReportExport.h"

#include "output/ReportDocument.h"
#include "platform/ProcessLauncher.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace bvst::ReportExport {

namespace {

// xdg-email's exit status when no mail client can be found.
constexpr int NoMailClientStatus = 3;

void exportFailed(const QString &path, const QString &reason)
{
    // Both values go into one arg call, so a "%2" inside the path is not taken for the place of
    // the reason.
    showMessage(
        QStringLiteral("The report could not be exported to %1: %2").arg(QDir::toNativeSeparators(path), reason),
        PromptIcon::Exclamation, ErrorTitle);
}

void mailFailed(const QString &text) { showMessage(text, PromptIcon::Exclamation, MailErrorTitle); }

// The folders of the reports handed to the mail program in this run.
QStringList &mailedFolders()
{
    static QStringList folders;
    return folders;
}

// The mail client may read the attachment at any time while its message is
// open: the folder stays until the program ends.
void keepUntilTheProgramEnds(const QString &folder)
{
    // The test must come before the folder is added: it connects the clean-up with the first
    // folder, not again for each later one.
    if (mailedFolders().isEmpty() && QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &removeMailedReports);
    mailedFolders() << folder;
}

} // namespace

void removeMailedReports()
{
    // as_const keeps the loop from detaching the shared list.
    for (const QString &folder : std::as_const(mailedFolders()))
        QDir(folder).removeRecursively();
    // With the list empty, a second call does nothing, and a folder added later connects the
    // clean-up anew.
    mailedFolders().clear();
}

bool write(const ReportDocument &report, const ReportFormats::Target &target, QString *error)
{
    switch (target.format) {
    case ReportFormat::Pdf:
        return report.writePdf(target.path, error);
    case ReportFormat::Csv:
        return ReportFormats::writeFile(target.path, ReportFormats::csv(report.content()), error);
    case ReportFormat::Html:
        return ReportFormats::writeFile(target.path, report.standaloneHtml().toUtf8(), error);
    case ReportFormat::Rtf:
        return ReportFormats::writeFile(target.path, ReportFormats::rtf(report.content()), error);
    case ReportFormat::Text:
        return ReportFormats::writeFile(target.path, ReportFormats::text(report.content()), error);
    }
    // Reached only by a value outside the enumeration, as each format returns above; the error
    // text is then left as it was.
    return false;
}

QString exportReport(const ReportDocument &report)
{
    FilePrompt prompt;
    prompt.title = ExportTitle;
    prompt.initialFileName = QStringLiteral("Report1");
    prompt.filter = ReportFormats::dialogFilter();
    prompt.save = true;
    const FileChoice choice = prompter().askFileChoice(prompt);
    if (choice.path.isEmpty())
        return {};
    // The path can change here: "bill" chosen under the CSV filter becomes "bill.csv". What
    // follows uses the target's path, not the choice's.
    const ReportFormats::Target target = ReportFormats::target(choice.path, ReportFormats::ofFilter(choice.filter));
    QString error;
    if (!write(report, target, &error)) {
        exportFailed(target.path, error);
        return {};
    }
    return target.path;
}

void emailReport(const ReportDocument &report, const MailProgram &mail, const std::function<void(bool)> &done)
{
    // Holds its own copy of the callback, since the process's handlers run after the caller's
    // reference may be gone. An empty callback is allowed.
    const auto finish = [done](bool handedOver) {
        if (done)
            done(handedOver);
    };
    // An absolute path is taken as it stands; a bare name is looked up first.
    const QString program = QFileInfo(mail.program).isAbsolute() ? mail.program : ProcessLauncher::find(mail.program);
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        mailFailed(NoMailProgram);
        finish(false);
        return;
    }
    // The mail client reads the attachment after this returns: the folder stays.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("BVST-report-XXXXXX")));
    // Otherwise the folder would vanish when this function returns. From here on, each failure has
    // to remove it itself.
    folder.setAutoRemove(false);
    // Read up front for the case where the folder could not be made: the PDF path is then empty
    // and writePdf is not called.
    QString error = folder.errorString();
    const QString pdf = folder.isValid() ? folder.filePath(QStringLiteral("Report1.pdf")) : QString();
    if (pdf.isEmpty() || !report.writePdf(pdf, &error)) {
        if (folder.isValid())
            folder.remove();
        mailFailed(QStringLiteral("The report could not be written for the e-mail: %1").arg(error));
        finish(false);
        return;
    }

    // Has no parent to delete it: whichever handler ends the hand-over calls deleteLater.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({QStringLiteral("--attach"), pdf});
    const QString folderPath = folder.path();
    // A program that fails to start never emits finished, so this handler must end the hand-over.
    // Other errors return at once: a crash is followed by finished, and ending here too would
    // report the result twice.
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, finish, folderPath](QProcess::ProcessError processError) {
                         if (processError != QProcess::FailedToStart)
                             return;
                         QDir(folderPath).removeRecursively();
                         mailFailed(NoMailProgram);
                         finish(false);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, finish, folderPath](int exitCode, QProcess::ExitStatus status) {
                         // The exit code means something only after a normal exit, so a crash
                         // counts as failure whatever the code.
                         const bool ok = status == QProcess::NormalExit && exitCode == 0;
                         // No message holds the report unless the mail program took it.
                         if (ok)
                             keepUntilTheProgramEnds(folderPath);
                         else
                             QDir(folderPath).removeRecursively();
                         if (status == QProcess::NormalExit && exitCode == NoMailClientStatus)
                             mailFailed(NoMailProgram);
                         else if (!ok)
                             mailFailed(QStringLiteral("The e-mail program could not open a message with the "
                                                       "report: %1")
                                            .arg(QString::fromLocal8Bit(process->readAllStandardError()).trimmed()));
                         finish(ok);
                         process->deleteLater();
                     });
    // Started last, so that both handlers are in place for a failure reported straight away.
    process->start();
}

} // namespace bvst::ReportExport
