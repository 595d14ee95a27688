#include "SpreadsheetEngine.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace bvst::test {

bool spreadsheetEngineAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty(); }

QString recalculateWorkbook(const QString &path)
{
    const QFileInfo info(path);
    const QString output =
        info.absolutePath() + QStringLiteral("/") + info.completeBaseName() + QStringLiteral(".recalculated.xlsx");
    QProcess engine;
    engine.setProcessChannelMode(QProcess::MergedChannels);
    engine.start(QStandardPaths::findExecutable(QStringLiteral("ssconvert")),
                 {QStringLiteral("--recalc"), QStringLiteral("--export-type=Gnumeric_Excel:xlsx2"), path, output});
    const bool finished = engine.waitForFinished(120000);
    const QString log = QString::fromLocal8Bit(engine.readAll());
    if (!finished || engine.exitStatus() != QProcess::NormalExit || engine.exitCode() != 0
        || !QFileInfo::exists(output)) {
        ADD_FAILURE() << "ssconvert failed on " << path.toStdString() << ": " << log.toStdString();
        return {};
    }
    return output;
}

} // namespace bvst::test
