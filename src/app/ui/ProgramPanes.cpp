/*
 * Creates the panes that the main window hosts and passes the window's calls on to them. Most are
 * remembered in QPointers, which turn null when a pane is destroyed, so the forwarding calls test
 * them and do nothing without a pane. The bill of materials differs: a BomPane owned here makes
 * its widget. The catalogue is loaded by the first pane that needs it and stays until it is
 * released. The shell and the bill's actions arrive after construction; until then the
 * current-draw strip is not restored and data sheet requests are ignored.
 */
#include "app/ui/ProgramPanes.h"

#include "add/ui/AddCommand.h"
#include "catalogue/Catalogue.h"
#include "catalogue/SlcLoopSummary.h"
#include "catalogue/ui/CandelaSelector.h"
#include "catalogue/ui/PartListPane.h"
#include "catalogue/ui/SlcCountersFrame.h"
#include "catalogue/ui/WattTapSelector.h"
#include "grid/ui/ConfigurationGridPane.h"
#include "model/ContactsStore.h"
#include "model/Project.h"
#include "output/BomDataSheetFacts.h"
#include "output/ui/BomPane.h"
#include "output/ui/ReportPane.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/SplitterPositions.h"
#include "rules/RemovalChecks.h"
#include "rules/RuleContext.h"
#include "setup/ProjectInformation.h"
#include "setup/ShellControl.h"
#include "setup/ui/PanelOptionsPane.h"
#include "setup/ui/ProjectInfoPane.h"

#include <QLabel>

namespace bvst {

namespace {

QLabel *namedPage(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    // A label normally lets its parent show through; the Base role below is painted only with this
    // set.
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Base);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

} // namespace

// The bill pane starts with empty actions, so bomView and createBomPane have an object to use
// before setBomActions replaces it.
ProgramPanes::ProgramPanes(Project &project, Catalogue &catalogue, ProjectInformation &info, GridActions &gridActions)
    : project_(project), catalogue_(catalogue), info_(info), gridActions_(gridActions),
      bom_(std::make_unique<BomPane>(project, BomViewActions{}))
{
}

// Defined here because the unique_ptr members need the complete ContactsStore and BomPane types to
// delete them, and the header only declares those.
ProgramPanes::~ProgramPanes() = default;

void ProgramPanes::setBomActions(BomViewActions actions)
{
    // Copied before actions is moved from in the next line. As the BomPane is replaced there,
    // fetch bomView() again after this call.
    showDataSheet_ = actions.showDataSheet;
    bom_ = std::make_unique<BomPane>(project_, std::move(actions));
}

BomView *ProgramPanes::bomView() const { return bom_->view(); }
PanelOptionsPane *ProgramPanes::panelOptions() const { return panelOptions_; }
PartListPane *ProgramPanes::partList() const { return partList_; }
ProjectInfoPane *ProgramPanes::projectInfo() const { return projectInfo_; }
ConfigurationGridPane *ProgramPanes::grid() const { return grid_; }

// --- The catalogue ---

void ProgramPanes::ensureCatalogue()
{
    if (catalogueLoaded_)
        return;
    // A broken file is reported once per load; the program goes on with what it got.
    catalogueLoaded_ = true;
    // The flag is already set, so a later call returns at once, however this load ends.
    catalogue_.loadCatalog();
}

void ProgramPanes::releaseCatalogue()
{
    if (catalogueKept_)
        return;
    catalogue_.clear();
    // Makes the next ensureCatalogue read the catalogue again.
    catalogueLoaded_ = false;
}

void ProgramPanes::keepCatalogueAsItIs()
{
    // Both flags are needed: the first stops releaseCatalogue from clearing, the second makes
    // ensureCatalogue return without reading.
    catalogueKept_ = true;
    catalogueLoaded_ = true;
}

void ProgramPanes::preloadPartList() { ensureCatalogue(); }

// --- Panes ---

QWidget *ProgramPanes::createProjectInfoPane(QWidget *parent)
{
    // The store is made once and reused for later panes. If making it throws, contacts_ stays null
    // and the next showing tries again.
    if (!contacts_) {
        try {
            contacts_ = std::make_unique<ContactsStore>();
        } catch (const DatabaseError &e) {
            // Without the user's contacts file the project information cannot be
            // edited; the rest of the project still can.
            showMessage(e.message(), PromptIcon::Critical);
            return namedPage(QStringLiteral("frmProjectInfo"), e.message(), parent);
        }
    }
    projectInfo_ = new ProjectInfoPane(info_, *contacts_, parent);
    return projectInfo_;
}

QWidget *ProgramPanes::createGridPane(QWidget *parent)
{
    ensureCatalogue();
    grid_ = new ConfigurationGridPane(project_, gridMemory_, &gridActions_, parent);
    // The same function that navigationSplittersMoved calls itself when there is no grid.
    grid_->setSplitterWriter(&SplitterPositions::writeNavigation);
    return grid_;
}

QWidget *ProgramPanes::createBomPane(QWidget *parent)
{
    ensureCatalogue();
    return bom_->createBomPane(parent);
}

QWidget *ProgramPanes::createReportPane(QWidget *parent)
{
    // A living pane that still shows the current report is returned as it is, and parent is then
    // not used. Otherwise report_ moves on to a new pane, which exportReport and printReport act
    // on from then on.
    if (report_ && report_->showsCurrentReport()) {
        report_->reopen();
        return report_;
    }
    report_ = new ReportPane(project_, parent);
    return report_;
}

ReportPane *ProgramPanes::report() const { return report_; }

void ProgramPanes::exportReport()
{
    if (report_)
        report_->exportReport();
}

void ProgramPanes::printReport()
{
    if (report_)
        report_->printReport();
}

QWidget *ProgramPanes::createPanelOptionsView(QWidget *parent)
{
    panelOptions_ = new PanelOptionsPane(project_, parent);
    plugInRemovalChecks(*panelOptions_);
    return panelOptions_;
}

void ProgramPanes::plugInRemovalChecks(PanelOptionsPane &pane)
{
    // The lambdas capture the catalogue rather than this object, so the catalogue must outlive the
    // pane's use of them. The project comes in with each call, and a list the check leaves
    // untouched is returned empty.
    Catalogue &catalogue = catalogue_;
    pane.typeChange().setSecondCircuitUseCheck([&catalogue](Project &project, int circuitId) {
        const RuleContext context(project, catalogue);
        QString list;
        RemovalChecks(context).checkSecondCircuitUse(circuitId, list);
        return list;
    });
    pane.typeChange().setAddedCircuitsCheck([&catalogue](Project &project, int circuitId) {
        const RuleContext context(project, catalogue);
        QString list;
        RemovalChecks(context).checkLockEditQty(circuitId, list);
        return list;
    });
}

QWidget *ProgramPanes::createPartListView(QWidget *parent)
{
    ensureCatalogue();
    partList_ = new PartListPane(catalogue_, project_.state(), project_.slcCounters(), parent);
    partList_->setCandelaSelector(new HostedCandelaSelector);
    partList_->setWattTapSelector(new HostedWattTapSelector);
    Project &project = project_;
    // Counts circuits, not the highest loop number: names that give 1, 2 and 0 make two loops.
    partList_->setSlcLoopCounter([&project] {
        int loops = 0;
        for (const PowerSourceNode &source : project.tree().powerSources())
            for (const CircuitNode &circuit : source.circuits)
                if (SlcLoopSummary::loopNumber(circuit.name) > 0)
                    ++loops;
        return loops;
    });
    partList_->setSlcLineSource([&project] {
        QList<SlcLineCount> lines;
        for (const PowerSourceNode &source : project.tree().powerSources())
            for (const CircuitNode &circuit : source.circuits) {
                // This line with zeros keeps a circuit without parts in the result; a circuit with
                // two parts gives three lines.
                lines.append({circuit.name, 0, 0});
                for (const PartLine &part : circuit.parts)
                    lines.append({circuit.name, part.device, part.module});
            }
        return lines;
    });
    // The loops shown follow the configuration once each change has ended
    // (a loop an expander or the second-loop option brought, or took away).
    PartListPane *pane = partList_;
    // With the pane as context object, Qt drops the connection when the pane is destroyed, so the
    // captured pointer is not used afterwards.
    QObject::connect(&project_, &Project::treeRequeried, pane, [pane] { pane->showSLCCounters(); });
    partList_->showSLCCounters();
    partList_->loadImageList();
    new AddCommand(*partList_, project_, catalogue_, partList_);
    // The popup's data sheet is the one of the row under the pointer: its
    // file name and its part's web address.
    QObject::connect(
        partList_, &PartListPane::dataSheetRequested, partList_,
        [this](const QString &dataSheet, const QString &partNumber) {
            // Tested when the request comes, not when connecting, so actions set later still take
            // effect. The lambda uses this object, which must therefore outlive the part list.
            if (showDataSheet_)
                showDataSheet_({partNumber, dataSheet, dataSheetWebAddress(partNumber, project_.catalogue())});
        });
    return partList_;
}

// --- Calls of the main window ---

void ProgramPanes::refreshProjectInfo()
{
    if (projectInfo_)
        projectInfo_->refreshContacts();
}

void ProgramPanes::focusFirstJobInfoBox()
{
    if (projectInfo_)
        projectInfo_->focusFirstJobField();
}

void ProgramPanes::focusFirstJobInfoBoxOnOpening()
{
    if (projectInfo_)
        projectInfo_->focusFirstJobFieldOnOpening();
}

void ProgramPanes::setBomGridIcons() { bom_->setBomGridIcons(); }

void ProgramPanes::categoryNodeClicked(const CategoryNodeInfo &node)
{
    if (partList_)
        partList_->nodeClick(CategoryNode{node.level, node.key, node.text, node.parentText});
}

void ProgramPanes::applyPartListSplitter(double position)
{
    // A position of zero or less leaves the splitter where it is.
    if (partList_ && position > 0)
        partList_->setSplitterPosition(position);
}

void ProgramPanes::setCurrentDrawStripVisible(bool visible)
{
    if (partList_)
        partList_->setCurrentDrawShown(visible);
}

void ProgramPanes::navigationSplittersMoved(int option, int mid)
{
    // The grid writes them once the frame has settled; without one they are
    // written at once.
    if (grid_)
        grid_->noteNavigationSplitters(option, mid);
    else
        SplitterPositions::writeNavigation(option, mid);
}

// --- After a project was shown ---

void ProgramPanes::restoreCurrentDrawPane()
{
    // The button's state is read from the shell, so without one the strip stays unchanged.
    if (partList_ && shell_)
        partList_->restoreCurrentDrawPane(shell_->currentDrawButtonDown());
}

void ProgramPanes::newProjectShown()
{
    if (!partList_)
        return;
    // createPartListView has loaded the pictures already; this fills the list only if it is empty.
    if (partList_->imageCount() == 0)
        partList_->loadImageList();
    restoreCurrentDrawPane();
    partList_->slcFrame()->hideSLC2Counters();
}

// Leaves the second loop's counters alone, unlike newProjectShown, as a saved project may have
// that loop.
void ProgramPanes::savedProjectShown() { restoreCurrentDrawPane(); }

} // namespace bvst
