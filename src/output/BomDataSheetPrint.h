#pragma once

#include <QString>

namespace bvst {

class DataSheetActions;
class Project;

// The bill of materials' "Print All Selected": after the user confirms,
// prints the data sheets of every ticked line in one run.
namespace BomDataSheetPrint {

inline const QString ConfirmTitle = QStringLiteral("Print Selected Data Sheets");
inline const QString ConfirmText =
    QStringLiteral("You are about to print all selected Data Sheets. Do you wish to Continue?");

void printAllSelected(Project &project, const DataSheetActions &actions);

} // namespace BomDataSheetPrint
} // namespace bvst
