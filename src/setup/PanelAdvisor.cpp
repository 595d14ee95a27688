/*
 * Picks a control panel by walking ordered threshold checks and returning at the first match, so a
 * check relies on the earlier ones having failed and cannot be moved freely. One ladder serves
 * conventional systems and hands its middle band to fewNacs; the other serves intelligent systems.
 * Small helpers build the message that goes with the chosen panel. The two parse functions turn
 * box text into the numbers the ladders take and reject negative values, which the ladders
 * themselves do not check for.
 */
#include "setup/PanelAdvisor.h"

#include "model/CurrentArithmetic.h"

#include <cmath>
#include <limits>

namespace bvst::PanelAdvisor {

namespace {

QString amps(float amperes) { return currentText(static_cast<double>(amperes), 7); }

QString bestPanel(const QString &panel)
{
    return QStringLiteral("Based on all your selections the best panel for your needs is the %1 Control Panel.")
        .arg(panel);
}

QString byPower(float a, const QString &panel)
{
    return QStringLiteral(
               "Based on your NAC power requirement of %1 Amps the best panel for your needs is the %2 Control Panel.")
        .arg(amps(a), panel);
}

// The text begins with a blank because it is appended straight after a finished sentence.
QString transformerReminder(float a)
{
    return QStringLiteral(" Remember to add the QV-TRX24 Transformer to fill your need of %1 Amps of NAC power.")
        .arg(amps(a));
}

QString byPoints(qint16 points, const QString &panel)
{
    return QStringLiteral(
               "Based on your requirement of %1 points the best panel for your needs is the %2 Control Panel.")
        .arg(points)
        .arg(panel);
}

PanelRecommendation smallDact()
{
    return {
        QStringLiteral("KL-7RT-3"),
        QStringLiteral("Based on your requirement for an Internal DACT the best panel for your needs is the KL-7RT-3")};
}

PanelRecommendation largeDact()
{
    return {QStringLiteral("KL-12RT-7"),
            QStringLiteral(
                "Based on your requirement for an Internal DACT the best panel for your needs is the KL-12RT-7")};
}

const QString QV2 = QStringLiteral("QV-2");
const QString QV4 = QStringLiteral("QV-4");
const QString KL7RT3 = QStringLiteral("KL-7RT-3");
const QString KL12RT7 = QStringLiteral("KL-12RT-7");
const QString KL7030 = QStringLiteral("KL-7030RT");
const QString KL7240 = QStringLiteral("KL-7240RTVS");
const QString KL7680 = QStringLiteral("KL-7680");

// Three to four zones, or up to two zones with exactly two NAC circuits.
PanelRecommendation fewNacs(qint16 zones, qint16 nacs, float a, bool dact)
{
    // This comes before the DACT test, so above 6 A the message explains the choice by power even
    // when a DACT is required.
    if (a > 6.0f)
        return {KL12RT7, byPower(a, KL12RT7)};
    if (dact)
        return a <= 3.0f ? smallDact() : largeDact();
    if (zones >= 3)
        return {QV4, a <= 3.0f ? byPower(a, QV4) : byPower(a, QV4) + transformerReminder(a)};
    return {QV4,
            QStringLiteral("Based on all your requirement of %1 NAC circuits and %2 Amps of NAC power the best panel "
                           "for your needs is the QV-4 Control Panel.")
                .arg(nacs)
                .arg(amps(a))};
}

} // namespace

// Zones decide first, then NAC circuits, then amperes, and the DACT counts only in the lower
// bands. For example, 4 zones, 2 circuits and 4.5 A reach fewNacs and give the QV-4 with a
// transformer reminder, or the KL-12RT-7 if a DACT is required.
PanelRecommendation conventional(qint16 zones, qint16 nacs, float a, bool dact)
{
    if (zones >= 6)
        return {KL12RT7, bestPanel(KL12RT7)};
    // The DACT flag is not consulted here; 3 A alone separates the two panels.
    if (zones == 5 || nacs >= 3)
        return a <= 3.0f ? PanelRecommendation{KL7RT3, bestPanel(KL7RT3)}
                         : PanelRecommendation{KL12RT7, bestPanel(KL12RT7)};
    if (zones >= 3 || nacs == 2)
        return fewNacs(zones, nacs, a, dact);
    // At most two zones and at most one NAC circuit.
    if (a <= 2.5f)
        return dact ? smallDact() : PanelRecommendation{QV2, bestPanel(QV2)};
    // From above 2.5 A to 3 A the panel is the same one smallDact names, so a required DACT
    // changes nothing.
    if (a <= 3.0f)
        return {KL7RT3, byPower(a, KL7RT3)};
    if (a <= 6.0f)
        return dact ? largeDact() : PanelRecommendation{QV4, byPower(a, QV4) + transformerReminder(a)};
    // Beyond 6 A the neighbouring rows all choose the KL-12RT-7.
    return {KL12RT7, byPower(a, KL12RT7)};
}

// Points set the band (199 and up, 51 to 198, 50 and below) and amperes choose within the lower
// two. The circuit count affects only the message for small systems up to 2.7 A: 20 points, 4
// circuits and 2 A still give the KL-7030RT, but with a warning.
PanelRecommendation intelligent(qint16 points, qint16 nacs, float a)
{
    if (points >= 199)
        return {KL7680, byPoints(points, KL7680)};
    if (points >= 51) {
        // The limits are float literals to match the type of a. A typed 2.7 becomes the same float
        // as 2.7f and stays in this band, whereas compared with the double 2.7 it would come out
        // slightly larger and fall into the next one.
        if (a <= 2.7f)
            return {KL7240, byPoints(points, KL7240)};
        if (a <= 3.0f)
            return {KL7240, bestPanel(KL7240)};
        if (a <= 6.0f)
            return {KL7240, bestPanel(KL7240) + transformerReminder(a)};
        return {KL7680, byPower(a, KL7680)};
    }
    if (a <= 2.7f) {
        if (nacs <= 2)
            return {KL7030, bestPanel(KL7030)};
        return {KL7030,
                bestPanel(KL7030)
                    + QStringLiteral(
                          " Warning the KL-7030 only has 2 NAC circuits. You have selected that you require %1 NAC "
                          "circuits, however the %2amps of NAC power you require can be powered by the KL-7030RT.")
                          .arg(nacs)
                          .arg(amps(a))};
    }
    if (a <= 3.0f)
        return {KL7240, byPower(a, KL7240)};
    if (a <= 6.0f)
        return {KL7240, byPower(a, KL7240) + transformerReminder(a)};
    return {KL7680, byPower(a, KL7680)};
}

// Reading as a double lets "2.0" pass as 2 and lets the slips be told apart: "-1" is Negative,
// "2.5" is NotWhole and "40000" is Unreadable. The count is written only on Read.
BoxReading parseCount(const QString &text, qint16 *count)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // The conversion can accept texts such as "nan" and "inf", which must not reach the
    // comparisons below.
    if (!ok || !std::isfinite(value))
        return BoxReading::Unreadable;
    if (value < 0)
        return BoxReading::Negative;
    if (value != std::floor(value))
        return BoxReading::NotWhole;
    // The cast to qint16 needs this bound; 32767 is the largest count that passes.
    if (value > std::numeric_limits<qint16>::max())
        return BoxReading::Unreadable;
    *count = static_cast<qint16>(value);
    return BoxReading::Read;
}

// Unlike a count, a fraction is welcome here. On any result but Read the caller's variable is left
// untouched.
BoxReading parseAmperes(const QString &text, float *amperes)
{
    bool ok = false;
    const float value = text.trimmed().toFloat(&ok);
    if (!ok || !std::isfinite(value))
        return BoxReading::Unreadable;
    if (value < 0)
        return BoxReading::Negative;
    *amperes = value;
    return BoxReading::Read;
}

} // namespace bvst::PanelAdvisor
