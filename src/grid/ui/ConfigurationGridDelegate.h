#pragma once

#include "widgets/CellTextPainter.h"
#include "widgets/PercentBarDelegate.h"

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace bvst {

class ConfigurationGridView;
struct GridColumn;

// Draws one cell of the configuration grid as its band's layout says: a
// header caption, text in the column's font and colour, a percent-used bar,
// or a cell button with its picture. Never opens an editor.
class ConfigurationGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ConfigurationGridDelegate(ConfigurationGridView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A cell of a column the caller has found already, in the column's font (option.font).
    void paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                   const GridColumn &column, bool headerRow) const;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Forgets the drawn header cells and laid-out texts (the font, the
    // palette or the style changed). A column's new width needs no
    // forgetting: each picture and text is kept for its own width.
    void forgetDrawnCells()
    {
        headerPictures_.clear();
        texts_.forget();
    }

    // The width a text cell needs to show the text whole in the font.
    static int textCellPixels(const QFont &font, const QString &text);

    // The whole percentage a "ProgressBar" cell shows (rounded halves to even, clamped to 0..100).
    static int shownPercent(const QModelIndex &index);

private:
    void paintHeader(QPainter *painter, const QStyleOptionViewItem &option, const GridColumn &column) const;
    void paintText(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                   const GridColumn &column) const;
    void paintButton(QPainter *painter, const QStyleOptionViewItem &option, const GridColumn &column) const;
    void paintGridLines(QPainter *painter, const QRect &cell) const;

    // A header cell as the style draws it; every group of rows repeats the
    // same few, so each is drawn once and copied from then on.
    struct HeaderPicture {
        QString caption;
        QSize size;
        int state;
        qint64 palette;
        qreal ratio;
        bool operator==(const HeaderPicture &) const = default;
        friend size_t qHash(const HeaderPicture &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.caption, key.size.width(), key.size.height(), key.state, key.palette);
        }
    };

    ConfigurationGridView *view_;
    PercentBarDelegate percentBar_;
    mutable QHash<HeaderPicture, QPixmap> headerPictures_;
    CellTextPainter texts_;
};

} // namespace bvst
