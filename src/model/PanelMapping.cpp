/*
 * Translates between panel part numbers, short model names and display texts, and derives the
 * panel family from a part number. The lookups search one constant table, by part or by model.
 * Apart from the family and wizard checks, a text that the table does not know comes back
 * unchanged, so callers can pass names of other panels through.
 */
#include "model/PanelMapping.h"

#include <array>

namespace bvst::PanelMapping {

namespace {

struct PanelModel {
    const char *model;
    const char *qvPart;
    const char *pxPart; // empty when the model has one part only
};

constexpr std::array<PanelModel, 5> Table{{
    {"3180", "RN3180", ""},
    {"4340", "RN4340SS", "RN4340H"},
    {"4448", "RN4448SS", "RN4448H"},
    {"4460", "RN4460SS", "RN4460H"},
    {"4460-EVS", "RN4460-EVSSS", "RN4460-EVSH"},
}};

// These names are not in Table, so displayName and model return them as they stand; only the
// family check treats them like its entries.
constexpr std::array<const char *, 3> WizardIntelligentPanels{"KL-7030RT", "KL-7240RTVS", "KL-7680"};

// An empty table value matches nothing. Without this guard an empty part number would equal the
// empty pxPart of "3180" and be taken for that model.
bool is(const QString &text, const char *value) { return *value && text == QLatin1String(value); }

// The pointer leads into the constant table, so it stays valid and must not be deleted; null means
// an unknown part.
const PanelModel *byPart(const QString &part)
{
    for (const PanelModel &entry : Table) {
        if (is(part, entry.qvPart) || is(part, entry.pxPart))
            return &entry;
    }
    return nullptr;
}

const PanelModel *byModel(const QString &model)
{
    for (const PanelModel &entry : Table) {
        if (is(model, entry.model))
            return &entry;
    }
    return nullptr;
}

} // namespace

bool isWizardIntelligentPanel(const QString &panelName)
{
    for (const char *panel : WizardIntelligentPanels) {
        if (is(panelName, panel))
            return true;
    }
    return false;
}

PanelFamily familyOf(const QString &panelPartNumber)
{
    // Whatever neither list knows, an empty name included, counts as Conventional; None is not
    // returned from here.
    return byPart(panelPartNumber) || isWizardIntelligentPanel(panelPartNumber) ? PanelFamily::Intelligent
                                                                                : PanelFamily::Conventional;
}

QString displayName(const QString &panelPartNumber)
{
    const PanelModel *entry = byPart(panelPartNumber);
    if (!entry)
        return panelPartNumber;
    QString model = QString::fromLatin1(entry->model);
    if (!*entry->pxPart)
        return model;
    // byPart matched one of the two parts, so not being the first means the second: "RN4340H"
    // becomes "4340 (PX Device Protocol)", while "RN3180" has already returned as plain "3180".
    const bool qv = is(panelPartNumber, entry->qvPart);
    return model + (qv ? QStringLiteral(" (QV Device Protocol)") : QStringLiteral(" (PX Device Protocol)"));
}

QString partNumber(const QString &model, bool qvProtocol)
{
    const PanelModel *entry = byModel(model);
    if (!entry)
        return model;
    // A model with one part ignores the protocol asked for: "3180" gives "RN3180" either way.
    if (qvProtocol || !*entry->pxPart)
        return QString::fromLatin1(entry->qvPart);
    return QString::fromLatin1(entry->pxPart);
}

QString resolvePanelPart(const QString &text, const QString &currentPanelPartNumber)
{
    // A bare model such as "4340" fits two parts and cannot say which is meant, so the current
    // part number stands.
    return byModel(text) ? currentPanelPartNumber : text;
}

QString model(const QString &panelPartNumber)
{
    const PanelModel *entry = byPart(panelPartNumber);
    return entry ? QString::fromLatin1(entry->model) : panelPartNumber;
}

// Gives the same part as partNumber with qvProtocol true: "4448" becomes "RN4448SS".
QString modelPartNumber(const QString &model)
{
    const PanelModel *entry = byModel(model);
    return entry ? QString::fromLatin1(entry->qvPart) : model;
}

} // namespace bvst::PanelMapping
