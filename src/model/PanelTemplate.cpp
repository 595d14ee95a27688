/*
 * Turns a template's XML into a PanelTemplate, all or nothing. A part number is checked and made
 * into a path, then the file reader loads the document, checks the root's required attributes and
 * collects the circuits. Each failure gives an empty result, with the reason when the caller
 * passed somewhere to put it, so a half-filled template is not returned. Numbers are read
 * leniently: text that does not parse becomes 0.
 */
#include "model/PanelTemplate.h"

#include "platform/Folders.h"
#include "platform/InputLimits.h"
#include "platform/Xml.h"

#include <QFile>

namespace bvst {

namespace {

// Without a slash, backslash or colon the name cannot step into another folder, and refusing a
// leading dot also rules out "..". A name such as "A..B" passes, because without a separator it is
// just a file name.
bool isPlainPartNumber(const QString &partNumber)
{
    if (partNumber.isEmpty())
        return false;
    for (const QChar c : partNumber) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.')))
            return false;
    }
    return !partNumber.startsWith(QLatin1Char('.'));
}

// A whole number from an attribute; missing or empty reads as 0.
int wholeAttribute(const pugi::xml_node &node, const char *name) { return xml::attr(node, name).trimmed().toInt(); }

double singleAttribute(const pugi::xml_node &node, const char *name)
{
    return xml::attr(node, name).trimmed().toDouble();
}

} // namespace

std::optional<PanelTemplate> PanelTemplate::loadForPanel(const QString &panelPartNumber, QString *error)
{
    // The part number becomes part of a file path: only a plain name may.
    if (!isPlainPartNumber(panelPartNumber)) {
        if (error)
            *error = QStringLiteral("The panel template for \"%1\" cannot be found.").arg(panelPartNumber);
        return std::nullopt;
    }
    return loadFile(
        Folders::resolveProgramPath(QStringLiteral("\\Template\\") + panelPartNumber + QStringLiteral(".xml")), error);
}

std::optional<PanelTemplate> PanelTemplate::loadFile(const QString &path, QString *error)
{
    pugi::xml_document doc;
    if (!xml::load(doc, path, error))
        return std::nullopt;
    const pugi::xml_node root = doc.document_element();
    // Only presence is tested: Voltage="" passes here and is then read as 0. An absent attribute
    // fails instead of falling back on the struct's default.
    for (const char *required : {"Voltage", "PSType", "PowerSourceID"}) {
        if (!root.attribute(required)) {
            if (error)
                *error = QStringLiteral("%1: the panel template has no %2.").arg(path, QString::fromLatin1(required));
            return std::nullopt;
        }
    }

    PanelTemplate result;
    result.voltage = static_cast<qint16>(wholeAttribute(root, "Voltage"));
    result.powerSupplyType = xml::attr(root, "PSType");
    result.powerSourceId = wholeAttribute(root, "PowerSourceID");
    result.name = xml::attr(root, "Name");
    result.max = singleAttribute(root, "Max");
    result.slcLimits.caption = xml::attr(root, "SLCText");
    result.slcLimits.slcMax = wholeAttribute(root, "SLCMax");
    result.slcLimits.devMax = wholeAttribute(root, "DevMax");
    result.slcLimits.modMax = wholeAttribute(root, "ModMax");
    for (const pugi::xml_node child : root.children()) {
        // Comments and loose text between the elements are skipped and do not count towards the
        // limit.
        if (child.type() != pugi::node_element)
            continue;
        // Tested before the append, so exactly the maximum is accepted and one more element fails
        // the whole load.
        if (result.circuits.size() >= static_cast<size_t>(InputLimits::MaxTemplateCircuits)) {
            if (error)
                *error = QStringLiteral("%1: the panel template has more than %2 circuits.")
                             .arg(path)
                             .arg(InputLimits::MaxTemplateCircuits);
            return std::nullopt;
        }
        result.circuits.push_back(Circuit{wholeAttribute(child, "CircuitID"), singleAttribute(child, "Max"),
                                          singleAttribute(child, "Used"), xml::text(child.child_value())});
    }
    return result;
}

} // namespace bvst
