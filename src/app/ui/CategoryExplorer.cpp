#include "app/ui/CategoryExplorer.h"

#include "app/ui/ShellPictures.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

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

    splitter_ = new QSplitter(Qt::Horizontal, this);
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
    return node;
}

QTreeWidgetItem *CategoryExplorer::addChild(QTreeWidgetItem *parent, const QString &text, const QString &key, int image)
{
    auto *node = new QTreeWidgetItem(parent, QStringList{text});
    node->setData(0, KeyRole, key);
    node->setData(0, LevelRole, levelOf(parent) + 1);
    node->setData(0, ImageRole, image);
    node->setIcon(0, ShellPictures::categoryNode(image));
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

void CategoryExplorer::addView(QWidget *view)
{
    if (view && views_->indexOf(view) < 0)
        views_->addWidget(view);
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

QWidget *CategoryExplorer::currentView() const { return views_->currentWidget(); }

void CategoryExplorer::showViewOf(QTreeWidgetItem *node)
{
    if (!node)
        return;
    QWidget *view = ownViews_.value(node);
    if (!view)
        view = levelViews_.value(levelOf(node));
    if (view)
        views_->setCurrentWidget(view);
}

void CategoryExplorer::setHeaderText(const QString &text) { header_->setText(text); }
QString CategoryExplorer::headerText() const { return header_->text(); }

int CategoryExplorer::splitterPosition() const { return treeWidth_; }

void CategoryExplorer::setSplitterPosition(int pixels)
{
    treeWidth_ = pixels;
    const int total = qMax(splitter_->width(), pixels + 100);
    splitter_->setSizes({pixels, total - pixels});
}

QTreeWidgetItem *CategoryExplorer::currentNode() const { return tree_->currentItem(); }
QTreeWidgetItem *CategoryExplorer::root() const { return tree_->topLevelItem(0); }

void CategoryExplorer::selectNode(QTreeWidgetItem *node)
{
    if (node)
        tree_->setCurrentItem(node);
}

} // namespace bvst
