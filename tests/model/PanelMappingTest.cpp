/*
 * Checks how panel part numbers, display names and model names are turned into one another, and
 * which family a part belongs to. The conversions are plain functions of their arguments, so
 * tables of cases are enough and no project is needed. Text that the mapping does not know comes
 * back unchanged.
 */
#include "model/PanelMapping.h"

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// qvPart is the part number reached by going from part to model and back.
struct DisplayCase {
    const char *part;
    const char *display;
    const char *model;
    const char *qvPart;
};

TEST(PanelMapping, ConversionsFollowTheTable)
{
    const DisplayCase cases[] = {
        {"RN3180", "3180", "3180", "RN3180"},
        {"RN4340SS", "4340 (QV Device Protocol)", "4340", "RN4340SS"},
        {"RN4340H", "4340 (PX Device Protocol)", "4340", "RN4340SS"},
        {"RN4448H", "4448 (PX Device Protocol)", "4448", "RN4448SS"},
        {"RN4460SS", "4460 (QV Device Protocol)", "4460", "RN4460SS"},
        {"RN4460-EVSH", "4460-EVS (PX Device Protocol)", "4460-EVS", "RN4460-EVSSS"},
        {"RN4460-EVSSS", "4460-EVS (QV Device Protocol)", "4460-EVS", "RN4460-EVSSS"},
        {"KL-7RT-3", "KL-7RT-3", "KL-7RT-3", "KL-7RT-3"},
        {"rn4340h", "rn4340h", "rn4340h", "rn4340h"}, // exact matches only
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.part);
        const QString part = QString::fromLatin1(c.part);
        EXPECT_EQ(PanelMapping::displayName(part), QString::fromLatin1(c.display));
        EXPECT_EQ(PanelMapping::model(part), QString::fromLatin1(c.model));
        // The model name does not hold the protocol, so the way back ends at the QV part: RN4340H
        // becomes 4340 and then RN4340SS.
        EXPECT_EQ(PanelMapping::modelPartNumber(PanelMapping::model(part)), QString::fromLatin1(c.qvPart));
    }
}

// True picks the SS part and false the H part. The 3180 has one part for both choices, and an
// unknown model is passed through.
TEST(PanelMapping, PartNumberByProtocolChoice)
{
    EXPECT_EQ(PanelMapping::partNumber(QStringLiteral("4448"), false), QStringLiteral("RN4448H"));
    EXPECT_EQ(PanelMapping::partNumber(QStringLiteral("4448"), true), QStringLiteral("RN4448SS"));
    EXPECT_EQ(PanelMapping::partNumber(QStringLiteral("3180"), false), QStringLiteral("RN3180"));
    EXPECT_EQ(PanelMapping::partNumber(QStringLiteral("3180"), true), QStringLiteral("RN3180"));
    EXPECT_EQ(PanelMapping::partNumber(QStringLiteral("QV-2"), true), QStringLiteral("QV-2"));
}

// A bare model name gives the open panel's part even when the models differ, as 4460 does here
// with RN4340H open. A full part number stands for itself.
TEST(PanelMapping, ResolvePanelPartUsesTheOpenPanelForAnyModel)
{
    EXPECT_EQ(PanelMapping::resolvePanelPart(QStringLiteral("4460"), QStringLiteral("RN4340H")),
              QStringLiteral("RN4340H"));
    EXPECT_EQ(PanelMapping::resolvePanelPart(QStringLiteral("RN4460SS"), QStringLiteral("RN4340H")),
              QStringLiteral("RN4460SS"));
}

// The family goes by part number: the bare model 4460 counts as conventional although RN4460-EVSSS
// is intelligent. Beginning with KL-7 does not settle it either, as KL-7RT-3 shows.
TEST(PanelMapping, FamilyIsTheSameForTheWizardAndTheLoader)
{
    const std::pair<const char *, PanelFamily> cases[] = {
        {"RN4460-EVSSS", PanelFamily::Intelligent},
        {"RN3180", PanelFamily::Intelligent},
        {"KL-7030RT", PanelFamily::Intelligent},
        {"KL-7240RTVS", PanelFamily::Intelligent},
        {"KL-7680", PanelFamily::Intelligent},
        {"KL-7RT-3", PanelFamily::Conventional},
        {"QV-2", PanelFamily::Conventional},
        {"4460", PanelFamily::Conventional},
        {"", PanelFamily::Conventional},
    };
    for (const auto &[part, family] : cases)
        EXPECT_EQ(PanelMapping::familyOf(QString::fromLatin1(part)), family) << part;
}

} // namespace
