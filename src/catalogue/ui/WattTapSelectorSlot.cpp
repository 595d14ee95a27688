/*
 * Remembers a part's tap availability and picks the watts of its lowest offered tap when present
 * is called. The caption is not stored but looked up from those watts on request.
 */
#include "catalogue/ui/WattTapSelectorSlot.h"

namespace bvst {

WattTapSelectorSlot::WattTapSelectorSlot(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WattTap1"));
}

void WattTapSelectorSlot::present(const QList<WattTapOffer> &taps, const TapAvailability &available)
{
    available_ = available;
    chosenWatts_.clear();
    // Going by slot first makes the list order irrelevant: slot 1 wins even when slot 4 comes
    // earlier in the list.
    for (int index = 0; index < WattTapOffer::TapCount && chosenWatts_.isEmpty(); ++index)
        for (const WattTapOffer &tap : taps)
            if (available[static_cast<size_t>(index)] && tap.index() == index && tap.isOffered()) {
                chosenWatts_ = tap.value();
                break;
            }
}

QString WattTapSelectorSlot::wattTapText() const
{
    // Watts are matched as exact text, not as numbers: "0.5" finds a caption, "0.50" does not and
    // gives an empty text.
    static const std::pair<const char *, const char *> captions[] = {
        {"0.125", "1/8 Watt Tap"}, {"0.25", "1/4 Watt Tap"}, {"0.5", "1/2 Watt Tap"}, {"1", "1 Watt Tap"},
        {"2", "2 Watt Tap"},       {"4", "4 Watt Tap"},      {"8", "8 Watt Tap"},     {"15", "15 Watt Tap"}};
    for (const auto &[watts, caption] : captions)
        if (chosenWatts_ == QLatin1String(watts))
            return QString::fromLatin1(caption);
    return {};
}

} // namespace bvst
