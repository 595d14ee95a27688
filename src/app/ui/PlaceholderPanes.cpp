/*
 * Supplies simple labelled pages where the shell asks for its panes, all built by one helper. Only
 * the part list page changes later, when a category node is clicked, and divider positions are
 * passed straight on to SplitterPositions.
 */
#include "app/ui/PlaceholderPanes.h"

#include "app/SplitterPositions.h"

#include <QLabel>

namespace bvst {

namespace {
// The parent owns the label. The object name is what lets a pane be found by name.
QLabel *page(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Base);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}
} // namespace

QWidget *PlaceholderPanes::createProjectInfoPane(QWidget *parent)
{
    return page(QStringLiteral("frmProjectInfo"), QStringLiteral("Project Information"), parent);
}

QWidget *PlaceholderPanes::createGridPane(QWidget *parent)
{
    return page(QStringLiteral("frmGrid"), QStringLiteral("Configuration Grid"), parent);
}

QWidget *PlaceholderPanes::createBomPane(QWidget *parent)
{
    return page(QStringLiteral("frmBOM"), QStringLiteral("Bill of Materials"), parent);
}

QWidget *PlaceholderPanes::createReportPane(QWidget *parent)
{
    return page(QStringLiteral("frmReport"), QStringLiteral("Report"), parent);
}

QWidget *PlaceholderPanes::createPanelOptionsView(QWidget *parent)
{
    return page(QStringLiteral("frmPanelOptions"), QStringLiteral("Circuit Options"), parent);
}

QWidget *PlaceholderPanes::createPartListView(QWidget *parent)
{
    // Kept for categoryNodeClicked; the QPointer turns null when the page is destroyed, so a later
    // click is ignored.
    partList_ = page(QStringLiteral("frmListView"), QStringLiteral("Part List"), parent);
    return partList_;
}

void PlaceholderPanes::categoryNodeClicked(const CategoryNodeInfo &node)
{
    // Nodes of level 0 leave the text alone. Text "Modules" with key "K1" gives "Part List:
    // Modules (K1)".
    if (partList_ && node.level > 0)
        partList_->setText(QStringLiteral("Part List: %1 (%2)").arg(node.text, node.key));
}

void PlaceholderPanes::navigationSplittersMoved(int option, int mid)
{
    SplitterPositions::writeNavigation(option, mid);
}

} // namespace bvst
