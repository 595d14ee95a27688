#pragma once

#include "setup/PanelList.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QAction;
class QListWidget;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace bvst {

class NewProjectRoads;

// The dialog every project starts from. "New" offers the panels of the
// panel list in two lists (intelligent, conventional) with the clicked
// panel's information; "Existing" offers the recent save files and a browse
// entry. A direct panel or a save file is opened here through the roads; the
// wizard and the protocol dialog are asked for through signals.
class NewProjectDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int IntelligentList = 0;
    static constexpr int ConventionalList = 1;
    static inline const QString MoreFilesEntry = QStringLiteral("More Project Files...");

    explicit NewProjectDialog(NewProjectRoads &roads, QWidget *parent = nullptr);

    // The window whose drawing is frozen while a project is built.
    void setFrameWindow(QWidget *frame) { frame_ = frame; }
    // Reads the panel list file and the recent files (the dialog's load).
    void load();

    QTreeWidget *panelList(int index) const { return lists_[static_cast<size_t>(index)]; }
    // The list that the panel tab shows.
    int shownList() const;
    void showList(int index);
    void showExistingTab(bool existing);

    // The handlers, also for tests.
    void clickPanelItem(int listIndex, int row);
    void openPanelList(int listIndex); // double-click of a panel list
    void openExisting();               // double-click of the recent-file list
    void openChosen();                 // Open
    void setViewMode(int mode);        // 0 large icons, 1 small icons, 2 list, 3 report

Q_SIGNALS:
    void wizardRequested(bool intelligent);
    void protocolRequested(const QString &model);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildNewTab();
    QWidget *buildExistingTab();
    QTreeWidget *buildPanelList(int index, QWidget *parent);
    void fillPanelList(int index, const std::vector<PanelEntry> &entries);
    void fillRecentFiles();
    void fitToPanelNames();
    void showInformation(const QString &information);
    QString browseForSaveFile();

    NewProjectRoads &roads_;
    QTabWidget *openTabs_ = nullptr;
    QTabWidget *typeTabs_ = nullptr;
    std::array<QTreeWidget *, 2> lists_{};
    std::array<QStringList, 2> information_;
    QTextEdit *info_ = nullptr;
    QListWidget *existing_ = nullptr;
    QAction *viewMenu_ = nullptr;
    std::array<QAction *, 4> viewChoices_{};
    int rememberedItem_ = 0; // position (from 1) of the panel last clicked; 0 none
    QPointer<QWidget> frame_;
};

} // namespace bvst
