#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <memory>
#include <unordered_map>

class QPainter;
class QTextLayout;

namespace bvst {

// Draws a cell's one line of text as QPainter::drawText(area, Qt::AlignLeft |
// vertical | Qt::TextSingleLine, text) draws it, cut at the right with an
// ellipsis where the area is too narrow, pixel for pixel. A grid repaints the
// same few hundred texts on every change of its rows: each text is shaped,
// cut and laid out once, in the painter's font, and drawn from that layout
// from then on.
class CellTextPainter {
public:
    CellTextPainter();
    ~CellTextPainter();
    CellTextPainter(const CellTextPainter &) = delete;
    CellTextPainter &operator=(const CellTextPainter &) = delete;

    // In the font (which it sets on the painter) and the painter's pen;
    // vertical is Qt::AlignTop or Qt::AlignVCenter.
    void draw(QPainter *painter, const QFont &font, const QRect &area, Qt::Alignment vertical,
              const QString &text) const;
    // Lets go of every laid-out text (the font, the style or the screen changed).
    void forget() const;

private:
    struct Key {
        QString text;
        QFont font;
        int width;
        int dpi;
        int direction;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key &key) const;
    };
    struct LaidOut;

    const LaidOut &laidOut(QPainter *painter, const QFont &font, const QString &text, int width) const;

    mutable std::unordered_map<Key, std::unique_ptr<LaidOut>, KeyHash> laidOut_;
};

} // namespace bvst
