#pragma once

#include "output/ReportContent.h"
#include "output/ReportTemplate.h"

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
bool setPage(QTextDocument &document, const ReportTemplate &layout, const ReportContent &content,
             const QString &pictureSource);

} // namespace bvst::ReportLineRows
