/*
 * Replaces the services behind the shell with objects that count or store the calls reaching them,
 * so a test can drive the shell and then read plain fields. FakeShellWorld owns the program state
 * and one fake of each kind, and services() hands out pointers to them as one bundle. Two fakes
 * act back during a call: loading a configuration calls into the shell, and building the battery
 * workbook runs a hook set by the test. The counters are not reset here, so a test that starts the
 * shell repeatedly over one world clears them itself.
 */
#pragma once

#include "app/ProjectOutputs.h"
#include "app/ProjectSession.h"
#include "app/UpdateServices.h"
#include "app/ui/ShellPanes.h"
#include "app/ui/ShellServices.h"
#include "setup/ShellControl.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace bvst::test {

// Recording stand-ins for the subsystems the shell calls.
struct FakeSession final : ProjectSession {
    // Set by the test once the frame exists, because the session is already part of the services
    // the frame is started with. While it is null, loadConfiguration only records the path.
    ShellControl *shell = nullptr;
    ProjectState *state = nullptr;
    int preloads = 0;
    int newDialogs = 0;
    int resets = 0;
    QStringList loaded;
    void preloadNewProjectDialog() override { ++preloads; }
    void showNewProjectDialog() override { ++newDialogs; }
    bool loadConfiguration(const QString &path) override
    {
        loaded << path;
        if (shell) {
            // Close comes before show, so a load ends with the main window shown even though no
            // project file is read.
            shell->closeMainWindow();
            shell->showMainWindow();
        }
        return true;
    }
    bool saveConfiguration(const QString &) override { return true; }
    SaveOutcome saveFileAs() override { return SaveOutcome::Cancelled; }
    bool storeHeaderPicture(const QByteArray &bytes, int pictureId, QString *) override
    {
        // Only the latest picture is kept, and the unnamed last argument is never written.
        storedPicture = bytes;
        storedPictureId = pictureId;
        return true;
    }
    void resetProject() override { ++resets; }
    QByteArray storedPicture;
    int storedPictureId = 0;
};

struct FakeOutputs final : ProjectOutputs {
    int batteryBuilds = 0;
    int reportPrints = 0;
    void exportToExcel() override { }
    void exportTo2275(const QString &) override { }
    void exportToAccess(const QString &) override { }
    void exportToEcommerce(const QString &) override { }
    void exportCircuitGrid() override { }
    void exportReport() override { }
    void printReport() override { ++reportPrints; }
    void showPrintOptions() override { }
    std::function<void()> whileBuildingBattery; // what the user sees while its messages are up
    void buildBatteryWorkbook() override
    {
        ++batteryBuilds;
        // Calling an empty std::function throws, so tests without a hook need this check. The
        // build is already counted when the hook runs.
        if (whileBuildingBattery)
            whileBuildingBattery();
    }
};

struct FakeUpdates final : UpdateServices {
    int questions = 0;
    int handOvers = 0;
    void askUpdateQuestion() override { ++questions; }
    void handOverDownloadedUpdater(const QString &) override { ++handOvers; }
};

struct FakePanes final : ShellPanes {
    int preloads = 0;
    int reportsBuilt = 0;
    // Both focus calls raise this one counter, so a test cannot tell from it which of them came.
    int focusCalls = 0;
    int bomIconCalls = 0;
    int navigationWrites = 0;
    bool stripShown = false;
    // Starts at -1 so that a splitter never applied differs from one set to 0.
    double partListSplitter = -1;
    QList<CategoryNodeInfo> clicks;

    static QWidget *page(const char *name, QWidget *parent)
    {
        // The parent, when given, owns the label and deletes it; the object name lets a test find
        // the page with findChild.
        auto *label = new QLabel(QString::fromLatin1(name), parent);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    }
    void preloadPartList() override { ++preloads; }
    QWidget *createProjectInfoPane(QWidget *parent) override { return page("frmProjectInfo", parent); }
    QWidget *createGridPane(QWidget *parent) override { return page("frmGrid", parent); }
    QWidget *createBomPane(QWidget *parent) override { return page("frmBOM", parent); }
    QWidget *createReportPane(QWidget *parent) override
    {
        ++reportsBuilt;
        return page("frmReport", parent);
    }
    QWidget *createPanelOptionsView(QWidget *parent) override { return page("frmPanelOptions", parent); }
    QWidget *createPartListView(QWidget *parent) override { return page("frmListView", parent); }
    void refreshProjectInfo() override { }
    void focusFirstJobInfoBox() override { ++focusCalls; }
    void focusFirstJobInfoBoxOnOpening() override { ++focusCalls; }
    void setBomGridIcons() override { ++bomIconCalls; }
    void categoryNodeClicked(const CategoryNodeInfo &node) override { clicks << node; }
    void applyPartListSplitter(double position) override { partListSplitter = position; }
    void setCurrentDrawStripVisible(bool visible) override { stripShown = visible; }
    void navigationSplittersMoved(int, int) override { ++navigationWrites; }
};

struct FakeShellWorld {
    ProgramState state;
    ProjectState projectState;
    FakeSession session;
    FakeOutputs outputs;
    FakeUpdates updates;
    FakePanes panes;
    // The pointers lead into this object, so the world must outlive whatever is built from them.
    // The braces fill ShellServices by position, so their order must follow its members.
    ShellServices services() { return {&state, &projectState, &session, &outputs, &updates, &panes}; }
};

} // namespace bvst::test
