/*
 * Builds the database in a scratch file and puts it at the chosen path only once the writing has
 * succeeded, so a failure while writing is reported before the target is replaced. Column names
 * and job values travel as two parallel lists that belong together by position alone.
 */
#include "output/DatabaseExport.h"

#include "model/ExportDatabase.h"
#include "platform/Database.h"
#include "platform/ScratchFile.h"

#include <QDir>
#include <QFile>

namespace bvst::DatabaseExport {

QString askText() { return QStringLiteral("Do you wish to Export program information to an Access Database?"); }
QString askTitle() { return QStringLiteral("Export to Access"); }
QString doneText() { return QStringLiteral("Export Complete. Do you wish to open this database?"); }
QString doneTitle() { return QStringLiteral("Open Database"); }

QStringList jobInformationColumns()
{
    // The order differs from ReportContent::jobFields(), which has Contact and StoreNumber before
    // PONumber. Values gathered in that order would not fit here: the contact would stand under
    // PONumber.
    return {QStringLiteral("Customer"),
            QStringLiteral("Address1"),
            QStringLiteral("Address2"),
            QStringLiteral("Address3"),
            QStringLiteral("City"),
            QStringLiteral("State"),
            QStringLiteral("Zip"),
            QStringLiteral("Phone"),
            QStringLiteral("Fax"),
            QStringLiteral("Email"),
            QStringLiteral("PONumber"),
            QStringLiteral("Contact"),
            QStringLiteral("StoreNumber"),
            QStringLiteral("BillingCustomer"),
            QStringLiteral("BillingAddress1"),
            QStringLiteral("BillingAddress2"),
            QStringLiteral("BillingAddress3"),
            QStringLiteral("BillingCity"),
            QStringLiteral("BillingState"),
            QStringLiteral("BillingZip"),
            QStringLiteral("BillingPhone"),
            QStringLiteral("BillingFax")};
}

bool write(const std::vector<BomLine> &lines, const QStringList &jobValues, const QString &path, QString *error)
{
    // Messages name the file the user chose, not the scratch file.
    const QString shownPath = QDir::toNativeSeparators(path);
    // Has to stay in scope until the end, since the final replace goes through it.
    const ScratchFile scratch(QStringLiteral("Export.db"));
    const QString temporaryPath = scratch.path();
    if (!scratch.isValid()) {
        if (error)
            *error = QStringLiteral("The database \"%1\" cannot be written.").arg(shownPath);
        return false;
    }
    // Only a DatabaseError becomes a false return; another exception would pass on to the caller.
    try {
        ExportDatabase::write(temporaryPath, lines, jobInformationColumns(), jobValues);
    } catch (const DatabaseError &failure) {
        if (error)
            *error = QStringLiteral("The database \"%1\" cannot be written: %2").arg(shownPath, failure.message());
        return false;
    }
    QString reason;
    // Comes after the writing has returned without an error. The reason goes to a local first
    // because error may be null.
    if (!scratch.replace(path, &reason)) {
        if (error)
            *error = QStringLiteral("The database cannot be written: %1").arg(reason);
        return false;
    }
    return true;
}

} // namespace bvst::DatabaseExport
