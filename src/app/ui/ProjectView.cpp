/*
 * Builds the window of an open project and switches its panes as the navigation bar reports items.
 * After construction, load() has to run: it has the panes made, fills the bar and the tree,
 * connects the signals and selects the first item. From then on an activated item runs its pane's
 * own work, while a changed item updates currentPane_, the record of the pane in front. Battery
 * Calculations has no pane, so the bar is sent back to the former one, and returnFromBattery_ lets
 * that pane's activation skip its usual work.
 */
#include "app/ui/ProjectView.h"

#include "app/CategoryTree.h"
#include "app/ui/CategoryExplorer.h"
#include "app/ui/LoadingNotice.h"
#include "app/ui/NavigationBar.h"
#include "app/ui/ShellPictures.h"
#include "platform/SplitterPositions.h"

#include <QApplication>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace bvst {

namespace {
// These texts are compared with the bar's captions and also passed to it as keys, so an item's key
// and caption have to stay the same text.
const QString ProjectInformation = QStringLiteral("Project Information");
const QString Configuration = QStringLiteral("Configuration");
const QString BillOfMaterials = QStringLiteral("Bill of Materials");
const QString Report = QStringLiteral("Report");
const QString BatteryCalculations = QStringLiteral("Battery Calculations");
} // namespace

ProjectView::ProjectView(const ShellServices &services, QWidget *parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("frmMain"));
    // The frame's workspace is dark; the main window and every pane it hosts
    // paint the normal window face, or they would inherit the dark background
    // and its light text colour.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    bar_ = new NavigationBar(this);
    layout->addWidget(bar_);
    // Hidden while it is a loose child of this window; addItems() later hands it to the bar as the
    // hosted control of Configuration.
    explorer_ = new CategoryExplorer(this);
    explorer_->hide();
}

ProjectView::~ProjectView()
{
    // The explorer's views belong to the part list and circuit options; they
    // go with this window like every other pane.
    loadFinished_ = false;
}

void ProjectView::load()
{
    // Until this turns true at the end of load(), the divider handlers below ignore what they are
    // told, so positions that shift while the window is being built are not stored as the user's
    // choice.
    loadFinished_ = false;
    // Set before the first selection, so that onItemChanged() does not take the opening for a
    // later visit and call focusFirstJobInfoBox(); the opening has its own focus call below.
    currentPane_ = ProjectInformation;
    bar_->setGroupCaption(QStringLiteral("Program Options"));
    addItems();
    buildTree();
    explorer_->setHeaderText(CategoryTree::headerText(services_.projectState->panelFamily));
    applySplitters();
    // Connected after the items are added and before the first one is selected: filling the bar
    // reaches no handler here, but the selection below can.
    connect(bar_, &NavigationBar::itemActivated, this, &ProjectView::onItemActivated);
    connect(bar_, &NavigationBar::itemChanged, this, &ProjectView::onItemChanged);
    connect(explorer_, &CategoryExplorer::nodeClicked, this,
            [this](const CategoryNodeInfo &node) { services_.panes->categoryNodeClicked(node); });
    connect(explorer_, &CategoryExplorer::splitterMoved, this, [this](int position) {
        if (loadFinished_)
            SplitterPositions::writeExplorerTree(position);
    });
    connect(bar_, &NavigationBar::splittersMoved, this, [this](int option, int mid) {
        if (loadFinished_)
            services_.panes->navigationSplittersMoved(option, mid);
    });
    bar_->selectKey(ProjectInformation);
    // A project opens on its job information: what the user types at once
    // goes into the first job box, as it does on every later visit, but
    // after the customer's name that an opened file brought, not over it.
    services_.panes->focusFirstJobInfoBoxOnOpening();
    services_.panes->refreshProjectInfo();
    loadFinished_ = true;
}

void ProjectView::addItems()
{
    ShellPanes &panes = *services_.panes;
    projectInfo_ = panes.createProjectInfoPane(this);
    grid_ = panes.createGridPane(this);
    bom_ = panes.createBomPane(this);
    report_ = panes.createReportPane(this);

    const int info = bar_->addItem(ProjectInformation, ShellPictures::navigation(QStringLiteral("PI")));
    bar_->setFirstWindow(info, projectInfo_);
    const int config = bar_->addItem(Configuration, ShellPictures::navigation(QStringLiteral("config")));
    bar_->setHostedControl(config, explorer_);
    bar_->setSecondWindow(config, grid_);
    const int bom = bar_->addItem(BillOfMaterials, ShellPictures::navigation(QStringLiteral("BOM")));
    bar_->setFirstWindow(bom, bom_);
    const int report = bar_->addItem(Report, ShellPictures::navigation(QStringLiteral("report")));
    bar_->setFirstWindow(report, report_);
    // This item gets no window of its own; onItemChanged() moves the bar off it again.
    bar_->addItem(BatteryCalculations, ShellPictures::navigation(QStringLiteral("Battery2")));
}

void ProjectView::buildTree()
{
    QTreeWidgetItem *root =
        explorer_->addRoot(CategoryTree::rootText(services_.projectState->panelPartNumber), CategoryTree::RootImage);
    root->setExpanded(true);
    partList_ = services_.panes->createPartListView(explorer_);
    panelOptions_ = services_.panes->createPanelOptionsView(explorer_);
    // The node list is flat, and its order makes the tree: a level 1 entry hangs under the root
    // and becomes the group for the deeper entries that follow. With levels 1, 2, 2, 1 the two
    // middle entries go under the first and the last goes under the root. The list has to start
    // with a level 1 entry, as group is null until one is met.
    QTreeWidgetItem *group = nullptr;
    for (const CategoryNodeEntry &entry : CategoryTree::nodes()) {
        QTreeWidgetItem *parent = entry.level == 1 ? root : group;
        QTreeWidgetItem *node = explorer_->addChild(parent, entry.text, entry.key, entry.image);
        if (entry.level == 1)
            group = node;
        if (entry.key == CategoryTree::OwnViewKey)
            explorer_->setOwnView(node, partList_);
    }
    // The root, level 0, shows the circuit options; the three levels below it share the single
    // part list widget.
    explorer_->setLevelView(0, panelOptions_);
    for (int level = 1; level <= 3; ++level)
        explorer_->setLevelView(level, partList_);
}

void ProjectView::applySplitters()
{
    const SplitterPositions positions = SplitterPositions::read();
    bar_->setSplitterPosition(0, positions.outlookOption);
    bar_->setSplitterPosition(1, positions.outlookMid);
    explorer_->setSplitterPosition(positions.explorerTree);
    services_.panes->applyPartListSplitter(positions.explorerOptional);
}

void ProjectView::selectPane(const QString &key) { bar_->selectKey(key); }

void ProjectView::onItemActivated(int position)
{
    const QString caption = bar_->caption(position);
    if (caption == ProjectInformation)
        activateProjectInformation();
    else if (caption == Configuration)
        activateConfiguration();
    else if (caption == BillOfMaterials)
        activateBillOfMaterials();
    else if (caption == Report)
        activateReport();
    else if (caption == BatteryCalculations)
        activateBattery();
}

void ProjectView::onItemChanged(int position)
{
    // A negative position names no item, so the pane remembered as being in front stays as it is.
    if (position < 0)
        return;
    const QString caption = bar_->caption(position);
    // The boxes take the focus only when the user comes from another pane. A return from Battery
    // Calculations to this pane finds currentPane_ unchanged and leaves the focus alone.
    if (caption == ProjectInformation && currentPane_ != ProjectInformation)
        services_.panes->focusFirstJobInfoBox();
    if (caption == BatteryCalculations) {
        // currentPane_ still names the pane shown before the action: coming from Report, the bar
        // goes back to Report. Configuration is the fallback when no known pane is recorded.
        const bool known = currentPane_ == ProjectInformation || currentPane_ == Configuration
            || currentPane_ == BillOfMaterials || currentPane_ == Report;
        bar_->selectKey(known ? currentPane_ : Configuration);
        // The action hosts no pane: the pane it returned to stays the one in
        // front, so a second Battery Calculations returns to it again.
        return;
    }
    currentPane_ = caption;
}

void ProjectView::finishActivation()
{
    update();
    Q_EMIT wantsFrameFocus();
}

void ProjectView::activateProjectInformation()
{
    bar_->setFirstWindow(bar_->positionOfKey(ProjectInformation), projectInfo_);
    setWindowTitle(ProjectInformation);
    // The first pane activated after the battery action uses up the flag and stops here, so the
    // next ordinary visit runs in full. The other panes' activations do the same.
    if (returnFromBattery_) {
        returnFromBattery_ = false;
        return;
    }
    finishActivation();
}

void ProjectView::activateConfiguration()
{
    const int position = bar_->positionOfKey(Configuration);
    bar_->setHostedControl(position, explorer_);
    bar_->setSecondWindow(position, grid_);
    setWindowTitle(Configuration);
    if (returnFromBattery_) {
        returnFromBattery_ = false;
        return;
    }
    update();
    // With no node chosen yet, the root is selected and opened; on a later visit the user's own
    // node is kept.
    if (!explorer_->currentNode()) {
        explorer_->selectNode(explorer_->root());
        explorer_->root()->setExpanded(true);
    }
    finishActivation();
}

void ProjectView::activateBillOfMaterials()
{
    bar_->setFirstWindow(bar_->positionOfKey(BillOfMaterials), bom_);
    setWindowTitle(BillOfMaterials);
    if (returnFromBattery_) {
        returnFromBattery_ = false;
        return;
    }
    services_.panes->setBomGridIcons();
    finishActivation();
}

void ProjectView::activateReport()
{
    setWindowTitle(Report);
    // Coming back from the battery action puts the existing report pane in place again without
    // asking for a new one.
    if (returnFromBattery_) {
        bar_->setFirstWindow(bar_->positionOfKey(Report), report_);
        returnFromBattery_ = false;
        return;
    }
    rebuildReport();
}

void ProjectView::rebuildReport()
{
    // Qt stacks override cursors, so this call needs the matching restore at the end; a return
    // added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadingNotice notice;
    notice.show();
    // The panes keep the pane they made when its report is still current.
    QWidget *made = services_.panes->createReportPane(this);
    // The same pane may come back, and deleting it then would destroy the one about to be shown.
    // Otherwise the old pane goes; report_ is a QPointer, so a pane already destroyed reads as
    // null and the delete does nothing.
    if (made != report_)
        delete report_.data();
    report_ = made;
    bar_->setFirstWindow(bar_->positionOfKey(Report), report_);
    notice.close();
    QApplication::restoreOverrideCursor();
}

void ProjectView::activateBattery()
{
    // Raised before the workbook is built, so that it already stands if the former pane is
    // activated meanwhile.
    returnFromBattery_ = true;
    services_.outputs->buildBatteryWorkbook();
}

} // namespace bvst
