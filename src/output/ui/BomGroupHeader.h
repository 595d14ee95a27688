#pragma once

#include "output/BomGridLayout.h"

#include <QWidget>

class QTableView;

namespace bvst {

// The band of column-group headers drawn above a table's column headers:
// each group's caption spans the shown columns it holds, following the
// grid's column widths and horizontal scrolling.
class BomGroupHeader : public QWidget {
    Q_OBJECT
public:
    explicit BomGroupHeader(QTableView *grid, QWidget *parent = nullptr);

    // Replaces every group.
    void setGroups(const QList<BomGridLayout::ColumnGroup> &groups);
    const QList<BomGridLayout::ColumnGroup> &groups() const { return groups_; }

    // The span of a group in this band's coordinates; empty when none of its
    // columns is shown.
    QRect groupRect(int groupIndex) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *grid_;
    QList<BomGridLayout::ColumnGroup> groups_;
};

} // namespace bvst
