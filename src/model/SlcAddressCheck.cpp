/*
 * Decides whether a loop can take a part's addresses. Adding first works out the need from the
 * catalogue nodes, while editing is given it; both then meet in one limit test. That test weighs
 * the need against totals summed from the stored part lines, not from the running counters, which
 * supply only the limits. A refusal is returned as text, and an empty text means the addresses
 * fit.
 */
#include "model/SlcAddressCheck.h"

#include "model/CategoryCodes.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Database.h"
#include "platform/Xml.h"

#include <stdexcept>

namespace bvst {

namespace {

// The space belongs to the test: "slc 2" is a loop, "SLC2" is not.
bool isLoopName(const QString &name) { return name.startsWith(QLatin1String("SLC "), Qt::CaseInsensitive); }

// The PartObject's current-draw element, which carries the address needs
// when it has more than one attribute.
pugi::xml_node addressElement(const pugi::xml_node &partNode)
{
    const pugi::xml_node currentDraw = partNode.child("CurrentDraw");
    const auto attributes = currentDraw.attributes();
    // A part without the element has no attributes to count and so gives the same null node, which
    // lets the caller skip both cases with one test.
    return std::distance(attributes.begin(), attributes.end()) > 1 ? currentDraw : pugi::xml_node();
}

} // namespace

int SlcAddressCheck::countSlcLoops() const
{
    const CircuitNames &names = project_.circuitNames();
    // The 1 stands only for names not yet loaded; a loaded list without loops gives 0.
    if (!names.loaded())
        return 1;
    int loops = 0;
    for (const CircuitNames::Entry &entry : names.entries()) {
        if (isLoopName(entry.second))
            ++loops;
    }
    return loops;
}

QString SlcAddressCheck::addRefusal(const std::vector<pugi::xml_node> &partNodes, const QString &loopName,
                                    qint32 quantity, SlcAddresses &needed)
{
    std::vector<PointSource> sources;
    sources.reserve(partNodes.size());
    // The options take the same quantity as the part, and the preset for a split is 0 devices and
    // 0 modules.
    for (const pugi::xml_node &node : partNodes)
        sources.push_back({node, quantity, {}});
    needed = countAddresses(sources);
    return limitRefusal(Action::Add, loopName, configuredTotals(loopName), needed);
}

SlcAddresses SlcAddressCheck::countAddresses(const std::vector<PointSource> &sources)
{
    SlcAddresses needed;
    for (const PointSource &source : sources) {
        const pugi::xml_node addresses = addressElement(source.partNode);
        if (!addresses)
            continue;
        const QString devices = xml::attr(addresses, "Devices").trimmed();
        // The number after the question mark is the need per unit, so "?2" with 3 units asks the
        // user to split 6 addresses.
        if (devices.startsWith(QLatin1Char('?'))) {
            const auto &ask = project_.addressSplitAsker();
            // Tested only when a split is needed, so parts with fixed needs can be counted with no
            // dialog installed. Throwing keeps an unasked split from being counted as no
            // addresses.
            if (!ask)
                throw std::logic_error("No SLC address dialog is installed");
            const SlcAddresses chosen =
                ask(xml::attr(source.partNode, "PartNumber"), devices.mid(1).toInt() * source.units, source.preset);
            // The answer is stored in the project and taken out again before the next node is
            // handled, so a second question does not overwrite the first answer.
            project_.setSlcAssignment(chosen.devices, chosen.modules);
            needed = needed + project_.takeSlcAssignment();
        } else {
            // Devices "2" and Modules "1" with 3 units add 6 and 3. Text that is not a number
            // counts as 0.
            needed = needed
                + SlcAddresses{devices.toInt() * source.units,
                               xml::attr(addresses, "Modules").trimmed().toInt() * source.units};
        }
    }
    return needed;
}

QString SlcAddressCheck::editRefusal(const QString &loopName, const SlcAddresses &newAddresses, int editedPartId)
{
    // The line's new addresses are compared whole, not as a difference: going from 10 to 12
    // devices adds 12 to totals that no longer hold its 10.
    return limitRefusal(Action::Edit, loopName, configuredTotals(loopName, editedPartId), newAddresses);
}

SlcAddressCheck::Totals SlcAddressCheck::configuredTotals(const QString &loopName, int excludedPartId)
{
    Totals totals;
    project_.database().forEachRow(
        QStringLiteral("SELECT Circuit.Circuit, Parts.Device, Parts.Module FROM Parts "
                       "INNER JOIN Circuit ON Parts.CircuitID = Circuit.CircuitID "
                       "INNER JOIN PowerSource ON Circuit.PowerSourceID = PowerSource.PowerSourceID "
                       "WHERE Circuit.Circuit LIKE 'SLC %' AND Parts.VType LIKE ? AND Parts.PartID <> ?"),
        {QStringLiteral("%") + category::addressablePrefix() + QStringLiteral("%"), excludedPartId},
        [&](const Row &row) {
            // Each line is rounded before it is added, so fractions in stored values cannot build
            // up across lines.
            const SlcAddresses line{qRound(row.value(QStringLiteral("Device")).toDouble()),
                                    qRound(row.value(QStringLiteral("Module")).toDouble())};
            totals.allLoops = totals.allLoops + line;
            // The line already counts towards the panel; it counts towards the loop only when the
            // name matches exactly, letter case included.
            if (row.value(QStringLiteral("Circuit")).toString() == loopName)
                totals.loop = totals.loop + line;
        });
    return totals;
}

QString SlcAddressCheck::limitRefusal(Action action, const QString &loopName, const Totals &totals,
                                      const SlcAddresses &added)
{
    const SlcCounters::Limits limits = project_.slcCounters().limits();
    const SlcAddresses loop = totals.loop + added;
    const bool adding = action == Action::Add;
    const QString verb = adding ? QStringLiteral("add") : QStringLiteral("edit");
    QString refusal;
    // Reaching a limit is allowed: with a maximum of 100, 98 configured and 2 added pass, while 99
    // and 2 are refused. Only the first limit exceeded is reported.
    if (totals.allLoops.total() + added.total() > limits.slcMax) {
        refusal = adding ? QStringLiteral("Cannot add part. Total devices and modules for all SLC loops will exceed "
                                          "the maximum allowable %1 points per panel.")
                               .arg(limits.slcMax)
                         : QStringLiteral("Cannot edit part. Total detectors and modules for %1 will exceed the "
                                          "maximum allowable %2 points.")
                               .arg(loopName)
                               .arg(limits.slcMax);
    } else if (loop.devices > limits.devMax) {
        refusal = QStringLiteral("Cannot %1 part. Total %2 for %3 will exceed the maximum allowable %4 devices for "
                                 "this SLC loop.")
                      .arg(verb, adding ? QStringLiteral("devices") : QStringLiteral("detectors"), loopName)
                      .arg(limits.devMax);
    } else if (loop.modules > limits.modMax) {
        refusal = QStringLiteral("Cannot %1 part. Total modules for %2 will exceed the maximum allowable %3 modules "
                                 "for this SLC loop.")
                      .arg(verb, loopName)
                      .arg(limits.modMax);
    } else if (project_.state().panelPartNumber.endsWith(QLatin1Char('H')) && loop.total() > limits.devMax) {
        // On these panels the device limit also bounds the sum. With a limit of 50 for each kind,
        // 30 devices and 25 modules pass the two tests above but are refused here, as 55 exceeds
        // 50.
        refusal = QStringLiteral("Cannot %1 part. Total devices + modules for %2 will exceed the maximum allowable %3 "
                                 "points for this SLC loop.")
                      .arg(verb, loopName)
                      .arg(limits.devMax);
    }
    return refusal;
}

} // namespace bvst
