#pragma once

#include "app/CategoryTree.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace bvst {

// The category explorer: a header, the category tree on the left and, on the
// right, the view of the current node: the view of its tree level, or the
// node's own view when it names one.
class CategoryExplorer : public QWidget {
    Q_OBJECT
public:
    explicit CategoryExplorer(QWidget *parent = nullptr);

    QTreeWidgetItem *addRoot(const QString &text, int image);
    QTreeWidgetItem *addChild(QTreeWidgetItem *parent, const QString &text, const QString &key, int image);

    static QString keyOf(const QTreeWidgetItem *node);
    static int levelOf(const QTreeWidgetItem *node);
    static int imageOf(const QTreeWidgetItem *node);
    static CategoryNodeInfo infoOf(const QTreeWidgetItem *node);

    void setLevelView(int level, QWidget *view);
    void setOwnView(QTreeWidgetItem *node, QWidget *view);
    QWidget *currentView() const;

    void setHeaderText(const QString &text);
    QString headerText() const;

    // The tree's width in pixels. A position of 0 or less (nothing stored)
    // makes the tree as wide as its longest name needs, at most half the
    // explorer; the tree keeps its width when the explorer is resized.
    int splitterPosition() const;
    void setSplitterPosition(int pixels);

    QTreeWidget *tree() const { return tree_; }
    QTreeWidgetItem *currentNode() const;
    QTreeWidgetItem *root() const;
    void selectNode(QTreeWidgetItem *node);

Q_SIGNALS:
    void nodeClicked(const bvst::CategoryNodeInfo &node);
    void splitterMoved(int position);

private:
    int contentWidth(bool withRoot) const;
    int treeWidthFor(int total) const;
    void applyTreeWidth();
    void showViewOf(QTreeWidgetItem *node);
    void addView(QWidget *view);

    QLabel *header_ = nullptr;
    QSplitter *splitter_ = nullptr;
    QTreeWidget *tree_ = nullptr;
    QStackedWidget *views_ = nullptr;
    QMap<int, QPointer<QWidget>> levelViews_;
    QMap<QTreeWidgetItem *, QPointer<QWidget>> ownViews_;
    QMap<QWidget *, QPointer<QScrollArea>> pages_; // the scrolling page of each view
    int treeWidth_ = 0;
    bool fitsContent_ = true;
};

} // namespace bvst
