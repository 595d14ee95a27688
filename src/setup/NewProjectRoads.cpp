#include "setup/NewProjectRoads.h"

#include "model/PanelMapping.h"
#include "model/PanelTemplate.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Prompter.h"
#include "platform/RecentFiles.h"
#include "setup/PanelList.h"
#include "setup/ShellControl.h"

#include <QFileInfo>

namespace bvst {

const QString NewProjectRoads::MissingSaveFileText = QStringLiteral(
    "Cannot find save file. This file might have been moved or deleted, please select another file to open.");

NewProjectRoads::NewProjectRoads(Project &project, ShellControl *shell) : project_(project), shell_(shell) { }

NewProjectRoads::Road NewProjectRoads::roadFor(const QString &panelName, bool fromIntelligentList)
{
    if (panelName == PanelList::WizardName)
        return Road::Wizard;
    if (!fromIntelligentList || panelName == QLatin1String("3180"))
        return Road::Direct;
    return Road::Protocol;
}

bool NewProjectRoads::createDirect(const QString &panelName, bool fromIntelligentList)
{
    return build(PanelMapping::partNumber(panelName, false),
                 fromIntelligentList ? PanelFamily::Intelligent : PanelFamily::Conventional);
}

QString NewProjectRoads::protocolModel(const QString &model, bool voiceSystem)
{
    return voiceSystem && model == QLatin1String("4460") ? model + QStringLiteral("-EVS") : model;
}

QString NewProjectRoads::protocolPartNumber(const QString &model, bool qvProtocol, bool voiceSystem)
{
    return PanelMapping::partNumber(protocolModel(model, voiceSystem), qvProtocol);
}

bool NewProjectRoads::createWithProtocol(const QString &model, bool qvProtocol, bool voiceSystem)
{
    return build(protocolPartNumber(model, qvProtocol, voiceSystem), PanelFamily::Intelligent);
}

bool NewProjectRoads::createFromWizard(const QString &panelPartNumber)
{
    // The same table decides the family when the project is loaded again.
    return build(panelPartNumber, PanelMapping::familyOf(panelPartNumber));
}

bool NewProjectRoads::build(const QString &panelPartNumber, PanelFamily family)
{
    QString reason;
    if (!PanelTemplate::loadForPanel(panelPartNumber, &reason)) {
        showMessage(reason, PromptIcon::Critical);
        return false;
    }
    if (!shell_)
        return false;
    ProjectState &state = project_.state();
    shell_->closeMainWindow();
    if (!project_.createNewConfig(panelPartNumber, &reason)) {
        // The template was sound, so this is the disk or the database; the
        // old project is gone by now and no commands may act on nothing.
        showMessage(reason, PromptIcon::Critical);
        shell_->disableProjectCommands();
        return false;
    }
    state.panelPartNumber = panelPartNumber;
    state.panelFamily = family;
    if (configurationBuilt_)
        configurationBuilt_();
    // Unchanged before it is shown: the panes only read it.
    state.configurationChanged = false;
    state.currentSaveFile.clear();
    shell_->showMainWindow();
    if (projectShown_)
        projectShown_();
    shell_->enableProjectCommands();
    return true;
}

bool NewProjectRoads::openExisting(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        showMessage(MissingSaveFileText, PromptIcon::Exclamation, QStringLiteral("Error"));
        return false;
    }
    if (!shell_)
        return false;
    if (!loader_ || !loader_(path)) {
        // A file that failed leaves the open project shown, and its commands
        // with it; only when none is shown may they not act on nothing.
        if (!shell_->isProjectShown())
            shell_->disableProjectCommands();
        return false;
    }
    project_.state().currentSaveFile = path;
    RecentFiles::add(path);
    shell_->enableProjectCommands();
    return true;
}

} // namespace bvst
