/*
 * Reads a supply or voice-system template from XML into plain values and finds the configuration
 * that fits a query. Both loaders parse into a local document and hand it to the same reader,
 * which copies out the texts, so the document can go when the call ends. Ids stay text from
 * reading to matching. A failed load yields nothing rather than a partly filled template.
 */
#include "add/SupplyTemplate.h"

#include "platform/Folders.h"
#include "platform/InputLimits.h"
#include "platform/Xml.h"

namespace bvst {

namespace {

std::optional<SupplyTemplate> readTemplate(const pugi::xml_document &doc, QString *error)
{
    SupplyTemplate result;
    const pugi::xml_node root = xml::selectNode(doc, "//PowerSource");
    result.optionStyle = xml::attr(root, "OptionStyle");
    result.customCircuits = xml::attr(root, "CustomCircuits");
    result.customCircuitStyle = xml::attr(root, "CustomCircuitStyle");
    for (const pugi::xpath_node &found : xml::select(doc, "//PowerSource/ConfigType")) {
        const pugi::xml_node element = found.node();
        SupplyConfiguration configuration;
        // The capacity is taken by position, not by name, so another attribute placed ahead of it
        // in the template would be read as the capacity.
        configuration.capacity = xml::text(element.first_attribute().value());
        // The supply's own draw belongs to the root each configuration sits in.
        configuration.initialDraw = xml::attr(element.parent(), "InitialDraw");
        configuration.modeId = xml::attr(element, "ModeID");
        configuration.circuitConfigId = xml::attr(element, "CircuitConfigID");
        configuration.auxCircuitId = xml::attr(element, "AuxCircuitID");
        for (const pugi::xml_node circuit : element.children()) {
            // Comments and stray text between the elements are nodes too, and would otherwise
            // count as circuits.
            if (circuit.type() != pugi::node_element)
                continue;
            // Checked before adding, so a configuration with exactly the maximum is accepted. One
            // circuit more rejects the whole template instead of cutting the configuration short.
            if (configuration.circuits.size() >= static_cast<size_t>(InputLimits::MaxTemplateCircuits)) {
                if (error)
                    *error = QStringLiteral("The template has more than %1 circuits in one configuration.")
                                 .arg(InputLimits::MaxTemplateCircuits);
                return std::nullopt;
            }
            configuration.circuits.push_back({xml::text(circuit.child_value()), xml::attr(circuit, "cMax")});
        }
        result.configurations.push_back(std::move(configuration));
    }
    return result;
}

} // namespace

QString SupplyTemplate::supplyPath(const QString &partNumber)
{
    return Folders::resolveProgramPath(QStringLiteral("/Template/") + partNumber + QStringLiteral(".xml"));
}

QString SupplyTemplate::voiceModelName(const QString &partNumber)
{
    QString model = partNumber;
    // The replacement works in place, hence the copy: "A/B" becomes "A_B", since a slash would act
    // as a folder separator in the path.
    return model.replace(QLatin1Char('/'), QLatin1Char('_'));
}

QString SupplyTemplate::voicePath(const QString &partNumber)
{
    return Folders::resolveProgramPath(QStringLiteral("/template/") + voiceModelName(partNumber)
                                       + QStringLiteral(".xml"));
}

std::optional<SupplyTemplate> SupplyTemplate::load(const QString &path, QString *error)
{
    pugi::xml_document doc;
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("The template file name is not valid.");
        return std::nullopt;
    }
    if (!xml::load(doc, path, error))
        return std::nullopt;
    return readTemplate(doc, error);
}

std::optional<SupplyTemplate> SupplyTemplate::loadFromString(const QString &content, QString *error)
{
    pugi::xml_document doc;
    if (!xml::loadString(doc, content, error))
        return std::nullopt;
    return readTemplate(doc, error);
}

std::optional<SupplyConfiguration> SupplyTemplate::select(const SupplyQuery &query) const
{
    // Ids are compared as text, so a query for 1 matches "1" but not "01" or an empty attribute.
    const QString mode = QString::number(query.modeId);
    const QString arrangement = QString::number(query.circuitConfigId);
    for (const SupplyConfiguration &configuration : configurations) {
        if (configuration.modeId != mode || configuration.circuitConfigId != arrangement)
            continue;
        // When the query has no auxiliary id, configurations that differ only in theirs all pass,
        // and the earliest one wins.
        if (query.auxCircuitId && configuration.auxCircuitId != QString::number(*query.auxCircuitId))
            continue;
        return configuration;
    }
    return std::nullopt;
}

} // namespace bvst
