#pragma once

#include "model/WorkingDatabaseSchema.h"

#include <QString>

#include <array>
#include <span>

namespace bvst::SaveFileLayout {

// The nine sections of a ".bvs" document, in the order the template holds them.
inline constexpr std::array<const char *, 9> SectionNames = {
    "CircuitOptions", "SLC", "JobInfo", "BOM", "PowerSource", "Circuit", "Parts", "Accessory", "MyCollection"};
enum Section : int {
    OptionsSection,
    SlcSection,
    JobInfoSection,
    BomSection,
    PowerSourceSection,
    CircuitSection,
    PartsSection,
    AccessorySection,
    PairingSection
};

// A section whose records are rows of a working table: each record holds, as
// its value elements in order, the row's values of the saved columns (a run
// of the table's columns); a column's kind says how its value is written and
// read. Older record forms end early: the loader fills what they lack.
struct TableSection {
    Section section;
    const char *record; // "PSObj"
    const char *value;  // "ItemPS"
    const WorkingTable &table;
    ColumnRange saved;

    // The table's column that the record's value at a position lands in.
    const WorkingColumn &columnAt(int position) const
    {
        return table.columns[static_cast<std::size_t>(saved.first) + static_cast<std::size_t>(position)];
    }
    // The position in a record of the value of a saved column.
    int positionOf(int column) const { return column - saved.first; }
};

// The table sections in document order: BOM, power sources, circuits, part
// lines, accessory lines.
extern const TableSection BomRecords;
extern const TableSection PowerSourceRecords;
extern const TableSection CircuitRecords;
extern const TableSection PartRecords;
extern const TableSection AccessoryRecords;
std::span<const TableSection *const> tableSections();

// The circuit options section: the selected option button of each
// configurable circuit ("opt4460_3" with its index), for the options frame of
// the saved panel only.
// The options frame whose buttons a panel saves ("RN4460" for RN4460SS).
QString frameTagFor(const QString &panelPartNumber);
// True for the option buttons that exist on the options form.
bool isKnownCircuitOption(const QString &objectName, int index);
QString frameTagOfOption(const QString &objectName);

} // namespace bvst::SaveFileLayout
