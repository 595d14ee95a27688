#include "platform/SplitterPositions.h"

#include "platform/Settings.h"

namespace bvst {

namespace {
const QString OutlookOption = QStringLiteral("Outlook_Option");
const QString OutlookMid = QStringLiteral("Outlook_Mid");
const QString ExplorerTree = QStringLiteral("Explorer_Tree");
const QString ExplorerOptional = QStringLiteral("Explorer_Optional");
} // namespace

SplitterPositions SplitterPositions::defaults()
{
    SplitterPositions p;
    p.outlookOption = 0;    // none: the navigation bar's column is as wide as its captions need
    p.outlookMid = 0;       // none: the two regions share the pane's height
    p.explorerTree = 0;     // none: the tree is as wide as its longest name needs
    p.explorerOptional = 0; // none: the part list sizes its list column to what the list shows
    return p;
}

SplitterPositions SplitterPositions::read()
{
    const SplitterPositions d = defaults();
    SplitterPositions p;
    p.outlookOption = Settings::readInt(Settings::SplitterBar, OutlookOption, d.outlookOption);
    p.outlookMid = Settings::readInt(Settings::SplitterBar, OutlookMid, d.outlookMid);
    p.explorerTree = Settings::readInt(Settings::SplitterBar, ExplorerTree, d.explorerTree);
    p.explorerOptional = Settings::readDouble(Settings::SplitterBar, ExplorerOptional, d.explorerOptional);
    return p;
}

void SplitterPositions::writeNavigation(int option, int mid)
{
    Settings::write(Settings::SplitterBar, OutlookOption, QString::number(option));
    Settings::write(Settings::SplitterBar, OutlookMid, QString::number(mid));
}

void SplitterPositions::writeExplorerTree(int position)
{
    Settings::write(Settings::SplitterBar, ExplorerTree, QString::number(position));
}

} // namespace bvst
