#pragma once

#include "output/ReportFormats.h"

#include <QString>

#include <functional>

namespace bvst {

class ReportDocument;

// Exporting and e-mailing the report built for the pane.
namespace ReportExport {

inline const QString ExportTitle = QStringLiteral("Export Report");
inline const QString ErrorTitle = QStringLiteral("Export Error");
inline const QString MailErrorTitle = QStringLiteral("Error");
inline const QString NoMailProgram =
    QStringLiteral("This feature requires an e-mail program in order to function correctly.");

// Writes the report in the target's format. False with the reason when the
// file cannot be written; nothing is left under the target's name then.
bool write(const ReportDocument &report, const ReportFormats::Target &target, QString *error);

// Asks for a file ("Export Report", proposed name "Report1") and writes the
// report to it; a failure is shown in an "Export Error" box. Cancel does
// nothing. Gives the path written, or an empty text.
QString exportReport(const ReportDocument &report);

// The program that hands a file to the desktop's mail client.
struct MailProgram {
    QString program = QStringLiteral("xdg-email");
};

// Writes the report as a PDF into a new temporary folder and opens a new
// message with it attached through the mail program. The mail program runs
// on while this returns; `done` is told whether the report reached it
// (failures have been shown by then). The folder goes at once when the mail
// program fails, and otherwise when the program ends (removeMailedReports).
void emailReport(const ReportDocument &report, const MailProgram &mail = {},
                 const std::function<void(bool handedOver)> &done = {});

// Removes the folders of the reports this run has e-mailed; called as the
// program ends.
void removeMailedReports();

} // namespace ReportExport
} // namespace bvst
