#pragma once

#include <QString>

#include <pugixml.hpp>

namespace bvst {

// The `Message` of a part's `Warning`: the text shown when the part is added,
// whether it is still shown, and the window caption and picture name.
class WarningMessage {
public:
    WarningMessage() = default;
    explicit WarningMessage(pugi::xml_node node) : node_(node) {}

    bool isNull() const { return !node_; }
    pugi::xml_node node() const { return node_; }

    QString text() const;
    QString messageType() const;   // `MsgType`: caption and picture base name
    bool isShown() const;          // `Show` read as a Boolean
    // The part number of the entry the message belongs to.
    QString partNumber() const;

private:
    pugi::xml_node node_;
};

} // namespace bvst
