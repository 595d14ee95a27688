#include "app/ui/CategoryExplorer.h"

#include "app/ui/PaneSplitter.h"
#include "app/ui/ShellPictures.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace bvst {

namespace {
constexpr int KeyRole = Qt::UserRole;
constexpr int LevelRole = Qt::UserRole + 1;
constexpr int ImageRole = Qt::UserRole + 2;
} // namespace

CategoryExplorer::CategoryExplorer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PVExplorer1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("lblHeader"));
    header_->setAutoFillBackground(true);
    QPalette palette = header_->palette();
    palette.setColor(QPalette::Window, QColor(70, 80, 110));
    palette.setColor(QPalette::WindowText, Qt::white);
    header_->setPalette(palette);
    QFont font = header_->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    header_->setFont(font);
    header_->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(header_);

    auto *splitter = new PaneSplitter(Qt::Horizontal, this);
    splitter->resized = [this] { applyTreeWidth(); };
    splitter_ = splitter;
    splitter_->setObjectName(QStringLiteral("splitTree"));
    splitter_->setChildrenCollapsible(false);
    layout->addWidget(splitter_, 1);

    tree_ = new QTreeWidget(splitter_);
    tree_->setObjectName(QStringLiteral("treeCategories"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    views_ = new QStackedWidget(splitter_);
    views_->setObjectName(QStringLiteral("stackViews"));
    splitter_->setStretchFactor(1, 1);

    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { showViewOf(node); });
    connect(tree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *node) { Q_EMIT nodeClicked(infoOf(node)); });
    // Enter on a node is the explorer's second node event; it reports the same way.
    connect(tree_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *node) { Q_EMIT nodeClicked(infoOf(node)); });
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        fitsContent_ = false;
        treeWidth_ = splitter_->sizes().value(0);
        Q_EMIT splitterMoved(treeWidth_);
    });
}

QTreeWidgetItem *CategoryExplorer::addRoot(const QString &text, int image)
{
    auto *node = new QTreeWidgetItem(tree_, QStringList{text});
    node->setData(0, LevelRole, 0);
    node->setData(0, ImageRole, image);
    node->setIcon(0, ShellPictures::categoryNode(image));
    node->setToolTip(0, text); // the whole name, should the tree's width cut it
    return node;
}

QTreeWidgetItem *CategoryExplorer::addChild(QTreeWidgetItem *parent, const QString &text, const QString &key, int image)
{
    auto *node = new QTreeWidgetItem(parent, QStringList{text});
    node->setData(0, KeyRole, key);
    node->setData(0, LevelRole, levelOf(parent) + 1);
    node->setData(0, ImageRole, image);
    node->setIcon(0, ShellPictures::categoryNode(image));
    node->setToolTip(0, text); // the whole name, should the tree's width cut it
    return node;
}

QString CategoryExplorer::keyOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, KeyRole).toString() : QString();
}
int CategoryExplorer::levelOf(const QTreeWidgetItem *node) { return node ? node->data(0, LevelRole).toInt() : -1; }
int CategoryExplorer::imageOf(const QTreeWidgetItem *node) { return node ? node->data(0, ImageRole).toInt() : -1; }

CategoryNodeInfo CategoryExplorer::infoOf(const QTreeWidgetItem *node)
{
    CategoryNodeInfo info;
    if (!node)
        return info;
    info.level = levelOf(node);
    info.text = node->text(0);
    info.key = keyOf(node);
    if (const QTreeWidgetItem *parent = node->parent()) {
        info.parentText = parent->text(0);
        info.parentKey = keyOf(parent);
    }
    return info;
}

// Each view sits on a page of its own that scrolls: a view needs at least
// its controls' width only while it is shown, so a wide one (the circuit
// options) never narrows the tree beside another.
void CategoryExplorer::addView(QWidget *view)
{
    if (!view || pages_.contains(view))
        return;
    auto *page = new QScrollArea(views_);
    page->setFrameShape(QFrame::NoFrame);
    page->setWidgetResizable(true);
    page->setWidget(view);
    views_->addWidget(page);
    pages_.insert(view, page);
}

void CategoryExplorer::setLevelView(int level, QWidget *view)
{
    levelViews_[level] = view;
    addView(view);
    showViewOf(currentNode());
}

void CategoryExplorer::setOwnView(QTreeWidgetItem *node, QWidget *view)
{
    ownViews_[node] = view;
    addView(view);
    showViewOf(currentNode());
}

QWidget *CategoryExplorer::currentView() const
{
    const auto *page = qobject_cast<QScrollArea *>(views_->currentWidget());
    return page ? page->widget() : nullptr;
}

void CategoryExplorer::showViewOf(QTreeWidgetItem *node)
{
    if (!node)
        return;
    QWidget *view = ownViews_.value(node);
    if (!view)
        view = levelViews_.value(levelOf(node));
    if (QScrollArea *page = pages_.value(view))
        views_->setCurrentWidget(page);
}

void CategoryExplorer::setHeaderText(const QString &text) { header_->setText(text); }
QString CategoryExplorer::headerText() const { return header_->text(); }

int CategoryExplorer::splitterPosition() const { return fitsContent_ ? treeWidthFor(splitter_->width()) : treeWidth_; }

void CategoryExplorer::setSplitterPosition(int pixels)
{
    // Nothing stored: the tree is as wide as its longest name needs.
    fitsContent_ = pixels <= 0;
    treeWidth_ = pixels;
    applyTreeWidth();
}

int CategoryExplorer::contentWidth(bool withRoot) const
{
    // Every node as if its group were open, so that opening one never cuts a name.
    int widest = 0;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        const QTreeWidgetItem *node = *it;
        if (!node->parent() && !withRoot)
            continue;
        int depth = tree_->rootIsDecorated() ? 1 : 0;
        for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent())
            ++depth;
        const QModelIndex index = tree_->indexFromItem(node);
        widest = std::max(widest, depth * tree_->indentation() + tree_->sizeHintForIndex(index).width());
    }
    return widest + 2 * tree_->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree_);
}

int CategoryExplorer::treeWidthFor(int total) const
{
    if (!fitsContent_)
        return treeWidth_;
    const int everything = contentWidth(true);
    if (total <= 0)
        return everything;
    // The categories' names whole (Chime and Chime/Strobe told apart); the
    // root's long panel name too where the views keep the width they ask
    // for; the views always keep half.
    int views = 0;
    for (const QScrollArea *page : pages_)
        if (page && page->widget())
            views = std::max(views, page->widget()->sizeHint().width());
    const int wanted = std::min(everything, std::max(contentWidth(false), total - views));
    return std::min(wanted, total / 2);
}

// The tree keeps its width when the window is resized; the view beside takes
// the difference.
void CategoryExplorer::applyTreeWidth()
{
    const int total = splitter_->width();
    const int tree = treeWidthFor(total);
    splitter_->setSizes({tree, std::max(total - tree, 100)});
}

QTreeWidgetItem *CategoryExplorer::currentNode() const { return tree_->currentItem(); }
QTreeWidgetItem *CategoryExplorer::root() const { return tree_->topLevelItem(0); }

void CategoryExplorer::selectNode(QTreeWidgetItem *node)
{
    if (node)
        tree_->setCurrentItem(node);
}

} // namespace bvst
