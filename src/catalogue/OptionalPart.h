#pragma once

#include <QString>

#include <pugixml.hpp>

namespace bvst {

// One child of a part's `OptionalEquipment`: the number of a part that may be
// ordered with it, and how the details pane and the rules treat it.
class OptionalPart {
public:
    OptionalPart() = default;
    explicit OptionalPart(pugi::xml_node node) : node_(node) {}

    pugi::xml_node node() const { return node_; }
    QString partNumber() const;

    // The first attribute, whatever its name, holds "Additional": the option
    // is seen by the rules but never offered as a check box.
    bool isAdditional() const;
    // Ticked in advance: the second attribute is named `Required` and holds "True".
    bool isPreTicked() const;

    // The rule attributes, found by name.
    bool isRequired() const;
    bool isMustAddOne() const;
    bool isHaveJustOne() const;

private:
    pugi::xml_node node_;
};

} // namespace bvst
