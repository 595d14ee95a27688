/*
 * Runs the rule elements of a part's catalogue entry against the configuration and words the
 * refusal to show. errorRules judges the counts as they would stand after a change and hands each
 * element to the checks its attributes name; mustHaveExclude looks only at which parts are
 * present. The checks share one message string, written only when they refuse, and their Outcome
 * decides whether the walk ends or goes on. Nothing is kept between calls.
 */
#include "rules/CatalogueRules.h"

#include "catalogue/CatalogueNode.h"
#include "catalogue/CatalogueText.h"
#include "rules/RuleContext.h"

namespace bvst {

namespace {

QString attributeOf(const pugi::xml_node &rule, const char *name) { return CatalogueNode::attribute(rule, name); }
// Tests that the attribute is there, not what it holds: one with an empty value still counts.
bool has(const pugi::xml_node &rule, const char *name) { return !rule.attribute(name).empty(); }
int wholeNumberOf(const pugi::xml_node &rule, const char *name)
{
    return CatalogueText::wholeNumber(attributeOf(rule, name));
}
QString num(qint64 value) { return QString::number(value); }

// A wireless gateway lets a wireless part in on this panel, or these parts, without being configured.
const QLatin1String GatewayFreePanel("KCX-40_80SA");
const QLatin1String GatewayFreeParts[] = {QLatin1String("KCX-110DA"), QLatin1String("KCX-40DA")};

QString mustHaveMessage(const QStringList &list, const QString &partNumber)
{
    return QStringLiteral("Cannot add device. You must have a %1 in your configuration before adding a %2.")
        .arg(CatalogueRules::joinedWithOrA(list), partNumber);
}

} // namespace

QString CatalogueRules::joinedWithAnd(const QStringList &pieces)
{
    // last() needs a non-empty list, so none or one piece is answered here; three pieces split
    // into "A, B" and "C".
    if (pieces.size() <= 1)
        return pieces.join(QString());
    return pieces.mid(0, pieces.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + pieces.last();
}

QString CatalogueRules::joinedWithOrA(const QStringList &pieces)
{
    if (pieces.size() <= 1)
        return pieces.join(QString());
    return pieces.mid(0, pieces.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or a ") + pieces.last();
}

Refusal CatalogueRules::errorRules(const QuantityChange &change) const
{
    QString message;
    // Rules are walked in catalogue order, which decides the message when several fail. A null
    // node has no children, so the change is then allowed.
    const pugi::xml_node rules = context_.entry(change.partNumber).errorCheckElement();
    bool allowed = true;
    for (const pugi::xml_node rule : rules.children()) {
        if (rule.type() != pugi::node_element)
            continue;
        using Check = Outcome (CatalogueRules::*)(const pugi::xml_node &, const QuantityChange &, QString &) const;
        // One element can carry several of these attributes, tried in this order. A check added
        // here must answer RefuseAndStop to refuse, because the loop below ignores a plain Refuse.
        const std::pair<const char *, Check> quantityRules[] = {
            {"MaxPanelCombo", &CatalogueRules::maxPanelCombo},
            {"EditRatio", &CatalogueRules::editRatio},
            {"MustHave", &CatalogueRules::mustHaveRatio},
        };
        // A deletion only lowers counts: of these rules only a ratio can stand in its way.
        const bool removal = change.isRemoval();
        for (const auto &[name, check] : quantityRules) {
            if (!has(rule, name) || (removal && check == &CatalogueRules::maxPanelCombo))
                continue;
            if ((this->*check)(rule, change, message) == Outcome::RefuseAndStop)
                return Refusal::because(message);
        }
        if (removal)
            continue;
        // A refusal here only clears the flag, and a later pass cannot set it again. If the first
        // element fails on power and the second on MaxPanelCombo, the second's message is the one
        // returned.
        if (has(rule, "AdditionalPower") && additionalPower(rule, message) == Outcome::Refuse)
            allowed = false;
        if (has(rule, "CircuitMax") && circuitMax(rule, change, message) == Outcome::Refuse)
            allowed = false;
    }
    return allowed ? Refusal{} : Refusal::because(message);
}

CatalogueRules::Outcome CatalogueRules::maxPanelCombo(const pugi::xml_node &rule, const QuantityChange &change,
                                                      QString &message) const
{
    const QString panel = context_.panelPartNumber();
    // A rule that names a panel binds only panels whose part number contains that name; without
    // the attribute the panel does not matter.
    if (has(rule, "PanelName") && !panel.contains(attributeOf(rule, "PanelName"), Qt::CaseInsensitive))
        return Outcome::Pass;
    QString value = attributeOf(rule, "MaxPanelCombo");
    if (value.contains(QLatin1Char('*'))) {
        // A starred limit does not hold on the JTP-1600, which takes more of these parts.
        if (panel.contains(QLatin1String("JTP-1600"), Qt::CaseInsensitive))
            return Outcome::Pass;
        value.remove(QLatin1Char('*'));
    }
    const int limit = CatalogueText::wholeNumber(value);
    const QStringList list = RuleContext::commaList(CatalogueNode::text(rule));
    // The total is what the group would hold after the change. The stored sum still has an edited
    // line at its old quantity, so that is taken off: with a limit of 10, 9 stored and a line
    // going from 3 to 5, 5 + 9 - 3 = 11 is refused.
    qint32 total = change.newQuantity;
    if (context_.anyPartPresent(list)) {
        total += context_.partQuantity(list);
        if (change.editMode)
            total -= change.formerQuantity;
    }
    if (total <= limit)
        return Outcome::Pass;
    message = QStringLiteral("Cannot add device. You cannot have more than a total of %1 of %2 in your "
                             "configuration. The total number of devices you are currently trying to put into "
                             "the configuration adds up to %3.")
                  .arg(num(limit), joinedWithAnd(list), num(total));
    return Outcome::RefuseAndStop;
}

// The part's own count is projected past the change, while the other part's count is taken as
// stored. With neither part configured anyLine stays false and both ratio rules pass; the presence
// of a required part is mustHaveExclude's concern.
CatalogueRules::RatioCounts CatalogueRules::ratioCounts(const QuantityChange &change, const QString &otherPart) const
{
    RatioCounts counts;
    counts.anyLine = context_.anyPartPresent({change.partNumber, otherPart});
    if (!counts.anyLine)
        return counts;
    counts.own = context_.partQuantity({change.partNumber}) + change.newQuantity;
    if (change.editMode)
        counts.own -= change.formerQuantity;
    counts.other = context_.partQuantity({otherPart});
    return counts;
}

CatalogueRules::Outcome CatalogueRules::editRatio(const pugi::xml_node &rule, const QuantityChange &change,
                                                  QString &message) const
{
    const int ratio = wholeNumberOf(rule, "EditRatio");
    const QString other = CatalogueNode::text(rule);
    const RatioCounts counts = ratioCounts(change, other);
    // Each own part serves up to `ratio` others. With a ratio of 10 and 20 others, 2 own parts
    // pass (20 >= 20) and 1 is refused (10 < 20). The 64-bit product keeps large counts from
    // overflowing.
    if (!counts.anyLine || qint64(ratio) * counts.own >= counts.other)
        return Outcome::Pass;
    const QString part = change.partNumber;
    const QString rule_ =
        QStringLiteral("You must have at least one %1 for every %2 %3's.").arg(part, num(ratio), other);
    const QString leaves = QStringLiteral("%1 %2's and %3 %4's.").arg(num(counts.own), part, num(counts.other), other);
    // The new quantity picks the wording, not editMode: zero reads as a deletion.
    if (change.newQuantity != 0)
        message = QStringLiteral("Cannot edit device. %1 Editing this part will leave you with %2").arg(rule_, leaves);
    else
        message = QStringLiteral("Cannot delete device. %1 Deleting this part will leave you with %2 You must remove "
                                 "some or all of the %3's before you can delete this part.")
                      .arg(rule_, leaves, other);
    return Outcome::RefuseAndStop;
}

CatalogueRules::Outcome CatalogueRules::mustHaveRatio(const pugi::xml_node &rule, const QuantityChange &change,
                                                      QString &message) const
{
    const QString other = CatalogueNode::text(rule);
    // A list of parts is a presence rule only, judged before the Add dialog opens.
    if (other.contains(QLatin1Char(',')))
        return Outcome::Pass;
    const int ratio = wholeNumberOf(rule, "MustHave");
    const RatioCounts counts = ratioCounts(change, other);
    // The reverse of editRatio: here the other part serves this one. With a ratio of 4 and 2
    // others, 8 of this part pass and 9 are refused.
    if (!counts.anyLine || qint64(ratio) * counts.other >= counts.own)
        return Outcome::Pass;
    message = (change.editMode ? QStringLiteral("Cannot Edit device. ") : QStringLiteral("Cannot Add device. "))
        + QStringLiteral("You must have at least one %1 for every %2 %3's.").arg(other, num(ratio), change.partNumber);
    return Outcome::RefuseAndStop;
}

CatalogueRules::Outcome CatalogueRules::additionalPower(const pugi::xml_node &rule, QString &message) const
{
    const QString kinds = CatalogueNode::text(rule);
    // One circuit of a listed kind is enough. The message quotes the catalogue text unsplit, so a
    // list of kinds appears as written.
    for (const QString &kind : RuleContext::commaList(kinds))
        if (context_.circuitExists(kind))
            return Outcome::Pass;
    message = QStringLiteral("Cannot add device. This device requires additional power from a %1 circuit. "
                             "Configure a Control Panel circuit to be a %1 circuit from the Circuit Options Screen "
                             "or add an additional power supply with a %1 circuit.")
                  .arg(kinds);
    return Outcome::Refuse;
}

qint32 CatalogueRules::quantityOnCircuit(const QString &partNumber, const QString &circuit) const
{
    return context_.parts().quantityOnCircuitNamed(partNumber, circuit);
}

CatalogueRules::Outcome CatalogueRules::circuitMax(const pugi::xml_node &rule, const QuantityChange &change,
                                                   QString &message) const
{
    // The rule's text is matched as a fragment of the circuit's name, ignoring case, so one rule
    // can cover several circuits.
    if (!change.circuit.contains(CatalogueNode::text(rule), Qt::CaseInsensitive))
        return Outcome::Pass;
    const int limit = wholeNumberOf(rule, "CircuitMax");
    // Every line of the part on the circuit counts; an edit on the same
    // circuit replaces the edited line's quantity.
    qint32 onCircuit = quantityOnCircuit(change.partNumber, change.circuit) + change.newQuantity;
    // A line moving in from another circuit is not in this count, so nothing is taken off for it.
    // With 6 on the circuit, 4 of them from the edited line, raising that line to 5 gives 6 + 5 -
    // 4 = 7.
    if (change.editMode && change.circuit == change.formerCircuit)
        onCircuit -= change.formerQuantity;
    if (onCircuit <= limit)
        return Outcome::Pass;
    message = QStringLiteral("Cannot add device. You have exceeded the maximum quantity of %1 devices allowed on "
                             "this circuit for the %2.")
                  .arg(num(limit), change.partNumber);
    return Outcome::Refuse;
}

bool CatalogueRules::gatewayExempt(const QString &partNumber) const
{
    // Both comparisons in this method are exact and case-sensitive, unlike the panel tests in
    // maxPanelCombo, so a longer variant of a number is not exempt.
    if (context_.panelPartNumber() == GatewayFreePanel)
        return true;
    for (const QLatin1String &part : GatewayFreeParts)
        if (partNumber == part)
            return true;
    return false;
}

// Returns at the first rule that refuses, so catalogue order picks the message. The number in
// MustHave plays no part here; mustHaveRatio weighs it once there is a quantity.
Refusal CatalogueRules::mustHaveExclude(const QString &partNumber) const
{
    const pugi::xml_node rules = context_.entry(partNumber).errorCheckElement();
    for (const pugi::xml_node rule : rules.children()) {
        if (rule.type() != pugi::node_element)
            continue;
        const QStringList list = RuleContext::commaList(CatalogueNode::text(rule));
        if (has(rule, "MustHave") || has(rule, "ExcludeIF")) {
            const bool present = context_.anyPartPresent(list);
            if (present && has(rule, "ExcludeIF")) {
                return Refusal::because(QStringLiteral("Cannot add device. You cannot have a %1 in your "
                                                       "configuration if you wish to add a %2.")
                                            .arg(joinedWithOrA(list), partNumber));
            }
            if (!present && has(rule, "MustHave")) {
                return Refusal::because(mustHaveMessage(list, partNumber));
            }
        }
        // This attribute is a switch whose value must read as true, where the two above count by
        // presence alone. A listed part or an exemption lets the new part in.
        if (has(rule, "MustHaveGateway") && CatalogueText::boolean(attributeOf(rule, "MustHaveGateway"))
            && !context_.anyPartPresent(list) && !gatewayExempt(partNumber)) {
            return Refusal::because(mustHaveMessage(list, partNumber));
        }
    }
    return {};
}

} // namespace bvst
