#pragma once

#include "model/BomLine.h"

#include <optional>
#include <vector>

namespace bvst {

class Database;

// The bill of materials as the view, the panel line, the data-sheet printing
// and the exports read and write it. Lines come in the order they were added
// (the table's row order); a part number always reaches SQL as a bound value.
class BomTable {
public:
    explicit BomTable(Database &db) : db_(db) { }

    std::vector<BomLine> lines() const;
    // The lines that belong to the job: those whose HeaderID is the one
    // JobInfo row's (the first row when there are more), in row order.
    std::vector<BomLine> linesOfJob() const;
    bool isEmpty() const;
    // The first line, in row order, whose part number equals the text exactly.
    std::optional<BomLine> find(const QString &partNumber) const;
    std::optional<BomLine> lineAt(qint64 rowKey) const;

    // Stores a new line after the others; gives its row key.
    qint64 append(const BomLine &line);
    void setInclude(qint64 rowKey, bool include);
    // Ticks or unticks every line that has a data sheet; the others keep
    // their value. Gives the number of lines written.
    int setIncludeOnDataSheetLines(bool include);

private:
    Database &db_;
};

} // namespace bvst
