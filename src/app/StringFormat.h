#pragma once

#include "app/FormatConventions.h"
#include "app/StringFormatError.h"

#include <QString>
#include <QVariantList>

namespace bvst {

// Builds a text from a pattern and a list of arguments. Items such as "{0}",
// "{1,-8}" or "{0:N2}" are replaced by the argument with that index, padded
// to the width (negative: left-aligned) and formatted by the code letter
// and precision. C-style escapes ("\n", "\t", "\q" for a double quote,
// "\101" octal, "\x41" hexadecimal) become characters; two backslashes stand
// for one. A pattern starting with "@" is taken verbatim: the "@" goes and
// no escape is processed.
// Arguments: texts, 16- and 32-bit whole numbers, doubles, QDate/QDateTime/
// QTime, or anything else with a text form.
// Raises StringFormatError: the index error when the pattern's distinct
// indexes do not match the argument count or an index is out of range; the
// format error for a format text that cannot be applied.
// The overload without conventions follows the machine's locale.
QString StringFormat(const QString &pattern, const QVariantList &arguments);
QString StringFormat(const QString &pattern, const QVariantList &arguments,
                     const FormatConventions &conventions);

// True when part occurs in text (case-sensitive); an empty part always occurs.
bool StringContains(const QString &text, const QString &part);
// True when text begins with prefix (case-sensitive). Note the order: prefix first.
bool StringStartsWith(const QString &prefix, const QString &text);

} // namespace bvst
