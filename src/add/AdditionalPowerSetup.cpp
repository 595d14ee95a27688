/*
 * Decides which second circuit an added part draws on, and writes that decision later. The choice
 * lists match circuit names against the request's fragments, confirm turns the user's picks into
 * an AdditionalPowerChoice or stops at the first refusal, and applyAdditionalPower carries the
 * choice out. The draw is tested in both steps, first as a check only and then with the real
 * booking, because the load may have changed in between.
 */
#include "add/AdditionalPowerSetup.h"

#include "add/BroughtCircuits.h"
#include "model/CatalogueLookup.h"
#include "model/Circuits.h"
#include "model/CurrentArithmetic.h"
#include "model/LoadBook.h"
#include "model/Project.h"
#include "platform/Prompter.h"
#include "rules/ModuleCircuits.h"

#include <tuple>

namespace bvst {

// fragments_ is split from the member request_, not from the parameter, which has been moved from
// by then. This relies on request_ being declared before fragments_ in the class.
AdditionalPowerSetup::AdditionalPowerSetup(Project &project, AdditionalPowerRequest request)
    : project_(project), request_(std::move(request)), fragments_(request_.fragments())
{
}

bool AdditionalPowerSetup::matches(const QString &circuitName, const QString &fragment)
{
    return circuitName.contains(fragment, Qt::CaseInsensitive);
}

QStringList AdditionalPowerSetup::secondCircuitChoices() const
{
    // The fragments form the outer loop here. With the text "NAC,AUX" and the circuits AUX 1 and
    // NAC 1, this list reads NAC 1, AUX 1, while powerWithChoices gives AUX 1, NAC 1.
    QStringList choices;
    for (const QString &fragment : fragments_) {
        for (const auto &[id, name] : project_.circuitNames().entries()) {
            if (matches(name, fragment))
                choices.append(name);
        }
    }
    return choices;
}

QStringList AdditionalPowerSetup::powerWithChoices() const
{
    QStringList choices;
    for (const auto &[id, name] : project_.circuitNames().entries()) {
        for (const QString &fragment : fragments_) {
            if (matches(name, fragment))
                choices.append(name);
        }
    }
    return choices;
}

std::pair<QString, QString> AdditionalPowerSetup::splitCircuitType(const QString &type)
{
    return ModuleCircuits::splitCircuitType(type);
}

float AdditionalPowerSetup::secondCircuitDraw() const
{
    const CatalogueLookup *catalogue = project_.catalogue();
    if (!catalogue)
        return 0.0f;
    const CurrentDrawValues perUnit = catalogue->currentDraw(request_.partNumber, QString(), QString(), true);
    // Scaled to all units: a secondary current of 0.25 with quantity 4 gives 1.0.
    return static_cast<float>(multiplyCurrent(perUnit.c2, request_.quantity));
}

// Gives the powering circuit of each added circuit for one unit, or nothing when a row has no
// pick. confirm repeats the result for the other units.
std::optional<std::vector<int>> AdditionalPowerSetup::unitLinks(int secondCircuitId, int rows,
                                                                const QStringList &powerWith) const
{
    std::vector<int> links;
    bool missing = false;
    Circuits circuits(project_);
    for (int row = 0; row < rows; ++row) {
        if (!request_.configureAddedCircuits) {
            // Without a choice per circuit, the second circuit powers them all and powerWith is
            // not read.
            links.push_back(secondCircuitId);
            continue;
        }
        // A list shorter than the row count is treated as having empty picks, so it leads to the
        // refusal instead of a read past its end.
        const QString source = row < powerWith.size() ? powerWith.at(row) : QString();
        if (source.isEmpty()) {
            missing = true; // every row is looked at; the refusal follows the walk
            continue;
        }
        links.push_back(circuits.circuitId(source));
    }
    if (missing)
        return std::nullopt;
    return links;
}

std::optional<AdditionalPowerChoice> AdditionalPowerSetup::confirm(const QString &secondCircuitName, WireStyle style,
                                                                   const QStringList &powerWith) const
{
    AdditionalPowerChoice choice;
    choice.partNumber = request_.partNumber;
    choice.isAccessory = request_.isAccessory;
    choice.secondCircuitDraw = secondCircuitDraw();

    choice.secondCircuitId = Circuits(project_).circuitId(secondCircuitName);
    // An id of 0 means that no circuit has this name.
    if (choice.secondCircuitId == 0) {
        showMessage(QStringLiteral("Error! Cannot find the ") + secondCircuitName
                        + QStringLiteral(" circuit in the configuration. Select another circuit or exit this screen."),
                    PromptIcon::Critical, QStringLiteral("Program Error"));
        return std::nullopt;
    }
    // The last argument, true, asks for the check alone; applyAdditionalPower passes false to make
    // the booking.
    if (!LoadBook(project_).checkAndAddDraw(choice.secondCircuitDraw, choice.secondCircuitId, true)) {
        showMessage(QStringLiteral("Cannot add device, the limit of the selected circuit or power supply has been "
                                   "reached. Select another circuit or add an additional power supply."),
                    PromptIcon::Exclamation, QStringLiteral("Error"));
        return std::nullopt;
    }
    if (!request_.bringsCircuits())
        return choice;

    const std::optional<std::vector<int>> perUnit = unitLinks(choice.secondCircuitId, rowCount(style), powerWith);
    if (!perUnit) {
        showMessage(QStringLiteral("You must select a power source for every circuit. Select a power source by "
                                   "using the drop down from the Power With column of the grid."),
                    PromptIcon::Exclamation, QStringLiteral("Error"));
        return std::nullopt;
    }
    choice.bringsCircuits = true;
    const int units = qMax(1, request_.quantity);
    // The links run unit after unit: {4, 7} for one unit and a quantity of 2 give {4, 7, 4, 7}. A
    // quantity below 1 counts as one unit.
    for (int unit = 0; unit < units; ++unit)
        choice.links.insert(choice.links.end(), perUnit->begin(), perUnit->end());
    choice.circuitCapacity = request_.circuitCapacity(style);
    std::tie(choice.circuitKind, choice.circuitSuffix) = splitCircuitType(request_.addedCircuitType);
    return choice;
}

bool applyAdditionalPower(Project &project, const AdditionalPowerChoice &choice, std::vector<int> *madeCircuits)
{
    requireAddWork(project);
    // The number of links is also the number of circuits created, so the list must hold one entry
    // per circuit. When the choice brings no circuits, madeCircuits is left as the caller passed
    // it.
    if (choice.bringsCircuits) {
        // The panel's own power source holds the added circuits; what powers
        // each of them is its link.
        const std::vector<int> made = Circuits(project).addCircuits(
            choice.circuitKind, static_cast<int>(choice.links.size()), 1, choice.circuitCapacity, choice.circuitSuffix,
            choice.links, choice.partNumber);
        if (madeCircuits)
            *madeCircuits = made;
    }
    return LoadBook(project).checkAndAddDraw(choice.secondCircuitDraw, choice.secondCircuitId, false);
}

} // namespace bvst
