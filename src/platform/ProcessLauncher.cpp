/*
 * Runs external programs through QProcess, either waiting for the end and collecting the outcome
 * in a Result, or detached so that they outlive the caller. Failures come back as values: a failed
 * start leaves started false and exitCode at -1.
 */
#include "platform/ProcessLauncher.h"

#include <QProcess>
#include <QStandardPaths>

namespace bvst::ProcessLauncher {

Result run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    Result result;
    if (!process.waitForStarted()) {
        result.errorOutput = process.errorString();
        return result;
    }
    result.started = true;
    // On a timeout started stays true and exitCode stays -1. The second wait lets the killed
    // process end before the QProcess is destroyed.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.errorOutput = QStringLiteral("timed out");
        return result;
    }
    // A crashed program has no meaningful exit code, so it is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

bool startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool startDetached(const QString &program, const QStringList &arguments, const QString &workingDirectory,
                   QString *error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

QString find(const QString &program) { return QStandardPaths::findExecutable(program); }

} // namespace bvst::ProcessLauncher
