#pragma once

// What every fuzz target shares: a per-process per-user folder (on /dev/shm
// when there is one, so the working databases cost no disk writes), the
// shipped data as the program folder, a core application for Qt SQL and a
// prompter that answers every box silently.

#include "platform/Folders.h"
#include "platform/Prompter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace bvst::fuzz {

class SilentPrompter final : public Prompter {
public:
    PromptAnswer message(const MessagePrompt &) override { return PromptAnswer::Ok; }
    QString file(const FilePrompt &) override { return {}; }
    QString text(const TextPrompt &) override { return {}; }
    int choice(const ChoicePrompt &prompt) override { return prompt.initial; }
};

inline void initialise()
{
    static int argc = 1;
    static char name[] = "bvst-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = nullptr;
    if (app)
        return;
    const QByteArray base = QDir(QStringLiteral("/dev/shm")).exists() ? "/dev/shm" : "/tmp";
    QByteArray folder = base + "/bvst-fuzz-XXXXXX";
    if (!::mkdtemp(folder.data()))
        std::abort();
    ::setenv("XDG_DATA_HOME", folder.constData(), 1);
    ::setenv("BVST_PROGRAM_DIR", BVST_FUZZ_DATA_DIR, 1);
    ::setenv("QT_LOGGING_RULES", "*=false", 1);
    app = new QCoreApplication(argc, argv);
    installPrompter(std::make_unique<SilentPrompter>());
    Folders::ensureUserDataFolder();
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

inline QString writeInput(const QString &name, const QByteArray &content)
{
    const QString path = Folders::userDataFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(content);
    return path;
}

inline QByteArray readBack(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace bvst::fuzz
