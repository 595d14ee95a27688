#pragma once

// Reading and editing an existing .xlsx workbook (a template the program
// ships, or one the user chose) without a spreadsheet program.
//
// Usage:
//     WorkbookTemplate book;
//     if (!book.open(path)) { showError(book.errorText()); return; }
//     const auto cell = book.find(u"Sheet1"_s, *parseCellRange(u"B7:B200"), u"NAC 1"_s);
//     if (cell) book.setNumber(u"Sheet1"_s, {cell->row, 3}, 2);      // C of that row
//     book.setNumberByName(u"Rate"_s, 85.0);                            // a defined name
//     book.copySheet(u"2871"_s, u"2871 (2)"_s);                         // with its names
//     if (!book.save(target)) { showError(book.errorText()); }
//
// Cells are addressed 1-based (CellAddress.h). Texts are written as inline
// strings, numbers in the C locale, formulas without their leading "=" (one is
// stripped if given). Every edit keeps the cell's own style. The package is
// kept in memory; save() writes it to a temporary file beside the target and
// renames it into place. A cell's written formula has no stored result until
// storeFormulaResults() computes them all; setFullRecalculationOnLoad() has
// the spreadsheet program compute them again. A workbook whose cells were
// written (or a sheet removed) since it was read gets both at save(): every
// formula then stores its result computed from what was written, or no
// result at all, never the one the file came with.
// Parts are read with the main namespace unprefixed, as spreadsheet programs
// and libraries write them (transitional OOXML); strict OOXML is not read.
//
// open() reads the package within the limits of InputLimits.h and checks at
// once every part the program reads or writes: the package's and the
// workbook's relationships, the workbook, its shared strings and styles, and
// every sheet with its rows and cells numbered in order (as spreadsheet
// programs write them). A workbook that fails any of it is refused whole,
// with a message; what opens can be edited and saved.

#include "platform/CellAddress.h"
#include "platform/Prompter.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace bvst {

// A cell that a defined name refers to: its sheet and its (first) cell.
struct NamedCell {
    QString sheet;
    CellRef cell;
};

class WorkbookTemplate {
public:
    WorkbookTemplate();
    ~WorkbookTemplate();
    WorkbookTemplate(const WorkbookTemplate &) = delete;
    WorkbookTemplate &operator=(const WorkbookTemplate &) = delete;

    // Reads the whole package. False (and errorText()) when the file is
    // missing, not a zip archive, not a workbook, damaged or beyond the
    // limits; false with no text when `progress` answered to stop.
    bool open(const QString &path, const ProgressReport &progress = {});
    QString errorText() const { return error_; }
    // Whether the last open() or save() stopped because its progress report said so.
    bool cancelled() const { return cancelled_; }

    // Sheet names in tab order.
    QStringList sheetNames() const;
    bool hasSheet(const QString &sheet) const;

    // The first cell of the range, row by row, whose whole shown value equals
    // the text (letter case ignored; a number is compared by its text, "5"
    // finds 5). Nothing when no cell matches or the sheet does not exist.
    std::optional<CellRef> find(const QString &sheet, const CellRange &range, const QString &text) const;

    // The cell's value as text (a number as its shortest C-locale text, a
    // formula as its cached result when it has one); empty for an empty cell.
    QString cellText(const QString &sheet, const CellRef &cell) const;
    // The cell's value as a number, when it holds one (or a formula's cached number).
    std::optional<double> cellNumber(const QString &sheet, const CellRef &cell) const;
    // The cell's formula without "="; empty when it holds none.
    QString cellFormula(const QString &sheet, const CellRef &cell) const;
    // The first row of the range, top down, in which a cell of the range holds
    // a value or a formula or lies in a merged block: where a table that
    // grows down the range would run into the rest of the sheet. Nothing when
    // the range is clear or the sheet does not exist.
    std::optional<qint32> firstFilledRow(const QString &sheet, const CellRange &range) const;

    // Writers: false when the sheet does not exist.
    bool setNumber(const QString &sheet, const CellRef &cell, double value);
    bool setText(const QString &sheet, const CellRef &cell, const QString &text);
    bool setFormula(const QString &sheet, const CellRef &cell, const QString &formula);
    // Empties the cell (value and formula), keeping its style.
    bool clearCell(const QString &sheet, const CellRef &cell);
    // Hides the rows from first to last (neither shown nor printed); their
    // cells stay as they are.
    bool hideRows(const QString &sheet, qint32 first, qint32 last);

    // The cell a defined name refers to. A name scoped to `sheet` wins over a
    // workbook-wide one; with no sheet given only workbook-wide names count.
    std::optional<NamedCell> namedCell(const QString &name, const QString &sheet = QString()) const;
    bool setNumberByName(const QString &name, double value, const QString &sheet = QString());

    // Appends a copy of `source` as the last sheet, named `newName`. The
    // names scoped to the source are copied, scoped to the copy, and every
    // reference to the source's name in the copy's formulas and names points
    // at the copy. False when the source is missing or the name is taken or
    // not a legal sheet name.
    bool copySheet(const QString &source, const QString &newName);
    // Renames a sheet and every reference to it in formulas and names.
    bool renameSheet(const QString &sheet, const QString &newName);
    // Removes a sheet, its part and the names scoped to it or referring to it.
    // The last sheet of a workbook cannot be deleted.
    bool deleteSheet(const QString &sheet);
    // Makes the sheet the one shown when the workbook is opened.
    bool setActiveSheet(const QString &sheet);

    // Asks the spreadsheet program to compute every formula when it loads the file.
    void setFullRecalculationOnLoad();
    // Computes every formula of the workbook (FormulaEvaluator.h) and stores
    // each result as its cell's value, so that a viewer that does not
    // recalculate shows the results. Gives the number of formula cells left
    // without a result (they use what is not understood). A formula past a
    // limit of InputLimits.h gets no result either, and then errorText()
    // says the workbook is damaged and where; it is empty otherwise.
    int storeFormulaResults();

    // Writes the package atomically, formula results brought up to date
    // first when cells were written; false (and errorText()) on failure or
    // when `progress` answered to stop, leaving no file of the target's name
    // behind that was not there before.
    bool save(const QString &path, const ProgressReport &progress = {});

    // Raw access for readers of layout (column widths, merges, styles).
    QByteArray part(const QString &partName) const;
    const pugi::xml_document *sheetDocument(const QString &sheet) const;
    const pugi::xml_document *stylesDocument() const;

    // True for a name a spreadsheet accepts as a sheet name: 1 to 31
    // characters, none of : \ / ? * [ ], not starting or ending with '.
    static bool isLegalSheetName(const QString &name);

private:
    struct Part;
    struct SheetEntry {
        QString name;
        QString partName; // "xl/worksheets/sheet1.xml"
        QString relationId;
    };

    pugi::xml_document *document(const QString &partName) const;
    pugi::xml_node workbookNode() const;
    bool readParts(const QString &path);
    // Lists the sheets again from the workbook part (after a sheet is added,
    // renamed or removed): one pass over the sheets and relationships.
    void indexSheets();
    const std::vector<SheetEntry> &sheets() const { return sheets_; }
    const SheetEntry *sheetEntry(const QString &sheet) const;
    int sheetIndex(const QString &sheet) const;
    pugi::xml_node cellNode(const QString &sheet, const CellRef &cell, bool create) const;
    // The first stored cell of the range, row by row, that passes the test.
    std::optional<CellRef> firstCellWhere(const QString &sheet, const CellRange &range,
                                          const std::function<bool(const pugi::xml_node &)> &test) const;
    QString sharedString(int index) const;
    QString cellValueText(const pugi::xml_node &cell) const;
    void rewriteReferences(const QString &from, const QString &to);
    bool fail(const QString &message);
    // Gives the number of formula cells and of those left without a result.
    std::pair<int, int> refreshFormulaResults();

    QString error_;
    bool cancelled_ = false;
    // Cells were written or a sheet removed: the stored formula results are stale.
    bool resultsStale_ = false;
    QString path_; // as opened, for messages
    QString workbookPart_;
    QString sharedStringsPart_;
    QString stylesPart_;
    std::vector<QString> order_; // part names in archive order
    mutable std::map<QString, std::unique_ptr<Part>> parts_;
    std::vector<SheetEntry> sheets_;  // tab order
    QHash<QString, int> sheetByName_; // case-folded name → position in sheets_
    mutable std::vector<QString> sharedStrings_;
    mutable bool sharedStringsRead_ = false;
};

} // namespace bvst
