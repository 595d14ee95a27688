#include "delete/PartDeletion.h"

#include "model/BomLines.h"
#include "model/ConfigurationDeletion.h"
#include "model/CurrentArithmetic.h"
#include "model/Project.h"
#include "model/ProjectWork.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "rules/ModuleCircuits.h"

#include <stdexcept>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// Holds the grid's drawing frozen for as long as it lives.
class FrozenRedraw {
public:
    explicit FrozenRedraw(const PartDeletion::RedrawHook &hook) : hook_(hook)
    {
        if (hook_)
            hook_(true);
    }
    ~FrozenRedraw()
    {
        if (hook_)
            hook_(false);
    }
    FrozenRedraw(const FrozenRedraw &) = delete;
    FrozenRedraw &operator=(const FrozenRedraw &) = delete;

private:
    const PartDeletion::RedrawHook &hook_;
};

class LineChanged : public std::runtime_error {
public:
    LineChanged()
        : std::runtime_error("The part line is no longer in the configuration as it was shown. Nothing was deleted.")
    {
    }
};

} // namespace

QString PartDeletion::transformerRefusal()
{
    return u"Cannot remove the QV-TRX24 Transformer because the Control Panel will not be able to support all the "
           "devices. Remove some devices from the Control Panel and try again."_s;
}

QString PartDeletion::secondLoopQuestion()
{
    return u"Warning! Removing the LXM-7 from the Control Panel will delete all devices on SLC 2. Do you wish to "
           "continue?"_s;
}

bool PartDeletion::run(const std::function<void()> &writes)
{
    bool done = false;
    {
        FrozenRedraw frozen(redraw_);
        done = runProjectOperation(project_, writes);
        // The views follow the unit of work once it has ended: a rollback
        // has already put the tree and the names back.
        if (done)
            project_.loadCircuitNames();
        project_.notifyBomChanged();
    }
    return done;
}

// The clicked line as the tables hold it now, or a refusal when it is not
// the line that was shown.
PartLine PartDeletion::freshLine(const PartLine &row)
{
    std::optional<PartLine> line = ConfigurationTree::loadPart(project_.database(), row.partId);
    if (!line || line->partNumber != row.partNumber || line->circuitId != row.circuitId
        || line->quantity != row.quantity || line->quantity < 1)
        throw LineChanged();
    return std::move(*line);
}

bool PartDeletion::secondLoopPresent()
{
    // Only the loop the option brought: on some panels id 7 is a circuit of the panel's own.
    return project_.database()
               .scalar(u"SELECT Circuit FROM Circuit WHERE CircuitID = ?"_s, {SecondLoopCircuitId})
               .toString()
        == "SLC 2"_L1;
}

PartDeletion::Gate PartDeletion::panelOptionGate(const PartLine &row)
{
    Database &db = project_.database();
    if (row.partNumber == "QV-TRX24"_L1) {
        const double used = db.scalar(u"SELECT Used FROM PowerSource WHERE PowerSourceID = 1"_s).toDouble();
        if (MicroUnits::from(used) > MicroUnits::from(PanelCapacityWithoutTransformer)) {
            showMessage(transformerRefusal(), PromptIcon::Exclamation, u"Delete Error"_s);
            return Gate::Stop;
        }
        return Gate::Go;
    }
    if (row.partNumber == "LXM-7"_L1 && secondLoopPresent()
        && db.scalar(u"SELECT COUNT(*) FROM Parts WHERE CircuitID = ?"_s, {SecondLoopCircuitId}).toInt() > 0
        && showMessage(secondLoopQuestion(), PromptIcon::Exclamation, u"Delete LXM-7"_s, PromptButtons::YesNo)
            != PromptAnswer::Yes)
        return Gate::Stop;
    return Gate::Go;
}

bool PartDeletion::deletePart(const PartLine &row)
{
    if (panelOptionGate(row) == Gate::Stop)
        return false;
    return run([this, &row] {
        const PartLine line = freshLine(row);
        if (line.partNumber == "QV-TRX24"_L1)
            removeTransformer();
        else if (line.partNumber == "LXM-7"_L1 && secondLoopPresent())
            removeSecondLoop();
        removeLine(line);
    });
}

bool PartDeletion::deleteAnnunciatorGateway(const PartLine &row)
{
    return run([this, &row] {
        const PartLine line = freshLine(row);
        ConfigurationDeletion(project_).removeEia232Circuits(line.quantity);
        removeLine(line);
    });
}

bool PartDeletion::deleteSbusDetectors()
{
    return run([this] {
        const auto lines = project_.database().rows(
            u"SELECT Parts.PartID FROM Parts INNER JOIN Circuit ON Parts.CircuitID = Circuit.CircuitID "
            "WHERE Parts.VType LIKE 'IDC%' AND Circuit.PowerSourceID = 1 AND Circuit.Circuit LIKE 'SBUS%' "
            "ORDER BY Parts.PartID"_s);
        for (const Row &row : lines)
            if (std::optional<PartLine> line =
                    ConfigurationTree::loadPart(project_.database(), row.value(u"PartID"_s).toInt()))
                removeLine(*line);
    });
}

// The line with its whole quantity: loads by the road they were booked,
// bill of materials, accessory and setting rows, SLC addresses.
void PartDeletion::removeLine(const PartLine &line)
{
    ConfigurationDeletion(project_).deletePartLine(line, line.partNumber, line.quantity);
}

void PartDeletion::removeTransformer()
{
    Database &db = project_.database();
    const double used = db.scalar(u"SELECT Used FROM PowerSource WHERE PowerSourceID = 1"_s).toDouble();
    if (MicroUnits::from(used) > MicroUnits::from(PanelCapacityWithoutTransformer))
        throw std::runtime_error(transformerRefusal().toStdString());
    db.exec(u"UPDATE PowerSource SET Max = ?, ProgressBar = ? WHERE PowerSourceID = 1"_s,
            {PanelCapacityWithoutTransformer, percentUsed(used, PanelCapacityWithoutTransformer)});
}

// The loop "SLC 2" goes with every line on it, with the circuits modules on
// it brought, and with the 0.4 A it holds of the panel supply.
void PartDeletion::removeSecondLoop()
{
    Database &db = project_.database();
    for (const Row &row :
         db.rows(u"SELECT PartNumber, VType, Quantity FROM Parts WHERE CircuitID = ? ORDER BY PartID"_s,
                 {SecondLoopCircuitId}))
        removeBroughtCircuits(row.value(u"PartNumber"_s).toString(), row.value(u"VType"_s).toString(),
                              row.value(u"Quantity"_s).toInt());
    ConfigurationDeletion(project_).deleteCircuit(SecondLoopCircuitId);
    project_.slcCounters().setLoop(2, {});
}

// The circuits that `units` units of a part brought, newest first. The
// circuits remember their part, not its line: when one line of several
// holds the units, a rule must say how many circuits one unit brought.
void PartDeletion::removeBroughtCircuits(const QString &partNumber, const QString &vType, qint32 units)
{
    if (!ModuleCircuits::bringsCircuits(project_.catalogue(), partNumber, vType))
        return;
    Database &db = project_.database();
    const auto circuits =
        db.rows(u"SELECT CircuitID FROM Circuit WHERE ModuleAdd = ? ORDER BY CircuitID DESC"_s, {partNumber});
    if (circuits.empty())
        return;
    const qint64 configured = BomLines(project_).quantityOf(partNumber);
    const qint64 total = static_cast<qint64>(circuits.size());
    qint64 going = 0;
    if (units >= configured)
        going = total;
    else if (const ModuleCircuits::Rule *rule = ModuleCircuits::ruleFor(partNumber))
        going = static_cast<qint64>(units) * rule->perUnit;
    else if (vType == "VSINTRNALAMP"_L1)
        going = units;
    else if (configured > 0 && total % configured == 0)
        going = units * (total / configured);
    else
        throw std::runtime_error(QStringLiteral("Cannot tell which circuits the %1 on SLC 2 brought. Delete it from "
                                                "SLC 2 first.")
                                     .arg(partNumber)
                                     .toStdString());
    ConfigurationDeletion deletion(project_);
    for (qint64 i = 0; i < going && i < total; ++i)
        deletion.deleteCircuit(circuits[static_cast<size_t>(i)].value(u"CircuitID"_s).toInt());
}

} // namespace bvst
