/*
 * Runs the program's frame: it turns menu, toolbar and shortcut input into calls on the project
 * command flow, the output services and the panes. Actions are created first and kept in a table
 * by name; menus, toolbar and enabling code all look them up there. The project itself lives in a
 * ProjectView that is created inside the workspace when a project is shown and deleted when it is
 * closed, so a null projectView_ means no project. Closing the frame first asks the flow, then
 * takes down the project and the other windows.
 */
#include "app/ui/MainWindow.h"

#include "app/ProjectCommands.h"
#include "app/ShellLinks.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/OptionsDialog.h"
#include "app/ui/ProjectView.h"
#include "app/ui/ShellPictures.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "platform/Utilities.h"
#include "platform/ui/DesktopOpener.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace bvst {

namespace {
const QString HelpFile = QStringLiteral("BVST.html");

QString programOption(const char *key) { return Settings::read(Settings::ProgramOptions, QString::fromLatin1(key)); }
} // namespace

// The flow is built from the services' state, project state and session and gets this window as
// its frame, so those three pointers must not be null.
MainWindow::MainWindow(const ShellServices &services, QWidget *parent)
    : QMainWindow(parent), services_(services),
      flow_(std::make_unique<ProjectCommandFlow>(*services.state, *services.projectState, *services.session, *this))
{
    setObjectName(QStringLiteral("MDIMain"));
    // The frame's load: the data-sheet cache folder, the optical drives and the caption.
    QDir(services_.state->userDataFolder).mkdir(QStringLiteral("Documents"));
    services_.state->cdRomDrives = Utilities::cdRomDrives();
    setWindowTitle(ProjectCommandFlow::appTitle());
    setWindowIcon(QIcon(ShellPictures::programPicture(QSize(32, 32))));

    // The central area stays an empty dark surface until showMainWindow() puts the project view
    // into its layout; with zero margins the view then fills it completely.
    workspace_ = new QWidget(this);
    workspace_->setObjectName(QStringLiteral("workspace"));
    workspace_->setBackgroundRole(QPalette::Dark);
    workspace_->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(workspace_);
    layout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(workspace_);

    // The order is fixed: buildMenus() and buildToolbar() fetch their actions from the table that
    // buildActions() fills, and a name not yet in it would give them a null action.
    buildActions();
    buildMenus();
    buildToolbar();
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(status);
    resize(1024, 740);
}

// Defaulted here rather than in the class, where the type behind flow_ is complete and can be
// deleted.
MainWindow::~MainWindow() = default;

// Creates an action owned by the window and files it under its name. The name is the lookup key as
// well as the object name, so it has to be unique. The checked state that triggered() carries is
// dropped; an action that needs it has to be connected by hand, as the Current button is.
QAction *MainWindow::makeAction(const QString &name, const QString &caption, const std::function<void()> &run)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [run] { run(); });
    actions_.insert(name, action);
    return action;
}

void MainWindow::buildActions()
{
    // The lambdas below refer to the flow object itself, not to this local name, so flow_ must
    // keep the same object for as long as the actions can fire.
    ProjectCommandFlow &flow = *flow_;
    makeAction(QStringLiteral("mnuNew"), QStringLiteral("New..."), [&flow] { flow.newProject(); });
    makeAction(QStringLiteral("mnuOpen"), QStringLiteral("Open..."), [&flow] { flow.openProject(); });
    makeAction(QStringLiteral("mnuSave"), QStringLiteral("Save"), [&flow] { flow.save(); });
    makeAction(QStringLiteral("mnuSaveAs"), QStringLiteral("Save As..."), [&flow] { flow.saveAs(); });
    makeAction(QStringLiteral("mnuPrintOptions"), QStringLiteral("Print Options"),
               [this] { services_.outputs->showPrintOptions(); });
    makeAction(QStringLiteral("mnuPrintPreview"), QStringLiteral("Print Preview"), [this] { printPreview(); });
    makeAction(QStringLiteral("mnuPrint"), QStringLiteral("Print"), [this] { print(); });
    makeAction(QStringLiteral("mnuExit"), QStringLiteral("E&xit"), [this] { close(); });

    makeAction(QStringLiteral("mnuExportExcel"), QStringLiteral("To Excel"), [this] { exportToExcel(); });
    // Hidden from the start. buildMenus() still adds it to the submenu, but enabling the project
    // commands later changes only its enabled state, so it stays out of sight.
    makeAction(QStringLiteral("mnuExport2275"), QStringLiteral("To 2275 Form"), [this] {
        exportTo2275();
    })->setVisible(false);
    makeAction(QStringLiteral("mnuExportAccess"), QStringLiteral("To Access"), [this] { exportToAccess(); });
    makeAction(QStringLiteral("mnuEcomm"), QStringLiteral("To Ecommerce"), [this] { exportToEcommerce(); });
    makeAction(QStringLiteral("mnuExportCircuitGrid"), QStringLiteral("Circuit Grid"),
               [this] { services_.outputs->exportCircuitGrid(); });
    makeAction(QStringLiteral("mnuExportReport"), QStringLiteral("Report"), [this] { exportReport(); });
    makeAction(QStringLiteral("mnuExportBatteryCalcs"), QStringLiteral("Battery Calculations"),
               [this] { services_.outputs->buildBatteryWorkbook(); });

    const QList<std::pair<QString, QString>> views = {
        {QStringLiteral("mnuProjectInformation"), QStringLiteral("Project Information")},
        {QStringLiteral("mnuConfiguration"), QStringLiteral("Configuration")},
        {QStringLiteral("mnuBillofMaterials"), QStringLiteral("Bill of Materials")},
        {QStringLiteral("mnuReport"), QStringLiteral("Report")}};
    // The position in the list decides the shortcut: Project Information gets F5, Configuration
    // F6, Bill of Materials F7 and Report F8. The caption doubles as the key given to
    // selectPane(), so changing a caption also changes which pane is asked for.
    for (int i = 0; i < views.size(); ++i) {
        const QString pane = views[i].second;
        QAction *view = makeAction(views[i].first, pane, [this, pane] { selectPane(pane); });
        view->setShortcut(QKeySequence(Qt::Key_F5 + i));
    }
    QAction *current = makeAction(QStringLiteral("mnuCurrent"), QStringLiteral("Part Current Draw"), [this] {
        // The menu follows the toolbar button: pressed means hide, up means show.
        showCurrentDraw(!actions_.value(QStringLiteral("Current"))->isChecked());
    });
    // A checkable entry flips its own mark when it is chosen. That does no harm, because
    // showCurrentDraw() sets the mark again to match the button.
    current->setCheckable(true);

    makeAction(QStringLiteral("mnuOptions"), QStringLiteral("Options"), [this] {
        // The dialog gets the session only while a project is shown; otherwise it gets null and
        // has to work without one.
        OptionsDialog dialog(isProjectShown() ? services_.session : nullptr, this);
        dialog.exec();
    });
    makeAction(QStringLiteral("mnuProgramHelp"), QStringLiteral("With this Program"), [this] {
        openProgramHelp();
    })->setShortcut(QKeySequence(Qt::Key_F1));
    // The site name in the caption is read once, when the window is built, while openUpdatePage()
    // reads the setting again on each use.
    makeAction(QStringLiteral("mnuUpdate"),
               QStringLiteral("Check for Updates on ") + ShellLinks::webSiteName(programOption("UpdateWebSite")),
               [this] { openUpdatePage(); });
    makeAction(QStringLiteral("mnuFeedback"), QStringLiteral("Provide Feedback / Report Problems"),
               [this] { openFeedbackMail(); });
    makeAction(QStringLiteral("mnuAbout"), QStringLiteral("About Brenvale Zoredoduv Tool"), [this] {
        AboutDialog dialog(this);
        dialog.exec();
    });

    // Toolbar buttons, keyed as the toolbar dispatch knows them.
    makeAction(QStringLiteral("New"), QStringLiteral("New"), [&flow] { flow.newProject(); });
    makeAction(QStringLiteral("Open"), QStringLiteral("Open"), [&flow] { flow.openProject(); });
    makeAction(QStringLiteral("Save"), QStringLiteral("Save"), [&flow] { flow.save(); });
    makeAction(QStringLiteral("Print"), QStringLiteral("Print"), [this] { print(); });
    // Built by hand instead of through makeAction(), because the handler needs the new pressed
    // state that triggered() passes along.
    QAction *currentButton = new QAction(QStringLiteral("Current"), this);
    currentButton->setObjectName(QStringLiteral("Current"));
    currentButton->setCheckable(true);
    connect(currentButton, &QAction::triggered, this, [this](bool pressed) { showCurrentDraw(pressed); });
    actions_.insert(QStringLiteral("Current"), currentButton);
    makeAction(QStringLiteral("Battery"), QStringLiteral("Battery"),
               [this] { services_.outputs->buildBatteryWorkbook(); });
    const QList<std::pair<QString, QString>> tips = {
        {QStringLiteral("New"), QStringLiteral("New")},
        {QStringLiteral("Open"), QStringLiteral("Open")},
        {QStringLiteral("Save"), QStringLiteral("Save")},
        {QStringLiteral("Print"), QStringLiteral("Print")},
        {QStringLiteral("Current"), QStringLiteral("Show Current Draw")},
        {QStringLiteral("Battery"), QStringLiteral("Export to Battery Calculations")}};
    // Matched to the tips by position, so both lists must keep the same order and length. The
    // Current button starts with the "off" picture because the strip is not shown through it yet.
    const QStringList pictures = {QStringLiteral("new"),   QStringLiteral("open"),       QStringLiteral("save"),
                                  QStringLiteral("print"), QStringLiteral("currentoff"), QStringLiteral("battery")};
    for (int i = 0; i < tips.size(); ++i) {
        QAction *button = actions_.value(tips[i].first);
        button->setToolTip(tips[i].second);
        button->setIcon(ShellPictures::toolbar(pictures[i]));
    }
}

void MainWindow::buildMenus()
{
    // Adds a menu to the given parent, or to the menu bar when the parent is null, and records it
    // by name so that setProjectCommandsEnabled() can reach its entries.
    auto addMenu = [this](QMenu *parent, const QString &name, const QString &caption) {
        QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        menus_.insert(name, menu);
        return menu;
    };
    auto add = [this](QMenu *menu, const char *name) { menu->addAction(actions_.value(QString::fromLatin1(name))); };

    QMenu *file = addMenu(nullptr, QStringLiteral("mnuFile"), QStringLiteral("&File"));
    add(file, "mnuNew");
    add(file, "mnuOpen");
    file->addSeparator();
    add(file, "mnuSave");
    add(file, "mnuSaveAs");
    file->addSeparator();
    add(file, "mnuPrintOptions");
    add(file, "mnuPrintPreview");
    add(file, "mnuPrint");
    file->addSeparator();
    QMenu *exportMenu = addMenu(file, QStringLiteral("mnuExport"), QStringLiteral("Export"));
    QMenu *programInfo =
        addMenu(exportMenu, QStringLiteral("mnuExportProgramInfo"), QStringLiteral("Program Information"));
    add(programInfo, "mnuExportExcel");
    add(programInfo, "mnuExport2275");
    add(programInfo, "mnuExportAccess");
    add(programInfo, "mnuEcomm");
    add(exportMenu, "mnuExportCircuitGrid");
    exportMenu->addSeparator();
    add(exportMenu, "mnuExportReport");
    exportMenu->addSeparator();
    add(exportMenu, "mnuExportBatteryCalcs");
    file->addSeparator();
    add(file, "mnuExit");

    QMenu *view = addMenu(nullptr, QStringLiteral("mnuView"), QStringLiteral("&View"));
    add(view, "mnuProjectInformation");
    add(view, "mnuConfiguration");
    add(view, "mnuBillofMaterials");
    add(view, "mnuReport");
    view->addSeparator();
    add(view, "mnuCurrent");

    QMenu *tools = addMenu(nullptr, QStringLiteral("mnuTools"), QStringLiteral("&Tools"));
    add(tools, "mnuOptions");

    QMenu *help = addMenu(nullptr, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    add(help, "mnuProgramHelp");
    help->addSeparator();
    add(help, "mnuUpdate");
    add(help, "mnuFeedback");
    help->addSeparator();
    add(help, "mnuAbout");

    // The submenus' own entries stand for them in the action table.
    actions_.insert(QStringLiteral("mnuExport"), exportMenu->menuAction());
    actions_.insert(QStringLiteral("mnuView"), view->menuAction());
}

void MainWindow::buildToolbar()
{
    toolbar_ = addToolBar(QStringLiteral("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(16, 16));
    // The buttons share the actions in the table, so enabling, checking or changing the icon of an
    // action shows on the toolbar at once.
    for (const char *key : {"New", "Open", "Save"})
        toolbar_->addAction(actions_.value(QString::fromLatin1(key)));
    toolbar_->addSeparator();
    toolbar_->addAction(actions_.value(QStringLiteral("Print")));
    toolbar_->addSeparator();
    toolbar_->addAction(actions_.value(QStringLiteral("Current")));
    toolbar_->addAction(actions_.value(QStringLiteral("Battery")));
}

// Switches every toolbar button and menu entry that depends on an open project. Each name from
// ProjectCommands must be in the action table, since the looked-up action is used without a null
// check. For a name that is a menu, the entries directly inside it are switched too; separators
// and nested submenus are passed over.
void MainWindow::setProjectCommandsEnabled(bool enabled)
{
    for (const QString &key : ProjectCommands::toolbarKeys())
        actions_.value(key)->setEnabled(enabled);
    for (const QString &name : ProjectCommands::menuNames()) {
        actions_.value(name)->setEnabled(enabled);
        // A disabled submenu entry still lets its shortcuts through; the
        // View entries are switched with it.
        if (QMenu *menu = menus_.value(name))
            for (QAction *entry : menu->actions())
                if (!entry->isSeparator() && entry->menu() == nullptr)
                    entry->setEnabled(enabled);
    }
}

void MainWindow::enableProjectCommands() { setProjectCommandsEnabled(true); }
void MainWindow::disableProjectCommands() { setProjectCommandsEnabled(false); }

// Shows the project view, or does nothing when one is already there. projectView_ is set before
// load() runs, so isProjectShown() already answers true and selectPane() already reaches the view
// while the project is loading.
void MainWindow::showMainWindow()
{
    if (projectView_)
        return;
    projectView_ = new ProjectView(services_, workspace_);
    connect(projectView_, &ProjectView::wantsFrameFocus, this, [this] { setFocus(); });
    workspace_->layout()->addWidget(projectView_);
    projectView_->load();
    projectView_->show();
}

// Removes the project view and then resets the session. The pointer is cleared before the delete,
// so code that runs during the view's destruction sees no project. The delete is immediate, which
// means the view is gone before the session it works with is reset. The reset happens even when no
// view was open.
void MainWindow::closeMainWindow()
{
    if (projectView_) {
        ProjectView *window = projectView_;
        projectView_ = nullptr;
        delete window;
    }
    services_.session->resetProject();
}

bool MainWindow::isProjectShown() const { return !projectView_.isNull(); }

// A request without an open project is dropped silently.
void MainWindow::selectPane(const QString &key)
{
    if (projectView_)
        projectView_->selectPane(key);
}

void MainWindow::cancelStartup()
{
    // The canceller may be unset, and calling an empty function would throw.
    if (startupCanceller_)
        startupCanceller_();
}

void MainWindow::closeFrame() { close(); }

QWidget *MainWindow::frameWindow() { return this; }

bool MainWindow::currentDrawButtonDown() const { return actions_.value(QStringLiteral("Current"))->isChecked(); }

// The qualification picks the free function; the bare name would find this method again and
// recurse without end.
void MainWindow::showNotImplemented() { bvst::showNotImplemented(); }

// The one place that changes the current draw state, used by both the button and the menu entry so
// that strip, tooltip, picture and check marks agree. The tooltip names what the next click does:
// with show true it reads "Hide Current Draw". setChecked() does not emit triggered(), so updating
// the two actions here does not call back into this method.
void MainWindow::showCurrentDraw(bool show)
{
    services_.panes->setCurrentDrawStripVisible(show);
    QAction *button = actions_.value(QStringLiteral("Current"));
    button->setToolTip(show ? QStringLiteral("Hide Current Draw") : QStringLiteral("Show Current Draw"));
    button->setIcon(ShellPictures::toolbar(show ? QStringLiteral("current") : QStringLiteral("currentoff")));
    button->setChecked(show);
    actions_.value(QStringLiteral("mnuCurrent"))->setChecked(show);
}

void MainWindow::printPreview() { selectPane(QStringLiteral("Report")); }

// The report pane is selected before printing is requested, so the user sees the report that the
// print command concerns.
void MainWindow::print()
{
    selectPane(QStringLiteral("Report"));
    services_.outputs->printReport();
}

void MainWindow::exportReport()
{
    selectPane(QStringLiteral("Report"));
    services_.outputs->exportReport();
}

namespace {
// Anything other than a Yes counts as a refusal.
bool askExport(const QString &text, const QString &title)
{
    return showMessage(text, PromptIcon::Question, title, PromptButtons::YesNo) == PromptAnswer::Yes;
}

// Asks for a file through the prompter. The export methods take an empty path as a cancelled
// prompt and then export nothing.
QString askExportPath(const QString &title, const QString &filter, bool save, const QString &suffix = QString())
{
    FilePrompt prompt;
    prompt.title = title;
    prompt.filter = filter;
    prompt.save = save;
    prompt.defaultSuffix = suffix;
    return prompter().askFile(prompt);
}
} // namespace

// Unlike the exports below, this one asks for no path here and starts right after the
// confirmation.
void MainWindow::exportToExcel()
{
    if (askExport(QStringLiteral("Do you wish to Export program information to an Excel Spreadsheet?"),
                  QStringLiteral("Export to Excel")))
        services_.outputs->exportToExcel();
}

void MainWindow::exportTo2275()
{
    if (!askExport(QStringLiteral("Do you wish to Export program information to a 2275 Form?"),
                   QStringLiteral("Export")))
        return;
    // Passes false for save: the user picks a 2275 form to open rather than naming a new file.
    const QString path =
        askExportPath(QStringLiteral("Open 2275 Work Form"), QStringLiteral("2275 Work Form (*.xlsx)"), false);
    if (!path.isEmpty())
        services_.outputs->exportTo2275(path);
}

void MainWindow::exportToAccess()
{
    if (!askExport(QStringLiteral("Do you wish to Export program information to an Access Database?"),
                   QStringLiteral("Export to Access")))
        return;
    // Two formats are offered, and "db" is the default suffix, matching the first filter.
    const QString path =
        askExportPath(QStringLiteral("Export Access Database"),
                      QStringLiteral("Database (*.db);;Access Database (*.mdb)"), true, QStringLiteral("db"));
    if (!path.isEmpty())
        services_.outputs->exportToAccess(path);
}

void MainWindow::exportToEcommerce()
{
    if (!askExport(QStringLiteral("Do you wish to Export program information to an Ecommerce Spreadsheet?"),
                   QStringLiteral("Export to Ecommerce Spreadsheet")))
        return;
    const QString path = askExportPath(QStringLiteral("Export To Ecommerce Spreadsheet"),
                                       QStringLiteral("Ecommerce Spreadsheet (*.xlsx)"), true, QStringLiteral("xlsx"));
    if (!path.isEmpty())
        services_.outputs->exportToEcommerce(path);
}

void MainWindow::openProgramHelp()
{
    // The file is looked up in the Help folder relative to the program path, and checked first so
    // that a missing file gets its own message instead of a launch error.
    const QString path = Folders::resolveProgramPath(QStringLiteral("Help/") + HelpFile);
    if (!Utilities::fileExists(path)) {
        showMessage(QStringLiteral("Cannot find %1. Make sure this file has not been deleted or moved.").arg(HelpFile),
                    PromptIcon::Critical, QStringLiteral("File Not Found"));
        return;
    }
    // The desktop's answer may come after this returns; it is shown once, when it comes.
    DesktopOpener::openLocalFile(path, [path](const QString &reason) {
        // The path is captured by value because this function's local may no longer exist when the
        // callback runs. Giving both texts to one arg() call replaces them in a single pass, so a
        // "%2" inside the reason would stay as it is.
        showMessage(QStringLiteral("An unexpected error occured while trying to launch Help: %1.\n\nOpen the help "
                                   "file in a web browser: %2")
                        .arg(reason, QDir::toNativeSeparators(path)),
                    PromptIcon::Critical, QStringLiteral("Unexpected Error"));
    });
}

void MainWindow::openUpdatePage()
{
    const QUrl page = ShellLinks::updatePage(programOption("UpdateWebSite"));
    // An invalid address is reported as a missing setting, and nothing is handed to the desktop.
    if (!page.isValid()) {
        showMessage(QStringLiteral("The update page cannot be opened: the program's settings name no web site "
                                   "(\"UpdateWebSite\" under \"Program Options\")."),
                    PromptIcon::Exclamation, QStringLiteral("Check for Updates"));
        return;
    }
    // The callback gives the user the address to open by hand if the desktop reports a failure.
    DesktopOpener::openUrl(
        page,
        DesktopOpener::tellUser(QStringLiteral("The update page could not be opened"),
                                QStringLiteral("Open the address in a web browser: ") + page.toString(),
                                QStringLiteral("Check for Updates")));
}

void MainWindow::openFeedbackMail()
{
    const QUrl mail = ShellLinks::feedbackMail(programOption("FeedbackAddress"));
    if (!mail.isValid()) {
        showMessage(QStringLiteral("The mail program cannot be started: the program's settings name no feedback "
                                   "address (\"FeedbackAddress\" under \"Program Options\")."),
                    PromptIcon::Exclamation, QStringLiteral("Provide Feedback"));
        return;
    }
    // The fallback text uses only the path part of the mail link, which is the address without any
    // subject or other query.
    DesktopOpener::openUrl(
        mail,
        DesktopOpener::tellUser(QStringLiteral("The mail program could not be started"),
                                QStringLiteral("Write to ") + mail.path() + QStringLiteral(" from your mail program."),
                                QStringLiteral("Provide Feedback")));
}

void MainWindow::handleActivation() { flow_->openCommandLineFile(); }

// Reacts only when the window becomes active; the same event also arrives when it loses
// activation. The zero timer puts the work off until control is back in the event loop, so a file
// is not opened in the middle of event delivery. This happens on every activation, so
// openCommandLineFile() must cope with repeated calls.
void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, [this] { handleActivation(); });
}

// Closes the other visible top-level windows, working from the end of the list. Menus are skipped,
// including classes derived from QMenu, since inherits() covers those as well.
void MainWindow::closeOtherWindows()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget *window = *it;
        if (window != this && window->isVisible() && !window->inherits("QMenu"))
            window->close();
    }
}

// Every way of closing the frame ends here, including the Exit entry and closeFrame(). If the flow
// does not confirm, the event is ignored and nothing has been touched yet. Otherwise the project
// goes first, then the other windows, and closed() is emitted last, when the project view is
// already gone.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!flow_->confirmExit()) {
        event->ignore();
        return;
    }
    closeMainWindow();
    closeOtherWindows();
    event->accept();
    Q_EMIT closed();
}

} // namespace bvst
