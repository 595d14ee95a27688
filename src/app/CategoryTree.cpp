/*
 * Holds the device category tree as one flat table in which position carries the structure. The
 * helpers stamp each row with level 1 or 2, and a row's place below a group decides its parent.
 * The root is not a row: its caption is built on request from the panel's part number, while the
 * header caption depends on the panel family alone.
 */
#include "app/CategoryTree.h"

#include "model/PanelMapping.h"

namespace bvst::CategoryTree {

namespace {
// The braces fill CategoryNodeEntry in declaration order. Level and image are both int, so
// swapping those fields in the struct would still compile and would mix up the two values.
CategoryNodeEntry group(const char *text, const char *key, int image)
{
    return {QString::fromLatin1(text), QString::fromLatin1(key), 1, image};
}
CategoryNodeEntry category(const char *text, const char *key, int image)
{
    return {QString::fromLatin1(text), QString::fromLatin1(key), 2, image};
}
} // namespace

// The table is built on the first call and shared by all callers, so a returned reference stays
// valid until the program ends.
const std::vector<CategoryNodeEntry> &nodes()
{
    // Moving a row can give it another parent. Captions repeat, as "Beam" does under IDA and IDC,
    // so only the key identifies a row. Each category key starts with its group's key, such as
    // IDABEAMDETCT under IDA, which lets a group key work as a prefix.
    static const std::vector<CategoryNodeEntry> table = {
        group("Panel Modules", "SB", 1),
        group("Annunciators", "AN", 2),
        group("Addressable Initiating Devices", "IDA", 14),
        category("Beam", "IDABEAMDETCT", 15),
        category("CO Detector", "IDACODETECTR", 28),
        category("Duct", "IDADUCTDETCT", 16),
        category("Heat", "IDAHEATDETCT", 17),
        category("Ionization", "IDAIONDETECT", 17),
        category("Modules", "IDAMODULESAD", 19),
        category("Multi-Criteria", "IDAMULTICRIT", 17),
        category("Photoelectric", "IDAPHOTODETC", 17),
        category("Pull Stations", "IDAPULLSTATN", 20),
        category("Wireless Devices", "IDAWIRELESSD", 30),
        group("Conventional Initiating Devices", "IDC", 21),
        category("Beam", "IDCBEAMDETCT", 15),
        category("CO Detector", "IDCCODETECTR", 28),
        category("Duct", "IDCDUCTDETCT", 16),
        category("Heat", "IDCHEATDETCT", 17),
        category("Ionization", "IDCIONDETECT", 17),
        category("Photoelectric", "IDCPHOTODETC", 17),
        category("Pull Station", "IDCPULLSTATN", 20),
        category("Switches", "IDCWSWITCHES", 27),
        category("Waterflow Detector", "IDCWATERFLOW", 25),
        group("Notification Appliances", "NA", 3),
        category("Bell", "NABELLAPPLNC", 4),
        category("Chime", "NACHIMESDEVC", 5),
        category("Chime/Strobe", "NACHIMESTROB", 6),
        category("Horn", "NAHORNAPPLNC", 7),
        category("Horn/Strobe", "NAHORNSTROBE", 8),
        category("Speaker", "NASPEAKERDVC", 10),
        category("Speaker/Strobe", "NASPKERSTRBE", 11),
        category("Strobe", "NASTROBESDVC", 3),
        category("Sync Module", "NASYNCHMODLS", 12),
        group("Auxiliary Power Supplies", "PS", 23),
        group("Voice Systems", "VS", 22),
        group("Fire Fighter Telephone", "TF", 29),
        group("Batteries", "BT", 24),
        group("Accessories", "MS", 26),
    };
    return table;
}

QString rootText(const QString &panelPartNumber)
{
    return QStringLiteral("Circuit Options - ") + PanelMapping::displayName(panelPartNumber);
}

QString headerText(PanelFamily family)
{
    // Any family other than Intelligent gets the conventional caption.
    return family == PanelFamily::Intelligent ? QStringLiteral("Intelligent Control Panel")
                                              : QStringLiteral("Conventional Control Panel");
}

} // namespace bvst::CategoryTree
