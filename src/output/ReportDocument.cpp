#include "output/ReportDocument.h"

#include "output/ReportFormats.h"
#include "output/ReportLineRows.h"
#include "output/ReportTablePainter.h"
#include "output/ReportTemplate.h"
#include "platform/Database.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <cmath>

namespace bvst {

namespace {

constexpr double FooterHeight = 0.3 * ReportDocument::Dpi;

QString dataAddress(const QByteArray &bytes)
{
    const QString type = QMimeDatabase().mimeTypeForData(bytes).name();
    return QStringLiteral("data:%1;base64,%2").arg(type, QString::fromLatin1(bytes.toBase64()));
}

} // namespace

ReportDocument::ReportDocument(const ReportTemplate &layout, ReportContent content, TableLayout tableLayout)
    : layout_(layout), content_(std::move(content)), layoutDevice_(1, 1, QImage::Format_RGB32),
      document_(std::make_unique<QTextDocument>())
{
    // Laid out against a fixed resolution with the fonts' design metrics, so
    // the pages break alike on the screen, the printer and in the PDF.
    const int dotsPerMeter = int(std::lround(Dpi / 0.0254));
    layoutDevice_.setDotsPerMeterX(dotsPerMeter);
    layoutDevice_.setDotsPerMeterY(dotsPerMeter);
    document_->documentLayout()->setPaintDevice(&layoutDevice_);
    document_->setUseDesignMetrics(true);
    document_->setDocumentMargin(0);
    document_->setPageSize(QSizeF(PageWidth - 2 * Margin, bodyHeight()));

    // Every letter its own glyph: a ligature ("fi", "fl") would reach the PDF
    // as one glyph without its letters, and "fire" could not be found in it.
    // The template's formats name no such strategy, so every one takes the
    // default font's.
    QFont unligated = document_->defaultFont();
    unligated.setStyleStrategy(QFont::PreferNoShaping);
    document_->setDefaultFont(unligated);

    const QImage picture = QImage::fromData(content_.headerPicture);
    hasPicture_ = !picture.isNull();
    if (hasPicture_)
        document_->addResource(QTextDocument::ImageResource, QUrl(pictureResource()), picture);
    const QString pictureSource = hasPicture_ ? pictureResource() : QString();
    // Reading every line row as HTML takes much of a long report's build;
    // where the template lets it, only two are read and the others follow
    // them.
    document_->setUndoRedoEnabled(false);
    // The pages bound what one value takes on them, so a line of a damaged
    // or hostile file cannot make the layout run for minutes.
    const ReportContent shown = pageContent(content_);
    if (fillPage(shown, pictureSource, tableLayout == TableLayout::Quick)) {
        tablePainter_ = ReportTablePainter::measure(*document_);
        tableMeasured_ = true;
        // Only the painter can draw a table with its borders apart; when it
        // cannot tell that the page came out as read, it is laid out as read.
        if (!tablePainter_) {
            fillPage(shown, pictureSource, false);
            tableMeasured_ = false;
        }
    }
}

bool ReportDocument::fillPage(const ReportContent &shown, const QString &pictureSource, bool bordersApart)
{
    // The borders are set apart while the page holds only its first lines,
    // so that the long table is laid out once, apart.
    bool apart = false;
    const auto setApart = [&] { apart = bordersApart && ReportTablePainter::setBordersApart(*document_); };
    if (!ReportLineRows::setPage(*document_, layout_, shown, pictureSource, setApart)) {
        // A page read whole is not laid out until its borders are set apart
        // (a null page size holds Qt's layout back). Qt then lays a long one
        // out twice, in the steps it lays a new page out in, each pass far
        // quicker than one collapsed.
        const QSizeF pageSize = document_->pageSize();
        if (bordersApart)
            document_->setPageSize(QSizeF(0, 0));
        document_->setHtml(layout_.html(shown, pictureSource));
        if (bordersApart) {
            apart = ReportTablePainter::setBordersApart(*document_);
            document_->setPageSize(pageSize);
        }
    }
    // A bill line that fits on a page is never split over two.
    ReportTablePainter::keepRowsWhole(*document_);
    return apart;
}

ReportDocument::~ReportDocument() = default;

QString ReportDocument::standaloneHtml() const
{
    return layout_.html(content_, hasPicture_ ? dataAddress(content_.headerPicture) : QString());
}

std::unique_ptr<ReportDocument> ReportDocument::build(Database &db, const QString &templatePath, QString *error)
{
    const auto layout = ReportTemplate::load(templatePath, error);
    if (!layout)
        return nullptr;
    try {
        return std::make_unique<ReportDocument>(*layout, readReportContent(db));
    } catch (const DatabaseError &e) {
        if (error)
            *error = QStringLiteral("The report's rows could not be read: %1").arg(e.message());
        return nullptr;
    }
}

bool ReportDocument::showsCurrent(Database &db, const QString &templatePath) const
{
    const auto layout = ReportTemplate::load(templatePath, nullptr);
    if (!layout || !(*layout == layout_))
        return false;
    try {
        return readReportContent(db) == content_;
    } catch (const DatabaseError &) {
        return false;
    }
}

double ReportDocument::bodyHeight() const { return PageHeight - 2 * Margin - FooterHeight; }

int ReportDocument::pageCount() const { return document_->pageCount(); }

bool ReportDocument::pagesLaidOut() const
{
    // Qt lays text out in 64ths of a pixel in 32 bits, and some of its sums
    // reach past that long before the document does: places then wrap
    // around into nonsense (a negative page count, a paragraph above the one
    // before it). Some fifteen thousand pages are still safe.
    constexpr double LayoutReach = double(1 << 24);
    const double height = document_->size().height();
    const int pages = pageCount();
    if (pages < 1 || !std::isfinite(height) || height <= 0 || height >= LayoutReach
        || pages != int(std::ceil(height / bodyHeight())))
        return false;
    // Each of the page's parts (its paragraphs and tables) lies within the
    // document's height.
    const QAbstractTextDocumentLayout *layout = document_->documentLayout();
    for (auto it = document_->rootFrame()->begin(); !it.atEnd(); ++it) {
        const QRectF part = it.currentFrame() ? layout->frameBoundingRect(it.currentFrame())
                                              : layout->blockBoundingRect(it.currentBlock());
        if (!(part.top() >= 0 && part.top() <= height))
            return false;
    }
    return true;
}

void ReportDocument::paintPage(QPainter &painter, int page, Highlight highlight) const
{
    const double bodyWidth = PageWidth - 2 * Margin;
    const QRectF body(0, page * bodyHeight(), bodyWidth, bodyHeight());
    painter.save();
    painter.translate(Margin, Margin - body.top());
    painter.setClipRect(body);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = body;
    if (highlight.position >= 0 && highlight.length > 0) {
        QTextCursor found(document_.get());
        found.setPosition(highlight.position);
        found.setPosition(highlight.position + highlight.length, QTextCursor::KeepAnchor);
        QTextCharFormat marked;
        marked.setBackground(QColor(255, 230, 0));
        marked.setForeground(Qt::black);
        context.selections.append({found, marked});
    }
    paintBody(painter, context);
    painter.restore();

    painter.save();
    QFont font = document_->defaultFont();
    font.setPixelSize(int(std::lround(8.0 / 72.0 * Dpi)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF footer(Margin, PageHeight - Margin - FooterHeight + 4, bodyWidth, FooterHeight - 4);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount()));
    painter.restore();
}

void ReportDocument::paintBody(QPainter &painter, const QAbstractTextDocumentLayout::PaintContext &context) const
{
    // Qt paints a long bill's table slowly, asking after every cell's
    // neighbours; the table is measured once and painted from that.
    if (!tableMeasured_) {
        tablePainter_ = ReportTablePainter::measure(*document_);
        tableMeasured_ = true;
    }
    if (tablePainter_)
        tablePainter_->paint(painter, context);
    else
        document_->documentLayout()->draw(&painter, context);
}

bool ReportDocument::print(QPagedPaintDevice &device, Highlight highlight) const
{
    if (!pagesLaidOut())
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double scale = std::min(device.width() / PageWidth, device.height() / PageHeight);
    for (int page = 0; page < pageCount(); ++page) {
        if (page > 0 && !device.newPage())
            return false;
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, page, highlight);
        painter.restore();
    }
    return painter.end();
}

bool ReportDocument::writePdf(const QString &path, QString *error) const
{
    // Never a file that is not the report, such as one blank page.
    if (!pagesLaidOut()) {
        if (error)
            *error = QStringLiteral("its pages could not be laid out");
        return false;
    }
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(600);
        writer.setTitle(QStringLiteral("Bill of Materials"));
        writer.setCreator(QStringLiteral("BVST"));
        if (!print(writer)) {
            if (error)
                *error = QStringLiteral("the PDF pages could not be drawn");
            return false;
        }
    }
    // Whole or not at all: a failed export never leaves a half-written file
    // under the chosen name.
    return ReportFormats::writeFile(path, pdf.data(), error);
}

ReportDocument::Match ReportDocument::find(const QString &text, int afterPosition) const
{
    if (text.isEmpty())
        return {};
    const QTextCursor found = document_->find(text, afterPosition < 0 ? 0 : afterPosition + 1);
    if (found.isNull())
        return {};
    const QTextBlock block = found.block();
    double y = document_->documentLayout()->blockBoundingRect(block).top();
    if (const QTextLayout *lines = block.layout()) {
        const QTextLine line = lines->lineForTextPosition(found.selectionStart() - block.position());
        if (line.isValid())
            y += line.y();
    }
    const int page = std::clamp(int(y / bodyHeight()), 0, pageCount() - 1);
    const double down = (Margin + y - page * bodyHeight()) / PageHeight;
    return {found.selectionStart(), page, found.selectionEnd() - found.selectionStart(), std::clamp(down, 0.0, 1.0)};
}

} // namespace bvst
