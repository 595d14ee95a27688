#include "output/GridExport.h"

#include "model/ConfigurationTree.h"
#include "model/CurrentArithmetic.h"
#include "platform/WorkbookWriter.h"

namespace bvst::GridExport {

QString askText() { return QStringLiteral("Do you wish to Export the Circuit Grid to an Excel Spreadsheet?"); }
QString askTitle() { return QStringLiteral("Export Circuit Grid"); }

namespace {

// Loads and capacities are written as the grid shows them (7 significant
// digits, what their single-precision columns hold), in the General format, so
// no binary tail such as 91.40000000000001 reaches the sheet. Percentages are
// kept the same way and shown as they are, a literal percent sign after the
// value ("General \%"): a whole-percent format would show a circuit loaded to
// 100.4 % as a full but sound "100%", and a sheet that computes with them gets
// the load, not its rounding.

enum Column { B = 2, C, D, E, F, G, H, I, J, K, L, M };

const CellStyle HeaderStyle = CellStyle().bolded().filled(0xC0C0C0u).boxed();
const CellStyle CentredHeaderStyle = HeaderStyle.aligned(HorizontalAlign::Center);
const CellStyle DataStyle = CellStyle().boxed();
const CellStyle CentredDataStyle = DataStyle.aligned(HorizontalAlign::Center);
const CellStyle PercentStyle = CentredDataStyle.formatted(QStringLiteral("General \\%"));

class SheetRows {
public:
    SheetRows(WorkbookWriter &book, int sheet) : book_(book), sheet_(sheet) { }

    // A power source or circuit: header (optional) and data row from its first column to H.
    void loadRows(qint32 &row, Column first, const QString &caption, bool header, const QString &name, double max,
                  double used, double percent)
    {
        if (header) {
            book_.merge(sheet_, {{row, first}, {row, E}}, caption, HeaderStyle);
            book_.writeText(sheet_, {row, F}, QStringLiteral("Max"), CentredHeaderStyle);
            book_.writeText(sheet_, {row, G}, QStringLiteral("Used"), CentredHeaderStyle);
            book_.writeText(sheet_, {row, H}, QStringLiteral("Percent Used"), CentredHeaderStyle);
            ++row;
        }
        book_.merge(sheet_, {{row, first}, {row, E}}, name, DataStyle);
        book_.writeNumber(sheet_, {row, F}, shownSingle(max), CentredDataStyle);
        book_.writeNumber(sheet_, {row, G}, shownSingle(used), CentredDataStyle);
        // Not capped at 100: an overloaded circuit read from a file must not
        // look full-but-fine on paper.
        book_.writeNumber(sheet_, {row, H}, shownSingle(percent), PercentStyle);
        ++row;
    }

    void partHeader(qint32 &row)
    {
        book_.merge(sheet_, {{row, D}, {row, E}}, QStringLiteral("Quantity"), HeaderStyle);
        book_.writeText(sheet_, {row, F}, QStringLiteral("Part Number"), HeaderStyle);
        book_.merge(sheet_, {{row, G}, {row, I}}, QStringLiteral("Description"), HeaderStyle);
        const char *captions[] = {"AC Non-Alarm", "AC Alarm", "Battery Non-Alarm", "Battery Alarm"};
        for (int i = 0; i < 4; ++i)
            book_.writeText(sheet_, {row, J + i}, QString::fromLatin1(captions[i]), CentredHeaderStyle);
        ++row;
    }

    // A part line (quantity merged over D:E) or an accessory row (quantity in E).
    void lineRow(qint32 &row, bool part, qint32 quantity, const QString &partNumber, const QString &description,
                 const CurrentDrawValues &draw)
    {
        if (part)
            book_.mergeNumber(sheet_, {{row, D}, {row, E}}, quantity, DataStyle);
        else
            book_.writeNumber(sheet_, {row, E}, quantity, DataStyle);
        book_.writeText(sheet_, {row, F}, partNumber, DataStyle);
        book_.merge(sheet_, {{row, G}, {row, I}}, description, DataStyle);
        const double values[] = {draw.c1, draw.c2, draw.c3, draw.c4};
        for (int i = 0; i < 4; ++i)
            book_.writeNumber(sheet_, {row, J + i}, shownSingle(values[i]), DataStyle);
        ++row;
    }

private:
    WorkbookWriter &book_;
    int sheet_;
};

} // namespace

bool writeWorkbook(const ConfigurationTree &tree, const QString &path, QString *error)
{
    WorkbookWriter book;
    const int sheet = book.addSheet();
    book.setColumns(sheet, 1, 1, 4);
    book.setColumns(sheet, B, D, 2);
    book.setColumns(sheet, E, E, 12);
    book.setColumns(sheet, F, H, 15);
    book.setColumns(sheet, I, I, 20);
    book.setColumns(sheet, J, K, 15);
    book.setColumns(sheet, L, L, 17);
    book.setColumns(sheet, M, M, 15);
    // The widths above are the least; a longer part number or load widens its column.
    book.fitColumnsToContent(sheet);

    SheetRows rows(book, sheet);
    qint32 row = 2;
    for (const PowerSourceNode &source : tree.powerSources()) {
        rows.loadRows(row, B, QStringLiteral("Power Source"), true, source.name, source.max, source.used,
                      source.progressBar);
        // A circuit header opens each power source's circuits and follows
        // every circuit that had part lines below it.
        bool circuitHeader = true;
        for (const CircuitNode &circuit : source.circuits) {
            rows.loadRows(row, C, QStringLiteral("Circuit"), circuitHeader, circuit.name, circuit.max, circuit.used,
                          circuit.progressBar);
            circuitHeader = false;
            bool partHeader = true;
            for (const PartLine &part : circuit.parts) {
                if (partHeader)
                    rows.partHeader(row);
                partHeader = false;
                rows.lineRow(row, true, part.quantity, part.partNumber, part.description, part.draw);
                for (const AccessoryLine &accessory : part.accessories)
                    rows.lineRow(row, false, accessory.quantity, accessory.accessory, accessory.description,
                                 accessory.draw);
                circuitHeader = true;
            }
        }
    }
    if (!book.save(path)) {
        if (error)
            *error = book.errorText();
        return false;
    }
    return true;
}

} // namespace bvst::GridExport
