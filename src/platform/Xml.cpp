#include "platform/Xml.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <sstream>

namespace bvst::xml {

namespace {

constexpr unsigned ParseOptions = pugi::parse_default; // no parse_doctype: DOCTYPE is skipped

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
    for (const auto &[name, value] : variables)
        set.set(name, utf8(value).c_str());
    return set;
}

} // namespace

bool load(pugi::xml_document &doc, const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    return report(doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), ParseOptions), path, error);
}

bool loadString(pugi::xml_document &doc, const QString &content, QString *error)
{
    const std::string bytes = utf8(content);
    return report(doc.load_buffer(bytes.data(), bytes.size(), ParseOptions), QStringLiteral("XML text"), error);
}

bool saveAtomically(const pugi::xml_document &doc, const QString &path, QString *error)
{
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    const std::string bytes = out.str();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())
        || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

pugi::xpath_node_set select(const pugi::xml_node &context, const char *query, Variables variables)
{
    pugi::xpath_variable_set set = makeVariables(variables);
    try {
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
    return nodes.empty() ? pugi::xml_node() : nodes.first().node();
}

} // namespace bvst::xml
