#pragma once

#include "model/BomLine.h"
#include "model/SalesRepRecord.h"
#include "platform/Prompter.h"
#include "setup/ProjectInformation.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace bvst {

class WorkbookTemplate;

// The dealer's "2275 Work Form" filled with the project: a workbook of the
// dealer's own with the sheets "Page 1", "Page 2" and "Proposal" whose cells
// to fill carry workbook names. "Page 1" takes the sales rep and branch and
// the job and billing information, "Proposal" the branch address, "Page 2"
// the labour rate and the bill of materials (quantity in B, part number in C,
// one line a row from row 3 down).
//
// The chosen form is only read, once: the filled copy is written to a file
// of its own in one step, so a failed or cancelled export leaves nothing
// behind and the form stays as it was.
namespace WorkFormExport {

constexpr qint32 FirstLineRow = 3;
constexpr qint32 QuantityColumn = 2;
constexpr qint32 PartNumberColumn = 3;

QStringList sheets(); // "Page 1", "Page 2", "Proposal"

// The message for a workbook that is not a valid form.
QString invalidFormText();

struct Values {
    SalesRepRecord salesRep;
    ProjectInformation::Values project{};
    std::vector<BomLine> lines;
};

enum class Status { Ready, InvalidForm, TooManyLines, WriteFailed, Cancelled };

struct Outcome {
    Status status = Status::Ready;
    QString message;                // what the user is told when not Ready
    std::optional<qint32> capacity; // line rows of the form's table; none when nothing follows it
};

// How many bill lines the table of "Page 2" holds: the rows from row 3 down
// to the first row below whose B or C holds anything of the form (a value,
// a formula, a merged block or the labour-rate cell). Nothing when the
// table runs free to the end of the sheet.
std::optional<qint32> lineCapacity(const WorkbookTemplate &form);

// The chosen form, read once and checked, ready to fill.
struct CheckedForm {
    Outcome outcome;
    std::unique_ptr<WorkbookTemplate> book; // while the outcome is Ready
    CheckedForm();
    CheckedForm(CheckedForm &&) noexcept;
    CheckedForm &operator=(CheckedForm &&) noexcept;
    ~CheckedForm();
};

// Reads the form and checks it without writing anything: a workbook that
// reads whole within the limits, the three sheets, every name on its own
// sheet, and room for `lineCount` lines. Stops (Cancelled) when `progress`
// says so.
CheckedForm read(const QString &formPath, size_t lineCount, const ProgressReport &progress = {});
// Fills the checked form with the values and writes it to `targetPath`: all
// of it, or nothing when a write fails or `progress` says to stop.
Outcome write(CheckedForm &form, const Values &values, const QString &targetPath, const ProgressReport &progress = {});

// The two in one: check, or check and fill.
Outcome check(const QString &formPath, size_t lineCount);
Outcome fill(const QString &formPath, const Values &values, const QString &targetPath);

// A name for the filled copy beside the form that is not taken yet:
// "<form> (2).xlsx", "(3)"... (empty when every such name is taken).
QString proposedCopyPath(const QString &formPath);

} // namespace WorkFormExport
} // namespace bvst
