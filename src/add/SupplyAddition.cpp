#include "add/SupplyAddition.h"

#include "add/AddWorkScope.h"
#include "model/Circuits.h"
#include "platform/Xml.h"

#include <pugixml.hpp>

namespace bvst {

namespace {

// The model creates power sources from a configuration element; the chosen
// values are written back into a small document of the template's shape that
// lives only for the call.
pugi::xml_node buildConfigurationElement(pugi::xml_document &doc, const SupplyConfiguration &configuration)
{
    pugi::xml_node root = doc.append_child("PowerSource");
    root.append_attribute("InitialDraw").set_value(xml::utf8(configuration.initialDraw).c_str());
    pugi::xml_node element = root.append_child("ConfigType");
    // The capacity must stay the first attribute.
    element.append_attribute("Capacity").set_value(xml::utf8(configuration.capacity).c_str());
    element.append_attribute("ModeID").set_value(xml::utf8(configuration.modeId).c_str());
    element.append_attribute("CircuitConfigID").set_value(xml::utf8(configuration.circuitConfigId).c_str());
    for (const TemplateCircuit &circuit : configuration.circuits) {
        pugi::xml_node child = element.append_child("Circuit");
        child.append_attribute("cMax").set_value(xml::utf8(circuit.capacity).c_str());
        child.text().set(xml::utf8(circuit.kindText).c_str());
    }
    return element;
}

} // namespace

void addSupplyPowerSources(Project &project, const QString &partNumber, int units,
                           const SupplyConfiguration &configuration)
{
    requireAddWork(project);
    pugi::xml_document doc;
    const pugi::xml_node element = buildConfigurationElement(doc, configuration);
    Circuits(project).addPowerSource(partNumber, units, element);
}

} // namespace bvst
