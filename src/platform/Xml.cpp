/*
 * Moves pugixml documents between files, memory and strings, and runs XPath queries on them. The
 * file and string loaders check a byte limit before parsing, while the in-place parser leaves that
 * to its caller; the parsers share one helper that turns pugixml's result into a bool and a
 * message. Counting and saving go through the same serializer, so the counted size matches the
 * bytes handed to the file. A failed query is logged and gives an empty result instead of an
 * exception.
 */
#include "platform/Xml.h"

#include "platform/AtomicFile.h"
#include "platform/InputLimits.h"

#include <QDebug>
#include <QFile>

namespace bvst::xml {

namespace {

constexpr unsigned ParseOptions = pugi::parse_default; // no parse_doctype: DOCTYPE is skipped

// Leaves *error untouched on success, so a caller must go by the return value and not by an empty
// message.
bool report(const pugi::xml_parse_result &result, const QString &where, QString *error)
{
    if (result)
        return true;
    if (error)
        *error = QStringLiteral("%1: %2 at offset %3").arg(where, text(result.description())).arg(result.offset);
    return false;
}

pugi::xpath_variable_set makeVariables(Variables variables)
{
    pugi::xpath_variable_set set;
    // The set copies the string, so the temporary from utf8() may end with this statement. Bound
    // as a string variable, a value containing quotes cannot change the query's syntax.
    for (const auto &[name, value] : variables)
        set.set(name, utf8(value).c_str());
    return set;
}

} // namespace

bool readFile(const QString &path, QByteArray &bytes, QString *error, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // Refuses a large file before reading it. A file of exactly maxBytes passes.
    if (file.size() > maxBytes) {
        if (error)
            *error = InputLimits::tooLarge(path, maxBytes);
        return false;
    }
    // The size above can be out of date if the file is still growing, so the read has its own
    // bound.
    bool over = false;
    bytes = InputLimits::readAtMost(file, maxBytes, &over);
    if (over) {
        // Drops the partial content, so a refused file does not look like a short one.
        bytes.clear();
        if (error)
            *error = InputLimits::tooLarge(path, maxBytes);
        return false;
    }
    return true;
}

bool load(pugi::xml_document &doc, const QString &path, QString *error, qint64 maxBytes)
{
    QByteArray bytes;
    if (!readFile(path, bytes, error, maxBytes))
        return false;
    // load_buffer parses a copy, so bytes may go out of scope here while the document lives on.
    return report(doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), ParseOptions), path, error);
}

bool parseInPlace(pugi::xml_document &doc, QByteArray &bytes, const QString &where, QString *error)
{
    // Without a text node per element the document takes about half the
    // memory, which a large file's first load pays for page by page.
    return report(doc.load_buffer_inplace(bytes.data(), static_cast<size_t>(bytes.size()),
                                          ParseOptions | pugi::parse_embed_pcdata),
                  where, error);
}

bool loadString(pugi::xml_document &doc, const QString &content, QString *error, qint64 maxBytes)
{
    const std::string bytes = utf8(content);
    // The limit counts UTF-8 bytes, not QString characters: ten "é" count as 20.
    if (static_cast<qint64>(bytes.size()) > maxBytes) {
        if (error)
            *error = InputLimits::tooLarge(QStringLiteral("XML text"), maxBytes);
        return false;
    }
    return report(doc.load_buffer(bytes.data(), bytes.size(), ParseOptions), QStringLiteral("XML text"), error);
}

namespace {

void saveTo(const pugi::xml_document &doc, pugi::xml_writer &writer)
{
    doc.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
}

} // namespace

qint64 savedSize(const pugi::xml_document &doc)
{
    struct Counter : pugi::xml_writer {
        qint64 bytes = 0;
        void write(const void *, size_t size) override { bytes += static_cast<qint64>(size); }
    };
    Counter counter;
    saveTo(doc, counter);
    return counter.bytes;
}

bool saveAtomically(const pugi::xml_document &doc, const QString &path, QString *error)
{
    // The text goes to the file in the writer's own pieces, without a copy of
    // the whole document in memory; the file stays a temporary until commit.
    struct FileWriter : pugi::xml_writer {
        AtomicFile &file;
        explicit FileWriter(AtomicFile &target) : file(target) { }
        void write(const void *data, size_t size) override
        {
            // The writer interface returns nothing, so a failed piece cannot stop the save here;
            // success is decided by commit() below.
            file.write(static_cast<const char *>(data), static_cast<qint64>(size));
        }
    };
    AtomicFile file(path);
    if (file.open()) {
        FileWriter writer(file);
        saveTo(doc, writer);
        if (file.commit())
            return true;
    }
    // Reached when either open() or commit() fails.
    if (error)
        *error = file.errorString();
    return false;
}

pugi::xpath_node_set select(const pugi::xml_node &context, const char *query, Variables variables)
{
    pugi::xpath_variable_set set = makeVariables(variables);
    try {
        // The compiled query refers to the variable set, which therefore has to outlive it.
        // Evaluation throws too when the expression gives no node set, such as count(x).
        pugi::xpath_query compiled(query, &set);
        return compiled.evaluate_node_set(context);
    } catch (const pugi::xpath_exception &e) {
        qWarning() << "XPath query failed:" << query << e.what();
        return {};
    }
}

pugi::xml_node selectNode(const pugi::xml_node &context, const char *query, Variables variables)
{
    const pugi::xpath_node_set nodes = select(context, query, variables);
    // An empty result becomes a null node, on which pugixml's accessors return empty values, so
    // callers can chain without a check. A match on an attribute also gives a null node.
    return nodes.empty() ? pugi::xml_node() : nodes.first().node();
}

} // namespace bvst::xml
