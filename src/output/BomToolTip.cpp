/*
 * Chooses the text by the kind of element first and by the column second. The data-sheet test
 * comes before the column test, so on a line without a data sheet the current text stays in
 * whichever column the pointer is.
 */
#include "output/BomToolTip.h"

#include "output/BomTableModel.h"

namespace bvst {

QString bomToolTip(const QString &current, const BomPointedElement &pointed)
{
    switch (pointed.element) {
    case BomGridElement::CheckBox:
        if (!pointed.hasDataSheet)
            return current;
        if (pointed.column != BomTableModel::IncludeColumn)
            return QString();
        return pointed.checked ? QStringLiteral("Uncheck to remove from Print ALL")
                               : QStringLiteral("Check to add to Print ALL");
    case BomGridElement::Button:
    case BomGridElement::Picture:
    case BomGridElement::CellText:
        if (!pointed.hasDataSheet)
            return current;
        // Button, picture and text share this branch, so a cell gives the same tip whichever part
        // of it is pointed at.
        if (pointed.column == BomTableModel::ViewColumn)
            return QStringLiteral("View Data Sheet");
        if (pointed.column == BomTableModel::PrintColumn)
            return QStringLiteral("Print Data Sheet");
        return QString();
    case BomGridElement::FreeText:
    case BomGridElement::Other:
        break;
    }
    return QString();
}

} // namespace bvst
