#include "platform/ui/DesktopOpener.h"

#include "platform/DesktopAssociations.h"
#include "platform/ProcessLauncher.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace bvst::DesktopOpener {

namespace {

const QString OpenerProgram = QStringLiteral("xdg-open");

// The busy pointer from the hand-over until the opener answers. The opener
// waits for some programs it starts, so the pointer is let go after a while
// even then, as the desktop's own launch feedback is.
class BusyPointer {
public:
    static constexpr int LongestMilliseconds = 10000;

    BusyPointer()
    {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        shown_ = std::make_shared<bool>(true);
        QTimer::singleShot(LongestMilliseconds, QCoreApplication::instance(), [shown = shown_] { release(*shown); });
    }
    // Idempotent: the answer and the time limit may both come.
    void release() const
    {
        if (shown_)
            release(*shown_);
    }

private:
    static void release(bool &shown)
    {
        if (!shown)
            return;
        shown = false;
        QGuiApplication::restoreOverrideCursor();
    }
    std::shared_ptr<bool> shown_;
};

// Asks xdg-open and listens for its answer. The opener waits for some
// programs it starts, so it is never waited for here; its input and output go
// nowhere, so a program it started outlives this one undisturbed.
void launchWithOpener(const QString &opener, const QUrl &url, const Failure &failed)
{
    const BusyPointer busy;
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(
        process, &QProcess::finished, process, [process, failed, busy](int code, QProcess::ExitStatus status) {
            busy.release();
            process->deleteLater();
            if (status == QProcess::NormalExit && code == 0)
                return;
            if (failed)
                failed(status == QProcess::NormalExit ? openerFailure(code)
                                                      : QStringLiteral("the desktop's opener stopped unexpectedly"));
        });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed, busy](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        busy.release();
        process->deleteLater();
        if (failed)
            failed(QStringLiteral("the desktop's opener %1 could not be started").arg(OpenerProgram));
    });
    // At the program's end the opener is let go: a program it is still waiting
    // for stays open, and no answer is expected any more.
    const QPointer<QProcess> watched(process);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process, [watched] {
        if (!watched || watched->state() == QProcess::NotRunning)
            return;
        watched->disconnect();
        watched->kill();
        watched->waitForFinished(1000);
    });
    process->start();
}

void launchOnDesktop(const QUrl &url, const Failure &failed)
{
    const QString opener = ProcessLauncher::find(OpenerProgram);
    // With nothing registered for the file, xdg-open looks for seconds (it
    // detects the desktop again in each helper it runs, starting a session
    // bus and asking the display, and tries a score of browsers by name)
    // before it says so; the association files say it at once.
    if (!opener.isEmpty() && !DesktopAssociations::hasProgramFor(url)) {
        if (failed)
            failed(openerFailure(3));
        return;
    }
    if (!opener.isEmpty()) {
        launchWithOpener(opener, url, failed);
        return;
    }
    // A desktop without xdg-open: Qt's own way, which tells only whether it started.
    if (!QDesktopServices::openUrl(url) && failed)
        failed(QStringLiteral("no program on this computer opens it (the desktop's opener %1 is missing)")
                   .arg(OpenerProgram));
}

Launcher &currentLauncher()
{
    static Launcher launcher = launchOnDesktop;
    return launcher;
}

} // namespace

void setLauncher(Launcher launcher) { currentLauncher() = launcher ? std::move(launcher) : Launcher(launchOnDesktop); }

bool isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
        return !url.host().isEmpty();
    if (scheme == QStringLiteral("mailto"))
        return true;
    if (scheme == QStringLiteral("file"))
        return QFileInfo(url.toLocalFile()).isFile();
    return false;
}

bool openUrl(const QUrl &url, const Failure &failed)
{
    if (!isAllowed(url)) {
        if (failed)
            failed(url.isLocalFile() ? QStringLiteral("the file does not exist")
                                     : QStringLiteral("it is not an address this program opens"));
        return false;
    }
    // The launcher may answer while it is called or long after.
    struct Call {
        bool running = true;
        bool failedAtOnce = false;
    };
    const auto call = std::make_shared<Call>();
    currentLauncher()(url, [call, failed](const QString &reason) {
        if (call->running)
            call->failedAtOnce = true;
        if (failed)
            failed(reason);
    });
    call->running = false;
    return !call->failedAtOnce;
}

bool openLocalFile(const QString &path, const Failure &failed)
{
    return openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), failed);
}

Failure tellUser(const QString &what, const QString &whatToDo, const QString &title)
{
    return [what, whatToDo, title](const QString &reason) {
        QString text = what;
        if (!reason.isEmpty())
            text += QStringLiteral(": ") + reason;
        text += QStringLiteral(".\n\n") + whatToDo;
        showMessage(text, PromptIcon::Exclamation, title);
    };
}

QString openerFailure(int exitStatus)
{
    switch (exitStatus) {
    case 2:
        return QStringLiteral("the file does not exist");
    case 3:
        return QStringLiteral("no program on this computer is set up to open it");
    case 4:
        return QStringLiteral("the program meant to open it reported a failure");
    default:
        return QStringLiteral("the desktop's opener answered with error %1").arg(exitStatus);
    }
}

} // namespace bvst::DesktopOpener
