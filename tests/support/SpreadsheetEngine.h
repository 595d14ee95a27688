#pragma once

#include "platform/CellAddress.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>

namespace bvst {
class WorkbookTemplate;
}

namespace bvst::test {

// A real spreadsheet engine for tests: Gnumeric's ssconvert, which opens an
// .xlsx, recalculates every formula and writes the results as cached values.
// Tests that need it skip with a message when it is not installed.
bool spreadsheetEngineAvailable();
// Writes the recalculated workbook beside the given one and gives its path;
// an empty text (and a test failure) when the engine fails.
QString recalculateWorkbook(const QString &path);

// The texts the given cells of the first sheet show (any cells but A1), as
// the engine formats their values with their number formats ("35%" for
// 35.17818 in "0\%", "-4%" for -3.6); an empty list (and a test failure)
// when the engine fails.
QStringList shownTexts(const QString &path, const QList<CellRef> &cells);

// Every cell of every sheet that holds a formula ("Sheet!B7"), with its
// stored result as text, "(none)" when it has none.
std::map<QString, QString> formulaResults(const WorkbookTemplate &book);
// The file's stored formula results equal those of its recalculation (numbers
// to 12 significant digits, texts exactly), and every formula has one.
void expectStoredResultsEqualRecalculation(const QString &path);

} // namespace bvst::test

#define BVST_REQUIRE_SPREADSHEET_ENGINE()                                                                              \
    do {                                                                                                               \
        if (!bvst::test::spreadsheetEngineAvailable())                                                                 \
            GTEST_SKIP() << "ssconvert (package gnumeric) is not installed: no recalculation";                         \
    } while (false)
