/*
 * Keeps settings as text in one ini file, opened anew through ProfileFile for each call. The
 * number helpers go through read() and write(), so the length limit, the Missing marker and the
 * error message hold for them too.
 */
#include "platform/Settings.h"

#include "platform/Folders.h"
#include "platform/ProfileFile.h"
#include "platform/Prompter.h"

#include <cmath>

namespace bvst::Settings {

namespace {
constexpr int MaxValueLength = 254;
}

QString path() { return Folders::userDataFolder() + QStringLiteral("/ProgramSettings.ini"); }

QString read(const QString &section, const QString &key)
{
    // Missing is no number, so a number reader that gets it takes its fallback.
    const QString value = ProfileFile(path()).read(section, key).left(MaxValueLength);
    return value.isEmpty() ? Missing : value;
}

void write(const QString &section, const QString &key, const QString &value)
{
    Folders::ensureUserDataFolder();
    if (!ProfileFile(path()).write(section, key, value))
        showMessage(QStringLiteral("Error saving to ProgramSettings.ini!"), PromptIcon::Critical,
                    QStringLiteral("Error"));
}

int readInt(const QString &section, const QString &key, int fallback)
{
    bool ok = false;
    const int value = read(section, key).toInt(&ok);
    return ok ? value : fallback;
}

double readDouble(const QString &section, const QString &key, double fallback)
{
    bool ok = false;
    const double value = read(section, key).toDouble(&ok); // QString::toDouble is locale-independent
    return ok && std::isfinite(value) ? value : fallback;
}

void writeNumber(const QString &section, const QString &key, double value)
{
    // Fifteen significant digits write 0.1 as "0.1"; seventeen would give "0.10000000000000001".
    write(section, key, QString::number(value, 'g', 15));
}

} // namespace bvst::Settings
