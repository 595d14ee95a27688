#include "rules/RuleContext.h"

#include "catalogue/Catalogue.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Database.h"

namespace bvst {

Database &RuleContext::database() const { return project_.database(); }

QString RuleContext::panelPartNumber() const { return project_.state().panelPartNumber; }

bool RuleContext::isIntelligentPanel() const { return project_.state().isIntelligent(); }

PartEntry RuleContext::entry(const QString &partNumber) const
{
    if (PartEntry compatible = catalogue_.compatibleEntry(partNumber, panelPartNumber()))
        return compatible;
    return catalogue_.firstEntry(partNumber);
}

static QVariantList asParams(const QStringList &values)
{
    QVariantList params;
    for (const QString &value : values)
        params.append(value);
    return params;
}

qint32 RuleContext::partQuantity(const QStringList &partNumbers) const
{
    if (partNumbers.isEmpty())
        return 0;
    return database()
        .scalar(QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) FROM Parts WHERE PartNumber IN (%1)")
                    .arg(placeholders(static_cast<int>(partNumbers.size()))),
                asParams(partNumbers))
        .toInt();
}

int RuleContext::partLineCount(const QStringList &partNumbers) const
{
    if (partNumbers.isEmpty())
        return 0;
    return database()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE PartNumber IN (%1)")
                    .arg(placeholders(static_cast<int>(partNumbers.size()))),
                asParams(partNumbers))
        .toInt();
}

bool RuleContext::anyPartPresent(const QStringList &partNumbers) const { return partLineCount(partNumbers) > 0; }

QStringList RuleContext::circuitTableNames() const
{
    QStringList names;
    for (const Row &row : database().rows(QStringLiteral("SELECT Circuit FROM Circuit ORDER BY rowid")))
        names.append(row.value(QStringLiteral("Circuit")).toString());
    return names;
}

bool RuleContext::circuitExists(const QString &kind) const
{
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

QString RuleContext::placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

QStringList RuleContext::commaList(const QString &text) { return text.split(QLatin1Char(',')); }

} // namespace bvst
