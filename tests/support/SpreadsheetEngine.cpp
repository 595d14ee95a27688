#include "SpreadsheetEngine.h"

#include "platform/WorkbookTemplate.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QFileInfo>

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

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

std::map<QString, QString> formulaResults(const WorkbookTemplate &book)
{
    std::map<QString, QString> results;
    for (const QString &sheet : book.sheetNames()) {
        for (pugi::xml_node row : book.sheetDocument(sheet)->child("worksheet").child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c"))
                if (c.child("f")) {
                    const auto ref = parseCellAddress(QString::fromUtf8(c.attribute("r").value()));
                    results[sheet + QLatin1Char('!') + cellAddress(*ref)] =
                        c.child("v") ? book.cellText(sheet, *ref) : QStringLiteral("(none)");
                }
    }
    return results;
}

void expectStoredResultsEqualRecalculation(const QString &path)
{
    WorkbookTemplate written;
    ASSERT_TRUE(written.open(path)) << written.errorText().toStdString();
    const QString recalculatedPath = recalculateWorkbook(path);
    ASSERT_FALSE(recalculatedPath.isEmpty());
    WorkbookTemplate recalculated;
    ASSERT_TRUE(recalculated.open(recalculatedPath)) << recalculated.errorText().toStdString();
    const auto ours = formulaResults(written);
    const auto engine = formulaResults(recalculated);
    ASSERT_FALSE(ours.empty());
    for (const auto &[cell, value] : ours) {
        SCOPED_TRACE(cell.toStdString());
        ASSERT_NE(value, QStringLiteral("(none)"));
        ASSERT_TRUE(engine.count(cell));
        bool numeric = false;
        const double number = value.toDouble(&numeric);
        if (numeric)
            EXPECT_NEAR(number, engine.at(cell).toDouble(), 1e-12 * std::max(1.0, std::abs(number)));
        else
            EXPECT_EQ(value, engine.at(cell));
    }
}

} // namespace bvst::test
