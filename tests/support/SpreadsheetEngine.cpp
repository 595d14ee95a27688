#include "SpreadsheetEngine.h"

#include "LoadedMachineWait.h"

#include "platform/WorkbookTemplate.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QFile>
#include <QFileInfo>

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace bvst::test {

bool spreadsheetEngineAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty(); }

namespace {

// Runs the engine on `path`; a test failure saying why when it does not end
// well, with the engine's own output.
bool runEngine(const QString &path, const QStringList &arguments)
{
    QProcess engine;
    engine.setProcessChannelMode(QProcess::MergedChannels);
    engine.start(QStandardPaths::findExecutable(QStringLiteral("ssconvert")), arguments);
    const bool finished = engine.waitForFinished(loadedMachineWaitMs());
    const std::string log = QString::fromLocal8Bit(engine.readAll()).toStdString();
    if (!finished && engine.state() != QProcess::NotRunning) {
        ADD_FAILURE() << "ssconvert did not finish with " << path.toStdString() << " " << withinLoadedMachineWait()
                      << ": " << log;
        return false;
    }
    if (!finished || engine.exitStatus() != QProcess::NormalExit || engine.exitCode() != 0) {
        ADD_FAILURE() << "ssconvert failed on " << path.toStdString() << ": " << engine.errorString().toStdString()
                      << ": " << log;
        return false;
    }
    return true;
}

} // namespace

QString recalculateWorkbook(const QString &path)
{
    const QFileInfo info(path);
    const QString output =
        info.absolutePath() + QStringLiteral("/") + info.completeBaseName() + QStringLiteral(".recalculated.xlsx");
    if (!runEngine(path,
                   {QStringLiteral("--recalc"), QStringLiteral("--export-type=Gnumeric_Excel:xlsx2"), path, output}))
        return {};
    if (!QFileInfo::exists(output)) {
        ADD_FAILURE() << "ssconvert wrote no recalculated copy of " << path.toStdString();
        return {};
    }
    return output;
}

namespace {

// The fields of one line of the engine's CSV: comma-separated, a field in
// double quotes when it holds a comma or a quote, a quote inside doubled.
QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
            field += c;
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

} // namespace

QStringList shownTexts(const QString &path, const QList<CellRef> &cells)
{
    const QFileInfo info(path);
    const QString output =
        info.absolutePath() + QStringLiteral("/") + info.completeBaseName() + QStringLiteral(".shown.csv");
    QFile::remove(output);
    // "preserve" writes each value as its cell's number format shows it. The
    // engine writes the used cells only, from the first of them: a mark in A1
    // (in its copy) makes its lines and fields count from A1.
    if (!runEngine(path,
                   {QStringLiteral("--set"), QStringLiteral("A1=."), QStringLiteral("-O"),
                    QStringLiteral("format=preserve"), QStringLiteral("--export-type=Gnumeric_stf:stf_assistant"), path,
                    output}))
        return {};
    QFile shown(output);
    if (!shown.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "ssconvert wrote no shown texts of " << path.toStdString();
        return {};
    }
    const QStringList lines = QString::fromUtf8(shown.readAll()).split(QLatin1Char('\n'));
    QStringList texts;
    for (const CellRef &cell : cells) {
        QString line = lines.value(cell.row - 1);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The engine writes a negative number with the minus sign; a sheet
        // typed by hand, and the tests, with the hyphen.
        texts << csvFields(line).value(cell.column - 1).replace(QChar(0x2212), QLatin1Char('-'));
    }
    return texts;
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
