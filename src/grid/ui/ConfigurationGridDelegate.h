#pragma once

#include "widgets/PercentBarDelegate.h"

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

    // The whole percentage a "ProgressBar" cell shows (rounded halves to even, clamped to 0..100).
    static int shownPercent(const QModelIndex &index);

private:
    void paintHeader(QPainter *painter, const QStyleOptionViewItem &option, const GridColumn &column) const;
    void paintText(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                   const GridColumn &column) const;
    void paintButton(QPainter *painter, const QStyleOptionViewItem &option, const GridColumn &column) const;
    void paintGridLines(QPainter *painter, const QRect &cell) const;

    ConfigurationGridView *view_;
    PercentBarDelegate percentBar_;
};

} // namespace bvst
