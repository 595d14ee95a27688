/*
 * Works out what the details pane shows for one part. build collects the texts, option boxes and
 * draw sets, then lets the type code decide between two paths. A part with a candela or watt tap
 * selector gets the choices that are available; another part gets instructions for the four
 * current boxes.
 */
#include "catalogue/PartDetails.h"

#include "model/CategoryCodes.h"
#include "model/CurrentArithmetic.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueNode.h"
#include "catalogue/CatalogueText.h"

namespace bvst {

// The bvst:: prefix is needed: without it the name would find these members and the call would
// recurse.
QString PartDetailsBuilder::currentText(double amperes) { return bvst::currentText(amperes); }
QString PartDetailsBuilder::currentText(float amperes) { return bvst::currentText(static_cast<double>(amperes), 7); }

QList<OptionBox> PartDetailsBuilder::optionBoxes(const QString &partNumber) const
{
    QList<OptionBox> boxes;
    const pugi::xml_node equipment = catalogue_.firstChild(partNumber, "OptionalEquipment");
    for (pugi::xml_node child : equipment.children()) {
        // Comments or loose text between the options are not options.
        if (child.type() != pugi::node_element)
            continue;
        const OptionalPart option(child);
        const bool ticked = option.isPreTicked();
        if (option.isAdditional())
            continue;
        // An option without an entry for this panel gets no box. The description and picture come
        // from that entry, the ticked state from the option itself.
        const PartEntry own = catalogue_.compatibleEntry(option.partNumber(), panel_);
        if (own.isNull())
            continue;
        boxes.append({option.partNumber(), option.partNumber() + QStringLiteral(" - ") + own.description(),
                      own.pictureAtPosition(), ticked});
    }
    return boxes;
}

PartDetails PartDetailsBuilder::build(const QString &partNumber) const
{
    PartDetails details;
    const PartEntry entry = catalogue_.firstEntry(partNumber);
    details.partNumber = partNumber;
    details.picture = entry.pictureAtPosition();
    details.note = CatalogueNode::text(catalogue_.firstChild(partNumber, "Notes"));
    details.options = optionBoxes(partNumber);
    // Filled before the type code is looked at, because both the candela loop and the current
    // boxes read these sets.
    details.drawSets = catalogue_.drawSets(partNumber, voltage_);

    const QString typeCode = CatalogueNode::attributeTextAt(catalogue_.firstChild(partNumber, "VType"), 0);
    details.hasCandela = category::usesCandela(typeCode);
    details.hasWattTaps = category::usesWattTap(typeCode);

    // Each set marks its own rating, and sets without a usable index are passed over, so ratings
    // nobody lists stay unavailable.
    if (details.hasCandela)
        for (const DrawGroup &set : details.drawSets)
            if (const auto index = set.candelaIndex())
                details.candelaAvailable[static_cast<size_t>(*index)] = true;
    if (details.hasWattTaps) {
        details.taps = catalogue_.wattTaps(partNumber);
        // A tap counts only if it has an index and is offered.
        for (const WattTapOffer &tap : details.taps)
            if (const auto index = tap.index(); index && tap.isOffered())
                details.tapsAvailable[static_cast<size_t>(*index)] = true;
    }
    // With a selector, `currents` stays at Leave. It also stays there when the part shows its draw
    // but has no set at this voltage.
    if (!details.hasSelector()) {
        const pugi::xml_node draw = catalogue_.firstChild(partNumber, "CurrentDraw");
        if (!CatalogueText::boolean(CatalogueNode::attributeTextAt(draw, 0))) {
            details.currents = PartDetails::Currents::Clear;
        } else if (!details.drawSets.isEmpty()) {
            details.currents = PartDetails::Currents::Show;
            const DrawGroup &set = details.drawSets.first();
            const bool filtered = supplyType_ == QLatin1String("Filtered");
            const int positions[4] = {0, filtered ? 2 : 1, 3, 4};
            // The catalogue holds milliamperes, so "250" becomes 0.25. The product is a double,
            // which selects the double version of currentText.
            for (size_t box = 0; box < 4; ++box)
                details.shownCurrents[box] = currentText(CatalogueText::decimal(set.milliamps(positions[box])) * 0.001);
        }
    }
    return details;
}

} // namespace bvst
