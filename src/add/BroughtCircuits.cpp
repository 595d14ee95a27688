/*
 * Creates the circuits and power sources that come with a part. addBroughtCircuits looks for a
 * module rule first and turns to the internal amplifier category only when there is none;
 * addSupplyPowerSources repackages the chosen configuration as XML, the form in which the model
 * takes it. The amplifier and supply functions call requireAddWork before they write, so outside a
 * transaction they throw with nothing changed.
 */
#include "add/BroughtCircuits.h"

#include "model/CategoryCodes.h"
#include "model/Circuits.h"
#include "model/Project.h"
#include "platform/Database.h"
#include "platform/Xml.h"
#include "rules/ModuleCircuits.h"

#include <pugixml.hpp>
#include <stdexcept>
#include <vector>

namespace bvst {

Brought addBroughtCircuits(Project &project, const QString &partNumber, const QString &categoryCode, int quantity,
                           int firstCircuitId)
{
    Circuits circuits(project);
    if (const ModuleCircuits::Rule *rule = ModuleCircuits::ruleFor(partNumber)) {
        // Only a rule that follows the chosen circuit looks up that circuit's source; the others
        // use power source 1.
        const int powerSource = rule->onChosenCircuitsSource ? circuits.circuitPowerSourceId(firstCircuitId) : 1;
        // With 3 units and 2 circuits per unit this adds 6 circuits, and the returned perUnit of 2
        // lets the caller tell which ids belong to which unit. These circuits get no links.
        return {circuits.addCircuits(QLatin1String(rule->kind), quantity * rule->perUnit, powerSource, rule->capacity,
                                     QLatin1String(rule->suffix), std::nullopt, partNumber),
                rule->perUnit};
    }
    if (category::isInternalAmplifier(categoryCode))
        return {addInternalAmplifierCircuits(project, partNumber, quantity, firstCircuitId), 1};
    return {};
}

std::vector<int> addInternalAmplifierCircuits(Project &project, const QString &partNumber, int quantity,
                                              int chosenCircuitId)
{
    requireAddWork(project);
    Circuits circuits(project);
    // Every new speaker circuit draws on the one circuit the amplifiers sit on.
    const std::vector<int> links(static_cast<size_t>(qMax(0, quantity)), chosenCircuitId);
    return circuits.addCircuits(QStringLiteral("Speaker"), quantity, circuits.circuitPowerSourceId(chosenCircuitId),
                                ModuleCircuits::InternalAmplifierCircuitWatts, QString(), links, partNumber);
}

void requireAddWork(Project &project)
{
    if (!project.database().inTransaction())
        throw std::logic_error("An add writes only inside its unit of work");
}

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
        // The circuit's kind is the element's text, while its capacity is the cMax attribute.
        child.text().set(xml::utf8(circuit.kindText).c_str());
    }
    return element;
}

} // namespace

std::vector<int> addSupplyPowerSources(Project &project, const QString &partNumber, int units,
                                       const SupplyConfiguration &configuration)
{
    requireAddWork(project);
    // The element is only a handle into this document, so the document must stay alive until
    // addPowerSource returns.
    pugi::xml_document doc;
    const pugi::xml_node element = buildConfigurationElement(doc, configuration);
    return Circuits(project).addPowerSource(partNumber, units, element);
}

} // namespace bvst
