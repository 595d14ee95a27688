/*
 * Gives the rule checks one place to read the project and the catalogue from. Each call asks the
 * project afresh and keeps no copy, so an answer follows the configuration as it is at that
 * moment.
 */
#include "rules/RuleContext.h"

#include "catalogue/Catalogue.h"
#include "model/Circuits.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Database.h"

namespace bvst {

Database &RuleContext::database() const { return project_.database(); }

QString RuleContext::panelPartNumber() const { return project_.state().panelPartNumber; }

bool RuleContext::isIntelligentPanel() const { return project_.state().isIntelligent(); }

PartEntry RuleContext::entry(const QString &partNumber) const
{
    // The panel's own entry wins; the fallback ignores the panel, so a part found this way need
    // not be made for it.
    if (PartEntry compatible = catalogue_.compatibleEntry(partNumber, panelPartNumber()))
        return compatible;
    return catalogue_.firstEntry(partNumber);
}

PartQueries RuleContext::parts() const { return PartQueries(project_.database()); }

qint32 RuleContext::partQuantity(const QStringList &partNumbers) const { return parts().quantityOf(partNumbers); }

int RuleContext::partLineCount(const QStringList &partNumbers) const { return parts().lineCountOf(partNumbers); }

bool RuleContext::anyPartPresent(const QStringList &partNumbers) const { return partLineCount(partNumbers) > 0; }

QStringList RuleContext::circuitTableNames() const { return Circuits(project_).circuitNamesInRowOrder(); }

bool RuleContext::circuitExists(const QString &kind) const
{
    // A plain prefix test: "NAC" matches "NAC 1", and an empty kind matches the first row there
    // is.
    for (const QString &name : circuitTableNames())
        if (name.startsWith(kind))
            return true;
    return false;
}

QStringList RuleContext::dictionaryNames() const
{
    QStringList names;
    for (const auto &entry : project_.circuitNames().entries())
        names.append(entry.second);
    return names;
}

// Empty pieces are kept: "A,,B" gives three, and an empty text gives one empty piece rather than
// an empty list.
QStringList RuleContext::commaList(const QString &text) { return text.split(QLatin1Char(',')); }

} // namespace bvst
