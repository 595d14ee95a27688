#pragma once

#include <array>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace bvst {

class CurrentDrawStrip;
class SlcCounters;
class SlcCountersFrame;

// The part list's controls and where they stand, built once the way a form
// file would build them: the current-draw strip along the top; the list
// column (the parts, the manufacturer frame, the SLC frame) and the tabs
// (candela and watt-tap frames, optional equipment) side by side under it,
// with a splitter between; the add bar along the bottom; the list's popup
// menu. Sizes are the drawn ones in twips. PartListPane gives them their
// behaviour; the control names are the form's.
struct PartListLayout {
    static constexpr int OptionTop = 45;
    static constexpr int OptionLeft = 180;
    static constexpr int OptionHeight = 630;
    static constexpr int OptionGap = 135;
    static constexpr int CompanyShownHeight = 510;
    static constexpr int CandelaFrameWidth = 5000;
    static constexpr int CandelaFrameHeight = 1500;
    static constexpr int SlcShownHeight = 1080;
    static constexpr int StripShownHeight = 440;
    static constexpr int AddBarHeight = 675;
    static constexpr int CandelaTab = 0;
    static constexpr int OptionsTab = 1;
    static constexpr int Makers = 3;

    // Builds every control into the pane and lays them out.
    void build(QWidget *pane, const SlcCounters &slcCounters);

    CurrentDrawStrip *strip = nullptr;
    QWidget *listColumn = nullptr;
    QTreeWidget *list = nullptr;
    QGroupBox *company = nullptr;
    std::array<QRadioButton *, Makers> companyButtons{};
    SlcCountersFrame *slcFrame = nullptr;
    QSplitter *splitter = nullptr;
    QTabWidget *tabs = nullptr;
    std::array<QScrollArea *, 2> pageArea{};
    std::array<QWidget *, 2> pageContent{};
    QGroupBox *candelaFrame = nullptr;
    QGroupBox *wattTapFrame = nullptr;
    QCheckBox *firstOption = nullptr; // more are added below it as a part needs them
    QWidget *addBar = nullptr;
    QLabel *partPicture = nullptr;
    QLabel *partNumber = nullptr;
    QLabel *description = nullptr;
    QLabel *notePicture = nullptr;
    QLabel *note = nullptr;
    QPushButton *addButton = nullptr;
    QMenu *popup = nullptr;
    QAction *popupAdd = nullptr;
    QAction *popupDataSheet = nullptr;

private:
    void buildList(QWidget *pane, const SlcCounters &slcCounters);
    void buildTabs();
    void buildAddBar(QWidget *pane);
    void buildPopup(QWidget *pane);
};

} // namespace bvst
