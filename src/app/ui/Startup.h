#pragma once

#include "app/ui/ShellServices.h"
#include "app/ui/SplashScreen.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;

namespace bvst {

class MainWindow;
class SingleInstance;

struct StartupOptions {
    int splashMilliseconds = 3000;
    // The lock that keeps the program to one copy; empty: "BVST.lock" in the data folder.
    QString lockPath;
    // The program's arguments after its own path.
    QStringList arguments;
    // Shows the disclaimer; true when the user accepted. Empty: the real dialog.
    std::function<bool()> acceptDisclaimer;
};

// The start-up: one copy only, the data folder, the updater hand-over, the
// hidden frame and preloaded dialogs, the splash, the disclaimer, the frame,
// and then either the command-line file or the update question and the
// new-project dialog.
class Startup : public QObject {
    Q_OBJECT
public:
    Startup(const ShellServices &services, StartupOptions options, QObject *parent = nullptr);
    ~Startup() override;

    // The load step. False when another copy of the program is running: then
    // nothing was shown and the program should end at once.
    bool begin();

    MainWindow *frame() const { return frame_.get(); }
    SplashScreen *splash() const { return splash_; }
    bool cancelLoad() const { return cancelLoad_; }
    void setCancelLoad(bool cancel) { cancelLoad_ = cancel; }
    // True once the timer step has run.
    bool done() const { return done_; }

Q_SIGNALS:
    // The start-up has finished; programEnded when the program must end now.
    void finished(bool programEnded);

private:
    void onTimer();
    bool runDisclaimer();

    ShellServices services_;
    StartupOptions options_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<MainWindow> frame_;
    QPointer<SplashScreen> splash_;
    QTimer *timer_ = nullptr;
    bool cancelLoad_ = false;
    bool done_ = false;
};

} // namespace bvst
