#include "app/ui/Startup.h"

#include "app/ui/DisclaimerDialog.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SplashScreen.h"
#include "platform/Folders.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

namespace bvst {

Startup::Startup(const ShellServices &services, StartupOptions options, QObject *parent)
    : QObject(parent), services_(services), options_(std::move(options))
{
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &Startup::onTimer);
}

Startup::~Startup() { delete splash_.data(); }

bool Startup::begin()
{
    ProgramState &state = *services_.state;
    state.userDataFolder = Folders::userDataFolder();
    // The lock file lives in the data folder, so the folder must exist first.
    Folders::ensureUserDataFolder();
    const QString lockPath =
        options_.lockPath.isEmpty() ? state.userDataFolder + QStringLiteral("/BVST.lock") : options_.lockPath;
    instance_ = std::make_unique<SingleInstance>(lockPath);
    if (!instance_->acquired())
        return false;

    services_.updates->handOverDownloadedUpdater(state.userDataFolder);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frame_ = std::make_unique<MainWindow>(services_);
    frame_->setStartupCanceller([this] { cancelLoad_ = true; });
    frame_->disableProjectCommands();
    services_.session->preloadNewProjectDialog();
    services_.panes->preloadPartList();

    splash_ = new SplashScreen;
    splash_->show();
    timer_->start(options_.splashMilliseconds);
    return true;
}

bool Startup::runDisclaimer()
{
    if (options_.acceptDisclaimer)
        return options_.acceptDisclaimer();
    DisclaimerDialog dialog;
    return dialog.exec() == QDialog::Accepted;
}

void Startup::onTimer()
{
    QApplication::restoreOverrideCursor();
    splash_->hide();

    if (runDisclaimer()) {
        cancelLoad_ = false;
        services_.state->commandLineFile = options_.arguments.join(QLatin1Char(' '));
    } else {
        // Closing the frame with no project open closes every other window and asks nothing.
        frame_->close();
        cancelLoad_ = true;
    }
    if (cancelLoad_) {
        splash_->close();
        delete splash_.data();
        done_ = true;
        Q_EMIT finished(true);
        return;
    }

    // Without a window manager "maximised" means nothing, so the frame also
    // takes the screen's working area itself.
    if (const QScreen *screen = QApplication::primaryScreen())
        frame_->setGeometry(screen->availableGeometry());
    frame_->showMaximized();
    splash_->close();
    delete splash_.data();

    if (services_.state->commandLineFile.isEmpty()) {
        if (Settings::read(Settings::ProgramOptions, QStringLiteral("CheckUpdates")) == QStringLiteral("True"))
            services_.updates->askUpdateQuestion();
        if (!cancelLoad_)
            services_.session->showNewProjectDialog();
    }
    done_ = true;
    // The frame opens the command-line file when it becomes active, which is
    // only after this step has returned to the event loop.
    QTimer::singleShot(0, frame_.get(), [frame = frame_.get()] { frame->handleActivation(); });
    Q_EMIT finished(cancelLoad_);
}

} // namespace bvst
