#pragma once

#include "output/ReportContent.h"
#include "output/ReportTemplate.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace bvst {

class Database;
class ReportTablePainter;

// A stretch of the report's text the pane marks as found (it is never
// printed or exported): its first position and its length; none by default.
struct ReportHighlight {
    int position = -1;
    int length = 0;
};

// The report laid out on US Letter pages: the filled template in a text
// document, cut into pages with a page number at the foot of each. The
// layout is made once, at a fixed resolution, so the pane, the printer and
// the PDF show the same pages; a table's heading rows repeat at the top of
// every page the table runs onto.
class ReportDocument {
public:
    // Layout units: CSS pixels, 96 to the inch.
    static constexpr double Dpi = 96.0;
    static constexpr double PageWidth = 8.5 * Dpi;
    static constexpr double PageHeight = 11.0 * Dpi;
    static constexpr double Margin = 0.5 * Dpi;

    // The name under which the header picture is shown in the page.
    static QString pictureResource() { return QStringLiteral("bvst-report:header-picture"); }

    // How the bill's table is laid out: with its borders set apart where
    // that places everything as the page read (see ReportTablePainter), or
    // as read, which only the comparison with Qt's own painting needs.
    enum class TableLayout { Quick, AsRead };

    ReportDocument(const ReportTemplate &layout, ReportContent content, TableLayout tableLayout = TableLayout::Quick);
    ~ReportDocument();

    // The report of the open project: its rows read from the working
    // database and laid out by the template at the path. Null with the
    // reason when the template is missing or broken or the rows cannot be read.
    static std::unique_ptr<ReportDocument> build(Database &db, const QString &templatePath, QString *error);

    ReportDocument(const ReportDocument &) = delete;
    ReportDocument &operator=(const ReportDocument &) = delete;

    const ReportContent &content() const { return content_; }
    // Whether the report built now from the database and the template at the
    // path would show what this one shows (its rows and its layout alike), so
    // that this one can be shown again as it is. False when either cannot be read.
    bool showsCurrent(Database &db, const QString &templatePath) const;
    const QTextDocument &text() const { return *document_; }
    // The filled page as a stand-alone HTML file (the picture carried inside
    // it), made when asked for: only the HTML export needs it.
    QString standaloneHtml() const;

    int pageCount() const;
    // Whether the layout made pages of it that can be painted: at least one,
    // as many as its height fills, within the layout's reach. Printing and
    // the PDF refuse a report whose pages were not.
    bool pagesLaidOut() const;

    using Highlight = ReportHighlight;
    // Paints one page (0-based) in layout units, the page's top left at 0,0.
    void paintPage(QPainter &painter, int page, Highlight highlight = {}) const;
    // Paints every page onto the device, one per device page, each scaled to
    // fit the device's page. False when the device cannot be painted on.
    bool print(QPagedPaintDevice &device, Highlight highlight = {}) const;
    // Writes the pages as a PDF file. False with the reason when it cannot.
    bool writePdf(const QString &path, QString *error) const;

    // Where the text is next found after the position (-1: from the start),
    // without regard to letter case: its position and length, its page (or
    // -1s) and how far down that page it stands, 0 at the top, 1 at the foot.
    struct Match {
        int position = -1;
        int page = -1;
        int length = 0;
        double pageFraction = 0.0;
    };
    Match find(const QString &text, int afterPosition) const;

private:
    double bodyHeight() const;
    // Fills the document with the page and lays it out; whether the table's
    // borders were set apart.
    bool fillPage(const ReportContent &shown, const QString &pictureSource, bool bordersApart);
    void paintBody(QPainter &painter, const QAbstractTextDocumentLayout::PaintContext &context) const;

    ReportTemplate layout_;
    ReportContent content_;
    QImage layoutDevice_;
    std::unique_ptr<QTextDocument> document_;
    bool hasPicture_ = false; // whether the header picture could be read
    // The bill's table, measured at the first page painted, or when the page
    // is made if its borders were set apart.
    mutable std::unique_ptr<ReportTablePainter> tablePainter_;
    mutable bool tableMeasured_ = false;
};

} // namespace bvst
