/*
 * Reads the message's text and settings from its XML node on every call, with nothing cached; the
 * part number comes from the element two levels up.
 */
#include "catalogue/WarningMessage.h"

#include "catalogue/CatalogueNode.h"
#include "catalogue/CatalogueText.h"

namespace bvst {

QString WarningMessage::text() const { return CatalogueNode::text(node_); }
QString WarningMessage::messageType() const { return CatalogueNode::attribute(node_, "MsgType"); }
bool WarningMessage::isShown() const { return CatalogueText::boolean(CatalogueNode::attribute(node_, "Show")); }
QString WarningMessage::partNumber() const { return CatalogueNode::attribute(node_.parent().parent(), "PartNumber"); }

} // namespace bvst
