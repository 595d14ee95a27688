#pragma once

#include "catalogue/CategoryPartList.h"
#include "catalogue/PartDetails.h"
#include "catalogue/ui/PartListLayout.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QPushButton;
class QGroupBox;
class QLabel;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace bvst {

class Catalogue;
class CandelaChooser;
class CurrentDrawStrip;
class SlcCounters;
class SlcCountersFrame;
class SlcSummaryWindow;
class WattTapChooser;
struct ProjectState;
struct SlcLineCount;

// The part list of the configuration pane: the parts of the clicked category,
// the details of the clicked part (options, candela and watt-tap selectors,
// current draw), the manufacturer choice, the SLC counters and the add bar,
// with a splitter between the list column and the tabs whose position the
// settings file keeps.
class PartListPane : public QWidget {
    Q_OBJECT
public:
    // The list column's width in twips before the user moves the splitter.
    static constexpr double DesignSplitterPosition = 6525;
    static constexpr int CandelaTab = PartListLayout::CandelaTab;
    static constexpr int OptionsTab = PartListLayout::OptionsTab;

    PartListPane(Catalogue &catalogue, const ProjectState &state, const SlcCounters &slcCounters,
                 QWidget *parent = nullptr);
    ~PartListPane() override;

    // --- The category click (the tree's node click ends here) ---
    void nodeClick(const CategoryNode &node);
    // The manufacturer of the first chosen button; empty when none is chosen.
    QString manufacturer() const;
    void chooseManufacturer(int index);

    // --- The part click: `row` counts from 1 ---
    void itemClick(int row);
    int currentPartIndex() const { return currentPartIndex_; }
    int previousPartIndex() const { return previousPartIndex_; }
    void clearCurrentDrawFields();
    void clearOptionChecks();
    // What the Add command adds: the part shown and, while the option boxes
    // are shown, the ticked options' part numbers.
    QStringList selectedPartNumbers() const;
    QString partNumberShown() const;
    QString descriptionShown() const;

    // --- Pictures ---
    // Reads "\data\graphics.xml" into the list's pictures; an unparseable
    // file is reported in a box and leaves the pictures as they were.
    void loadImageList();
    int imageCount() const { return static_cast<int>(imageList_.size()); }

    // --- Layout ---
    // The list column's width in twips: where the splitter stands.
    double splitterPosition() const;
    void setSplitterPosition(double position);
    void setCurrentDrawShown(bool shown); // the toolbar button and the menu item
    bool isCurrentDrawShown() const;
    // Reopens the strip on a freshly loaded pane when the toolbar button is pressed.
    void restoreCurrentDrawPane(bool currentButtonPressed);

    // --- SLC frame ---
    // The number of SLC circuits of the configuration (the model's count).
    void setSlcLoopCounter(std::function<int()> countLoops);
    // The part lines the summary counts (the model feeds them).
    void setSlcLineSource(std::function<QList<SlcLineCount>()> lines);
    void showSLCCounters();
    SlcCountersFrame *slcFrame() const { return ui_.slcFrame; }
    SlcSummaryWindow *viewMoreSlc();

    // --- Selector seams ---
    void setCandelaSelector(CandelaChooser *selector);
    void setWattTapSelector(WattTapChooser *selector);
    CandelaChooser *candelaSelector() const { return candela_; }
    WattTapChooser *wattTapSelector() const { return wattTap_; }
    // The selector's ratingClicked: the current boxes show the chosen rating's draw.
    void showCandelaCurrentDraw();

    // --- Controls the other panes and the tests reach ---
    QTreeWidget *partList() const { return ui_.list; }
    QTabWidget *tabs() const { return ui_.tabs; }
    CurrentDrawStrip *currentStrip() const { return ui_.strip; }
    QWidget *addBar() const { return ui_.addBar; }
    QList<QCheckBox *> optionBoxes() const { return options_; }
    QScrollArea *pageArea(int tab) const { return ui_.pageArea[static_cast<size_t>(tab)]; }
    QScrollBar *pageScrollBar(int tab) const;
    QWidget *pageContent(int tab) const { return ui_.pageContent[static_cast<size_t>(tab)]; }
    QSplitter *splitter() const { return ui_.splitter; }
    QWidget *listColumn() const { return ui_.listColumn; }

    // --- The Add command's entries: the button, a double click and the popup ---
    QPushButton *addButton() const { return ui_.addButton; }
    // Readies the popup for a right click at a point of the list's viewport:
    // "Add: " and the row's part number, and its data-sheet item when it has
    // a data sheet. False where no popup applies (no row, the "N/A" row).
    bool preparePopup(const QPoint &viewportPos);
    QAction *popupAddItem() const { return ui_.popupAdd; }
    QAction *popupDataSheetItem() const { return ui_.popupDataSheet; }

Q_SIGNALS:
    void manufacturerChanged();
    // The Add command was asked for (button, double click, popup).
    void addRequested();
    // The popup's data-sheet item: the data sheet of the row under the
    // pointer and that row's part number.
    void dataSheetRequested(const QString &dataSheet, const QString &partNumber);

protected:
    // The tabs' resize: the candela ratings take the columns the new width holds.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectControls();
    void showPopup(const QPoint &viewportPos);

    void fillRows(const QList<PartListRow> &rows);
    void toggleSortOrder();
    void resetDetails();
    void setTabZeroShown(bool shown, bool makeCurrent);
    void showOptions(const QList<OptionBox> &boxes);
    void showSelectors(const PartDetails &details);
    void fitCandelaFrame();
    void fitCandelaColumns();
    void setBold(int row, bool bold);
    QPixmap picture(const QString &baseName) const;
    void showPartPicture(const QString &baseName);
    void setCompanyShown(bool shown);
    void setSlcShown(bool shown);
    void rememberSplitter();
    void makeRoomForBold(const QTreeWidgetItem &item);
    void fitListColumn();
    // The settings' width for frames of at least this width.
    int settingsWidth(int frameWidth = 0) const;
    // The tab control's own frame around its pages, both sides together.
    int tabBorder() const;
    // The selector frames' own margins, left and right together.
    int selectorFrameMargins() const;
    // What the tabs take around a selector frame: the page's margins and
    // scroll bar and the tab control's own frame.
    int frameChrome() const;

    Catalogue &catalogue_;
    const ProjectState &state_;
    const SlcCounters &slcCounters_;
    std::function<int()> countLoops_;
    std::function<QList<SlcLineCount>()> slcLines_;

    PartListLayout ui_;
    CandelaChooser *candela_ = nullptr;
    WattTapChooser *wattTap_ = nullptr;
    QList<QCheckBox *> options_;
    QPointer<SlcSummaryWindow> summary_;
    QString popupPartNumber_;
    QString popupDataSheetName_;

    QHash<QString, QIcon> imageList_;
    CategoryNode lastNode_;
    QList<PartListRow> rows_;
    bool descending_ = false;
    bool filling_ = false;
    bool splitterPlaced_ = true; // by a stored position, the main window or the user
    int currentPartIndex_ = 0;
    int previousPartIndex_ = 0;
};

} // namespace bvst
