#include "app/ui/ProgramSession.h"

#include "app/ProgramState.h"
#include "app/SaveAsFlow.h"
#include "app/ui/ProgramPanes.h"
#include "model/ConfigurationFile.h"
#include "model/HeaderPicture.h"
#include "model/JobInfo.h"
#include "model/Project.h"
#include "output/BomPanelLine.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "rules/ModuleCircuits.h"
#include "setup/ProjectInformation.h"
#include "setup/ShellControl.h"
#include "setup/ui/PanelOptionsPane.h"

namespace bvst {

namespace {

ProjectInformation::Values jobInfoValues(const QStringList &texts)
{
    ProjectInformation::Values values{};
    for (int i = 0; i < ProjectInformation::FieldCount && i < texts.size(); ++i)
        values[static_cast<std::size_t>(i)] = texts[i];
    return values;
}

} // namespace

ProgramSession::ProgramSession(Project &project, ProgramPanes &panes, ProjectInformation &info)
    : project_(project), panes_(panes), info_(info), roads_(project), flow_(roads_)
{
    roads_.setLoader([this](const QString &path) { return loadConfiguration(path); });
    roads_.setConfigurationBuiltHook([this] { addPanelLine(); });
    roads_.setProjectShownHook([this] { panes_.newProjectShown(); });
    // The report reads the project information from the JobInfo row: the row
    // follows each change at once, so that showing the report writes nothing.
    QObject::connect(&info_, &ProjectInformation::fieldChanged, &info_, [this] { writeJobInfoRow(); });
}

void ProgramSession::setShell(ShellControl *shell, QWidget *frameWindow)
{
    shell_ = shell;
    roads_.setShell(shell);
    flow_.setFrameWindow(frameWindow);
}

void ProgramSession::preloadNewProjectDialog() { flow_.preload(); }

void ProgramSession::showNewProjectDialog() { flow_.show(); }

ProjectFormState ProgramSession::formState() const
{
    ProjectFormState forms;
    if (PanelOptionsPane *options = panes_.panelOptions())
        forms.circuitOptions = options->savedOptions();
    for (const QString &value : info_.values())
        forms.jobInfo.append(value);
    return forms;
}

bool ProgramSession::loadConfiguration(const QString &path)
{
    if (!shell_)
        return false;
    ProjectFormState forms;
    ConfigurationFile::Opening opening;
    // Files of the oldest form take a part's SLC addresses from the catalogue.
    opening.prepare = [this] { panes_.ensureCatalogue(); };
    // Who brought what is taken from the file where every claim is one its
    // line could have made, and told again from its rows otherwise (another
    // program's file, an older one, one changed since). The file is not
    // opened without it: deleting a module there would leave its circuits
    // behind. The catalogue is asked once the file has readied it; the
    // project keeps the looks for its deletions, so they hold the project's
    // view of the catalogue, not this session.
    opening.looks = ModuleCircuits::looks(project_.catalogue());
    // The open project's window closes only once the file has been read
    // whole: a file that fails on the way leaves it open and shown as it was.
    opening.replacing = [this] { shell_->closeMainWindow(); };
    ConfigurationFile file(project_);
    QString reason;
    const bool loaded = file.load(path, &forms, opening, &reason);
    recordTaken_ = loaded && file.ownershipRead();
    if (!loaded) {
        // One box: a failed write of who brought what as every failed write
        // of a project operation is told, a refused file in the words of the Open.
        if (file.ownershipFailed())
            showError(reason);
        else
            showMessage(reason, PromptIcon::Exclamation, QStringLiteral("Open"));
        return false;
    }
    info_.setValues(jobInfoValues(forms.jobInfo));
    // A file whose bill of materials lists nothing gets the panel's line.
    addPanelLine();
    // Unchanged before it is shown: the panes only read it.
    project_.state().configurationChanged = false;
    shell_->showMainWindow();
    showLoadedForms(forms);
    return true;
}

void ProgramSession::addPanelLine()
{
    // The panel's line takes its description and draw from the catalogue,
    // which a project reset let go.
    panes_.ensureCatalogue();
    try {
        BomPanelLine(project_).addPanelToBom(project_.state().panelPartNumber);
    } catch (const DatabaseError &e) {
        showError(e.message());
    }
}

void ProgramSession::writeJobInfoRow()
{
    if (!project_.isOpen())
        return;
    QStringList texts;
    for (const QString &value : info_.values())
        texts << value;
    try {
        JobInfo::writeRow(project_.database(), texts);
    } catch (const DatabaseError &e) {
        showError(e.message());
    }
}

void ProgramSession::showLoadedForms(const ProjectFormState &forms)
{
    // The loader restored the circuits' rows and names itself; the options
    // are only shown as they were saved.
    if (PanelOptionsPane *options = panes_.panelOptions())
        options->showSavedOptions(forms.circuitOptions);
    panes_.savedProjectShown();
}

bool ProgramSession::saveConfiguration(const QString &path)
{
    if (!project_.isOpen())
        return false;
    QString error;
    if (!ConfigurationFile(project_).save(path, formState(), &error)) {
        showMessage(error, PromptIcon::Critical);
        return false;
    }
    return true;
}

SaveOutcome ProgramSession::saveFileAs()
{
    if (!project_.isOpen())
        return SaveOutcome::Failed;
    return SaveAsFlow::run(project_, formState());
}

bool ProgramSession::storeHeaderPicture(const QByteArray &bytes, int pictureId, QString *error)
{
    if (!project_.isOpen())
        return true;
    try {
        HeaderPicture::store(project_.database(), bytes, pictureId);
        return true;
    } catch (const DatabaseError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

void ProgramSession::resetProject()
{
    project_.reset();
    panes_.releaseCatalogue();
    // The changed flag survives the reset; emptying the boxes is no change.
    ProjectState &state = project_.state();
    const bool changed = state.configurationChanged;
    info_.clearAll();
    state.configurationChanged = changed;
}

} // namespace bvst
