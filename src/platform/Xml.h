#pragma once

#include "platform/InputLimits.h"

#include <QString>

#include <pugixml.hpp>

#include <initializer_list>
#include <utility>

namespace bvst::xml {

// Helpers over pugixml. Values that come from data or files (part numbers,
// panel names, voltages) reach XPath only as variables ($name), never as part
// of the query text. Documents are parsed without DOCTYPE processing, so no
// external entity is ever read.

using Variables = std::initializer_list<std::pair<const char *, QString>>;

inline QString text(const char *utf8) { return QString::fromUtf8(utf8); }
inline QString attr(const pugi::xml_node &node, const char *name) { return text(node.attribute(name).value()); }
inline QString childText(const pugi::xml_node &node, const char *name) { return text(node.child(name).text().get()); }
inline std::string utf8(const QString &value) { return value.toUtf8().toStdString(); }

// Loads a file; on failure gives false and a message naming the file and the
// fault. A document larger than maxBytes is refused before it is parsed.
bool load(pugi::xml_document &doc, const QString &path, QString *error = nullptr,
          qint64 maxBytes = InputLimits::MaxDocumentBytes);

// Reads a file whole; on failure gives false and a message naming the file
// and the fault. A file larger than maxBytes is refused.
bool readFile(const QString &path, QByteArray &bytes, QString *error, qint64 maxBytes);

// Parses a large document in the least memory (a file of many records):
// the parser works on the bytes themselves instead of a copy, so the
// document points into them and they must stay unchanged while it lives;
// and an element's text is kept in the element rather than in a text node
// of its own, so it is read through text() or child_value(), never as a
// first child. On failure gives false and a message naming `where`.
bool parseInPlace(pugi::xml_document &doc, QByteArray &bytes, const QString &where, QString *error);
bool loadString(pugi::xml_document &doc, const QString &content, QString *error = nullptr,
                qint64 maxBytes = InputLimits::MaxDocumentBytes);

// Writes the document through AtomicFile: readers never see a half-written
// file, and a failed write (a full disk) is reported with its reason.
bool saveAtomically(const pugi::xml_document &doc, const QString &path, QString *error = nullptr);
// The bytes saveAtomically writes for the document, counted without writing.
qint64 savedSize(const pugi::xml_document &doc);

// Compiles the query with the given string variables and runs it. A query
// that does not compile is a programming error: it yields nothing and logs it.
pugi::xpath_node_set select(const pugi::xml_node &context, const char *query, Variables variables = {});
pugi::xml_node selectNode(const pugi::xml_node &context, const char *query, Variables variables = {});

} // namespace bvst::xml
