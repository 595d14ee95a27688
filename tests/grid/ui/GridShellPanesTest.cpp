/*
 * Checks where the shell sends divider moves: to the other panes until a grid pane is created, and
 * to the grid form from then on. Both routes end in the same stored setting, so its value shows
 * which one acted.
 */
#include "../GridFixture.h"

#include "app/ui/PlaceholderPanes.h"
#include "grid/GridMemory.h"
#include "grid/ui/ConfigurationGridForm.h"
#include "grid/ui/GridShellPanes.h"
#include "platform/Settings.h"

#include <QTest>
#include <QTimer>

using namespace bvst;
using namespace bvst::test;

namespace {

using GridShell = GridFixture;

QString storedOption() { return Settings::read(Settings::SplitterBar, QStringLiteral("Outlook_Option")); }

TEST_F(GridShell, CreatesTheGridPaneAndHandsItTheDividerMoves)
{
    PlaceholderPanes others;
    GridMemory memory;
    // The form belongs to its parent window, which is declared last and so destroyed first, while
    // the memory is still alive.
    GridShellPanes panes(others, [&](QWidget *parent) { return new ConfigurationGridForm(project, memory, nullptr, parent); });
    QWidget window;

    // Before the grid exists the other panes keep the dividers as they did.
    panes.navigationSplittersMoved(111, 222);
    EXPECT_EQ(storedOption(), QStringLiteral("111"));

    QWidget *pane = panes.createGridPane(&window);
    ASSERT_EQ(pane, panes.gridForm());
    EXPECT_EQ(pane->objectName(), QStringLiteral("frmGrid"));
    EXPECT_EQ(pane->parent(), &window);
    EXPECT_EQ(panes.createProjectInfoPane(&window)->objectName(), QStringLiteral("frmProjectInfo"));

    panes.navigationSplittersMoved(170, 400);
    EXPECT_EQ(storedOption(), QStringLiteral("111")); // waits for the pause
    EXPECT_TRUE(pane->findChild<QTimer *>(QStringLiteral("tmrDraw"))->isActive());
    // Runs the event loop so the timer can fire, and stops as soon as the value matches; 5000 ms
    // is only the limit.
    QTRY_COMPARE_WITH_TIMEOUT(storedOption(), QStringLiteral("170"), 5000);
    EXPECT_EQ(Settings::read(Settings::SplitterBar, QStringLiteral("Outlook_Mid")), QStringLiteral("400"));
}

} // namespace
