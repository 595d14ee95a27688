#include "app/ui/ProgramOutputs.h"

#include "grid/GridExport.h"
#include "model/ConfigurationTree.h"
#include "model/Project.h"
#include "output/BomTable.h"
#include "output/BomWorkbook.h"
#include "output/DatabaseExport.h"
#include "output/ExportFolder.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/ui/DesktopOpener.h"
#include "setup/ProjectInformation.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace bvst {

void showExportError(const QString &reason)
{
    showMessage(reason, PromptIcon::Critical, QStringLiteral("Export Error"));
}

void handOverExport(const QString &path, const QString &title)
{
    DesktopOpener::openLocalFile(path);
    showMessage(QStringLiteral("The spreadsheet was saved as:\n%1").arg(QDir::toNativeSeparators(path)),
                PromptIcon::Information, title);
}

namespace {

// Writes a workbook into a new file of the "Exports" folder; on failure the
// file is removed and the reason shown.
void exportNewWorkbook(const QString &baseName, const QString &title,
                       const std::function<bool(const QString &, QString *)> &write)
{
    QString error;
    const QString path = ExportFolder::reserveNewFile(baseName, QStringLiteral("xlsx"), &error);
    if (path.isEmpty()) {
        showExportError(error);
        return;
    }
    bool written = false;
    try {
        written = write(path, &error);
    } catch (const DatabaseError &failure) {
        error = failure.message();
    }
    if (!written) {
        QFile::remove(path);
        showExportError(error);
        return;
    }
    handOverExport(path, title);
}

} // namespace

void ProgramOutputs::exportToExcel()
{
    exportNewWorkbook(QStringLiteral("Bill of Materials"), BomWorkbook::askTitle(), [this](const QString &path, QString *error) {
        return BomWorkbook::write(BomTable(project_.database()).lines(), path, error);
    });
}

void ProgramOutputs::exportCircuitGrid()
{
    if (showMessage(GridExport::askText(), PromptIcon::Question, GridExport::askTitle(), PromptButtons::YesNo)
        != PromptAnswer::Yes)
        return;
    exportNewWorkbook(QStringLiteral("Circuit Grid"), GridExport::askTitle(), [this](const QString &path, QString *error) {
        return GridExport::writeWorkbook(ConfigurationTree::load(project_.database()), path, error);
    });
}

void ProgramOutputs::exportToAccess(const QString &databasePath)
{
    QStringList job;
    for (int i = 0; i < ProjectInformation::JobBoxCount; ++i)
        job << info_.value(ProjectInformation::jobField(i));
    job << info_.value(ProjectInformation::PONumber) << info_.value(ProjectInformation::Contact)
        << info_.value(ProjectInformation::StoreNumber);
    for (int i = 0; i < ProjectInformation::BillingBoxCount; ++i)
        job << info_.value(ProjectInformation::billingField(i));

    QString error;
    bool written = false;
    try {
        written = DatabaseExport::write(BomTable(project_.database()).lines(), job, databasePath, &error);
    } catch (const DatabaseError &failure) {
        error = failure.message();
    }
    if (!written) {
        showExportError(error);
        return;
    }
    if (showMessage(DatabaseExport::doneText(), PromptIcon::Question, DatabaseExport::doneTitle(), PromptButtons::YesNo)
        == PromptAnswer::Yes)
        DesktopOpener::openLocalFile(databasePath);
}

} // namespace bvst
