/*
 * Describes how the table-backed sections of a saved document map onto the working tables, and
 * which circuit options belong to which panel frame. Each table section pairs its element names
 * with a table and a run of that table's columns, so code walking tableSections can handle these
 * sections alike. The option lookups share one small table of frames, searched by button name,
 * while panel part numbers are turned into frame tags by a separate list.
 */
#include "model/SaveFileLayout.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace bvst::SaveFileLayout {

// The range is a first column and a length, so the last saved column needs the + 1 to be included.
// This run starts at Quantity rather than at column 0, so position 0 of a record is the Quantity
// column.
const TableSection BomRecords{BomSection,
                              "BOMObj",
                              "ItemBOM",
                              WorkingTables::BOM,
                              {BomColumn::Quantity, BomColumn::Speaker - BomColumn::Quantity + 1}};
const TableSection PowerSourceRecords{
    PowerSourceSection, "PSObj", "ItemPS", WorkingTables::PowerSource, {0, PowerSourceColumn::ProgressBar + 1}};
const TableSection CircuitRecords{
    CircuitSection, "CircuitObj", "ItemCircuit", WorkingTables::Circuit, {0, CircuitColumn::LinkedCircuitID + 1}};
const TableSection PartRecords{
    PartsSection, "PartObj", "ItemPart", WorkingTables::Parts, {0, PartsColumn::SecondCircuitDraw + 1}};
const TableSection AccessoryRecords{
    AccessorySection, "AccessoryObj", "ItemAcc", WorkingTables::Accessory, {0, AccessoryColumn::SecondCircuitDraw + 1}};

std::span<const TableSection *const> tableSections()
{
    // Static, because the returned span points into this array and must stay valid after the call.
    static const TableSection *const sections[] = {&BomRecords, &PowerSourceRecords, &CircuitRecords, &PartRecords,
                                                   &AccessoryRecords};
    return sections;
}

namespace {

// The option arrays of the options form: name prefix, frame tag, circuits, indexes present.
struct OptionFrame {
    const char *prefix;
    const char *tag;
    int circuits;
    std::initializer_list<int> indexes;
};
// Tags cannot be derived from prefixes: "opt7030_" belongs to "RN3180". Indexes may have gaps, as
// in "opt4340_", where 5 exists and 4 does not.
const OptionFrame OptionFrames[] = {
    {"opt4460_", "RN4460", 6, {0, 1, 2, 3, 4, 5}},
    {"opt7030_", "RN3180", 2, {0, 1, 2, 3}},
    {"opt4340_", "RN4340", 2, {0, 1, 2, 3, 5}},
    {"opt4448_", "RN4448", 4, {0, 1, 2, 3, 5}},
};

} // namespace

QString frameTagFor(const QString &panelPartNumber)
{
    static const std::pair<const char *, const char *> frames[] = {
        {"RN4340H", "RN4340"}, {"RN4340SS", "RN4340"}, {"RN4448H", "RN4448"},     {"RN4448SS", "RN4448"},
        {"RN4460H", "RN4460"}, {"RN4460SS", "RN4460"}, {"RN4460-EVSH", "RN4460"}, {"RN4460-EVSSS", "RN4460"},
    };
    for (const auto &[panel, tag] : frames) {
        if (panelPartNumber == QLatin1String(panel))
            return QString::fromLatin1(tag);
    }
    // A panel outside the list is its own frame tag.
    return panelPartNumber;
}

QString frameTagOfOption(const QString &objectName)
{
    for (const OptionFrame &frame : OptionFrames) {
        if (objectName.startsWith(QLatin1String(frame.prefix)))
            return QString::fromLatin1(frame.tag);
    }
    return {};
}

bool isKnownCircuitOption(const QString &objectName, int index)
{
    for (const OptionFrame &frame : OptionFrames) {
        for (int circuit = 1; circuit <= frame.circuits; ++circuit) {
            // The whole name must match, so "opt4340_2" can be known, but "opt4340_3" and
            // "opt4340_02" are not.
            if (objectName != QLatin1String(frame.prefix) + QString::number(circuit))
                continue;
            return std::find(frame.indexes.begin(), frame.indexes.end(), index) != frame.indexes.end();
        }
    }
    return false;
}

} // namespace bvst::SaveFileLayout
