// The catalogue: any document loads or is refused, and every lookup of the
// parts it names answers without fault.

#include "FuzzSupport.h"

#include "model/ProjectState.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueModelLookup.h"
#include "platform/Xml.h"

using namespace bvst;

// Writes the input to a file, loads it as the catalogue, then parses the same file again to
// collect part numbers, so the lookups ask for names the document itself holds. Results are
// dropped: only a crash or a sanitizer report counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeInput(QStringLiteral("Database.xml"), fuzz::bytes(data, size));
    Catalogue catalogue;
    if (!catalogue.load(path))
        return 0;
    ProjectState state;
    state.panelPartNumber = QStringLiteral("RN4460SS");
    const CatalogueModelLookup lookup(catalogue, state);
    pugi::xml_document names;
    if (!xml::load(names, path))
        return 0;
    int visited = 0;
    for (const pugi::xpath_node &found : xml::select(names, "//PartObject/@PartNumber")) {
        // Counted before the test, so 32 parts are looked up and the 33rd ends the loop; repeated
        // numbers count each time. This bounds the work one large document can cause.
        if (++visited > 32)
            break;
        const QString part = xml::text(found.attribute().value());
        catalogue.entries(part);
        catalogue.compatibleEntry(part, state.panelPartNumber);
        catalogue.drawSets(part, QStringLiteral("24"));
        catalogue.wattTaps(part);
        catalogue.dataSheet(part);
        catalogue.warningMessage(part);
        lookup.currentDraw(part, QStringLiteral("15"), QStringLiteral("1/4"), false);
        // Same part again with null strings and the flag turned over, so absent settings are tried
        // as well as given ones.
        lookup.currentDraw(part, QString(), QString(), true);
    }
    return 0;
}
