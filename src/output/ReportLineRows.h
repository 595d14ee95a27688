#pragma once

#include "output/ReportContent.h"
#include "output/ReportTemplate.h"

#include <functional>

class QTextDocument;

namespace bvst::ReportLineRows {

// Fills the document with the template's page, reading only the first two
// bill lines through the HTML reader and adding every further line as a row
// of the same table with the formats the reader gave the second one (the
// rows go in before the second line's row, which then shows the last line):
// the page is the one the reader makes of all the lines, read in a fraction
// of the time. False, with the document in no defined state, when the template's
// line part is not one table row of plain cells, when a value is spaced in a
// way only the reader can tell how it shows, or when there are fewer than
// three lines; the caller then reads the whole page as HTML.
//
// The page read, with its first two lines, is handed to whenRead before the
// other lines are added: the one moment the page is short and its formats
// can be changed cheaply. The added rows take the second line's formats as
// they are then.
bool setPage(QTextDocument &document, const ReportTemplate &layout, const ReportContent &content,
             const QString &pictureSource, const std::function<void()> &whenRead = {});

} // namespace bvst::ReportLineRows
