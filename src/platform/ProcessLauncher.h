#pragma once

#include <QString>
#include <QStringList>

namespace bvst {

// Starts other programs with an argument list: no shell ever parses a command
// line built from data.
namespace ProcessLauncher {

struct Result {
    bool started = false;
    int exitCode = -1;
    QString errorOutput;
};

// Runs the program and waits for it to end (at most timeoutMs).
Result run(const QString &program, const QStringList &arguments, int timeoutMs = 60000);
// Starts the program and leaves it running.
bool startDetached(const QString &program, const QStringList &arguments);
// The same in a given working folder; on failure `error` gets the reason.
bool startDetached(const QString &program, const QStringList &arguments, const QString &workingDirectory,
                   QString *error);
// The full path of a program found on PATH, or an empty text.
QString find(const QString &program);

} // namespace ProcessLauncher
} // namespace bvst
