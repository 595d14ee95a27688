#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <pugixml.hpp>

#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace bvst {

// A save file that does not follow the format; the text names the record
// and what is wrong with it.
class SaveFileError : public std::runtime_error {
public:
    explicit SaveFileError(const QString &what) : std::runtime_error(what.toStdString()), message_(what) { }
    QString message() const { return message_; }

private:
    QString message_;
};

// The whole check of a ".bvs" document, run after it is parsed and before
// anything of the open project changes, so a file is either loaded whole or
// refused with one message. Beyond the record forms it refuses what the
// program could not have written and would later trip over: values that are
// not finite or outside the limits of InputLimits, negative quantities and
// counters, duplicate or dangling ids (parts on a missing circuit,
// accessories of a missing part, a circuit on a missing power source or
// linked to a missing circuit, a second-circuit draw on a missing
// circuit), circuits linked in a ring (one linked to
// itself among them), pairing keys that are the same number, a
// section given twice, a second top-level element, a NUL character anywhere,
// malformed second-circuit lists, an SLC loop given twice, a negative
// capacity, an attribute given twice on one element and a text longer than
// InputLimits::MaxTextCharacters.
namespace SaveFileCheck {

// The texts of a record's value elements in order, as the parsed document
// holds them (UTF-8, valid while the document lives); the longest record
// form fits without a heap allocation.
using RecordValues = QVarLengthArray<const char *, 16>;

// The values of the records of a checked document's sections, record by
// record in file order, as the loader reads them.
struct CheckedRecords {
    std::vector<RecordValues> bom;
    std::vector<RecordValues> powerSources;
    std::vector<RecordValues> circuits;
    std::vector<RecordValues> parts;
    std::vector<RecordValues> accessories;
    std::vector<RecordValues> pairings;
};

// Whether the file's bytes hold a NUL character in any form, which the
// parser hides (a character reference to NUL cuts a name short): asked of
// the bytes before they are parsed, and told to the check.
bool holdsNul(const QByteArray &raw);

// Throws SaveFileError for the first fault found; `rawHoldsNul` is what
// holdsNul found in the file's bytes (the save, which checks the document
// it built before writing it, has none). The document may keep an element's
// text in a text node or in the element itself. Gives the checked records,
// so they are read only once.
CheckedRecords check(const pugi::xml_document &document, bool rawHoldsNul = false);

// The reading rules the check and the loader share.
RecordValues valuesOf(const pugi::xml_node &record);
void requireCount(const RecordValues &values, std::initializer_list<int> accepted, const char *record);
// A whole number in [minimum, maximum]; what names the value in the message.
qint64 wholeValue(const char *utf8, const char *what, qint64 minimum, qint64 maximum);
qint64 wholeValue(const QString &text, const char *what, qint64 minimum, qint64 maximum);
// A finite number no larger in size than InputLimits::MaxMagnitude.
double singleValue(const char *utf8, const char *what);
double singleValue(const QString &text, const char *what);

} // namespace SaveFileCheck
} // namespace bvst
