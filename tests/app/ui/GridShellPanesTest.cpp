/*
 * Tests that GridShellPanes supplies the grid pane itself while another ShellPanes supplies the
 * rest, and that it changes who stores the divider positions. Until the grid pane exists, divider
 * moves go straight to the other panes, which write them at once. Afterwards the grid form takes
 * them and writes them only after a pause, so the test reads the settings both before and after
 * that pause.
 */
#include "../../grid/GridFixture.h"

#include "platform/SplitterPositions.h"
#include "grid/GridMemory.h"
#include "grid/ui/ConfigurationGridForm.h"
#include "app/ui/GridShellPanes.h"
#include "platform/Settings.h"

#include <QTest>
#include <QTimer>

using namespace bvst;
using namespace bvst::test;

namespace {

using GridShell = GridFixture;

// The panes of the other subsystems: plain pages; the dividers are kept in the
// settings file at once.
class OtherPanes final : public ShellPanes {
public:
    static QWidget *page(const char *name, QWidget *parent)
    {
        auto *widget = new QWidget(parent);
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }
    void preloadPartList() override {}
    QWidget *createProjectInfoPane(QWidget *parent) override { return page("frmProjectInfo", parent); }
    // The name differs from the real form's "frmGrid", so the test can tell which side built the
    // pane.
    QWidget *createGridPane(QWidget *parent) override { return page("frmOtherGrid", parent); }
    QWidget *createBomPane(QWidget *parent) override { return page("frmBOM", parent); }
    QWidget *createReportPane(QWidget *parent) override { return page("frmReport", parent); }
    QWidget *createPanelOptionsView(QWidget *parent) override { return page("frmPanelOptions", parent); }
    QWidget *createPartListView(QWidget *parent) override { return page("frmListView", parent); }
    void refreshProjectInfo() override {}
    void focusFirstJobInfoBox() override {}
    void setBomGridIcons() override {}
    void saveJobInfo() override {}
    void addPanelToBom(const QString &) override {}
    void categoryNodeClicked(const CategoryNodeInfo &) override {}
    void applyPartListSplitter(double) override {}
    void setCurrentDrawStripVisible(bool) override {}
    // Writing without delay lets the test tell this path from the grid form's delayed one.
    void navigationSplittersMoved(int option, int mid) override { SplitterPositions::writeNavigation(option, mid); }
};

QString storedOption() { return Settings::read(Settings::SplitterBar, QStringLiteral("Outlook_Option")); }

TEST_F(GridShell, CreatesTheGridPaneAndHandsItTheDividerMoves)
{
    OtherPanes others;
    GridMemory memory;
    GridShellPanes panes(others, [&](QWidget *parent) { return new ConfigurationGridForm(project, memory, nullptr, parent); });
    // Declared last, the window is destroyed first and takes the grid form with it while the
    // memory, the panes and the project are still alive.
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
    // The running timer shows that the move was accepted and is only waiting; the old value alone
    // could also mean that it was lost.
    EXPECT_TRUE(pane->findChild<QTimer *>(QStringLiteral("tmrDraw"))->isActive());
    // Keeps the event loop turning until the value appears, for at most five seconds, because the
    // timer cannot fire without it.
    QTRY_COMPARE_WITH_TIMEOUT(storedOption(), QStringLiteral("170"), 5000);
    EXPECT_EQ(Settings::read(Settings::SplitterBar, QStringLiteral("Outlook_Mid")), QStringLiteral("400"));
}

} // namespace
