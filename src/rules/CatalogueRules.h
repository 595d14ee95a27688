#pragma once

#include "rules/QuantityChange.h"
#include "rules/Refusal.h"

#include <QString>
#include <QStringList>

#include <pugixml.hpp>

namespace bvst {

class RuleContext;

// The rules a part's catalogue entry lists under `ErrorCheck`: how many of a
// group of parts one configuration may hold, ratios between a part and the
// part that serves it, the power a part needs, how many may share a circuit,
// and which parts must or must not be configured first. Each check answers
// whether the change is allowed and, when it is not, gives the text the
// caller shows in a box titled "Error". Nothing is written.
class CatalogueRules {
public:
    explicit CatalogueRules(const RuleContext &context) : context_(context) { }

    // Quantity, ratio, power and per-circuit rules, at add, edit and delete.
    // A quantity or ratio refusal ends the check at once; a power or
    // per-circuit refusal lets the later rules run, and the last refusal's
    // message is the one given.
    Refusal errorRules(const QuantityChange &change) const;

    // Presence rules, asked before the Add dialog opens: parts that must be
    // configured first (a wireless gateway among them) and parts that rule
    // the new one out.
    Refusal mustHaveExclude(const QString &partNumber) const;

    // "A", "A and B", "A, B and C".
    static QString joinedWithAnd(const QStringList &pieces);
    // "A", "A or a B", "A, B or a C".
    static QString joinedWithOrA(const QStringList &pieces);

private:
    enum class Outcome { Pass, Refuse, RefuseAndStop };

    Outcome maxPanelCombo(const pugi::xml_node &rule, const QuantityChange &change, QString &message) const;
    Outcome editRatio(const pugi::xml_node &rule, const QuantityChange &change, QString &message) const;
    Outcome mustHaveRatio(const pugi::xml_node &rule, const QuantityChange &change, QString &message) const;
    Outcome additionalPower(const pugi::xml_node &rule, QString &message) const;
    Outcome circuitMax(const pugi::xml_node &rule, const QuantityChange &change, QString &message) const;

    struct RatioCounts {
        bool anyLine = false;
        qint32 own = 0;
        qint32 other = 0;
    };
    RatioCounts ratioCounts(const QuantityChange &change, const QString &otherPart) const;
    qint32 quantityOnCircuit(const QString &partNumber, const QString &circuit) const;
    bool gatewayExempt(const QString &partNumber) const;

    const RuleContext &context_;
};

} // namespace bvst
