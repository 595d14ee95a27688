/*
 * Runs the export commands: data is read from the open project, an output writer fills a file, and
 * the user is told the result. A DatabaseError raised on the way is turned by guarded into an
 * error text, so it takes the same failure path as a writer's own refusal. Exports under a newly
 * reserved name share exportNewWorkbook; those whose target is already chosen call guarded
 * themselves. The 2275 form instead goes through collecting, reading, asking for a name and
 * writing, and stops at the first step that fails or is cancelled.
 */
#include "app/ui/ProgramOutputs.h"

#include "model/BomTable.h"
#include "model/ConfigurationTree.h"
#include "model/ContactsStore.h"
#include "model/Project.h"
#include "output/BatteryWorkbook.h"
#include "output/BomWorkbook.h"
#include "output/DatabaseExport.h"
#include "output/ExportFolder.h"
#include "output/GridExport.h"
#include "output/OrderSheetExport.h"
#include "output/WorkFormExport.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/ui/DesktopOpener.h"
#include "setup/ProjectInformation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace bvst {

void showExportError(const QString &reason)
{
    showMessage(reason, PromptIcon::Critical, QStringLiteral("Export Error"));
}

void handOverExport(const QString &path, const QString &title)
{
    const QString shown = QDir::toNativeSeparators(path);
    DesktopOpener::openLocalFile(
        path,
        DesktopOpener::tellUser(QStringLiteral("The spreadsheet could not be opened"),
                                QStringLiteral("It is saved as %1; open it with a spreadsheet program.").arg(shown),
                                title));
    // Shown whether or not the opening worked, because the result of openLocalFile is not looked
    // at here.
    showMessage(QStringLiteral("The spreadsheet was saved as:\n%1").arg(shown), PromptIcon::Information, title);
}

namespace {

// Runs a writer, turning a failure of the working database into its reason.
bool guarded(const std::function<bool(QString *)> &write, QString *error)
{
    // The handler writes through error, so it must not be null. Exceptions of other types pass on
    // to the caller.
    try {
        return write(error);
    } catch (const DatabaseError &failure) {
        *error = failure.message();
        return false;
    }
}

// Has the title of showExportError but the milder icon: it is for a form or a choice that is
// turned down, not for a write that broke.
void showExportRefusal(const QString &text)
{
    showMessage(text, PromptIcon::Exclamation, QStringLiteral("Export Error"));
}

bool sameFile(const QString &a, const QString &b)
{
    // The canonical path resolves links and ".." parts, so C:/jobs/x/../form.xlsx and
    // C:/jobs/form.xlsx compare equal. It is empty for a file that does not exist, hence the test:
    // two missing files would otherwise count as the same one.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// Writes a workbook into a new file of the "Exports" folder; on failure the
// file is removed and the reason shown, by default as an export error.
void exportNewWorkbook(const QString &baseName, const QString &title,
                       const std::function<bool(const QString &, QString *)> &write,
                       const std::function<void(const QString &)> &showFailure = showExportError)
{
    QString error;
    const QString path = ExportFolder::reserveNewFile(baseName, QStringLiteral("xlsx"), &error);
    // An empty path means that no name could be reserved, so there is nothing to remove on this
    // way out.
    if (path.isEmpty()) {
        showFailure(error);
        return;
    }
    if (!guarded([&](QString *reason) { return write(path, reason); }, &error)) {
        // Removed before the reason is shown, so no partial workbook is left in the folder while
        // the box is open.
        QFile::remove(path);
        showFailure(error);
        return;
    }
    handOverExport(path, title);
}

} // namespace

void ProgramOutputs::exportToExcel()
{
    exportNewWorkbook(QStringLiteral("Bill of Materials"), BomWorkbook::askTitle(),
                      [this](const QString &path, QString *error) {
                          // The bill is read inside the writer, not before it, so that a
                          // DatabaseError from the read also reaches guarded and the reserved file
                          // is removed.
                          return BomWorkbook::write(BomTable(project_.database()).lines(), path, error);
                      });
}

void ProgramOutputs::exportCircuitGrid()
{
    // Asked before a file is reserved, so any answer but Yes leaves nothing behind.
    if (showMessage(GridExport::askText(), PromptIcon::Question, GridExport::askTitle(), PromptButtons::YesNo)
        != PromptAnswer::Yes)
        return;
    exportNewWorkbook(QStringLiteral("Circuit Grid"), GridExport::askTitle(),
                      [this](const QString &path, QString *error) {
                          return GridExport::writeWorkbook(ConfigurationTree::load(project_.database()), path, error);
                      });
}

void ProgramOutputs::buildBatteryWorkbook()
{
    const QString title = QStringLiteral("Battery Calculations");
    exportNewWorkbook(
        title, title,
        [this, &title](const QString &path, QString *error) {
            // The lambda holds title by reference; that works because exportNewWorkbook calls it
            // before returning.
            BatteryWorkbook workbook(project_);
            if (!workbook.write(Folders::resolveProgramPath(QStringLiteral("\\Battery Calculations\\BatteryCalc.xlsx")),
                                path)) {
                *error = workbook.errorText();
                return false;
            }
            // A warning does not fail the export: it is shown first, then true is returned and the
            // workbook is handed over.
            if (!workbook.warningText().isEmpty())
                showMessage(workbook.warningText(), PromptIcon::Exclamation, title);
            return true;
        },
        [](const QString &error) { showError(error); });
}

void ProgramOutputs::exportToAccess(const QString &databasePath)
{
    // The values go to the writer without field names, so their order carries the meaning: job
    // boxes, PO number, contact, store number, billing boxes. Adding or moving one here shifts the
    // positions of those after it.
    QStringList job;
    for (int i = 0; i < ProjectInformation::JobBoxCount; ++i)
        job << info_.value(ProjectInformation::jobField(i));
    job << info_.value(ProjectInformation::PONumber) << info_.value(ProjectInformation::Contact)
        << info_.value(ProjectInformation::StoreNumber);
    for (int i = 0; i < ProjectInformation::BillingBoxCount; ++i)
        job << info_.value(ProjectInformation::billingField(i));

    QString error;
    if (!guarded(
            [&](QString *reason) {
                return DatabaseExport::write(BomTable(project_.database()).lines(), job, databasePath, reason);
            },
            &error)) {
        showExportError(error);
        return;
    }
    // The success text is itself the question whether to open the database, so handOverExport,
    // which opens the file unasked, is not used.
    if (showMessage(DatabaseExport::doneText(), PromptIcon::Question, DatabaseExport::doneTitle(), PromptButtons::YesNo)
        == PromptAnswer::Yes)
        DesktopOpener::openLocalFile(
            databasePath,
            DesktopOpener::tellUser(QStringLiteral("The database could not be opened"),
                                    QStringLiteral("It is saved as %1; open it with a database program.")
                                        .arg(QDir::toNativeSeparators(databasePath)),
                                    DatabaseExport::doneTitle()));
}

void ProgramOutputs::exportToEcommerce(const QString &workbookPath)
{
    // The save dialog asked before a file of that name is replaced.
    QString error;
    if (!guarded(
            [&](QString *reason) {
                return OrderSheetExport::write(BomTable(project_.database()).lines(), OrderSheetExport::templatePath(),
                                               workbookPath, reason);
            },
            &error)) {
        showExportError(error);
        return;
    }
    handOverExport(workbookPath, QStringLiteral("Export to Ecommerce Spreadsheet"));
}

void ProgramOutputs::exportTo2275(const QString &workFormPath)
{
    using namespace WorkFormExport;
    Values values;
    QString error;
    // Neither step reports a reason of its own, so the parameter stays unnamed and only a
    // DatabaseError makes this fail.
    if (!guarded(
            [&](QString *) {
                values.lines = BomTable(project_.database()).lines();
                values.salesRep = ContactsStore().salesRep();
                return true;
            },
            &error)) {
        showExportError(error);
        return;
    }
    values.project = info_.values();

    // The form is read once; one that cannot take the project is refused
    // before anything is asked or written.
    CheckedForm form;
    // form is used right after this call, so the work must have finished when runWithProgress
    // returns. The same object is passed to write further down.
    prompter().runWithProgress(
        {QStringLiteral("Export"), QStringLiteral("Reading the 2275 form...")},
        [&](const ProgressReport &progress) { form = read(workFormPath, values.lines.size(), progress); });
    // A cancelled run ends without a box, since the user stopped it; the same holds for the
    // writing below.
    if (form.outcome.status == Status::Cancelled)
        return;
    if (form.outcome.status != Status::Ready) {
        showExportRefusal(form.outcome.message);
        return;
    }

    FilePrompt prompt;
    prompt.title = QStringLiteral("Save Filled 2275 Work Form");
    prompt.filter = QStringLiteral("2275 Work Form (*.xlsx)");
    prompt.defaultSuffix = QStringLiteral("xlsx");
    prompt.save = true;
    // Only the file name of the proposal is used; the folder comes from the form itself.
    const QString proposed = proposedCopyPath(workFormPath);
    prompt.initialFolder = QFileInfo(workFormPath).absolutePath();
    prompt.initialFileName = QFileInfo(proposed).fileName();
    const QString target = prompter().askFile(prompt);
    if (target.isEmpty())
        return;
    // The prompt returns whatever name the user picked, which can be the source form. The refusal
    // ends the command, and the user has to start it again.
    if (sameFile(target, workFormPath)) {
        showExportRefusal(QStringLiteral("The filled form cannot replace the 2275 form it is made from. "
                                         "Please choose a new name for it."));
        return;
    }

    Outcome filled;
    prompter().runWithProgress({QStringLiteral("Export"), QStringLiteral("Writing the filled 2275 form...")},
                               [&](const ProgressReport &progress) { filled = write(form, values, target, progress); });
    if (filled.status == Status::Cancelled)
        return;
    if (filled.status != Status::Ready) {
        // WriteFailed gets the critical icon as a broken export; the remaining outcomes are
        // refusals and get the exclamation icon.
        if (filled.status == Status::WriteFailed)
            showExportError(filled.message);
        else
            showExportRefusal(filled.message);
        return;
    }
    handOverExport(target, QStringLiteral("Export"));
}

} // namespace bvst
