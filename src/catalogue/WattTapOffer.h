#pragma once

#include <QString>

#include <pugixml.hpp>

#include <optional>

namespace bvst {

// One `WattTap` of a speaker: its place in the watt-tap selector and its watts.
class WattTapOffer {
public:
    static constexpr int TapCount = 8;

    WattTapOffer() = default;
    explicit WattTapOffer(pugi::xml_node node) : node_(node) { }

    pugi::xml_node node() const { return node_; }
    QString value() const;            // watts as written; empty = not offered
    std::optional<int> index() const; // 0 to 7, else empty
    bool isOffered() const { return !value().isEmpty(); }

private:
    pugi::xml_node node_;
};

} // namespace bvst
