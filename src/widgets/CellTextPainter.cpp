#include "widgets/CellTextPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace bvst {

namespace {

// Many more only after many texts or widths came and went: start again.
constexpr size_t MostTexts = 8192;

// Text the painter lays out in its own way on one line (line breaks and tabs
// turned into spaces or stops, trailing spaces measured): drawn by the
// painter itself every time.
bool drawnOnlyByThePainter(const QString &text)
{
    if (text.isEmpty() || text.back().isSpace())
        return true;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

bool decorated(const QFont &font) { return font.underline() || font.overline() || font.strikeOut(); }

} // namespace

struct CellTextPainter::LaidOut {
    QString shown; // the text as shown, cut with an ellipsis where too long
    QTextLayout layout;
    qreal height = 0;
    qreal width = 0;
};

CellTextPainter::CellTextPainter() = default;
CellTextPainter::~CellTextPainter() = default;

void CellTextPainter::forget() const { laidOut_.clear(); }

size_t CellTextPainter::KeyHash::operator()(const Key &key) const
{
    return qHashMulti(0, key.text, key.font, key.width, key.dpi, key.direction);
}

const CellTextPainter::LaidOut &CellTextPainter::laidOut(QPainter *painter, const QFont &font, const QString &text,
                                                         int width) const
{
    const QPaintDevice *device = painter->device();
    Key key{text, font, width, device ? device->logicalDpiY() : 0, static_cast<int>(painter->layoutDirection())};
    const auto found = laidOut_.find(key);
    if (found != laidOut_.end())
        return *found->second;
    if (laidOut_.size() >= MostTexts)
        laidOut_.clear();

    auto laid = std::make_unique<LaidOut>();
    laid->shown = QFontMetrics(key.font).elidedText(text, Qt::ElideRight, width);
    // As the painter lays out a single line of text: in its font (made for
    // its device), left aligned on an all but endless line at the origin.
    laid->layout.setFont(painter->font());
    laid->layout.setText(laid->shown);
    QTextOption option;
    option.setTextDirection(painter->layoutDirection());
    option.setAlignment(Qt::AlignLeft);
    laid->layout.setTextOption(option);
    laid->layout.setCacheEnabled(true);
    laid->layout.beginLayout();
    QTextLine line = laid->layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        laid->height = line.ascent() + line.descent();
        laid->width = line.naturalTextWidth();
    }
    laid->layout.endLayout();
    return *laidOut_.emplace(std::move(key), std::move(laid)).first->second;
}

void CellTextPainter::draw(QPainter *painter, const QFont &font, const QRect &area, Qt::Alignment vertical,
                           const QString &text) const
{
    painter->setFont(font);
    if (drawnOnlyByThePainter(text) || decorated(font) || area.width() <= 0) {
        painter->drawText(area, Qt::AlignLeft | vertical | Qt::TextSingleLine,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width()));
        return;
    }
    const LaidOut &laid = laidOut(painter, font, text, area.width());
    if (laid.shown.isEmpty() || laid.layout.lineCount() == 0)
        return;
    const QRectF frame(area);
    const qreal top = (vertical & Qt::AlignVCenter) ? (frame.height() - laid.height) / 2 : 0;
    const QRectF bounds(frame.x(), frame.y() + top, laid.width, laid.height);
    const bool clipped = !frame.contains(bounds);
    if (clipped) {
        painter->save();
        painter->setClipRect(frame, Qt::IntersectClip);
    }
    laid.layout.lineAt(0).draw(painter, QPointF(frame.x(), frame.y() + top));
    if (clipped)
        painter->restore();
}

} // namespace bvst
