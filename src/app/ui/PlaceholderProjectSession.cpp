/*
 * Runs a project session that can start a project from a short list of panels but cannot load or
 * save one. The preload fills the list, the dialog picks from it, and startProject sets the shared
 * state and drives the shell through closing, showing and enabling.
 */
#include "app/ui/PlaceholderProjectSession.h"

#include "app/PanelMapping.h"
#include "platform/Prompter.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QListWidget>
#include <QVBoxLayout>

namespace bvst {

namespace {
void notAvailable()
{
    showMessage(QStringLiteral("This feature not implemented yet."), PromptIcon::Information,
                QStringLiteral("Message"));
}
} // namespace

// Must run before the dialog is shown, which lists just what panels_ holds.
void PlaceholderProjectSession::preloadNewProjectDialog()
{
    panels_ = {QStringLiteral("RN4460SS"), QStringLiteral("RN4340SS"), QStringLiteral("RN4448H"),
               QStringLiteral("RN3180"), QStringLiteral("KL-7RT-3")};
}

void PlaceholderProjectSession::showNewProjectDialog()
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmNew"));
    dialog.setWindowTitle(QStringLiteral("New Project"));
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstNew"));
    for (const QString &panel : panels_)
        list->addItem(PanelMapping::displayName(panel));
    list->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // Rows follow the order of panels_, so the row number finds the part number behind the
    // displayed name. An empty list has row -1 and starts nothing.
    if (dialog.exec() == QDialog::Accepted && list->currentRow() >= 0)
        startProject(panels_.value(list->currentRow()));
}

void PlaceholderProjectSession::startProject(const QString &panelPartNumber)
{
    if (!shell_)
        return;
    // The old window closes before the state changes, and the new one is shown once panel and
    // family are set.
    shell_->closeMainWindow();
    state_.panelPartNumber = panelPartNumber;
    state_.panelFamily = PanelMapping::familyOf(panelPartNumber);
    shell_->showMainWindow();
    // Cleared after showing, so a change flagged while the window was being set up does not count
    // as the user's.
    state_.configurationChanged = false;
    state_.currentSaveFile.clear();
    shell_->enableProjectCommands();
}

// The window is closed before the message, so a project that was shown is gone although the result
// is false.
bool PlaceholderProjectSession::loadConfiguration(const QString &)
{
    if (shell_)
        shell_->closeMainWindow();
    notAvailable();
    return false;
}

bool PlaceholderProjectSession::saveConfiguration(const QString &)
{
    notAvailable();
    return false;
}

// Reports Failed, so a caller cannot take the project for saved.
SaveOutcome PlaceholderProjectSession::saveFileAs()
{
    notAvailable();
    return SaveOutcome::Failed;
}

void PlaceholderProjectSession::resetProject()
{
    const QString working = state_.userDataFolder + QStringLiteral("/temp.mdb");
    if (QFile::exists(working))
        QFile::remove(working);
}

} // namespace bvst
