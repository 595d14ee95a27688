/*
 * Runs the main window, ProjectView, over a bill-of-materials pane and checks what loading and
 * closing it do to the bill. A pane provider hands out blank widgets for the other panes and
 * passes the bill's two calls on to BomPane, whose view the tests then read. The tests take the
 * power source's "Used" figure before loading and compare it afterwards, so a draw booked by the
 * load itself would show up.
 */
#include "../BomFixture.h"

#include "../../app/ui/ShellFakes.h"
#include "app/ui/NavigationBar.h"
#include "app/ui/ProjectView.h"
#include "model/BomTable.h"
#include "model/CurrentArithmetic.h"
#include "output/BomPanelLine.h"
#include "output/BomTableModel.h"
#include "output/ui/BomPane.h"

#include <QApplication>
#include <QTableView>

using namespace bvst;
using namespace bvst::test;

namespace {

// The shell's pane seam with only the bill of materials plugged in, the way
// the program's wiring forwards it to the bill-of-materials pane.
class BomOnlyPanes final : public ShellPanes {
public:
    explicit BomOnlyPanes(BomPane &bom) : bom_(bom) { }

    void preloadPartList() override { }
    QWidget *createProjectInfoPane(QWidget *parent) override { return new QWidget(parent); }
    QWidget *createGridPane(QWidget *parent) override { return new QWidget(parent); }
    QWidget *createBomPane(QWidget *parent) override { return bom_.createBomPane(parent); }
    QWidget *createReportPane(QWidget *parent) override { return new QWidget(parent); }
    QWidget *createPanelOptionsView(QWidget *parent) override { return new QWidget(parent); }
    QWidget *createPartListView(QWidget *parent) override { return new QWidget(parent); }
    void refreshProjectInfo() override { }
    void focusFirstJobInfoBox() override { }
    void focusFirstJobInfoBoxOnOpening() override { }
    // Counts the call before passing it on, so a test can tell how often the window asked for the
    // pictures.
    void setBomGridIcons() override
    {
        ++gridIconCalls;
        bom_.setBomGridIcons();
    }
    void categoryNodeClicked(const CategoryNodeInfo &) override { }
    void applyPartListSplitter(double) override { }
    void setCurrentDrawStripVisible(bool) override { }
    void navigationSplittersMoved(int, int) override { }

    int gridIconCalls = 0;

private:
    BomPane &bom_;
};

class BomShellTest : public BomTest {
protected:
    // The window gets pointers to the fixture's own members, so it must be gone before they are;
    // the tests ensure this by holding it in a local variable.
    std::unique_ptr<ProjectView> loadMainWindow()
    {
        state.panelFamily = PanelFamily::Intelligent;
        auto window = std::make_unique<ProjectView>(ShellServices{nullptr, &state, nullptr, &outputs, nullptr, &panes});
        window->resize(1200, 700);
        window->show();
        window->load();
        QApplication::processEvents();
        return window;
    }
    // Call this only while the window lives: bom.view() is null once the pane has been destroyed
    // with it.
    int rowsShown() { return bom.view()->grid()->model()->rowCount(); }

    test::FakeOutputs outputs;
    // Declared before panes, which keeps a reference to it, so it is built first and destroyed
    // last.
    BomPane bom{project, BomViewActions{}};
    BomOnlyPanes panes{bom};
};

// Loading the main window only shows the bill: an empty one stays empty and
// no draw is booked. The panel's line, which the New command writes before
// it shows a configuration, then appears in the pane already shown.
TEST_F(BomShellTest, LoadingTheMainWindowShowsTheBillAndWritesNothing)
{
    const float usedBefore = powerSource1().value(QStringLiteral("Used")).toFloat();
    std::unique_ptr<ProjectView> window = loadMainWindow();

    ASSERT_TRUE(bom.view());
    EXPECT_EQ(rowsShown(), 0);
    EXPECT_EQ(lineCount(), 0);
    EXPECT_TRUE(sameBits(powerSource1().value(QStringLiteral("Used")).toFloat(), usedBefore));

    ASSERT_TRUE(BomPanelLine(project).addPanelToBom(QStringLiteral("RN4460SS")));
    ASSERT_EQ(rowsShown(), 1);
    EXPECT_EQ(bom.view()->grid()->model()->index(0, BomTableModel::PartNumberColumn).data().toString(),
              QStringLiteral("4460"));
    // The c2 figure is narrowed to float before it is added, and the sum is narrowed again,
    // because the comparison below is made between floats.
    const float alarm = static_cast<float>(catalogue.currentDraw(QStringLiteral("RN4460SS"), {}, {}, false).c2);
    EXPECT_TRUE(sameBits(powerSource1().value(QStringLiteral("Used")).toFloat(),
                         static_cast<float>(addCurrents(usedBefore, alarm))));
    // The first power source in the project's tree must carry the same sum as the row read above.
    EXPECT_TRUE(sameBits(static_cast<float>(project.tree().powerSources().front().used),
                         static_cast<float>(addCurrents(usedBefore, alarm))));

    // Showing the pane sets the pictures again.
    window->selectPane(QStringLiteral("Bill of Materials"));
    // The count covers the whole test, so 1 means that loading and adding the panel's line
    // together with this selection made a single call.
    EXPECT_EQ(panes.gridIconCalls, 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Bill of Materials"));

    // The project reset destroys the main window, and the pane with it.
    window.reset();
    EXPECT_FALSE(bom.view());
}

TEST_F(BomShellTest, LoadingTheMainWindowOverALoadedConfigurationLeavesItsLinesAlone)
{
    BomLine stored;
    stored.quantity = 1;
    stored.partNumber = QStringLiteral("4460");
    stored.dataSheet = QStringLiteral("DS-RN4460SS");
    BomTable(db()).append(stored);
    add(QStringLiteral("QV-PHOTO"), 3);
    // Read after both lines are in, so anything they booked is already included and only the load
    // could change it.
    const float usedBefore = powerSource1().value(QStringLiteral("Used")).toFloat();

    std::unique_ptr<ProjectView> window = loadMainWindow();

    // One row for the panel and one for the photo detector; a third would mean that the load had
    // added a panel line again.
    EXPECT_EQ(rowsShown(), 2);
    EXPECT_TRUE(sameBits(powerSource1().value(QStringLiteral("Used")).toFloat(), usedBefore));
}

} // namespace
