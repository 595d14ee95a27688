#pragma once

#include "catalogue/DrawGroup.h"
#include "catalogue/PartEntry.h"
#include "catalogue/PartWarnings.h"
#include "catalogue/WattTapOffer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <span>
#include <string_view>
#include <vector>

namespace bvst {

// The parts catalogue, loaded once and kept in memory. Every lookup that names
// a part number is answered from an index built at load time (a hash lookup,
// not a scan of the document); the category lists run XPath with the values
// passed as variables, so no part number, panel name or manufacturer from a
// file can change what a query means. Where several entries share a part
// number, single-element lookups take the first match in document order.
class Catalogue {
public:
    // The catalogue file of the program folder.
    static QString defaultPath();

    Catalogue() = default;
    Catalogue(const Catalogue &) = delete;
    Catalogue &operator=(const Catalogue &) = delete;

    // Replaces the content with the file's. On a parse failure the catalogue
    // is left empty and the reason is given back.
    bool load(const QString &path, QString *error = nullptr);
    bool loadFromString(const QString &content, QString *error = nullptr);
    void clear();

    // The program's load: reads the file, shows the parser's reason in a box
    // (OK, no icon, the program's title) when it does not parse, and merges
    // the user's suppressed warnings. The program goes on with what it got.
    void loadCatalog(const QString &path = defaultPath());

    QString path() const { return path_; }
    const pugi::xml_document &document() const { return document_; }
    int entryCount() const { return static_cast<int>(entries_.size()); }

    // --- Lookups by part number (index) ---
    QList<PartEntry> entries(const QString &partNumber) const; // document order
    PartEntry firstEntry(const QString &partNumber) const;
    // The first entry of that number compatible with the panel.
    PartEntry compatibleEntry(const QString &partNumber, const QString &panelPartNumber) const;
    // The first child element of that name over the entries of the number, in
    // document order (what "//PartObject [@PartNumber = x]/Name" gives first).
    pugi::xml_node firstChild(const QString &partNumber, const char *childName) const;
    // Every entry whose number is in the list, in document order.
    QList<PartEntry> entriesOfAny(const QStringList &partNumbers) const;
    // The part being added and its ticked options: one entry per part number,
    // the first compatible with the panel (else the first of that number), in
    // document order, so that no entry made for another panel counts twice.
    QList<PartEntry> selectPartNodes(const QStringList &partNumbers, const QString &panelPartNumber) const;

    // Draw sets of the voltage over every entry of the number.
    QList<DrawGroup> drawSets(const QString &partNumber, const QString &voltage) const;
    QList<WattTapOffer> wattTaps(const QString &partNumber) const;
    // Text of child 1 (`DataSheet`) of the first entry; empty for an unknown part.
    QString dataSheet(const QString &partNumber) const;
    // First `Warning/Message` over the entries of the number.
    WarningMessage warningMessage(const QString &partNumber) const;

    // --- Lists (XPath with variables) ---
    // Parts of a category compatible with the panel; "MS" also lists "DH".
    QList<PartEntry> partsOfCategory(const QString &categoryCode, const QString &panelPartNumber) const;
    // Notification appliances (category "NA") of one manufacturer.
    QList<PartEntry> appliancesOfManufacturer(const QString &manufacturer, const QString &panelPartNumber) const;
    // Parts of a type code; a notification type ("NA...") only of the manufacturer.
    QList<PartEntry> partsOfType(const QString &typeCode, const QString &panelPartNumber,
                                 const QString &manufacturer) const;

    // --- The one change ---
    // Switches the warning off in the loaded catalogue and records it in the
    // user's suppression file, so it stays off after a restart; the program
    // folder is never written. A failed write is reported in a box; the
    // warning is off for this run either way. Returns whether it was recorded.
    bool suppressWarning(const WarningMessage &message);

private:
    void buildIndex();
    // The ordinals of the part number's entries, in document order; none when it has none.
    std::span<const std::size_t> ordinalsOf(const QString &partNumber) const;
    QList<PartEntry> run(const char *query, std::initializer_list<std::pair<const char *, QString>> variables) const;
    void applySuppressedWarnings();

    pugi::xml_document document_;
    QString path_;
    std::vector<pugi::xml_node> entries_; // every PartObject, document order
    // Every ordinal, ordered by its entry's part number (the document's own
    // text), entries of one number in document order: a number's entries
    // stand side by side, found by a binary search, all in one allocation.
    std::vector<std::string_view> numbers_; // each entry's part number, by ordinal
    std::vector<std::size_t> index_;
};

} // namespace bvst
