/*
 * Holds the fixed tables of circuit kinds and of the option frames, and the lookups over them. A
 * panel part number leads to its frame through the save file layout's tag, and a saved row name
 * and index lead back to a frame and circuit. The tables are built once and stay for the rest of
 * the program, so the pointers handed out remain valid.
 */
#include "setup/CircuitOptionTable.h"

#include "model/SaveFileLayout.h"

#include <algorithm>

namespace bvst {

bool CircuitOptionFrame::offers(int index) const
{
    // A range test would not do, since the offered indexes can have gaps: RN4340 offers 3 and 5
    // but not 4.
    return std::find(indexes.begin(), indexes.end(), index) != indexes.end();
}

namespace CircuitOptionTable {

const std::vector<CircuitKind> &kinds()
{
    // kind() uses the index as the position in this table, so the entries must stay in index order
    // without gaps. The first names hyphenate kinds of two words because word() cuts at the first
    // blank: "Door-Holder 1" gives "Door-Holder", and "IDC 1 (2-Wire)" gives "IDC".
    static const std::vector<CircuitKind> table = {
        {0, QStringLiteral("NAC"), QStringLiteral("NAC 1")},
        {1, QStringLiteral("Resettable"), QStringLiteral("Resettable 1")},
        {2, QStringLiteral("Constant-Power"), QStringLiteral("Constant-Power 1")},
        {3, QStringLiteral("Door Holder"), QStringLiteral("Door-Holder 1")},
        {4, QStringLiteral("IDC (2-Wire)"), QStringLiteral("IDC 1 (2-Wire)")},
        {5, QStringLiteral("Sounder Sync"), QStringLiteral("Sounder-Sync 1")},
    };
    return table;
}

const CircuitKind *kind(int index)
{
    const auto &table = kinds();
    return index >= 0 && index < static_cast<int>(table.size()) ? &table[static_cast<size_t>(index)] : nullptr;
}

const std::vector<CircuitOptionFrame> &frames()
{
    static const std::vector<CircuitOptionFrame> table = {
        {0,
         QStringLiteral("RN4460"),
         QStringLiteral("Circuit Options (4460)"),
         QStringLiteral("opt4460_"),
         QStringLiteral("Circuit #%1 Config:"),
         6,
         {0, 1, 2, 3, 4, 5}},
        {1,
         QStringLiteral("RN3180"),
         QStringLiteral("Circuit Options (3180)"),
         QStringLiteral("opt7030_"),
         QStringLiteral("Circuit #%1 Configuration:"),
         2,
         {0, 1, 2, 3}},
        {2,
         QStringLiteral("RN4340"),
         QStringLiteral("Circuit Options (4340)"),
         QStringLiteral("opt4340_"),
         QStringLiteral("Circuit #%1 Configuration:"),
         2,
         {0, 1, 2, 3, 5}},
        {3,
         QStringLiteral("RN4448"),
         QStringLiteral("Circuit Options (4448)"),
         QStringLiteral("opt4448_"),
         QStringLiteral("Circuit #%1 Configuration:"),
         4,
         {0, 1, 2, 3, 5}},
    };
    return table;
}

namespace {

bool isEvs(const QString &panelPartNumber)
{
    return panelPartNumber == QLatin1String("RN4460-EVSSS") || panelPartNumber == QLatin1String("RN4460-EVSH");
}

} // namespace

const CircuitOptionFrame *frameForPanel(const QString &panelPartNumber)
{
    const QString tag = SaveFileLayout::frameTagFor(panelPartNumber);
    for (const CircuitOptionFrame &frame : frames()) {
        if (frame.tag == tag)
            return &frame;
    }
    return nullptr;
}

QString captionForPanel(const CircuitOptionFrame &frame, const QString &panelPartNumber)
{
    // The EVS panels share the RN4460 frame and its rows; just the caption differs.
    if (frame.tag == QLatin1String("RN4460") && isEvs(panelPartNumber))
        return QStringLiteral("Circuit Options (4460-EVS)");
    return frame.caption;
}

CircuitOptionPlace place(const QString &rowName, int index)
{
    for (const CircuitOptionFrame &frame : frames()) {
        if (!rowName.startsWith(frame.rowPrefix))
            continue;
        bool isNumber = false;
        const int circuit = rowName.mid(frame.rowPrefix.size()).toInt(&isNumber);
        // Rebuilding the name and comparing it rejects other spellings of a valid number:
        // "opt4460_03" parses as 3, but the row is called "opt4460_3". "opt4340_2" with index 5 is
        // found, with index 4 it is not.
        if (isNumber && circuit >= 1 && circuit <= frame.rows && frame.rowName(circuit) == rowName
            && frame.offers(index))
            return {&frame, circuit, index};
    }
    return {};
}

} // namespace CircuitOptionTable
} // namespace bvst
