#include "catalogue/PartWarnings.h"

#include "catalogue/Catalogue.h"

namespace bvst {

void PartWarnings::show(Catalogue &catalogue, const QList<PartEntry> &partElements, const Presenter &presenter)
{
    for (const PartEntry &element : partElements) {
        const WarningMessage message = catalogue.warningMessage(element.partNumber());
        if (message.isNull() || !message.isShown())
            continue;
        if (presenter(message))
            catalogue.suppressWarning(message);
    }
}

} // namespace bvst
