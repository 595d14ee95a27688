#pragma once

#include <QString>
#include <QStringList>

namespace bvst {

class Project;

// Fills the battery calculation template from a configuration: one sheet per
// power source, a copy of its model's sheet ("2871", "2871 (2)", ...), with
// the battery currents of everything it supplies. Each circuit's row gets the
// battery non-alarm and alarm totals of the lines (and their accessories) on
// it and on the circuits it feeds; circuits the sheet has no row for fill
// the miscellaneous rows, the fifth taking all that do not fit. The source's
// own row gets its own currents from the catalogue at the system voltage.
// Sheets of models the configuration does not use are removed.
class BatteryWorkbook {
public:
    explicit BatteryWorkbook(Project &project) : project_(project) {}

    // Writes the filled workbook to `target`. False, with one message naming
    // the model and the missing sheet or label, when the template lacks what
    // a power source needs; nothing is written then.
    bool write(const QString &templatePath, const QString &target);
    QString errorText() const { return error_; }

    // A model's name made a legal sheet name: each of : \ / ? * [ ] becomes
    // "-", cut to 31 characters (the template is built by the same rule).
    static QString sheetNameFor(const QString &model);

private:
    Project &project_;
    QString error_;
};

} // namespace bvst
