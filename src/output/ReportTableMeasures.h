#pragma once

// What the table painter and the table's layout with its borders apart share:
// Qt's layout units and the table they work on.

#include <QTextFormat>
#include <QtGlobal>

class QTextDocument;
class QTextTable;

namespace bvst::reporttable {

// Qt lays text out in whole 64ths of a pixel; so are the places kept here,
// cut and rounded the way Qt cuts and rounds them.
inline qint64 units(double value) { return qint64(value * 64.0); }
inline double real(qint64 value) { return double(value) / 64.0; }
inline qint64 roundedUnits(qint64 value) { return (value + 32) & ~qint64(63); }

// The bill's table: the longest at the document's top level.
QTextTable *longestTable(const QTextDocument &document);

// How many pixels of the layout's paint device Qt counts for one CSS pixel
// of a table's padding and borders (QTextDocumentLayoutPrivate::scaleToDevice()).
double deviceScale(const QTextDocument &document);

// The format of a table whose borders were set apart, or of the root frame
// of its page, as it was read; any other format as it is.
QTextFormat asRead(QTextFormat format);
// Whether the format is one of a table whose borders were set apart.
bool setApart(const QTextFormat &format);

} // namespace bvst::reporttable
