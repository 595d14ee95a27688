/*
 * Turns watt-tap elements into the choices a selector can offer. The elements first become plain
 * strings; availability is then worked out per slot, and the offer is built from the taps and that
 * availability together. Every step reads the slot through the same check, so a bad index is
 * ignored alike everywhere.
 */
#include "WattTapChoices.h"

#include "model/WattTapCaptions.h"

#include <optional>

namespace bvst {

namespace {

std::optional<int> slotOf(const WattTapNode &tap)
{
    bool isNumber = false;
    const int slot = tap.index.trimmed().toInt(&isNumber);
    if (!isNumber || slot < 0 || slot >= WattTapSlots)
        return std::nullopt;
    return slot;
}

std::optional<WattTapChoice> choiceAt(const QList<WattTapNode> &taps, int slot)
{
    for (const WattTapNode &tap : taps) {
        // An empty optional differs from every slot, so taps with an unusable index are skipped
        // here too.
        if (slotOf(tap) != slot)
            continue;
        const QString caption = wattTapCaption(tap.value);
        // A tap without a caption does not end the search; a later tap of the same slot may still
        // supply one.
        if (caption.isEmpty())
            continue;
        // Going through a number evens out the spelling: "0.50" becomes "0.5".
        return WattTapChoice{slot, caption, QString::number(tap.value.trimmed().toDouble())};
    }
    return std::nullopt;
}

} // namespace

QList<WattTapNode> wattTapNodes(const pugi::xpath_node_set &taps)
{
    QList<WattTapNode> nodes;
    for (const pugi::xpath_node &tap : taps) {
        const pugi::xml_node element = tap.node();
        nodes.append({QString::fromUtf8(element.attribute("Index").value()),
                      QString::fromUtf8(element.attribute("Value").value())});
    }
    return nodes;
}

TapAvailability tapAvailabilityOf(const QList<WattTapNode> &taps)
{
    // The empty braces set every slot to false.
    TapAvailability available{};
    for (const WattTapNode &tap : taps) {
        const std::optional<int> slot = slotOf(tap);
        if (slot && !tap.value.isEmpty())
            available[static_cast<std::size_t>(*slot)] = true;
    }
    return available;
}

QList<WattTapChoice> offeredTaps(const QList<WattTapNode> &taps, const TapAvailability &available)
{
    QList<WattTapChoice> offered;
    for (int slot = 0; slot < WattTapSlots; ++slot) {
        if (!available[static_cast<std::size_t>(slot)])
            continue;
        if (const std::optional<WattTapChoice> choice = choiceAt(taps, slot))
            offered.append(*choice);
    }
    return offered;
}

} // namespace bvst
