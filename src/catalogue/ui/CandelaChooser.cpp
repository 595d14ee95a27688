/*
 * Picks one draw set for a strobe and answers later questions from it. Presenting a part replaces
 * the chosen set; the reading and both texts are worked out from that set when asked for.
 */
#include "catalogue/ui/CandelaChooser.h"

#include "catalogue/CatalogueText.h"

namespace bvst {

namespace {
// Indexed by candela index, so the order matters: index 1 gives "15/75".
const char *const Captions[DrawGroup::CandelaRatingCount] = {"15",  "15/75", "30",  "60",  "75",  "95",
                                                             "110", "115",   "135", "150", "177", "185"};
}

CandelaChooser::CandelaChooser(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("optCandela1")); }

void CandelaChooser::present(const QList<DrawGroup> &drawSets, const CandelaAvailability &available)
{
    chosen_ = {};
    // Ratings are tried in ascending order, so the order of the sets does not matter: with 2 and 5
    // offered, 2 wins even if its set comes last. An offered rating without a set is passed over.
    for (int index = 0; index < DrawGroup::CandelaRatingCount && chosen_.isNull(); ++index) {
        if (!available[static_cast<size_t>(index)])
            continue;
        for (const DrawGroup &set : drawSets)
            if (set.candelaIndex() == index) {
                chosen_ = set;
                break;
            }
    }
    // Emitted after the choice is stored, so a directly connected slot can already read the new
    // draw.
    if (const auto index = chosen_.candelaIndex())
        Q_EMIT ratingChosen(*index);
}

CandelaReading CandelaChooser::partCurrentDraw() const
{
    if (chosen_.isNull())
        return {};
    // Currents 1 and 2 change places because the reading lists C2R before C2U.
    return {CatalogueText::amperes(chosen_.milliamps(0)), CatalogueText::amperes(chosen_.milliamps(2)),
            CatalogueText::amperes(chosen_.milliamps(1)), CatalogueText::amperes(chosen_.milliamps(3)),
            CatalogueText::amperes(chosen_.milliamps(4))};
}

QString CandelaChooser::candelaText() const
{
    const auto index = chosen_.candelaIndex();
    return index ? QString::fromLatin1(Captions[*index]) + QStringLiteral(" Candela") : QString();
}

QString CandelaChooser::xmlCandelaText() const { return chosen_.isNull() ? QString() : chosen_.candela(); }

} // namespace bvst
