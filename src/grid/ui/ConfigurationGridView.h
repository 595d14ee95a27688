#pragma once

#include "grid/GridLayout.h"
#include "grid/ui/GridContentWidths.h"

#include <QIcon>
#include <QTreeView>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace bvst {

class ConfigurationGridModel;
class ConfigurationGridDelegate;

// The four-band configuration grid. A tree view whose rows each lay out the
// columns of their own band: every band has its own visible columns, widths
// and fonts, so the rows are drawn column by column from the grid's layout
// rather than from the view's single header. Each group of rows starts with
// a header row of its band (from the model); dragging a column border in a
// header row sizes that band's column. No cell can be edited or selected.
class ConfigurationGridView : public QTreeView {
    Q_OBJECT
public:
    explicit ConfigurationGridView(QWidget *parent = nullptr);
    ~ConfigurationGridView() override;

    void setGridModel(ConfigurationGridModel *model);
    ConfigurationGridModel *gridModel() const { return model_; }

    void setGridLayout(const GridLayout &layout);
    const GridLayout &gridLayout() const { return layout_; }

    // Width on screen of a band's column; 0 when hidden or unknown.
    int columnPixels(GridBandLevel band, const QString &key) const;
    // The width a column's header caption needs at the grid's font.
    int captionPixels(const GridColumn &column) const;
    // Sizes a band's column as a drag of its border does (emits columnSized).
    void setColumnPixels(GridBandLevel band, const QString &key, int pixels);

    // Where a cell of the row (any column index of it) is drawn, in viewport
    // coordinates; empty when the column is hidden or the row not laid out.
    QRect cellRect(const QModelIndex &row, const QString &key) const;
    // The cell under a viewport point (its own column's index); invalid over
    // the indentation, past the band's last column or below the last row.
    QModelIndex cellAt(const QPoint &viewportPoint) const;
    // "Edit Part" over an Edit button cell, "Delete Part" over a Delete cell,
    // the whole text over a text cell too narrow for it, otherwise empty.
    QString toolTipAt(const QPoint &viewportPoint) const;

    // Measures every text column's widest cell in any row, open or closed: a
    // column the user has not sized is drawn at least that wide (its stored
    // width stays as it is). True when a drawn width may have changed.
    bool fitColumnsToContent();
    // A layout set up afresh: every column fits its content again.
    void forgetUserSizing()
    {
        userSized_.clear();
        columnsChanged();
    }

    QFont cellFont(const GridColumn &column) const;
    int bandRowHeight(GridBandLevel band, bool headerRow) const;

    // Opens or closes each row as given, laying the rows out once afterwards
    // rather than after each row.
    void setRowsExpanded(const std::vector<std::pair<QModelIndex, bool>> &rows);

    void setCellPictures(const QIcon &edit, const QIcon &remove);
    QIcon cellPicture(const QString &key) const;

    void doItemsLayout() override;
    void reset() override;

Q_SIGNALS:
    // The user finished sizing a column.
    void columnSized();
    // An Edit or Delete cell button was clicked; the index is that cell's.
    void cellButtonClicked(const QModelIndex &cell);

protected:
    void changeEvent(QEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // A shown column of a band as the rows draw it, worked out once per
    // layout, font and style rather than for every cell of every paint.
    struct DrawnColumn {
        const GridColumn *column;
        int modelColumn;
        int pixels;
        QFont font;
    };

    struct ColumnDrag {
        GridBandLevel band;
        QString key;
        int startX;
        int startWidth;
    };

    int bandLeft(GridBandLevel band) const;
    int columnPixels(GridBandLevel band, const GridColumn &column) const;
    void columnsChanged();
    int contentWidth() const;
    void refreshGeometry();
    void updateRowHeights();
    // The column border of a header row near the point, if any.
    std::optional<ColumnDrag> borderAt(const QPoint &viewportPoint) const;
    bool isButtonCell(const QModelIndex &cell) const;

    ConfigurationGridModel *model_ = nullptr;
    ConfigurationGridDelegate *delegate_ = nullptr;
    GridLayout layout_;
    std::array<std::vector<DrawnColumn>, GridBandCount> drawn_;
    std::array<int, GridBandCount> rowHeights_{};
    int headerRowHeight_ = 0;
    std::optional<ColumnDrag> drag_;
    std::set<std::pair<GridBandLevel, QString>> userSized_; // columns the user sized keep their widths
    GridContentWidths contentWidths_;
    std::map<std::pair<GridBandLevel, QString>, int> contentPixels_; // the widest cell of each text column
    QModelIndex pressedButton_;
    // Rows came or went since the rows were last laid out: the next lay-out
    // lays out and draws every shown row again.
    bool rowsMoved_ = true;
    QIcon editPicture_;
    QIcon deletePicture_;
};

} // namespace bvst
