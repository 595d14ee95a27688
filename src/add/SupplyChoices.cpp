/*
 * Derives what the power supply dialog offers from a template's option attributes, and turns the
 * dialog's choices, or those made for a voice system, into the ids that pick a template
 * configuration. An offer starts from the designed defaults and is only narrowed by the template,
 * so missing attributes leave it as it was. The choices then go through a query to the template's
 * select. For a power supply in custom mode, the configuration found is rewritten with the chosen
 * kinds.
 */
#include "add/SupplyChoices.h"

namespace bvst {

namespace {

// The numeric value of an attribute as the templates mean it: its leading
// number, 0 when it has none.
int leadingNumber(const QString &text)
{
    // Reading stops at the first character that is not a digit: " 12abc" gives 12 and "-3" gives
    // -3, while "x5" and an empty text give 0.
    const QString trimmed = text.trimmed();
    int value = 0;
    int i = 0;
    const bool negative = trimmed.startsWith(QLatin1Char('-'));
    if (negative || trimmed.startsWith(QLatin1Char('+')))
        i = 1;
    for (; i < trimmed.size() && trimmed.at(i).isDigit(); ++i)
        value = value * 10 + trimmed.at(i).digitValue();
    return negative ? -value : value;
}

QString manualReference(const QString &partNumber)
{
    if (partNumber == QLatin1String("2871"))
        return QStringLiteral(" See 2871 installation manual P/N 260418 for more information.");
    if (partNumber == QLatin1String("2879"))
        return QStringLiteral(" See 2879 installation manual P/N 260527 for more information.");
    return QString();
}

void applyOptionStyle(PowerSupplyOffer &offer, const QString &optionStyle)
{
    // "0" leaves only NAC expander mode and "2" only custom mode. Other texts, an empty one
    // included, keep both and start in NAC expander mode.
    if (optionStyle == QLatin1String("0")) {
        offer.customEnabled = false;
    } else if (optionStyle == QLatin1String("2")) {
        offer.nacExpanderEnabled = false;
        offer.startsInCustomMode = true;
    }
}

void applyCustomCircuits(PowerSupplyOffer &offer, const SupplyTemplate &supplyTemplate)
{
    const int count = leadingNumber(supplyTemplate.customCircuits);
    // Six, and any count outside 1 to 5, shows every custom circuit.
    if (count >= 1 && count <= 5)
        offer.shownCustomCircuits = count;

    // One digit per kind; a shorter text leaves the kinds after it available.
    const QString style = supplyTemplate.customCircuitStyle.left(PowerSupplyOffer::CircuitKindCount);
    // The position in the text is the kind's index and only the character 0 turns a kind off:
    // "101" removes Resettable and leaves the three kinds after the text on.
    for (int p = 0; p < style.size(); ++p) {
        if (style.at(p) == QLatin1Char('0'))
            offer.kindEnabled[static_cast<size_t>(p)] = false;
    }
    // The lowest kind still enabled is the starting one. With "001" kinds 0 and 1 are off, so the
    // circuits start on 2, Constant-Power.
    for (int kind = 0; kind < PowerSupplyOffer::CircuitKindCount; ++kind) {
        if (offer.kindEnabled[static_cast<size_t>(kind)]) {
            offer.initialKind = kind;
            return;
        }
    }
    // No kind left: the circuits stay on the designed first kind.
}

} // namespace

bool PowerSupplyOffer::hasAuxiliaryOutput(const QString &partNumber)
{
    return partNumber == QLatin1String("2871") || partNumber == QLatin1String("2879");
}

PowerSupplyOffer PowerSupplyOffer::defaults(const QString &partNumber)
{
    PowerSupplyOffer offer;
    offer.auxiliaryOutput = hasAuxiliaryOutput(partNumber);
    offer.note = QStringLiteral("*NOTE:  An alarm relay must be used when powering door holders from auxiliary power "
                                "and DIP switch 5 should be in the ON position.")
        + manualReference(partNumber);
    return offer;
}

PowerSupplyOffer PowerSupplyOffer::fromTemplate(const QString &partNumber, const SupplyTemplate &supplyTemplate)
{
    PowerSupplyOffer offer = defaults(partNumber);
    applyOptionStyle(offer, supplyTemplate.optionStyle);
    // A style of "0" or none skips the circuit attributes, so all six circuits and kinds stay as
    // the defaults set them.
    if (leadingNumber(supplyTemplate.optionStyle) > 0)
        applyCustomCircuits(offer, supplyTemplate);
    return offer;
}

QString PowerSupplyChoices::circuitKindName(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("NAC");
    case 1:
        return QStringLiteral("Resettable");
    case 2:
        return QStringLiteral("Constant-Power");
    case 3:
        return QStringLiteral("Door-Holder");
    case 4:
        return QStringLiteral("IDC");
    case 5:
        return QStringLiteral("Sounder-Sync");
    default:
        return QString();
    }
}

SupplyQuery PowerSupplyChoices::query() const
{
    SupplyQuery query;
    query.modeId = customMode ? 1 : 0;
    // Arrangement 3 lies outside the three the dialog knows, so with none chosen a match needs a
    // template configuration numbered 3. Custom mode ignores the arrangement and asks for 0.
    query.circuitConfigId = customMode ? 0 : nacArrangement.value_or(3);
    // Left unset, the auxiliary id takes no part in the match, so models without that output are
    // not held to it.
    if (auxiliaryOutputShown)
        query.auxCircuitId = auxiliaryConstantPower ? 0 : 1;
    return query;
}

void PowerSupplyChoices::writeCustomCircuits(SupplyConfiguration &configuration) const
{
    // The first four are always written, shown or not; the fifth and sixth
    // only when their circuits are offered.
    for (int circuit = 0; circuit < PowerSupplyOffer::CustomCircuitCount; ++circuit) {
        if (circuit >= 4 && circuit >= shownCustomCircuits)
            continue;
        // Kinds only replace texts of circuits the template brought, so this check must come
        // before the indexing below.
        if (static_cast<size_t>(circuit) >= configuration.circuits.size())
            break;
        const auto kind = customKinds[static_cast<size_t>(circuit)];
        configuration.circuits[static_cast<size_t>(circuit)].kindText = circuitKindName(kind.value_or(-1));
    }
}

std::optional<SupplyConfiguration> PowerSupplyChoices::resolve(const SupplyTemplate &supplyTemplate) const
{
    std::optional<SupplyConfiguration> configuration = supplyTemplate.select(query());
    if (configuration && customMode)
        writeCustomCircuits(*configuration);
    return configuration;
}

bool VoiceSystemChoices::choosesPowerMode(const QString &partNumber) { return partNumber == QLatin1String("EVS-90W"); }

bool VoiceSystemChoices::hasBackupAmplifier(const QStringList &partNodeNumbers)
{
    return partNodeNumbers.contains(QStringLiteral("EVS-90WBU"));
}

int VoiceSystemChoices::modeId() const
{
    // An unset power mode compares unequal to 1 and so counts as 0, the 50-watt mode.
    if (choosesPowerMode(partNumber))
        return powerMode == 1 ? 1 : 0;
    // The first zone card in the list decides.
    for (const QString &number : partNodeNumbers) {
        // List order matters: QVE-ZN6 ahead of QVE-ZN4 gives 2, and the reverse gives 1.
        if (number == QLatin1String("QVE-ZN4") || number == QLatin1String("EVS-CX4"))
            return 1;
        if (number == QLatin1String("QVE-ZN6"))
            return 2;
    }
    return 0;
}

} // namespace bvst
