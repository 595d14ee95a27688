#include "output/BomPanelLine.h"

#include "model/CatalogueLookup.h"
#include "model/CurrentArithmetic.h"
#include "model/PanelMapping.h"
#include "model/Project.h"
#include "output/BomTable.h"
#include "platform/Database.h"

namespace bvst {

namespace {
constexpr int PanelPowerSourceId = 1;
} // namespace

bool BomPanelLine::addPanelToBom(const QString &panelPartNumber)
{
    Database &db = project_.database();
    BomTable table(db);
    if (!table.isEmpty())
        return false;

    const CatalogueLookup *catalogue = project_.catalogue();
    BomLine line;
    line.quantity = 1;
    line.partNumber = PanelMapping::model(panelPartNumber);
    if (catalogue) {
        // The catalogue keeps the panel under its part number, not its model.
        line.draws = catalogue->currentDraw(panelPartNumber, QString(), QString(), false);
        line.description = catalogue->description(panelPartNumber);
        line.dataSheet = catalogue->dataSheet(panelPartNumber);
    }
    line.draws.speaker = 0.0f;
    line.include = line.hasDataSheet();

    UnitOfWork work(db);
    bookAlarmCurrent(line.draws.c2);
    table.append(line);
    work.commit();

    project_.requery();
    project_.notifyBomChanged();
    return true;
}

void BomPanelLine::bookAlarmCurrent(double alarmCurrent)
{
    Database &db = project_.database();
    const Row supply =
        db.firstRow(QStringLiteral("SELECT Max, Used FROM PowerSource WHERE PowerSourceID = ?"), {PanelPowerSourceId});
    if (supply.isEmpty())
        return;
    const double max = supply.value(QStringLiteral("Max")).toDouble();
    const double used = addCurrents(supply.value(QStringLiteral("Used")).toDouble(), alarmCurrent);
    // A supply without a capacity keeps the bar it has.
    if (max > 0.0f)
        db.exec(QStringLiteral("UPDATE PowerSource SET Used = ?, ProgressBar = ? WHERE PowerSourceID = ?"),
                {used, used / max * 100.0f, PanelPowerSourceId});
    else
        db.exec(QStringLiteral("UPDATE PowerSource SET Used = ? WHERE PowerSourceID = ?"), {used, PanelPowerSourceId});
}

} // namespace bvst
