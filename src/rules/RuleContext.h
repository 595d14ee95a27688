#pragma once

#include "catalogue/PartEntry.h"
#include "model/PartQueries.h"

#include <QString>
#include <QStringList>

namespace bvst {

class Catalogue;
class Database;
class Project;

// What every rule check reads: the open configuration (its working database
// and circuit names), the project's panel and the parts catalogue. Nothing
// here writes; the checks judge the configuration as it stands before the
// change they are asked about.
class RuleContext {
public:
    RuleContext(Project &project, const Catalogue &catalogue) : project_(project), catalogue_(catalogue) { }

    Project &project() const { return project_; }
    const Catalogue &catalogue() const { return catalogue_; }
    Database &database() const;
    // The questions asked of the configuration's part lines.
    PartQueries parts() const;

    QString panelPartNumber() const;
    bool isIntelligentPanel() const;

    // The catalogue entry the rules read for a part: the first one made for
    // the project's panel, else the first of that number (null when unknown).
    // The part list picks the same entry for the part being added.
    PartEntry entry(const QString &partNumber) const;

    // Total Quantity of the part lines (not accessories) of any listed number.
    qint32 partQuantity(const QStringList &partNumbers) const;
    // Whether any part line carries one of the numbers.
    bool anyPartPresent(const QStringList &partNumbers) const;
    int partLineCount(const QStringList &partNumbers) const;

    // Names of every row of the Circuit table, in table order.
    QStringList circuitTableNames() const;
    // Whether a Circuit row's name begins with the kind (letter case counts).
    bool circuitExists(const QString &kind) const;
    // The circuit names of the configuration in the dictionary's order.
    QStringList dictionaryNames() const;

    // A comma list of the catalogue, split at every comma, pieces as they stand.
    static QStringList commaList(const QString &text);

private:
    Project &project_;
    const Catalogue &catalogue_;
};

} // namespace bvst
