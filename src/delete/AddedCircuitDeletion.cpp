#include "delete/AddedCircuitDeletion.h"

#include "catalogue/PartEntry.h"
#include "model/BomLines.h"
#include "model/Circuits.h"
#include "model/ConfigurationDeletion.h"
#include "model/Project.h"
#include "model/ProjectWork.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "rules/RemovalChecks.h"
#include "rules/RuleContext.h"

#include <algorithm>
#include <stdexcept>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// The circuits the catalogue says one unit adds, wired Class A and Class B.
std::pair<int, int> classCircuits(const PartEntry &entry)
{
    int classA = 0;
    int classB = 0;
    for (const pugi::xml_node rule : entry.errorCheckElement().children()) {
        const pugi::xml_attribute first = rule.first_attribute();
        if (QLatin1String(first.name()) == "AdditionalClassA"_L1)
            classA = first.as_int();
        else if (QLatin1String(first.name()) == "AdditionalClassB"_L1)
            classB = first.as_int();
    }
    return {classA, classB};
}

bool contains(const std::vector<int> &ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

} // namespace

AddedCircuitDeletion::AddedCircuitDeletion(const RuleContext &context, PartRowSnapshot row,
                                           AddedCircuitPickerInput input)
    : context_(context), row_(std::move(row)), input_(std::move(input))
{
}

QString AddedCircuitDeletion::emptyListMessage(const QString &partNumber)
{
    return u"No circuits of the %1 can be deleted: none of the circuits it brought is left in the configuration."_s.arg(
        partNumber);
}

QString AddedCircuitDeletion::unknownOriginMessage(const QString &partNumber)
{
    return u"The circuits the %1 brought cannot be told from those other modules brought, so none of them can be "
           "deleted here."_s.arg(partNumber);
}

QString AddedCircuitDeletion::mixedWiringMessage(const QString &partNumber)
{
    return u"The circuits of the %1 do not add up to whole Class A and Class B units, so it cannot be told which "
           "circuits belong to which unit. Nothing can be deleted here."_s.arg(partNumber);
}

QString AddedCircuitDeletion::wholeUnitsMessage(int factor)
{
    return u"The circuits selected do not stand for whole units of this part line. Select circuits in multiples of "
           "%1 that belong to its units."_s.arg(std::max(factor, 1));
}

QString AddedCircuitDeletion::tickRefusalText(const QString &list)
{
    return u"Cannot Delete Circuit! This circuit currently has parts that add additional circuits to the "
           "configuration connected to it. You will have to remove "_s
        + list + u" from this circuit in order to delete it."_s;
}

std::vector<AddedCircuitDeletion::Circuit> AddedCircuitDeletion::query(const QString &pattern, bool byModule) const
{
    // One fixed statement: the pattern and the part are values, the narrowing conditions typed numbers (0: none).
    const AddedCircuitFilter &f = input_.filter;
    std::vector<Circuit> list;
    context_.database().forEachRow(
        u"SELECT CircuitID, PowerSourceID, Circuit, Max, Used, ProgressBar FROM Circuit "
        "WHERE Circuit LIKE ? ESCAPE '\\' AND IFNULL(ModuleAdd, '') = ? AND (? = 0 OR CircuitID > ?) "
        "AND (? = 0 OR PowerSourceID = ?) ORDER BY CircuitID"_s,
        {pattern, byModule ? input_.partNumber : QString(), f.aboveCircuitId, f.aboveCircuitId, f.powerSourceId,
         f.powerSourceId},
        [&list](const Row &row) {
            list.push_back({row.value(u"CircuitID"_s).toInt(), row.value(u"PowerSourceID"_s).toInt(),
                            row.value(u"Circuit"_s).toString(), row.value(u"Max"_s).toDouble(),
                            row.value(u"Used"_s).toDouble(), row.value(u"ProgressBar"_s).toDouble()});
        });
    return list;
}

std::optional<QString> AddedCircuitDeletion::load()
{
    circuits_ = query(input_.filter.namePattern, true);
    if (circuits_.empty()) {
        // Circuits that do not say which part brought them (a project read
        // from a file) are taken by their name only where the name carries the
        // part number; a name several kinds of module give their circuits
        // cannot tell whose they are.
        if (!input_.filter.namePattern.contains(DeleteRules::likeLiteral(input_.partNumber)))
            return unknownOriginMessage(input_.partNumber);
        QString pattern = input_.filter.namePattern;
        if (!pattern.endsWith(u'%'))
            pattern += u'%';
        circuits_ = query(pattern, false);
    }
    if (circuits_.empty())
        return emptyListMessage(input_.partNumber);

    const auto [classA, classB] = classCircuits(context_.entry(input_.partNumber));
    const qint32 billed = BomLines(context_.project()).quantityOf(input_.partNumber);
    const auto plan = PickerCount::wiring(input_.factor, input_.maximum, classA != classB, billed,
                                          static_cast<int>(circuits_.size()), row_.line.quantity);
    if (!plan)
        return mixedWiringMessage(input_.partNumber);
    wiring_ = *plan;
    return std::nullopt;
}

QString AddedCircuitDeletion::tickRefusal(int circuitId) const
{
    QString list;
    if (RemovalChecks(context_).checkLockEditQty(circuitId, list))
        return {};
    return tickRefusalText(list);
}

bool AddedCircuitDeletion::countValid(int ticked) const
{
    return PickerCount::isValid(ticked, wiring_.factor, wiring_.maximum)
        && PickerCount::units(ticked, wiring_, row_.line.quantity).has_value();
}

std::vector<int> AddedCircuitDeletion::selectMaximum(const std::vector<int> &ticked) const
{
    if (static_cast<int>(circuits_.size()) < wiring_.maximum)
        return ticked;
    std::vector<int> result = ticked;
    for (const Circuit &circuit : circuits_) {
        if (static_cast<int>(result.size()) >= wiring_.maximum)
            break;
        if (!contains(result, circuit.circuitId) && tickRefusal(circuit.circuitId).isEmpty())
            result.push_back(circuit.circuitId);
    }
    return result;
}

bool AddedCircuitDeletion::commit(const std::vector<int> &ticked)
{
    Project &project = context_.project();
    // Checked again against the configuration as it is now.
    for (const int id : ticked) {
        const bool listed =
            std::any_of(circuits_.begin(), circuits_.end(), [id](const Circuit &c) { return c.circuitId == id; });
        const QString refusal = listed ? tickRefusal(id) : emptyListMessage(input_.partNumber);
        if (!refusal.isEmpty()) {
            showMessage(refusal, PromptIcon::Exclamation, u"Cannot Delete"_s);
            return false;
        }
    }
    const auto units = PickerCount::units(static_cast<int>(ticked.size()), wiring_, row_.line.quantity);
    if (!units || !PickerCount::isValid(static_cast<int>(ticked.size()), wiring_.factor, wiring_.maximum)) {
        showMessage(wholeUnitsMessage(wiring_.factor), PromptIcon::Exclamation, u"Cannot Delete"_s);
        return false;
    }
    if (ticked.empty()) {
        project.requery();
        return true;
    }

    const bool done = runProjectOperation(project, [&] {
        std::optional<PartLine> line = ConfigurationTree::loadPart(project.database(), row_.line.partId);
        if (!line || line->partNumber != row_.line.partNumber || line->quantity != row_.line.quantity)
            throw std::runtime_error("The part line is no longer in the configuration as it was shown. Nothing was "
                                     "deleted.");
        ConfigurationDeletion deletion(project);
        for (const int id : ticked) {
            const QString name = Circuits(project).circuitName(id);
            deletion.deleteCircuit(id);
            // A loop that goes leaves no addresses behind.
            if (name.contains(u"SLC"_s, Qt::CaseInsensitive)) {
                const int loop = SlcCounters::loopNumber(u"SLC "_s + name.right(1));
                if (loop >= 2)
                    project.slcCounters().setLoop(loop, {});
            }
        }
        if (*units > 0)
            deletion.deletePartLine(*line, line->partNumber, *units);
        Circuits renumbering(project);
        for (const QString &kind : {u"IDC"_s, u"SLC"_s, u"NAC"_s, u"Speaker"_s, input_.partNumber})
            renumbering.renumberCircuits(kind);
    });
    if (done)
        project.loadCircuitNames();
    project.notifyBomChanged();
    return done;
}

} // namespace bvst
