#pragma once

#include "model/CurrentDrawValues.h"

#include <QString>

#include <pugixml.hpp>

#include <optional>

namespace bvst {

// One draw set (`Group` of a part's `CurrentDraw`): the five currents of the
// part at one system voltage, for one candela rating or the second circuit.
class DrawGroup {
public:
    static constexpr int CandelaRatingCount = 12;

    DrawGroup() = default;
    explicit DrawGroup(pugi::xml_node node) : node_(node) { }

    bool isNull() const { return !node_; }
    pugi::xml_node node() const { return node_; }

    QString candela() const;
    bool hasCandelaAttribute() const;
    // The rating's place in the candela selector; empty when the set has no
    // candela key or the index is not a whole number from 0 to 11.
    std::optional<int> candelaIndex() const;
    bool isSecondaryDraw() const;

    // The text of the child at a position (0 AC non-alarm, 1 AC alarm,
    // 2 AC alarm on a filtered supply, 3 battery non-alarm, 4 battery alarm);
    // empty when the set has fewer children.
    QString milliamps(int position) const;

    // The four currents in amperes; the alarm current of a filtered supply
    // replaces the ordinary one when `filteredSupply` is set. Speaker is 0.
    CurrentDrawValues currents(bool filteredSupply) const;

private:
    pugi::xml_node node_;
};

} // namespace bvst
