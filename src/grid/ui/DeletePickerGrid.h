#pragma once

#include <QString>

#include <vector>

class QLabel;
class QTableWidget;
class QWidget;

namespace bvst {

// The table both delete pickers show ("grdDelete"): a name, Max, Used, the
// percent used drawn as a bar, and a Delete tick per row that carries the id
// of what it deletes.
namespace DeletePickerGrid {

inline constexpr int DeleteColumn = 4;

struct Row {
    QString name;
    double max = 0.0;
    double used = 0.0;
    double percentUsed = 0.0;
    int id = 0;
};

QTableWidget *create(const QString &nameHeader, const QString &percentHeader, const std::vector<Row> &rows,
                     QWidget *parent);

// The ids of the ticked rows, in row order.
std::vector<int> tickedIds(const QTableWidget &grid);

// A label the tests find by its control name.
QLabel *namedLabel(const QString &name, const QString &text, QWidget *parent);

} // namespace DeletePickerGrid
} // namespace bvst
