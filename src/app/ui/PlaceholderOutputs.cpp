/*
 * Answers every output command with the same information message and produces nothing. The path
 * arguments are ignored, so no file is read or written whatever the caller passes.
 */
#include "app/ui/PlaceholderOutputs.h"

#include "platform/Prompter.h"

namespace bvst {

namespace {
// The one place that holds the message, so all the commands below read alike.
void notAvailable()
{
    showMessage(QStringLiteral("This feature not implemented yet."), PromptIcon::Information,
                QStringLiteral("Message"));
}
} // namespace

void PlaceholderOutputs::exportToExcel() { notAvailable(); }
void PlaceholderOutputs::exportTo2275(const QString &) { notAvailable(); }
void PlaceholderOutputs::exportToAccess(const QString &) { notAvailable(); }
void PlaceholderOutputs::exportToEcommerce(const QString &) { notAvailable(); }
void PlaceholderOutputs::exportCircuitGrid() { notAvailable(); }
void PlaceholderOutputs::exportReport() { notAvailable(); }
void PlaceholderOutputs::printReport() { notAvailable(); }
void PlaceholderOutputs::showPrintOptions() { notAvailable(); }
void PlaceholderOutputs::buildBatteryWorkbook() { notAvailable(); }

} // namespace bvst
