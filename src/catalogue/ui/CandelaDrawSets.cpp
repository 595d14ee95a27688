/*
 * Converts a strobe's draw-set elements into the plain values a candela selector takes. Two
 * independent passes over the same groups give the list of sets and the flags of offered ratings;
 * both read the index through one helper, so they agree on what a valid rating number is.
 */
#include "CandelaDrawSets.h"

#include <QString>

#include <cmath>
#include <optional>

namespace bvst {

namespace {

constexpr int CurrentsPerSet = 5;

// The candela index compares as a number, so "03" and "3.0" name rating 3.
std::optional<int> candelaIndexOf(const pugi::xml_node &group)
{
    const pugi::xml_attribute index = group.attribute("CandelaIndex");
    if (!index)
        return std::nullopt;
    bool isNumber = false;
    const double value = QString::fromUtf8(index.value()).trimmed().toDouble(&isNumber);
    // The bound keeps the cast to int in range and turns away infinity; NaN fails the comparison
    // with its own floor.
    if (!isNumber || std::floor(value) != value || std::abs(value) > 1000.0)
        return std::nullopt;
    return static_cast<int>(value);
}

// The currents are read by position; their element names mean nothing.
QStringList milliampsOf(const pugi::xml_node &group)
{
    QStringList milliamps;
    for (const pugi::xml_node &child : group.children()) {
        // Comments and stray text between elements must not take up a position.
        if (child.type() != pugi::node_element)
            continue;
        milliamps << QString::fromUtf8(child.text().get());
        if (milliamps.size() == CurrentsPerSet)
            break;
    }
    return milliamps;
}

} // namespace

QList<lumenpick::DrawSet> candelaDrawSets(const pugi::xpath_node_set &groups)
{
    QList<lumenpick::DrawSet> sets;
    for (const pugi::xpath_node &group : groups)
        sets.append({candelaIndexOf(group.node()), milliampsOf(group.node())});
    return sets;
}

lumenpick::Availability candelaAvailability(const pugi::xpath_node_set &groups)
{
    lumenpick::Availability available{};
    for (const pugi::xpath_node &group : groups) {
        if (QString::fromUtf8(group.node().attribute("Candela").value()).isEmpty())
            continue;
        const std::optional<int> index = candelaIndexOf(group.node());
        // The helper lets through values such as -2 or 40, so the range is checked before indexing
        // the array.
        if (index && *index >= 0 && *index < lumenpick::RatingCount)
            available[static_cast<std::size_t>(*index)] = true;
    }
    return available;
}

} // namespace bvst
