/*
 * Builds the panel's bill line from the catalogue, books its alarm current and stores both, then
 * refreshes the project's readers.
 */
#include "output/BomPanelLine.h"

#include "model/BomTable.h"
#include "model/CatalogueLookup.h"
#include "model/LoadBook.h"
#include "model/PanelMapping.h"
#include "model/Project.h"
#include "platform/Database.h"

namespace bvst {

namespace {
constexpr int PanelPowerSourceId = 1;
} // namespace

bool BomPanelLine::addPanelToBom(const QString &panelPartNumber)
{
    Database &db = project_.database();
    BomTable table(db);
    // This test keeps a repeated call from adding a second panel line or booking the current
    // twice.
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

    // Booking and line share one unit of work. It is committed before the requery and the notice,
    // so whoever reads the table in answer to them finds the new line.
    UnitOfWork work(db);
    LoadBook(project_).addOwnDrawToPowerSource(PanelPowerSourceId, line.draws.c2);
    table.append(line);
    work.commit();

    project_.requery();
    project_.notifyBomChanged();
    return true;
}

} // namespace bvst
