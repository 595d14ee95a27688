#pragma once

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace bvst::test {

// A delete picker's list at the dialog's size: nothing scrolls sideways, and
// wherever the list is scrolled each row's tick and whole name show together.
inline void expectTicksBesideWholeNames(QTableWidget *grid, int nameColumn, int tickColumn)
{
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    EXPECT_EQ(grid->horizontalHeader()->visualIndex(tickColumn), 0);
    const QRect shown = grid->viewport()->rect();
    for (int row = 0; row < grid->rowCount(); ++row) {
        QTableWidgetItem *name = grid->item(row, nameColumn);
        SCOPED_TRACE(name->text().toStdString());
        grid->scrollToItem(name);
        const QRect nameCell = grid->visualItemRect(name);
        EXPECT_TRUE(shown.contains(nameCell));
        EXPECT_TRUE(shown.contains(grid->visualItemRect(grid->item(row, tickColumn))));
        EXPECT_LT(QFontMetrics(grid->font()).horizontalAdvance(name->text()), nameCell.width());
        EXPECT_EQ(name->toolTip(), name->text());
    }
}

} // namespace bvst::test
