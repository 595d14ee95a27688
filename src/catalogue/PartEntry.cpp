/*
 * Gives typed answers about one catalogue part by reading its XML node on demand. Some values are
 * found by position and others by name, and the two ways can reach different data when a part
 * departs from the usual order. Accessors that return a node feed those that interpret it, as
 * slcDrawElement does for slcAddresses. The options of a part are wrapped as OptionalPart views on
 * the same document, so that document must outlive them.
 */
#include "catalogue/PartEntry.h"

#include "catalogue/CatalogueNode.h"
#include "catalogue/CatalogueText.h"
#include "platform/Xml.h"

#include <cstring>

namespace bvst {

using CatalogueNode::attribute;
using CatalogueNode::elementAt;
using CatalogueNode::text;

QString PartEntry::partNumber() const { return attribute(node_, "PartNumber"); }
QString PartEntry::picture() const { return attribute(node_, "Picture"); }
// Matches picture() only while `Picture` is the second attribute; the name is not checked here.
QString PartEntry::pictureAtPosition() const { return CatalogueNode::attributeTextAt(node_, 1); }
QString PartEntry::category() const { return attribute(node_, "Category"); }
bool PartEntry::isDiscontinued() const { return attribute(node_, "Discontinued") == QLatin1String("True"); }
QString PartEntry::maxOnPanel() const { return attribute(node_, "Max"); }
// Presence alone locks the quantity, so even a value of "False" does.
bool PartEntry::locksEditQuantity() const { return !node_.attribute("LockEditQty").empty(); }
QString PartEntry::maxPerCircuit() const { return attribute(node_, "MaxCircuit"); }
QString PartEntry::maxPerCircuitIntelligent() const { return attribute(node_, "MaxCircuitMod"); }

QString PartEntry::description() const { return text(elementAt(node_, 0)); }
pugi::xml_node PartEntry::dataSheetElement() const { return elementAt(node_, 1); }
QString PartEntry::dataSheet() const { return text(dataSheetElement()); }
QString PartEntry::dataSheetWebPath() const { return attribute(dataSheetElement(), "WebPath"); }
pugi::xml_node PartEntry::typeElement() const { return elementAt(node_, 2); }
QString PartEntry::typeCode() const { return CatalogueNode::attributeTextAt(typeElement(), 0); }
QString PartEntry::typeDescription() const { return attribute(typeElement(), "Description"); }
bool PartEntry::isBaseDependant() const { return attribute(typeElement(), "BaseDependant") == QLatin1String("True"); }
// Taken by position, while currentDrawElement goes by name. They are the same element only when
// the first `CurrentDraw` is also child 5.
pugi::xml_node PartEntry::slcDrawElement() const { return elementAt(node_, 5); }

SlcAddressNeed PartEntry::slcAddresses() const
{
    SlcAddressNeed addresses;
    const pugi::xml_node draw = slcDrawElement();
    // With fewer than two attributes the part takes no addresses, and the result keeps its
    // defaults of false and 0.
    if (CatalogueNode::attributeCount(draw) < 2)
        return addresses;
    addresses.takesAddresses = true;
    const QString devices = attribute(draw, "Devices").trimmed();
    // "?4" gives userSplit with a splitTotal of 4. `Modules` is not read in this case, and devices
    // and modules stay 0 until the user has chosen.
    if (devices.startsWith(QLatin1Char('?'))) {
        addresses.userSplit = true;
        addresses.splitTotal = CatalogueText::wholeNumber(devices.mid(1));
        return addresses;
    }
    addresses.devices = CatalogueText::wholeNumber(devices);
    addresses.modules = CatalogueText::wholeNumber(attribute(draw, "Modules"));
    return addresses;
}

pugi::xml_node PartEntry::currentDrawElement() const { return node_.child("CurrentDraw"); }

bool PartEntry::showsCurrentDraw() const
{
    // PartDetailsBuilder::build makes the same test to decide whether the current boxes are
    // cleared.
    return CatalogueText::boolean(CatalogueNode::attributeTextAt(currentDrawElement(), 0));
}

bool PartEntry::isCompatibleWith(const QString &panelPartNumber) const
{
    // Kept in a local because the inner loop compares element names against its characters while
    // it runs.
    const std::string panel = xml::utf8(panelPartNumber);
    // Each panel is an element named after its part number. One that holds exactly "True" is
    // enough, in whichever `Compatible` element it stands; "true" does not count.
    for (pugi::xml_node compatible : node_.children("Compatible"))
        for (pugi::xml_node flag : compatible.children(panel.c_str()))
            if (std::strcmp(flag.text().get(), "True") == 0)
                return true;
    return false;
}

QString PartEntry::manufacturer() const { return text(node_.child("MFG")); }
pugi::xml_node PartEntry::optionalEquipmentElement() const { return node_.child("OptionalEquipment"); }

QList<OptionalPart> PartEntry::optionalEquipment() const
{
    QList<OptionalPart> options;
    // A part without `OptionalEquipment` gives an empty list, since a null pugixml node has no
    // children.
    for (pugi::xml_node child : optionalEquipmentElement().children())
        if (child.type() == pugi::node_element)
            options.append(OptionalPart(child));
    return options;
}

QString PartEntry::optionalEquipmentErrorMessage() const { return attribute(optionalEquipmentElement(), "ErrorMsg"); }
QString PartEntry::notes() const { return text(node_.child("Notes")); }
// If either element is missing, the lookup ends in a null node and the message wraps that.
WarningMessage PartEntry::warning() const { return WarningMessage(node_.child("Warning").child("Message")); }
pugi::xml_node PartEntry::errorCheckElement() const { return node_.child("ErrorCheck"); }

bool PartEntry::needsAdditionalPower() const
{
    // Only the first attribute's name counts: the same name in second place is not seen, and its
    // value is ignored. Comments have no attributes, so they drop out without a type check.
    for (const pugi::xml_node rule : errorCheckElement().children())
        if (std::strcmp(rule.first_attribute().name(), "AdditionalPower") == 0)
            return true;
    return false;
}
pugi::xml_node PartEntry::circuitElement() const { return node_.child("Circuit"); }

bool PartEntry::circuitFlag(int position) const
{
    // Positions count from 0, and the text must be exactly "True".
    return text(elementAt(circuitElement(), position)) == QLatin1String("True");
}

QString OptionalPart::partNumber() const { return CatalogueNode::text(node_); }

bool OptionalPart::isAdditional() const
{
    return CatalogueNode::attributeTextAt(node_, 0) == QLatin1String("Additional");
}

bool OptionalPart::isPreTicked() const
{
    // Stricter than isRequired below: the attribute must stand second and hold "True".
    const pugi::xml_attribute second = CatalogueNode::attributeAt(node_, 1);
    return second && std::strcmp(second.name(), "Required") == 0 && std::strcmp(second.value(), "True") == 0;
}

// `Required` with the value "False" still marks the option as required, though it is not ticked in
// advance. A ticked option is therefore required, but not the other way round.
bool OptionalPart::isRequired() const { return !node_.attribute("Required").empty(); }
bool OptionalPart::isMustAddOne() const { return !node_.attribute("MustAddOne").empty(); }
bool OptionalPart::isHaveJustOne() const { return !node_.attribute("HaveJustOne").empty(); }

} // namespace bvst
