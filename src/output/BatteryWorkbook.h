#pragma once

#include <QString>
#include <QStringList>

namespace bvst {

class Project;

// Fills the battery calculation template from a configuration: one sheet per
// power source, a copy of its model's sheet ("2871", "2871 (2)", ...), chosen
// by what the catalogue says the source is (panel, power supply or voice
// system). Every battery current booked on a source counts once on its sheet:
// each circuit's row gets the totals of its lines, of the circuits it feeds
// and of the second-circuit draws on it, its device block lists the lines;
// circuits the sheet has no row for fill the miscellaneous rows, the fifth
// taking all that do not fit. A voice system's sheet gets the watts on its
// speaker circuits, its cards and its speakers by watt tap. The source's own
// currents come from the catalogue at the system voltage. Sheets of models
// the configuration does not use are removed.
class BatteryWorkbook {
public:
    explicit BatteryWorkbook(Project &project) : project_(project) { }

    // Writes the filled workbook to `target`, asking the speaker voltage once
    // when a sheet or the internal amplifier depends on it. False, with one
    // message naming the model and the missing sheet or label, when the
    // template lacks what a power source needs; nothing is written then.
    bool write(const QString &templatePath, const QString &target);
    QString errorText() const { return error_; }
    // What was left out of a written workbook, for one warning; empty when nothing was.
    QString warningText() const { return warning_; }

    // A model's name made a legal sheet name: each of : \ / ? * [ ] becomes
    // "-", cut to 31 characters (the template is built by the same rule).
    static QString sheetNameFor(const QString &model);

private:
    Project &project_;
    QString error_;
    QString warning_;
};

} // namespace bvst
