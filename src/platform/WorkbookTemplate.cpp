/*
 * Keeps an opened .xlsx workbook as named parts plus their archive order, and edits it as XML in
 * memory. Opening unpacks the parts, follows the package relationships to the workbook part and
 * from there to shared strings, styles and sheets, and refuses sheets whose rows or cells are out
 * of order. Later calls go from a sheet name through the index to a part, parsed at first use, and
 * on to a cell node. Copying, renaming and deleting a sheet change the workbook XML and then
 * rebuild that index. Content edits mark stored formula results stale; saving refreshes them,
 * drops the calculation chain and writes the parts back in order.
 */
#include "platform/WorkbookTemplate.h"

#include "platform/InputLimits.h"
#include "platform/SheetReferences.h"
#include "platform/WorkbookPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>

namespace bvst {

namespace {

constexpr const char *RelationshipNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char *WorksheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char *WorksheetContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

QString text(const char *utf8) { return QString::fromUtf8(utf8); }
std::string utf8(const QString &value) { return value.toUtf8().toStdString(); }

// The part a relationship's target names, relative to the part that holds it.
QString resolveTarget(const QString &sourcePart, const QString &target)
{
    // A leading slash counts from the package root, and part names are kept without it:
    // "/xl/styles.xml" gives "xl/styles.xml". Otherwise the target hangs on the source's folder,
    // so "worksheets/sheet1.xml" named by "xl/workbook.xml" gives "xl/worksheets/sheet1.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    const qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString base = slash < 0 ? QString() : sourcePart.left(slash + 1);
    return QDir::cleanPath(base + target);
}

// Puts "_rels/" before the file name and ".rels" after it: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels". Without a slash lastIndexOf gives -1, so the folder comes out
// empty and the whole name is kept.
QString relationsPartOf(const QString &partName)
{
    const qsizetype slash = partName.lastIndexOf(QLatin1Char('/'));
    return partName.left(slash + 1) + QStringLiteral("_rels/") + partName.mid(slash + 1) + QStringLiteral(".rels");
}

// An attribute by its local name whatever its prefix ("r:id").
pugi::xml_attribute attributeByLocalName(const pugi::xml_node &node, const char *localName)
{
    // The colon is part of the suffix, so "r:id" matches "id" but "relid" does not. The size test
    // asks for at least one character of prefix before the colon.
    const std::string suffix = std::string(":") + localName;
    for (pugi::xml_attribute a : node.attributes()) {
        const std::string name = a.name();
        if (name == localName
            || (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0))
            return a;
    }
    return {};
}

// A number as a spreadsheet's General format shows it: no exponent for
// everyday magnitudes ("0.0006", not "6e-04").
QString numberText(double value)
{
    // Zero is named apart because it would fail the lower bound and fall to the exponent form. The
    // shortest precision gives the fewest digits that read back as the same double, so a number
    // written by setNumber loses nothing.
    const double magnitude = std::abs(value);
    const char format = (magnitude == 0 || (magnitude >= 1e-9 && magnitude < 1e15)) ? 'f' : 'g';
    return QString::number(value, format, QLocale::FloatingPointShortest);
}

// A row number as a sheet writes it: digits only, 1 to the last row.
std::optional<qint32> rowNumber(const char *value)
{
    // The limit is tested after each digit, so a long run of digits is refused long before the
    // 64-bit number could overflow. A sign, a space, an empty value and "0" are refused, while
    // leading zeros pass: "007" is row 7.
    qint64 number = 0;
    if (!*value)
        return std::nullopt;
    for (const char *c = value; *c; ++c) {
        if (*c < '0' || *c > '9')
            return std::nullopt;
        number = number * 10 + (*c - '0');
        if (number > MaxSheetRow)
            return std::nullopt;
    }
    return number > 0 ? std::optional<qint32>(static_cast<qint32>(number)) : std::nullopt;
}

// Whether the sheet's rows are numbered rising and each cell's address lies
// in its own row, columns rising, as spreadsheet programs write them: a row
// or cell out of its place would hide from every search that stops where
// the range ends. Adds the rows and cells to *count, stopping once past the
// limit.
bool rowsAndCellsInOrder(const pugi::xml_node &worksheet, qint64 *count)
{
    // Starting from 0 lets the first row be 1 or more, and the comparison with <= refuses repeats
    // as well as steps back: rows 1, 2, 5 pass, rows 1, 5, 5 do not. Gaps are fine. A row without
    // an "r" attribute reads as empty text and is refused too.
    qint32 lastRow = 0;
    for (pugi::xml_node row : worksheet.child("sheetData").children("row")) {
        const std::optional<qint32> number = rowNumber(row.attribute("r").value());
        if (!number || *number <= lastRow)
            return false;
        lastRow = *number;
        ++*count;
        qint32 lastColumn = 0;
        for (pugi::xml_node c : row.children("c")) {
            const auto ref = parseCellAddress(QString::fromUtf8(c.attribute("r").value()));
            // In row 5 the cells A5, C5 pass; B7 fails on its row, and C5 followed by A5 or by
            // another C5 fails on its column.
            if (!ref || ref->row != lastRow || ref->column <= lastColumn)
                return false;
            lastColumn = ref->column;
            ++*count;
        }
        // Stopping here still returns true, so the caller must compare *count with the limit
        // itself. The test runs once a row, which means the count can pass the limit by up to a
        // row's cells.
        if (*count > InputLimits::MaxWorkbookCells)
            break;
    }
    return true;
}

// Takes off a single leading "=": the file stores "A1+B1" where a user types "=A1+B1".
QString stripEquals(const QString &formula) { return formula.startsWith(QLatin1Char('=')) ? formula.mid(1) : formula; }

} // namespace

// The content lives in one of the two fields at a time: document() fills the second and empties
// the first. A part that is not parsed is saved with the very bytes it was read with.
struct WorkbookTemplate::Part {
    QByteArray bytes;                             // as read, while not parsed
    std::unique_ptr<pugi::xml_document> document; // once parsed
};

// Constructor and destructor are defined here, after Part, because destroying the owned parts
// needs the complete type.
WorkbookTemplate::WorkbookTemplate() = default;
WorkbookTemplate::~WorkbookTemplate() = default;

// Returns false so that a caller can set the message and leave in one statement, "return
// fail(...)".
bool WorkbookTemplate::fail(const QString &message)
{
    error_ = message;
    return false;
}

bool WorkbookTemplate::open(const QString &path, const ProgressReport &progress)
{
    // Everything taken from an earlier workbook goes first, so one object can open several files
    // in turn. sharedStringsRead_ has to be reset along with the strings, or the new file's table
    // would not be loaded.
    parts_.clear();
    order_.clear();
    sheets_.clear();
    sheetByName_.clear();
    sharedStrings_.clear();
    sharedStringsRead_ = false;
    workbookPart_.clear();
    sharedStringsPart_.clear();
    stylesPart_.clear();
    error_.clear();
    cancelled_ = false;
    path_ = path;

    std::vector<PackagePart> package;
    // Unpacking is most of the time an open takes; checking the rest.
    switch (readPackage(path, package, &error_, progressBetween(progress, 0, 80))) {
    case PackageResult::Done:
        break;
    case PackageResult::Cancelled:
        cancelled_ = true;
        return false;
    case PackageResult::Failed:
        return false;
    }
    // order_ remembers the archive order, which the lookup by name in parts_ does not give and
    // which save() follows. Moving the bytes out leaves the name intact for the two uses below.
    for (PackagePart &packagePart : package) {
        auto part = std::make_unique<Part>();
        part->bytes = std::move(packagePart.bytes);
        parts_[packagePart.name] = std::move(part);
        order_.push_back(packagePart.name);
    }
    // A workbook refused halfway leaves no parts and no sheets behind, so later lookups find
    // nothing while error_ keeps the reason.
    if (!readParts(path)) {
        parts_.clear();
        order_.clear();
        sheets_.clear();
        sheetByName_.clear();
        return false;
    }
    // A progress callback that returns false at the last step still cancels the open. The cancel
    // is told through cancelled_, with no error text.
    if (progress && !progress(100)) {
        cancelled_ = true;
        error_.clear();
        return false;
    }
    return true;
}

// Runs in order of dependence: the package relationships give workbookPart_, the workbook's own
// relationships give the shared strings and styles parts, and only then can indexSheets() tie
// sheet names to parts. Each sheet is parsed here, so a damaged one is refused at opening and not
// at a later edit.
bool WorkbookTemplate::readParts(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const auto damagedPart = [this, &shown](const QString &part) {
        return fail(QStringLiteral("The workbook \"%1\" is damaged: its part \"%2\" cannot be read.")
                        .arg(shown, InputLimits::quoted(part)));
    };
    // A part the program reads or writes must read as XML when it is there.
    const auto readable = [this](const QString &part) { return !parts_.count(part) || document(part); };
    // Both parts may be missing here; what is refused is one that is present but does not parse. A
    // missing "_rels/.rels" shows up below as an empty workbookPart_.
    for (const QString &part : {QStringLiteral("_rels/.rels"), QStringLiteral("[Content_Types].xml")}) {
        if (!readable(part))
            return damagedPart(part);
    }

    // The package's relationships name the workbook part; its own name the sheets.
    if (pugi::xml_document *rels = document(QStringLiteral("_rels/.rels"))) {
        for (pugi::xml_node rel : rels->child("Relationships").children("Relationship")) {
            // Matching the end of the type accepts different namespaces in front of it. If several
            // relationships match, the last one counts.
            if (text(rel.attribute("Type").value()).endsWith(QLatin1String("/officeDocument")))
                workbookPart_ = resolveTarget(QString(), text(rel.attribute("Target").value()));
        }
    }
    if (workbookPart_.isEmpty() || !workbookNode())
        return fail(QStringLiteral("\"%1\" is not a spreadsheet workbook.").arg(shown));
    if (!readable(relationsPartOf(workbookPart_)))
        return damagedPart(relationsPartOf(workbookPart_));
    if (pugi::xml_document *rels = document(relationsPartOf(workbookPart_))) {
        for (pugi::xml_node rel : rels->child("Relationships").children("Relationship")) {
            const QString type = text(rel.attribute("Type").value());
            const QString target = resolveTarget(workbookPart_, text(rel.attribute("Target").value()));
            if (type.endsWith(QLatin1String("/sharedStrings")))
                sharedStringsPart_ = target;
            else if (type.endsWith(QLatin1String("/styles")))
                stylesPart_ = target;
        }
    }
    // A workbook may come without shared strings or styles; an empty name means that no
    // relationship pointed to one.
    for (const QString &part : {sharedStringsPart_, stylesPart_}) {
        if (!part.isEmpty() && !readable(part))
            return damagedPart(part);
    }

    indexSheets();
    // The count runs on over the sheets, so the limit holds for the workbook as a whole and not
    // for one sheet.
    qint64 cells = 0;
    for (const SheetEntry &entry : sheets_) {
        // The index keeps the first of two equal names, so a later one looks up a position that is
        // not its own. With "Data" at 0 and "DATA" at 2, the entry at 2 finds 0 and is refused.
        // The pointer difference gives the entry's position, which needs entry to be a reference
        // into sheets_ and not a copy.
        if (sheetByName_.value(entry.name.toCaseFolded()) != &entry - sheets_.data())
            return fail(QStringLiteral("The workbook \"%1\" is damaged: it has two sheets named \"%2\".")
                            .arg(shown, InputLimits::quoted(entry.name)));
        // An empty part name means that the sheet's relationship id was not found among the
        // workbook's relationships.
        pugi::xml_document *doc = entry.partName.isEmpty() ? nullptr : document(entry.partName);
        if (!doc || !doc->document_element() || !readable(relationsPartOf(entry.partName)))
            return fail(QStringLiteral("The workbook \"%1\" is damaged: its sheet \"%2\" cannot be read.")
                            .arg(shown, InputLimits::quoted(entry.name)));
        if (!rowsAndCellsInOrder(doc->child("worksheet"), &cells))
            return fail(QStringLiteral("The workbook \"%1\" is damaged: the rows and cells of its sheet \"%2\" "
                                       "are not numbered in order.")
                            .arg(shown, InputLimits::quoted(entry.name)));
        // This must follow the order check, which returns true when it stops early at the limit.
        if (cells > InputLimits::MaxWorkbookCells)
            return fail(QStringLiteral("The workbook \"%1\" has more than %2 rows and cells, which is more than "
                                       "this program reads.")
                            .arg(shown)
                            .arg(InputLimits::MaxWorkbookCells));
    }
    return true;
}

// Parses a part at its first use and hands out the same document from then on, so edits made
// through the pointer are what later reads and part() see. It is const for the callers though it
// fills the part. The result is null for a part that does not exist or does not parse; in the
// second case the bytes stay as they were.
pugi::xml_document *WorkbookTemplate::document(const QString &partName) const
{
    auto it = parts_.find(partName);
    if (it == parts_.end())
        return nullptr;
    Part &part = *it->second;
    if (!part.document) {
        // Whitespace that is the sole content of an element is kept, so a text cell holding just a
        // space does not turn empty on reading.
        auto doc = std::make_unique<pugi::xml_document>();
        if (!doc->load_buffer(part.bytes.constData(), static_cast<size_t>(part.bytes.size()),
                              pugi::parse_default | pugi::parse_ws_pcdata_single))
            return nullptr;
        part.document = std::move(doc);
        // The parsed tree now holds the content, so the raw bytes are let go and a large sheet is
        // not kept twice.
        part.bytes.clear();
    }
    return part.document.get();
}

pugi::xml_node WorkbookTemplate::workbookNode() const
{
    pugi::xml_document *doc = document(workbookPart_);
    return doc ? doc->child("workbook") : pugi::xml_node();
}

// Rebuilds the name index from the workbook XML, in the order of its sheet elements. That position
// is also what localSheetId and activeTab count from, starting at 0. Call it after a change to the
// sheet list; it clears sheets_, so pointers from sheetEntry() are dead afterwards.
void WorkbookTemplate::indexSheets()
{
    sheets_.clear();
    sheetByName_.clear();
    QHash<QString, QString> targets; // relationship id → part
    if (pugi::xml_document *rels = document(relationsPartOf(workbookPart_))) {
        // Of two relationships with one id the first is taken.
        for (pugi::xml_node rel : rels->child("Relationships").children("Relationship")) {
            const QString id = text(rel.attribute("Id").value());
            if (!targets.contains(id))
                targets.insert(id, resolveTarget(workbookPart_, text(rel.attribute("Target").value())));
        }
    }
    for (pugi::xml_node sheet : workbookNode().child("sheets").children("sheet")) {
        SheetEntry entry;
        entry.name = text(sheet.attribute("name").value());
        // The id's prefix is whatever the workbook binds to the relationships namespace, often but
        // not necessarily "r".
        entry.relationId = text(attributeByLocalName(sheet, "id").value());
        entry.partName = targets.value(entry.relationId);
        // Of two sheets of one name (a damaged workbook) the first is found.
        const QString key = entry.name.toCaseFolded();
        if (!sheetByName_.contains(key))
            sheetByName_.insert(key, static_cast<int>(sheets_.size()));
        sheets_.push_back(entry);
    }
}

QStringList WorkbookTemplate::sheetNames() const
{
    QStringList names;
    for (const SheetEntry &entry : sheets_)
        names << entry.name;
    return names;
}

// The pointer leads into sheets_ and holds until indexSheets() runs again; code that rebuilds the
// index copies what it needs first.
const WorkbookTemplate::SheetEntry *WorkbookTemplate::sheetEntry(const QString &sheet) const
{
    const int index = sheetIndex(sheet);
    return index < 0 ? nullptr : &sheets_[static_cast<size_t>(index)];
}

// Names compare without regard to letter case, through the same folding that indexSheets() uses
// for its keys. -1 means there is no such sheet.
int WorkbookTemplate::sheetIndex(const QString &sheet) const { return sheetByName_.value(sheet.toCaseFolded(), -1); }

bool WorkbookTemplate::hasSheet(const QString &sheet) const { return sheetIndex(sheet) >= 0; }

QString WorkbookTemplate::sharedString(int index) const
{
    // The table is read when the first string is asked for. The flag is set before the attempt, so
    // a workbook without a table is not searched again for each cell. The list stays valid through
    // edits, because setText() writes its text into the cell and not into the table.
    if (!sharedStringsRead_) {
        sharedStringsRead_ = true;
        if (pugi::xml_document *doc = document(sharedStringsPart_)) {
            for (pugi::xml_node si : doc->child("sst").children("si")) {
                QString value;
                // A rich string is split into runs, each with its own t element, and joining them
                // gives the whole text: "Net " and "total" become "Net total". Text under rPh is a
                // phonetic guide, not part of the value.
                for (pugi::xpath_node t :
                     si.select_nodes(".//*[local-name()='t' and not(ancestor::*[local-name()='rPh'])]"))
                    value += text(t.node().text().get());
                sharedStrings_.push_back(value);
            }
        }
    }
    if (index < 0 || static_cast<size_t>(index) >= sharedStrings_.size())
        return {};
    return sharedStrings_[static_cast<size_t>(index)];
}

QString WorkbookTemplate::cellValueText(const pugi::xml_node &cell) const
{
    const QString type = text(cell.attribute("t").value());
    // The v of such a cell is a position in the shared table. If v is missing, -1 leads
    // sharedString() to an empty text.
    if (type == QLatin1String("s"))
        return sharedString(cell.child("v").text().as_int(-1));
    if (type == QLatin1String("inlineStr")) {
        QString value;
        for (pugi::xpath_node t : cell.child("is").select_nodes(".//t"))
            value += text(t.node().text().get());
        return value;
    }
    QString raw = text(cell.child("v").text().get());
    // Numbers are read and written anew, so a stored "6E-4" comes out as "0.0006", in the same
    // form setNumber() writes. What does not read as a number is given back as it stands.
    if (type.isEmpty() || type == QLatin1String("n")) {
        bool ok = false;
        const double number = raw.toDouble(&ok);
        return ok ? numberText(number) : raw;
    }
    // The other types keep their stored text; a boolean therefore reads "1" or "0", not TRUE or
    // FALSE.
    return raw;
}

// Finds the cell's node or, with create, makes it and whatever it needs around it: sheetData, the
// row, the cell. New nodes go in at their place in the rising order that open() checked, because
// firstCellWhere() stops at the first row past its range. The result is an empty node for an
// unknown sheet, an invalid cell, or a cell that is missing when create is false.
pugi::xml_node WorkbookTemplate::cellNode(const QString &sheet, const CellRef &cell, bool create) const
{
    const auto entry = sheetEntry(sheet);
    if (!entry || !cell.isValid())
        return {};
    pugi::xml_document *doc = document(entry->partName);
    if (!doc)
        return {};
    pugi::xml_node worksheet = doc->child("worksheet");
    pugi::xml_node data = worksheet.child("sheetData");
    if (!data) {
        if (!create)
            return {};
        // sheetData follows the sheet's views, format and columns.
        pugi::xml_node after;
        // The names stand in the order in which the elements must follow one another, so the last
        // one found is the one to insert after.
        for (const char *name : {"sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols"}) {
            if (pugi::xml_node n = worksheet.child(name))
                after = n;
        }
        data = after ? worksheet.insert_child_after("sheetData", after) : worksheet.prepend_child("sheetData");
    }
    pugi::xml_node row;
    pugi::xml_node rowBefore;
    // Exports write row after row, so the cell usually belongs at or after the sheet's last row:
    // looking there first keeps a whole export linear in its rows.
    const pugi::xml_node lastRow = data.last_child();
    // With 10 as the last row, a call for row 10 takes it and a call for row 12 inserts after it,
    // both without a scan. An empty sheetData has no last child and goes to the loop below, which
    // finds nothing.
    const qint64 lastNumber = lastRow ? lastRow.attribute("r").as_llong() : 0;
    if (lastRow && std::string_view(lastRow.name()) == "row" && lastNumber <= cell.row) {
        if (lastNumber == cell.row)
            row = lastRow;
        else
            rowBefore = lastRow;
    } else {
        // Looks for the row and remembers the last one before it. With rows 3, 8 and 10 and a call
        // for row 5, rowBefore is 3 when the loop stops at 8, so the new row goes between them.
        for (pugi::xml_node r : data.children("row")) {
            const qint64 number = r.attribute("r").as_llong();
            if (number == cell.row) {
                row = r;
                break;
            }
            if (number > cell.row)
                break;
            rowBefore = r;
        }
    }
    if (!row) {
        if (!create)
            return {};
        // Without a row before it the new one belongs in front, whether sheetData is empty or
        // starts with a higher row.
        row = rowBefore ? data.insert_child_after("row", rowBefore) : data.prepend_child("row");
        row.append_attribute("r") = cell.row;
    }
    const std::string address = utf8(cellAddress(cell));
    pugi::xml_node before;
    // Likewise a row is written left to right.
    const pugi::xml_node lastCell = row.last_child();
    // A last child that is not a cell gives no address, and the scan below decides.
    const auto lastRef = lastCell && std::string_view(lastCell.name()) == "c"
        ? parseCellAddress(text(lastCell.attribute("r").value()))
        : std::nullopt;
    if (lastRef && lastRef->column == cell.column)
        return lastCell;
    if (lastRef && lastRef->column < cell.column) {
        before = lastCell;
    } else {
        // Same search as for rows: with B and F present and D wanted, before is B when the loop
        // stops at F.
        for (pugi::xml_node c : row.children("c")) {
            const auto ref = parseCellAddress(text(c.attribute("r").value()));
            if (!ref)
                continue;
            if (ref->column == cell.column)
                return c;
            if (ref->column > cell.column)
                break;
            before = c;
        }
    }
    if (!create)
        return {};
    pugi::xml_node c = before ? row.insert_child_after("c", before) : row.prepend_child("c");
    c.append_attribute("r") = address.c_str();
    return c;
}

// Walks the stored cells from the top row down and from left to right, and returns the first in
// the range that passes the test. Cells without a node in the XML are not visited, so a test for
// emptiness cannot find them.
std::optional<CellRef> WorkbookTemplate::firstCellWhere(const QString &sheet, const CellRange &range,
                                                        const std::function<bool(const pugi::xml_node &)> &test) const
{
    const auto entry = sheetEntry(sheet);
    if (!entry)
        return std::nullopt;
    pugi::xml_document *doc = document(entry->partName);
    if (!doc)
        return std::nullopt;
    for (pugi::xml_node row : doc->child("worksheet").child("sheetData").children("row")) {
        const qint64 number = row.attribute("r").as_llong();
        if (number < range.first.row)
            continue;
        // Stopping here is right only because row numbers rise, which open() checks and cellNode()
        // keeps.
        if (number > range.last.row)
            break;
        for (pugi::xml_node c : row.children("c")) {
            const auto ref = parseCellAddress(text(c.attribute("r").value()));
            if (ref && range.contains(*ref) && test(c))
                return ref;
        }
    }
    return std::nullopt;
}

// Compares the whole text of a cell, not a part of it, ignoring letter case. Numbers compare by
// their shown form, so "0.0006" finds a cell stored as 6E-4.
std::optional<CellRef> WorkbookTemplate::find(const QString &sheet, const CellRange &range, const QString &value) const
{
    return firstCellWhere(sheet, range, [this, &value](const pugi::xml_node &c) {
        return cellValueText(c).compare(value, Qt::CaseInsensitive) == 0;
    });
}

// An empty string can mean an empty cell, a missing cell or an unknown sheet; hasSheet() tells the
// last case apart.
QString WorkbookTemplate::cellText(const QString &sheet, const CellRef &cell) const
{
    const pugi::xml_node c = cellNode(sheet, cell, false);
    return c ? cellValueText(c) : QString();
}

std::optional<double> WorkbookTemplate::cellNumber(const QString &sheet, const CellRef &cell) const
{
    const pugi::xml_node c = cellNode(sheet, cell, false);
    if (!c || !c.child("v"))
        return std::nullopt;
    // The type must be checked before the value: a text cell of type "s" also holds digits in v,
    // but they are its position in the shared table.
    const QString type = text(c.attribute("t").value());
    if (!type.isEmpty() && type != QLatin1String("n"))
        return std::nullopt;
    bool ok = false;
    const double value = text(c.child("v").text().get()).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString WorkbookTemplate::cellFormula(const QString &sheet, const CellRef &cell) const
{
    const pugi::xml_node c = cellNode(sheet, cell, false);
    return c ? text(c.child("f").text().get()) : QString();
}

// A cell counts as filled when it has a value, a formula or inline text; one that carries just a
// style does not. Merged blocks are looked at separately, since their lower rows often hold no
// content of their own.
std::optional<qint32> WorkbookTemplate::firstFilledRow(const QString &sheet, const CellRange &range) const
{
    const pugi::xml_document *doc = sheetDocument(sheet);
    if (!doc)
        return std::nullopt;
    std::optional<qint32> first;
    if (const auto cell = firstCellWhere(
            sheet, range, [](const pugi::xml_node &c) { return c.child("v") || c.child("f") || c.child("is"); }))
        first = cell->row;
    // A merged block shows its top-left value over all its cells.
    for (pugi::xml_node merge : doc->child("worksheet").child("mergeCells").children("mergeCell")) {
        // Blocks that do not overlap the range in both rows and columns are passed over.
        const auto block = parseCellRange(text(merge.attribute("ref").value()));
        if (!block || block->last.row < range.first.row || block->first.row > range.last.row
            || block->last.column < range.first.column || block->first.column > range.last.column)
            continue;
        // A block that starts above the range counts from the range's first row: rows 3 to 6
        // against a range from row 5 give 5.
        const qint32 row = std::max(block->first.row, range.first.row);
        if (!first || row < *first)
            first = row;
    }
    return first;
}

namespace {
// Takes out formula, value and inline text, and the type that says how to read the value. The
// style attribute stays, so a template's formatting survives the new content. The node is a
// handle, so passing it by value still changes the document.
void clearCellContent(pugi::xml_node c)
{
    for (const char *name : {"f", "v", "is"}) {
        while (pugi::xml_node child = c.child(name))
            c.remove_child(child);
    }
    c.remove_attribute("t");
}
} // namespace

// Writes no type attribute, which makes the cell a number. The old content, a formula included, is
// gone. False means that the cell could not be reached or made.
bool WorkbookTemplate::setNumber(const QString &sheet, const CellRef &cell, double value)
{
    pugi::xml_node c = cellNode(sheet, cell, true);
    if (!c)
        return false;
    resultsStale_ = true;
    clearCellContent(c);
    c.append_child("v").text().set(utf8(numberText(value)).c_str());
    return true;
}

bool WorkbookTemplate::setText(const QString &sheet, const CellRef &cell, const QString &value)
{
    pugi::xml_node c = cellNode(sheet, cell, true);
    if (!c)
        return false;
    resultsStale_ = true;
    clearCellContent(c);
    // The text is stored in the cell itself, which leaves the shared table and its positions
    // untouched for the other cells.
    c.append_attribute("t") = "inlineStr";
    pugi::xml_node t = c.append_child("is").append_child("t");
    // Without this mark a reader may drop spaces at the ends, so " kg" could come back as "kg".
    if (value != value.trimmed())
        t.append_attribute("xml:space") = "preserve";
    t.text().set(utf8(value).c_str());
    return true;
}

bool WorkbookTemplate::setFormula(const QString &sheet, const CellRef &cell, const QString &formula)
{
    pugi::xml_node c = cellNode(sheet, cell, true);
    if (!c)
        return false;
    resultsStale_ = true;
    clearCellContent(c);
    // No value is stored beside the formula, so cellText() reads the cell as empty until results
    // are refreshed, which save() does.
    c.append_child("f").text().set(utf8(stripEquals(formula)).c_str());
    return true;
}

bool WorkbookTemplate::clearCell(const QString &sheet, const CellRef &cell)
{
    if (!hasSheet(sheet) || !cell.isValid())
        return false;
    // Looks without creating: a cell that is not there is already clear and counts as success. The
    // node itself stays, with its style.
    if (pugi::xml_node c = cellNode(sheet, cell, false)) {
        resultsStale_ = true;
        clearCellContent(c);
    }
    return true;
}

bool WorkbookTemplate::hideRows(const QString &sheet, qint32 first, qint32 last)
{
    if (!hasSheet(sheet) || first < 1 || last < first)
        return false;
    for (qint32 row = first; row <= last; ++row) {
        // A row is made through a cell of it; an empty cell left behind
        // changes nothing that the sheet shows.
        pugi::xml_node c = cellNode(sheet, {row, 1}, true);
        if (!c)
            return false;
        pugi::xml_node r = c.parent();
        // A cell made a moment ago has nothing but its address and is taken out again, while one
        // with content or a style stays. Row 7 of an empty sheet thus ends as a hidden row with no
        // cells. The row handle must be fetched before the cell goes.
        if (!c.first_child() && !c.attribute("s") && !c.attribute("t"))
            r.remove_child(c);
        if (!r.attribute("hidden"))
            r.append_attribute("hidden");
        r.attribute("hidden").set_value("1");
    }
    return true;
}

// A name scoped to the given sheet wins over one for the whole workbook, and names compare without
// letter case. With no sheet given, just the workbook-wide name is considered. Of a range the
// first cell is returned. A name that is a constant, lacks a sheet or points to a sheet that does
// not exist gives nothing.
std::optional<NamedCell> WorkbookTemplate::namedCell(const QString &name, const QString &sheet) const
{
    const int local = sheet.isEmpty() ? -1 : sheetIndex(sheet);
    pugi::xml_node global;
    pugi::xml_node scoped;
    for (pugi::xml_node n : workbookNode().child("definedNames").children("definedName")) {
        if (text(n.attribute("name").value()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!n.attribute("localSheetId"))
            global = n;
        else if (local >= 0 && n.attribute("localSheetId").as_int(-1) == local)
            scoped = n;
    }
    const pugi::xml_node chosen = scoped ? scoped : global;
    if (!chosen)
        return std::nullopt;
    const auto [refSheet, cells] = SheetReferences::split(text(chosen.text().get()));
    const auto range = parseCellRange(cells);
    if (refSheet.isEmpty() || !range || !hasSheet(refSheet))
        return std::nullopt;
    // The sheet comes back spelled as the workbook has it, which can differ in letter case from
    // the reference.
    return NamedCell{sheetEntry(refSheet)->name, range->first};
}

bool WorkbookTemplate::setNumberByName(const QString &name, double value, const QString &sheet)
{
    const auto target = namedCell(name, sheet);
    return target && setNumber(target->sheet, target->cell, value);
}

bool WorkbookTemplate::isLegalSheetName(const QString &name)
{
    // The length counts UTF-16 units: 31 passes, 32 does not. An apostrophe is refused at either
    // end but allowed within, as in "Year's end", because sheet names are quoted with apostrophes
    // in formulas.
    if (name.isEmpty() || name.size() > 31 || name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return false;
    for (QChar c : name) {
        if (c == u':' || c == u'\\' || c == u'/' || c == u'?' || c == u'*' || c == u'[' || c == u']')
            return false;
    }
    return true;
}

// Goes through every sheet, not just the renamed one, since a formula anywhere can refer to it,
// and then through the defined names.
void WorkbookTemplate::rewriteReferences(const QString &from, const QString &to)
{
    for (const SheetEntry &entry : sheets_) {
        if (pugi::xml_document *doc = document(entry.partName))
            SheetReferences::renameInSheet(*doc, from, to);
    }
    SheetReferences::renameInNames(workbookNode().child("definedNames"), from, to);
}

// Adds the copy as the last sheet. A sheet is known in several places that must agree: its part, a
// relationship, the sheet list, the content types and the names scoped to it. The checks all come
// before the first change, so a refused copy leaves the workbook as it was.
bool WorkbookTemplate::copySheet(const QString &source, const QString &newName)
{
    const SheetEntry *found = sheetEntry(source);
    if (!found)
        return fail(QStringLiteral("The workbook has no sheet \"%1\".").arg(source));
    const SheetEntry entry = *found; // the list is made again below
    if (!isLegalSheetName(newName) || hasSheet(newName))
        return fail(QStringLiteral("\"%1\" cannot be the name of a new sheet.").arg(newName));
    pugi::xml_document *sourceDoc = document(entry.partName);
    pugi::xml_document *rels = document(relationsPartOf(workbookPart_));
    if (!sourceDoc || !rels)
        return fail(QStringLiteral("The sheet \"%1\" cannot be read.").arg(source));
    // Taken before the list is rebuilt; it is compared with localSheetId below.
    const int sourceIndex = sheetIndex(source);

    // A fresh part name, relationship id and sheet id.
    int partNumber = 1;
    const QString folder = entry.partName.left(entry.partName.lastIndexOf(QLatin1Char('/')) + 1);
    // Takes the lowest free number: with sheet1.xml and sheet3.xml present, the copy becomes
    // sheet2.xml. Part number, relationship id and sheet id are found independently and need not
    // match.
    while (parts_.count(folder + QStringLiteral("sheet%1.xml").arg(partNumber)))
        ++partNumber;
    const QString partName = folder + QStringLiteral("sheet%1.xml").arg(partNumber);
    pugi::xml_node relations = rels->child("Relationships");
    QSet<QString> relationIds;
    for (pugi::xml_node r : relations.children("Relationship"))
        relationIds.insert(text(r.attribute("Id").value()));
    int relationNumber = 1;
    while (relationIds.contains(QStringLiteral("rId%1").arg(relationNumber)))
        ++relationNumber;
    const std::string relationId = "rId" + std::to_string(relationNumber);
    pugi::xml_node sheetsNode = workbookNode().child("sheets");
    unsigned maxSheetId = 0;
    // Sheet ids need not follow the tab order, so the highest one counts: ids 1, 4, 2 give 5 to
    // the copy.
    for (pugi::xml_node s : sheetsNode.children("sheet"))
        maxSheetId = std::max(maxSheetId, s.attribute("sheetId").as_uint());

    // The part: the source's XML, not selected (only one tab is), with its
    // own references renamed.
    auto part = std::make_unique<Part>();
    part->document = std::make_unique<pugi::xml_document>();
    // A deep copy of the tree in memory, so edits not yet saved are copied too and the two sheets
    // share no nodes.
    part->document->reset(*sourceDoc);
    for (pugi::xml_node view : part->document->child("worksheet").child("sheetViews").children("sheetView"))
        view.remove_attribute("tabSelected");
    SheetReferences::renameInSheet(*part->document, entry.name, newName);
    parts_[partName] = std::move(part);
    order_.push_back(partName);
    // The copy lies in the same folder as its source, so relative targets in these relationships
    // still lead to the same parts.
    if (const pugi::xml_document *sourceRels = document(relationsPartOf(entry.partName))) {
        auto relsCopy = std::make_unique<Part>();
        relsCopy->document = std::make_unique<pugi::xml_document>();
        relsCopy->document->reset(*sourceRels);
        const QString copyRels = relationsPartOf(partName);
        parts_[copyRels] = std::move(relsCopy);
        order_.push_back(copyRels);
    }

    pugi::xml_node rel = relations.append_child("Relationship");
    rel.append_attribute("Id") = relationId.c_str();
    rel.append_attribute("Type") = WorksheetType;
    const QString workbookFolder = workbookPart_.left(workbookPart_.lastIndexOf(QLatin1Char('/')) + 1);
    // Written relative to the workbook's folder where possible: "xl/worksheets/sheet4.xml" becomes
    // "worksheets/sheet4.xml". Otherwise the path starts with a slash; resolveTarget() turns
    // either form back into the part name.
    const QString target =
        partName.startsWith(workbookFolder) ? partName.mid(workbookFolder.size()) : QLatin1Char('/') + partName;
    rel.append_attribute("Target") = utf8(target).c_str();

    pugi::xml_node sheet = sheetsNode.append_child("sheet");
    sheet.append_attribute("name") = utf8(newName).c_str();
    sheet.append_attribute("sheetId") = maxSheetId + 1;
    // The id attribute must use the prefix this workbook binds to the relationships namespace:
    // with xmlns:rel it has to be "rel:id". substr(6) cuts off "xmlns:".
    std::string prefix = "r";
    for (pugi::xml_attribute a : workbookNode().attributes()) {
        const std::string name = a.name();
        if (name.rfind("xmlns:", 0) == 0 && std::string(a.value()) == RelationshipNs)
            prefix = name.substr(6);
    }
    sheet.append_attribute((prefix + ":id").c_str()) = relationId.c_str();

    if (pugi::xml_document *types = document(QStringLiteral("[Content_Types].xml"))) {
        pugi::xml_node override = types->child("Types").append_child("Override");
        // Part names in the content types start with a slash, unlike the keys of parts_.
        override.append_attribute("PartName") = utf8(QLatin1Char('/') + partName).c_str();
        override.append_attribute("ContentType") = WorksheetContentType;
    }

    // Names scoped to the source follow the copy, which is the last sheet.
    indexSheets();
    const int copyIndex = static_cast<int>(sheets_.size()) - 1;
    pugi::xml_node names = workbookNode().child("definedNames");
    // Collected first and copied afterwards, so the walk over the names does not run into the
    // copies it appends.
    std::vector<pugi::xml_node> scoped;
    for (pugi::xml_node n : names.children("definedName")) {
        if (n.attribute("localSheetId") && n.attribute("localSheetId").as_int(-1) == sourceIndex)
            scoped.push_back(n);
    }
    for (const pugi::xml_node &n : scoped) {
        pugi::xml_node copy = names.append_copy(n);
        copy.attribute("localSheetId") = copyIndex;
        copy.text().set(utf8(SheetReferences::renamed(text(n.text().get()), entry.name, newName)).c_str());
    }
    return true;
}

bool WorkbookTemplate::renameSheet(const QString &sheet, const QString &newName)
{
    const SheetEntry *entry = sheetEntry(sheet);
    if (!entry)
        return fail(QStringLiteral("The workbook has no sheet \"%1\".").arg(sheet));
    // The name is copied because indexSheets() below destroys the entry it came from.
    const QString oldName = entry->name;
    if (oldName == newName)
        return true;
    // Finding the sheet itself under the new name is fine: it lets "data" become "Data". A
    // different sheet there is a clash.
    const int other = sheetIndex(newName);
    if (!isLegalSheetName(newName) || (other >= 0 && other != sheetIndex(sheet)))
        return fail(QStringLiteral("\"%1\" cannot be the name of a sheet.").arg(newName));
    for (pugi::xml_node s : workbookNode().child("sheets").children("sheet")) {
        if (text(s.attribute("name").value()) == oldName)
            s.attribute("name").set_value(utf8(newName).c_str());
    }
    indexSheets();
    rewriteReferences(oldName, newName);
    return true;
}

// Removes the sheet from the names, the sheet list, the relationships, the content types and the
// parts, then rebuilds the index. The position must be read first, since names and the active tab
// are still numbered by the old list.
bool WorkbookTemplate::deleteSheet(const QString &sheet)
{
    const SheetEntry *found = sheetEntry(sheet);
    if (!found)
        return fail(QStringLiteral("The workbook has no sheet \"%1\".").arg(sheet));
    const SheetEntry entry = *found; // the list is made again below
    if (sheets_.size() < 2)
        return fail(QStringLiteral("The last sheet of a workbook cannot be deleted."));
    const int index = sheetIndex(sheet);
    // Formulas that read the sheet now read nothing.
    resultsStale_ = true;

    pugi::xml_node names = workbookNode().child("definedNames");
    std::vector<pugi::xml_node> doomed;
    for (pugi::xml_node n : names.children("definedName")) {
        pugi::xml_attribute local = n.attribute("localSheetId");
        const auto [refSheet, cells] = SheetReferences::split(text(n.text().get()));
        // Names scoped to the sheet or referring to it go. Those scoped to later sheets move down
        // with them: when sheet 1 is deleted, a localSheetId of 3 becomes 2 and one of 0 stays.
        // Removal waits until the walk is done, because it would cut the walk off at the removed
        // node.
        if ((local && local.as_int(-1) == index) || refSheet.compare(entry.name, Qt::CaseInsensitive) == 0)
            doomed.push_back(n);
        else if (local && local.as_int() > index)
            local.set_value(local.as_int() - 1);
    }
    for (pugi::xml_node n : doomed)
        names.remove_child(n);
    if (names && !names.first_child())
        workbookNode().remove_child(names);

    pugi::xml_node sheetsNode = workbookNode().child("sheets");
    for (pugi::xml_node s : sheetsNode.children("sheet")) {
        if (text(s.attribute("name").value()) == entry.name) {
            sheetsNode.remove_child(s);
            break;
        }
    }
    if (pugi::xml_document *rels = document(relationsPartOf(workbookPart_))) {
        pugi::xml_node relations = rels->child("Relationships");
        if (pugi::xml_node rel =
                relations.find_child_by_attribute("Relationship", "Id", utf8(entry.relationId).c_str()))
            relations.remove_child(rel);
    }
    if (pugi::xml_document *types = document(QStringLiteral("[Content_Types].xml"))) {
        pugi::xml_node root = types->child("Types");
        const std::string partPath = utf8(QLatin1Char('/') + entry.partName);
        if (pugi::xml_node o = root.find_child_by_attribute("Override", "PartName", partPath.c_str()))
            root.remove_child(o);
    }
    for (const QString &name : {entry.partName, relationsPartOf(entry.partName)}) {
        parts_.erase(name);
        order_.erase(std::remove(order_.begin(), order_.end(), name), order_.end());
    }

    indexSheets();

    // The shown tab moves to a sheet that still exists.
    for (pugi::xml_node view : workbookNode().child("bookViews").children("workbookView")) {
        const int active = view.attribute("activeTab").as_int(0);
        // When sheet 1 is deleted, an active tab of 3 becomes 2 and one of 1 becomes 0. A tab of 0
        // stays, which then shows whichever sheet comes first.
        if (active >= index && active > 0)
            view.attribute("activeTab").set_value(active - 1);
        // firstSheet is a tab position as well and could point past the shortened list; without it
        // the tabs show from the start.
        view.remove_attribute("firstSheet");
    }
    return true;
}

bool WorkbookTemplate::setActiveSheet(const QString &sheet)
{
    const int index = sheetIndex(sheet);
    if (index < 0)
        return fail(QStringLiteral("The workbook has no sheet \"%1\".").arg(sheet));
    pugi::xml_node bookViews = workbookNode().child("bookViews");
    if (!bookViews) {
        // The bookViews element has to stand before the sheet list.
        pugi::xml_node before = workbookNode().child("sheets");
        bookViews = workbookNode().insert_child_before("bookViews", before);
    }
    pugi::xml_node view = bookViews.child("workbookView");
    if (!view)
        view = bookViews.append_child("workbookView");
    if (!view.attribute("activeTab"))
        view.append_attribute("activeTab");
    view.attribute("activeTab").set_value(index);
    view.remove_attribute("firstSheet");
    for (size_t i = 0; i < sheets_.size(); ++i) {
        pugi::xml_document *doc = document(sheets_[i].partName);
        if (!doc)
            continue;
        for (pugi::xml_node v : doc->child("worksheet").child("sheetViews").children("sheetView")) {
            // The mark is taken off each view and put back on the chosen sheet alone, because
            // several selected sheets open as a group, where typing into one changes the others.
            v.remove_attribute("tabSelected");
            if (static_cast<int>(i) == index)
                v.prepend_attribute("tabSelected") = 1;
        }
    }
    return true;
}

void WorkbookTemplate::setFullRecalculationOnLoad()
{
    pugi::xml_node workbook = workbookNode();
    pugi::xml_node calc = workbook.child("calcPr");
    if (!calc) {
        // calcPr follows the sheets, and the defined names when there are any.
        pugi::xml_node after;
        for (const char *name : {"sheets", "functionGroups", "externalReferences", "definedNames"}) {
            if (pugi::xml_node n = workbook.child(name))
                after = n;
        }
        calc = after ? workbook.insert_child_after("calcPr", after) : workbook.append_child("calcPr");
    }
    // The attribute is made when missing and then set, so an existing "0" is overwritten too.
    if (!calc.attribute("fullCalcOnLoad"))
        calc.append_attribute("fullCalcOnLoad");
    calc.attribute("fullCalcOnLoad").set_value("1");
}

QByteArray WorkbookTemplate::part(const QString &partName) const
{
    auto it = parts_.find(partName);
    if (it == parts_.end())
        return {};
    if (!it->second->document)
        return it->second->bytes;
    // A parsed part is written out from its tree, so edits are included; the raw format adds no
    // indentation or line breaks.
    std::ostringstream out;
    it->second->document->save(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

const pugi::xml_document *WorkbookTemplate::sheetDocument(const QString &sheet) const
{
    const auto entry = sheetEntry(sheet);
    return entry ? document(entry->partName) : nullptr;
}

const pugi::xml_document *WorkbookTemplate::stylesDocument() const { return document(stylesPart_); }

// Brings the parts into a consistent state and writes them to the path. Results must be refreshed
// before the parts are turned into bytes, or the old values would be written. False means failed
// or cancelled: error_ holds a text in the first case, cancelled_ is set in the second.
bool WorkbookTemplate::save(const QString &path, const ProgressReport &progress)
{
    // What was written changes what the formulas give: a viewer that shows
    // stored results must not show the ones the file came with.
    if (resultsStale_) {
        if (refreshFormulaResults().first > 0)
            setFullRecalculationOnLoad();
        resultsStale_ = false;
    }
    // The calculation chain lists formula cells; edited cells make it stale,
    // and a spreadsheet program rebuilds it when it is missing.
    const QString chainType = QStringLiteral("/calcChain");
    if (pugi::xml_document *rels = document(relationsPartOf(workbookPart_))) {
        pugi::xml_node relations = rels->child("Relationships");
        for (pugi::xml_node rel = relations.first_child(); rel;) {
            // The next sibling is fetched before the removal, after which rel no longer leads
            // anywhere.
            pugi::xml_node next = rel.next_sibling();
            if (text(rel.attribute("Type").value()).endsWith(chainType)) {
                // The chain's part, its content type entry and its relationship go together, so
                // nothing in the package names a part that is gone.
                const QString chain = resolveTarget(workbookPart_, text(rel.attribute("Target").value()));
                parts_.erase(chain);
                order_.erase(std::remove(order_.begin(), order_.end(), chain), order_.end());
                if (pugi::xml_document *types = document(QStringLiteral("[Content_Types].xml"))) {
                    pugi::xml_node root = types->child("Types");
                    const std::string partPath = utf8(QLatin1Char('/') + chain);
                    if (pugi::xml_node o = root.find_child_by_attribute("Override", "PartName", partPath.c_str()))
                        root.remove_child(o);
                }
                relations.remove_child(rel);
            }
            rel = next;
        }
    }

    std::vector<PackagePart> package;
    package.reserve(order_.size());
    // Follows the archive order from opening, with parts made since then at the end.
    for (const QString &name : order_)
        package.push_back({name, part(name)});
    cancelled_ = false;
    switch (writePackage(path, package, &error_, progress)) {
    case PackageResult::Done:
        return true;
    case PackageResult::Cancelled:
        cancelled_ = true;
        error_.clear();
        return false;
    case PackageResult::Failed:
        break;
    }
    return false;
}

} // namespace bvst
