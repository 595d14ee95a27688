#pragma once

#include "output/ReportContent.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace bvst {

// The files the report exports to, chosen by the file name's suffix.
enum class ReportFormat { Pdf, Csv, Html, Rtf, Text };

struct ReportFormatInfo {
    ReportFormat format;
    QString suffix; // without the dot
    QString filter; // as the save dialog lists it
};

namespace ReportFormats {

// In the save dialog's order: PDF, CSV, HTML, RTF, text.
const QList<ReportFormatInfo> &all();
const ReportFormatInfo &info(ReportFormat format);
// The save dialog's filter text, every entry in order.
QString dialogFilter();
// The format of a filter text of the dialog; PDF for a text it does not list.
ReportFormat ofFilter(const QString &filter);

struct Target {
    QString path;
    ReportFormat format = ReportFormat::Pdf;
};
// The suffix after the last "." of the file name, in any letter case, picks
// the format; a name without one of the five suffixes gets the chosen
// filter's format and its suffix appended.
Target target(const QString &chosenPath, ReportFormat chosenFilter);

// The value as every export writes it: control characters other than tab
// and line breaks dropped (a stray escape or NUL pasted into a box must not
// reach a file another program reads).
QString printable(const QString &value);

// The non-paged exports of the report's content.
// RFC 4180: one header record, then one record per line with the job
// fields and the line's fields; CRLF line ends, UTF-8 with a byte-order mark
// so spreadsheet programs read the letters right. A text cell that a
// spreadsheet program would take for a formula (a leading "=", "+", "-",
// "@", tab or carriage return) starts with an apostrophe; the quantity stays
// a number.
QByteArray csv(const ReportContent &content);
// Plain UTF-8 text: the job block, then the lines in aligned columns.
QByteArray text(const ReportContent &content);
// Rich text: the job block, then the lines as a table whose heading row
// repeats on every page.
QByteArray rtf(const ReportContent &content);

// Writes the bytes to the path through a temporary file renamed into place;
// the reason of a failure does not repeat the path.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace ReportFormats
} // namespace bvst
