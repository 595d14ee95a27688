/*
 * Builds and drives the part list pane: a category handed to nodeClick() fills the list, a row
 * picked there goes to itemClick(), and the details looked up for it fill the option boxes, the
 * selectors, the current strip and the add bar. Rows are counted from 1, and 0 stands for no row.
 * Layout lengths are kept in twips and become pixels when widgets are placed. Changes of pane
 * size, splitter or frame heights go through sizeControls(), which hands the stored heights to
 * PaneLayout and applies its answer. Adding a part and opening a data sheet are only signalled.
 */
#include "catalogue/ui/PartListForm.h"

#include "app/ProgramState.h"
#include "catalogue/Catalogue.h"
#include "catalogue/ImageListFile.h"
#include "catalogue/SlcLoopSummary.h"
#include "catalogue/ui/CandelaSelectorSlot.h"
#include "catalogue/ui/CurrentDrawStrip.h"
#include "catalogue/ui/SlcCountersFrame.h"
#include "catalogue/ui/SlcSummaryWindow.h"
#include "catalogue/ui/Twips.h"
#include "catalogue/ui/WattTapSelectorSlot.h"
#include "model/SlcCounters.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

namespace bvst {

namespace {

// Read once in the constructor and written at the end of each splitter drag, so both must use the
// same key.
const QString SplitterKey = QStringLiteral("Explorer_Optional");
// These lengths are twips. Option box k has its top at OptionTop + k * (OptionHeight + OptionGap),
// so the first three sit at 45, 810 and 1575.
constexpr int OptionTop = 45;
constexpr int OptionLeft = 180;
constexpr int OptionHeight = 630;
constexpr int OptionGap = 135;
// Height given to the maker frame while a notification category is shown; other categories below
// the root set it to 0, which takes the frame out of the layout.
constexpr int CompanyShownHeight = 510;
constexpr int CompanyButtonLeft = 120;
constexpr int CompanyButtonGap = 100;
constexpr int CandelaFrameWidth = 5000;
constexpr int CandelaSelectorWidth = 4760;
constexpr int SlcShownHeight = 1080;
constexpr int NoteLeft = 3600;
constexpr int NoteWidth = 6000;
constexpr int AddButtonWidth = 1000;
constexpr int AddButtonMargin = 180;
constexpr int AddButtonMinimumLeft = 780;

// Geometry in twips; a size the pane is too small for becomes 0, not negative.
void place(QWidget *widget, const TwipRect &rect)
{
    widget->setGeometry(Twips::toPixels(rect.left), Twips::toPixels(rect.top), std::max(0, Twips::toPixels(rect.width)),
                        std::max(0, Twips::toPixels(rect.height)));
}

void applyRange(QScrollBar *bar, const ScrollRange &range)
{
    bar->setMaximum(range.maximum);
    // A computed step of 0 would leave the arrows and the trough of the bar without effect, so
    // both steps are at least 1.
    bar->setSingleStep(std::max(1, range.smallChange));
    bar->setPageStep(std::max(1, range.largeChange));
}

} // namespace

// Until the setters supply real sources, the counters frame is told of one loop and the SLC
// summary gets no lines. These defaults also matter below, where showSLCCounters() already calls
// countLoops_.
PartListForm::PartListForm(Catalogue &catalogue, ProgramState &state, SlcCounters &slcCounters, QWidget *parent)
    : QWidget(parent), catalogue_(catalogue), state_(state), slcCounters_(slcCounters),
      countLoops_([] { return 1; }), slcLines_([] { return QList<SlcLineCount>(); })
{
    setObjectName(QStringLiteral("frmListView"));
    // The pane paints its own face: hosted on the frame's dark workspace it
    // would otherwise inherit the dark background and with it a light text
    // colour, which leaves the tab captions and the part number unreadable.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    strip_ = new CurrentDrawStrip(this);
    // The order counts: buildAddBar() attaches the popup menu to list_, and sizeControls() touches
    // widgets from all five build calls, so none of them may trigger a layout.
    buildList();
    buildFrames();
    buildTabs();
    buildAddBar();
    buildSplitter();
    splitter_ = PaneLayout::boundedSplitter(Settings::readDouble(Settings::SplitterBar, SplitterKey, DesignSplitterPosition));
    // Sized only after the parts exist, because resizeEvent() lays them out.
    resize(Twips::toPixels(12700), Twips::toPixels(7000));
    showSLCCounters();
    slcFrame_->viewMoreButton()->show();
}

PartListForm::~PartListForm()
{
    if (summary_)
        summary_->close();
}

// --- Construction ---

void PartListForm::buildList()
{
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lstPartNumber"));
    list_->setRootIsDecorated(false);
    list_->setColumnCount(2);
    list_->setHeaderLabels({tr("Part Number"), tr("Description")});
    list_->setColumnWidth(0, Twips::toPixels(2200));
    list_->setColumnWidth(1, Twips::toPixels(5000));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->setSectionsClickable(true);
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (list_->headerItem()->text(section) == QLatin1String("Part Number"))
            toggleSortOrder();
    });
    // Covers moves by keyboard. filling_ keeps out the changes that clearing and refilling the
    // list cause, which are not a user's choice.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!filling_ && item)
            itemClick(list_->indexOfTopLevelItem(item) + 1);
    });
    // Needed besides currentItemChanged: fillRows() already makes the first row current, so a
    // click on it changes no current item and would go unnoticed. A click on another row arrives
    // through both signals, and itemClick() drops the second because the row is already current.
    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { itemClick(list_->indexOfTopLevelItem(item) + 1); });
}

void PartListForm::buildFrames()
{
    company_ = new QGroupBox(this);
    company_->setObjectName(QStringLiteral("fraCompany"));
    const QString makers[3] = {QStringLiteral("Veltrace"), QStringLiteral("Corvanne"), QStringLiteral("Halstrom")};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(makers[i], company_);
        button->setObjectName(QStringLiteral("optCompany%1").arg(i));
        // manufacturer() reads this property rather than the caption.
        button->setProperty("Tag", makers[i]);
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (!on)
                return;
            // A change of maker unchecks one button and checks another; only the checked one acts,
            // so the list is refilled once. It is refilled before the signal, so receivers find
            // the new rows.
            nodeClick(lastNode_);
            Q_EMIT manufacturerChanged();
        });
        companyButtons_[static_cast<size_t>(i)] = button;
    }
    placeCompanyButtons();
    // With signals on, this first choice would run nodeClick() while the tabs and the add bar do
    // not exist yet.
    companyButtons_[0]->blockSignals(true);
    companyButtons_[0]->setChecked(true);
    companyButtons_[0]->blockSignals(false);

    slcFrame_ = new SlcCountersFrame(slcCounters_, this);
    connect(slcFrame_, &SlcCountersFrame::viewMoreClicked, this, [this] { viewMoreSlc(); });
}

void PartListForm::buildTabs()
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    const QString captions[2] = {tr("Device Settings"), tr("Optional Equipment")};
    for (int tab = 0; tab < 2; ++tab) {
        // Three layers: the tab page, a container that clips, and the content that slides inside
        // it. The scroll bar is a child of the container and so stays put while the content moves.
        // addTab() gives the page its owner.
        auto *page = new QWidget;
        pageContainer_[tab] = new QWidget(page);
        pageContainer_[tab]->setObjectName(QStringLiteral("picContainer%1").arg(tab + 1));
        pageContent_[tab] = new QWidget(pageContainer_[tab]);
        pageContent_[tab]->setObjectName(QStringLiteral("picScroll%1").arg(tab + 1));
        pageScroll_[tab] = new QScrollBar(Qt::Vertical, pageContainer_[tab]);
        pageScroll_[tab]->setObjectName(QStringLiteral("Scroll%1").arg(tab + 1));
        // No travel until applyRange() sets a real range.
        pageScroll_[tab]->setMaximum(0);
        // The bar counts in twips, and the top of the content is its negative: a value of 300 puts
        // the top at -300.
        connect(pageScroll_[tab], &QScrollBar::valueChanged, this, [this, tab](int value) { setContentTop(tab, -value); });
        tabs_->addTab(page, captions[tab]);
    }
    place(pageContainer_[0], {90, 0, 5685, 4065});
    place(pageContent_[0], {0, 0, 5235, contentHeight_[0]});
    place(pageContainer_[1], {20, 0, 5775, 3480});
    place(pageContent_[1], {0, 0, 4965, contentHeight_[1]});

    candelaFrame_ = new QGroupBox(tr("Strobe Candela"), pageContent_[0]);
    candelaFrame_->setGeometry(Twips::rect(120, 60, CandelaFrameWidth, 1500));
    wattTapFrame_ = new QGroupBox(tr("Speaker Watt Tap"), pageContent_[0]);
    wattTapFrame_->setGeometry(Twips::rect(120, 1620, 5000, 1350));
    setCandelaSelector(new CandelaSelectorSlot);
    setWattTapSelector(new WattTapSelectorSlot);

    // This first box lives as long as the form. clearOptionChecks() hides it and deletes the
    // others, and options_.first() is used elsewhere without asking whether the list is empty.
    auto *first = new QCheckBox(pageContent_[1]);
    first->setObjectName(QStringLiteral("chkOptions0"));
    first->setGeometry(Twips::rect(OptionLeft, OptionTop, 4000, OptionHeight));
    first->hide();
    options_.append(first);

    // Set before the connection, since tabChanged() saves the scroll position under the index in
    // lastTab_.
    lastTab_ = tabs_->currentIndex();
    connect(tabs_, &QTabWidget::currentChanged, this, &PartListForm::tabChanged);
}

void PartListForm::buildSplitter()
{
    splitterBar_ = new QWidget(this);
    splitterBar_->setObjectName(QStringLiteral("picSplitter"));
    splitterBar_->setAutoFillBackground(true);
    QPalette palette = splitterBar_->palette();
    palette.setColor(QPalette::Window, QColor(0x9F, 0x9F, 0x9F));
    splitterBar_->setPalette(palette);
    splitterBar_->hide();

    grip_ = new QWidget(this);
    grip_->setObjectName(QStringLiteral("imgSplitter"));
    grip_->setCursor(Qt::SplitHCursor);
    // The grip is a plain widget; its mouse events are turned into a drag by eventFilter().
    grip_->installEventFilter(this);
}

void PartListForm::buildAddBar()
{
    addBar_ = new QWidget(this);
    addBar_->setObjectName(QStringLiteral("picAdd"));
    partPicture_ = new QLabel(addBar_);
    partPicture_->setObjectName(QStringLiteral("imgPart"));
    partPicture_->setGeometry(Twips::rect(60, 30, 615, 615));
    partNumber_ = new QLabel(addBar_);
    partNumber_->setObjectName(QStringLiteral("lblPartNumber"));
    QFont bold = partNumber_->font();
    bold.setBold(true);
    partNumber_->setFont(bold);
    partNumber_->setGeometry(Twips::rect(780, 60, 2400, 285));
    description_ = new QLabel(addBar_);
    description_->setObjectName(QStringLiteral("lblDescription"));
    // Stays hidden and only holds the text that descriptionShown() returns.
    description_->hide();
    notePicture_ = new QLabel(addBar_);
    notePicture_->setObjectName(QStringLiteral("imgNote"));
    notePicture_->setGeometry(Twips::rect(3240, 60, 285, 285));
    notePicture_->setPixmap(picture(QStringLiteral("note")));
    notePicture_->hide();
    note_ = new QLabel(addBar_);
    note_->setObjectName(QStringLiteral("lblNote"));
    note_->setWordWrap(true);
    note_->setGeometry(Twips::rect(NoteLeft, 30, NoteWidth, 615));
    addButton_ = new QPushButton(tr("Add"), addBar_);
    addButton_->setObjectName(QStringLiteral("cmdAdd"));
    addButton_->setGeometry(Twips::rect(9700, 150, AddButtonWidth, 375));
    connect(addButton_, &QPushButton::clicked, this, &PartListForm::addRequested);
    buildPopup();
}

void PartListForm::buildPopup()
{
    popup_ = new QMenu(QStringLiteral("PopupMenu"), this);
    popup_->setObjectName(QStringLiteral("mnuPopUp"));
    popupAdd_ = popup_->addAction(QStringLiteral("Add..."));
    popupAdd_->setObjectName(QStringLiteral("mnuAdd"));
    popupDataSheet_ = popup_->addAction(QStringLiteral("View Data Sheet"));
    popupDataSheet_->setObjectName(QStringLiteral("mnuViewDataSheet"));
    connect(popupAdd_, &QAction::triggered, this, &PartListForm::addRequested);
    connect(popupDataSheet_, &QAction::triggered, this, [this] {
        if (!popupDataSheetName_.isEmpty())
            Q_EMIT dataSheetRequested(popupDataSheetName_, popupPartNumber_);
    });
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, &PartListForm::showPopup);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { Q_EMIT addRequested(); });
}

// Fills the menu for the row under the pointer and tells whether there is anything to show; it is
// apart from showPopup() because exec() blocks. Part P1 with data sheet S1 gives "Add: P1" and
// "View Data Sheet: S1.pdf".
bool PartListForm::preparePopup(const QPoint &viewportPos)
{
    // Cleared first, so a refused click leaves no names of an earlier row behind.
    popupPartNumber_.clear();
    popupDataSheetName_.clear();
    // A right click beside the rows shows nothing.
    const QTreeWidgetItem *item = list_->itemAt(viewportPos);
    if (!item || item->text(0) == QLatin1String("N/A"))
        return false;
    popupPartNumber_ = item->text(0);
    popupDataSheetName_ = catalogue_.dataSheet(popupPartNumber_);
    popupAdd_->setText(QStringLiteral("Add: ") + popupPartNumber_);
    popupDataSheet_->setText(QStringLiteral("View Data Sheet: ") + popupDataSheetName_ + QStringLiteral(".pdf"));
    popupDataSheet_->setVisible(!popupDataSheetName_.isEmpty());
    return true;
}

void PartListForm::showPopup(const QPoint &viewportPos)
{
    if (preparePopup(viewportPos))
        popup_->exec(list_->viewport()->mapToGlobal(viewportPos));
    // The menu's actions have run by the time exec() returns, so the names are no longer needed.
    popupPartNumber_.clear();
    popupDataSheetName_.clear();
}

// --- Category click ---

QString PartListForm::manufacturer() const
{
    for (QRadioButton *button : companyButtons_)
        if (button->isChecked())
            return button->property("Tag").toString();
    return {};
}

// The index must be 0 to 2, as it is not checked. Choosing the maker that is already checked
// toggles nothing, so the list is not refilled.
void PartListForm::chooseManufacturer(int index) { companyButtons_[static_cast<size_t>(index)]->setChecked(true); }

// Shows a category: forgets the old part, decides which frames and tabs belong to the node, then
// fills the list. No part is looked up here, so the details stay blank until a row is picked.
void PartListForm::nodeClick(const CategoryNode &node)
{
    // Kept so that a change of maker can show the same category again.
    lastNode_ = node;
    filling_ = true;
    list_->clear();
    filling_ = false;
    rows_.clear();
    // The old indexes point at rows that are gone. With 0 here, a click on row 1 of the new list
    // is not mistaken for a repeat.
    currentPartIndex_ = previousPartIndex_ = 0;
    clearCurrentDrawFields();
    clearOptionChecks();
    // The root has no rows of its own; frame heights and tabs stay as the last category left them.
    if (node.level == 0) {
        resetDetails();
        return;
    }

    if (CategoryPartList::isNotificationNode(node)) {
        companyHeight_ = CompanyShownHeight;
        // Three outcomes for the selector tab: a plain type hides it, a selector type or a node
        // that is no type node shows it and brings it to the front, and a type that is neither
        // leaves it as it was.
        const bool typeNode = node.level == 2 && node.text != CategoryPartList::NotificationAppliances;
        if (typeNode && CategoryPartList::isPlainNotificationType(node.text))
            setTabZeroShown(false, false);
        else if (!typeNode || CategoryPartList::isSelectorType(node.text))
            setTabZeroShown(true, true);
        // The tab may be visible, but the selectors in it wait until a part that has them is
        // picked.
        candela_->hide();
        wattTap_->hide();
        sizeControls(splitter_);
    } else {
        companyHeight_ = 0;
        sizeControls(splitter_);
        setTabZeroShown(false, false);
    }

    if (CategoryPartList::isAddressableNode(node)) {
        slcHeight_ = SlcShownHeight;
        showSLCCounters();
    } else {
        slcHeight_ = 0;
    }
    // Needed after the calls above, which ran before slcHeight_ had its new value.
    sizeControls(splitter_);

    // The rows depend on the panel and on the checked maker as well as on the node, so the same
    // node can give different lists.
    fillRows(CategoryPartList::rows(catalogue_, node, state_.panelPartNumber, manufacturer()));
    resetDetails();
}

// Rebuilds the list from the rows and keeps them for re-sorting. The first row becomes current but
// is not treated as picked; callers set currentPartIndex_ themselves.
void PartListForm::fillRows(const QList<PartListRow> &rows)
{
    rows_ = rows;
    filling_ = true;
    list_->clear();
    for (const PartListRow &row : rows) {
        auto *item = new QTreeWidgetItem(list_, {row.partNumber, row.description});
        item->setData(0, Qt::UserRole, row.key);
        // A key without a picture gives an empty icon.
        item->setIcon(0, imageList_.value(row.icon));
    }
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    filling_ = false;
}

// The header switches between ascending and descending part numbers; the
// discontinued parts stay after the current ones either way.
void PartListForm::toggleSortOrder()
{
    descending_ = !descending_;
    QList<PartListRow> current;
    QList<PartListRow> discontinued;
    // Sorted as two separate groups and joined afterwards, so the direction cannot mix them.
    for (const PartListRow &row : std::as_const(rows_))
        (row.discontinued ? discontinued : current).append(row);
    auto byNumber = [this](const PartListRow &a, const PartListRow &b) {
        // Plain text order, not numeric: ascending, "P-10" comes before "P-2".
        return descending_ ? b.partNumber < a.partNumber : a.partNumber < b.partNumber;
    };
    std::sort(current.begin(), current.end(), byNumber);
    std::sort(discontinued.begin(), discontinued.end(), byNumber);
    // The rows get new places, so the shown part is found again by its number to restore its index
    // and bold type. If it is not in the list, the index stays 0 and the next click on a row
    // counts as new.
    const QString shown = partNumber_->text();
    fillRows(current + discontinued);
    previousPartIndex_ = 0;
    currentPartIndex_ = 0;
    for (int row = 1; row <= list_->topLevelItemCount(); ++row)
        if (list_->topLevelItem(row - 1)->text(0) == shown) {
            currentPartIndex_ = row;
            setBold(row, true);
        }
}

void PartListForm::resetDetails()
{
    partNumber_->clear();
    note_->clear();
    partPicture_->clear();
    notePicture_->hide();
}

void PartListForm::setTabZeroShown(bool shown, bool makeCurrent)
{
    // Hiding the tab that is current makes Qt switch to another one, which runs tabChanged().
    tabs_->setTabVisible(CandelaTab, shown);
    if (shown && makeCurrent)
        tabs_->setCurrentIndex(CandelaTab);
}

// --- Part click ---

void PartListForm::clearCurrentDrawFields() { strip_->clear(); }

// Brings the options back to the one permanent box, hidden and unticked. showOptions() relies on
// this, because it reuses that box and appends the rest.
void PartListForm::clearOptionChecks()
{
    while (options_.size() > 1)
        delete options_.takeLast();
    options_.first()->hide();
    options_.first()->setChecked(false);
}

// Takes a 1-based row as the picked part and fills the pane with its details. A repeat of the
// current row does nothing, which also absorbs the double report of a mouse click.
void PartListForm::itemClick(int row)
{
    if (currentPartIndex_ == row)
        return;
    previousPartIndex_ = currentPartIndex_;
    currentPartIndex_ = row;
    if (currentPartIndex_ < 1 || currentPartIndex_ > list_->topLevelItemCount())
        return;
    QTreeWidgetItem *item = list_->topLevelItem(currentPartIndex_ - 1);
    const QString partNumber = item->text(0);

    // The "N/A" row is no part: it is shown as such with zero currents, and nothing is looked up
    // in the catalogue.
    if (partNumber == QLatin1String("N/A")) {
        partNumber_->setText(QStringLiteral("N/A"));
        clearCurrentDrawFields();
        showPartPicture(QStringLiteral("XX000"));
        list_->setFocus();
        return;
    }
    if (previousPartIndex_ > 0)
        setBold(previousPartIndex_, false);
    setBold(currentPartIndex_, true);

    // Built afresh for each pick, because panel, voltage and supply type may have changed since
    // the last one.
    const PartDetails details =
        PartDetailsBuilder(catalogue_, state_.panelPartNumber, state_.systemVoltage, state_.powerSupplyType).build(partNumber);
    clearOptionChecks();
    showOptions(details.options);
    showSelectors(details);

    partNumber_->setText(partNumber);
    description_->setText(item->text(1));
    note_->setText(details.note);
    notePicture_->setVisible(!details.note.isEmpty());
    // Brings the selector tab to the front only for a part with a candela or watt-tap selector;
    // for others the tab disappears.
    setTabZeroShown(details.hasSelector(), true);
    showPartPicture(details.picture);
    // Gives the keyboard back to the list, so the arrow keys go on to the next part.
    list_->setFocus();
}

void PartListForm::setBold(int row, bool bold)
{
    // Indexes may be 0 or left from a longer list, so a row out of range is ignored.
    if (row < 1 || row > list_->topLevelItemCount())
        return;
    QTreeWidgetItem *item = list_->topLevelItem(row - 1);
    QFont font = item->font(0);
    font.setBold(bold);
    item->setFont(0, font);
    item->setFont(1, font);
}

// Lays the option boxes out from top to bottom and sizes the page to fit them. Expects
// clearOptionChecks() to have run, or boxes of the previous part would remain.
void PartListForm::showOptions(const QList<OptionBox> &boxes)
{
    int top = OptionTop;
    for (qsizetype k = 0; k < boxes.size(); ++k) {
        QCheckBox *box = k == 0 ? options_.first() : new QCheckBox(pageContent_[OptionsTab]);
        if (k > 0) {
            box->setObjectName(QStringLiteral("chkOptions%1").arg(k));
            options_.append(box);
            top += OptionHeight + OptionGap;
        }
        box->setText(boxes[k].caption);
        box->setProperty("Tag", boxes[k].partNumber);
        box->setIcon(QIcon(picture(boxes[k].picture)));
        box->setChecked(boxes[k].ticked);
        // The caption's width plus 1000 twips of room for the tick box, the icon and the gaps.
        const int width = Twips::fromPixels(box->fontMetrics().horizontalAdvance(boxes[k].caption)) + 1000;
        place(box, {OptionLeft, top, width, OptionHeight});
        box->show();
    }
    // Three boxes end at 1575 + 630 = 2205 twips. Without boxes the height is that of one, 675.
    contentHeight_[OptionsTab] = top + OptionHeight;
    // Only the height changes; the position, which carries the scroll offset, is kept.
    QRect content = pageContent_[OptionsTab]->geometry();
    content.setHeight(Twips::toPixels(contentHeight_[OptionsTab]));
    pageContent_[OptionsTab]->setGeometry(content);
    if (contentHeight_[OptionsTab] > Twips::fromPixels(pageContainer_[OptionsTab]->height())) {
        // This lays out the page of the current tab, which may be the other one, so the bar is
        // also shown directly below.
        sizeControls(splitter_);
        pageScroll_[OptionsTab]->show();
    } else {
        pageScroll_[OptionsTab]->hide();
    }
}

void PartListForm::showSelectors(const PartDetails &details)
{
    if (details.hasCandela) {
        // The order matters: the frame is fitted to the captions that present() puts up, and the
        // draw is read once the new rating is in place.
        candela_->present(details.drawSets, details.candelaAvailable);
        fitCandelaFrame();
        candela_->show();
        showCandelaCurrentDraw();
    } else {
        candela_->hide();
    }
    if (details.hasWattTaps) {
        if (!details.taps.isEmpty()) {
            wattTap_->present(details.taps, details.tapsAvailable);
            wattTap_->show();
        }
    } else {
        wattTap_->hide();
    }
    // With a selector, the currents from the details are not used: a candela reading has already
    // filled the strip above.
    if (details.hasSelector())
        return;
    // A value other than Show and Clear leaves the strip as it is.
    if (details.currents == PartDetails::Currents::Show)
        strip_->setTexts(details.shownCurrents);
    else if (details.currents == PartDetails::Currents::Clear)
        clearCurrentDrawFields();
}

// Runs when a candela part is picked and again whenever a rating is chosen. The four values follow
// the order of the strip: AC non-alarm, AC alarm, battery non-alarm, battery alarm.
void PartListForm::showCandelaCurrentDraw()
{
    const CandelaReading draw = candela_->partCurrentDraw();
    const bool filtered = state_.powerSupplyType == QLatin1String("Filtered");
    strip_->setTexts({PartDetailsBuilder::currentText(draw.C1), PartDetailsBuilder::currentText(filtered ? draw.C2R : draw.C2U),
                      PartDetailsBuilder::currentText(draw.C3), PartDetailsBuilder::currentText(draw.C4)});
}

QStringList PartListForm::selectedPartNumbers() const
{
    // The shown part always comes first, even as an empty text when none is shown; ticked options
    // follow in the order of their boxes.
    QStringList numbers{partNumber_->text()};
    // isHidden() is true only after an explicit hide(). isVisible() would not do here, as boxes on
    // a tab that is not in front would count as missing.
    if (options_.first()->isHidden())
        return numbers;
    for (QCheckBox *box : options_)
        if (box->isChecked())
            numbers.append(box->property("Tag").toString());
    return numbers;
}

QString PartListForm::partNumberShown() const { return partNumber_->text(); }
QString PartListForm::descriptionShown() const { return description_->text(); }

// The part pictures are drawn larger than the add bar is high; they are
// shrunk to the picture box rather than cut off at its edges.
void PartListForm::showPartPicture(const QString &baseName)
{
    const QPixmap full = picture(baseName);
    // A picture file that is missing or unreadable gives a null pixmap; the box is emptied rather
    // than left with the previous part's picture.
    if (full.isNull()) {
        partPicture_->clear();
        return;
    }
    partPicture_->setPixmap(full.scaled(partPicture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QPixmap PartListForm::picture(const QString &baseName) const
{
    if (baseName.isEmpty())
        return {};
    return QPixmap(Folders::resolveProgramPath(QStringLiteral("\\Images\\") + baseName + QStringLiteral(".gif")));
}

// --- Pictures ---

void PartListForm::loadImageList()
{
    QList<ImageListEntry> entries;
    QString error;
    // On failure the message is shown and no icons are added; the list works on without them. Rows
    // take their icon when they are filled, so icons loaded later appear only with the next fill.
    if (!ImageListFile::read(ImageListFile::defaultPath(), entries, &error)) {
        showMessage(error, PromptIcon::None, QString(), PromptButtons::Ok);
        return;
    }
    for (const ImageListEntry &entry : std::as_const(entries))
        imageList_.insert(entry.key, QIcon(Folders::resolveProgramPath(entry.file)));
}

// --- SLC frame ---

void PartListForm::setSlcLoopCounter(std::function<int()> countLoops) { countLoops_ = std::move(countLoops); }
// Only stores the source; it is asked anew each time the summary is opened.
void PartListForm::setSlcLineSource(std::function<QList<SlcLineCount>()> lines) { slcLines_ = std::move(lines); }
void PartListForm::showSLCCounters() { slcFrame_->showSLCCounters(countLoops_()); }

SlcSummaryWindow *PartListForm::viewMoreSlc()
{
    const SlcCounters::Limits limits = slcCounters_.limits();
    // A limit of 0 is shown as a blank, not as "0".
    auto limitText = [](qint32 value) { return value == 0 ? QString() : QString::number(value); };
    // One window is kept and reused, while its text is rebuilt at each call.
    if (!summary_)
        summary_ = new SlcSummaryWindow(this);
    summary_->setSummary(SlcLoopSummary::text(slcLines_(), limitText(limits.devMax), limitText(limits.modMax),
                                              limitText(limits.slcMax)));
    summary_->show();
    return summary_;
}

void PartListForm::placeCompanyButtons()
{
    // Each maker's button is as wide as its caption at the current font, so
    // all three fit side by side even in a narrow list pane.
    int left = Twips::toPixels(CompanyButtonLeft);
    for (QRadioButton *button : companyButtons_) {
        // Taken from sizeHint(), so this must run after the buttons have their captions.
        const QSize size = button->sizeHint();
        button->setGeometry(left, Twips::toPixels(150), size.width(), std::max(size.height(), Twips::toPixels(285)));
        left += size.width() + Twips::toPixels(CompanyButtonGap);
    }
}

// --- Selector seams ---

void PartListForm::fitCandelaFrame()
{
    // The frame keeps its drawn size unless the shown ratings' captions need
    // more; then it widens rather than letting the selector cut them off.
    const int needed = std::max(Twips::toPixels(CandelaSelectorWidth), candela_->minimumSizeHint().width());
    candela_->resize(needed, candela_->height());
    // right() is the last pixel inside, hence the + 1, and x() repeats the left margin on the
    // right. A selector at x 8 and 400 wide has right() 407, so the frame needs 408 + 8 = 416.
    const int frameWidth = std::max(Twips::toPixels(CandelaFrameWidth), candela_->geometry().right() + 1 + candela_->x());
    candelaFrame_->resize(frameWidth, candelaFrame_->height());
}

void PartListForm::setCandelaSelector(CandelaSelectorSlot *selector)
{
    // The form owns its selector: the old one is deleted together with its connections, and on the
    // first call there is none. The new one stays hidden until a part with ratings is picked.
    delete candela_;
    candela_ = selector;
    candela_->setParent(candelaFrame_);
    candela_->setGeometry(Twips::rect(120, 240, CandelaSelectorWidth, 1140));
    candela_->hide();
    connect(candela_, &CandelaSelectorSlot::ratingChosen, this, &PartListForm::showCandelaCurrentDraw);
}

void PartListForm::setWattTapSelector(WattTapSelectorSlot *selector)
{
    delete wattTap_;
    wattTap_ = selector;
    wattTap_->setParent(wattTapFrame_);
    wattTap_->setGeometry(Twips::rect(120, 240, 4760, 990));
    wattTap_->hide();
}

// --- Layout ---

void PartListForm::setSplitterPosition(double position)
{
    // Moves the splitter for this run only; the setting is written just at the end of a drag.
    splitter_ = position;
    sizeControls(splitter_);
}

void PartListForm::sizeControls(double position)
{
    // Only the page of the current tab is laid out. An index other than the options tab, even -1,
    // counts as the candela tab, so the arrays below are never indexed out of range.
    const int tab = tabs_->currentIndex() == OptionsTab ? OptionsTab : CandelaTab;
    PaneLayoutInput input;
    input.formWidth = Twips::fromPixels(width());
    input.formHeight = Twips::fromPixels(height());
    // listTop_, pageTop_ and pageScrollWidth_ are results of the previous layout that
    // applyLayout() stored, so each pass builds on the one before.
    input.listTop = listTop_;
    input.currentStripHeight = stripHeight_;
    input.addBarHeight = 675;
    input.companyHeight = companyHeight_;
    input.slcHeight = slcHeight_;
    input.currentContainerWidth = CurrentDrawStrip::ContainerWidth;
    input.currentScrollWidth = Twips::fromPixels(strip_->scrollBar()->width());
    input.pageTop = pageTop_[tab];
    input.pageScrollWidth = pageScrollWidth_[tab];
    input.contentHeight = contentHeight_[tab];
    applyLayout(PaneLayout::compute(input, position), tab);
    // Stored here so that callers may pass a new position, as gripReleased() does, and have it
    // kept.
    splitter_ = position;
}

void PartListForm::applyLayout(const PaneLayoutResult &layout, int tab)
{
    place(strip_, {0, 0, Twips::fromPixels(width()), stripHeight_});
    place(list_, layout.list);
    place(company_, layout.company);
    place(slcFrame_, layout.slc);
    place(tabs_, layout.tab);
    place(strip_->scrollBar(), layout.currentScroll);
    applyRange(strip_->scrollBar(), layout.currentScrollRange);
    // 675 must match addBarHeight in sizeControls(), or the bar would overlap the list or leave a
    // gap.
    place(addBar_, {0, Twips::fromPixels(height()) - 675, Twips::fromPixels(width()), 675});
    placeAddBarControls(Twips::fromPixels(width()));

    // The tab control draws its own header, so the page sits at the top of the tab's page.
    TwipRect page = layout.page;
    page.top = 0;
    place(pageContainer_[tab], page);
    place(pageContent_[tab], {0, contentTop_[tab], layout.content.width, layout.content.height});
    place(pageScroll_[tab], layout.pageScroll);
    pageScroll_[tab]->setVisible(layout.pageScrollRange.visible);
    applyRange(pageScroll_[tab], layout.pageScrollRange);
    if (layout.resetPageScroll) {
        pageScroll_[tab]->setValue(1);
        // Set directly as well, because setValue() emits nothing when the value stays the same,
        // for instance when it is already 1.
        setContentTop(tab, -1);
    }
    // Taken from the unchanged layout, not from the copy whose top was set to 0, because the next
    // sizeControls() feeds it back.
    pageTop_[tab] = layout.page.top;
    pageScrollWidth_[tab] = layout.pageScroll.width;

    place(grip_, layout.splitter);
    // The grip must lie above its neighbours to receive the mouse.
    grip_->raise();
    listTop_ = layout.list.top;
}

// The Add button keeps to the right end of the bar, so a narrow pane still
// shows it; the note takes the room between the picture and the button.
void PartListForm::placeAddBarControls(int barWidth)
{
    // A bar of 8000 twips puts the button at 8000 - 1000 - 180 = 6820. Below 1960 the button stops
    // at 780.
    const int buttonLeft = std::max(AddButtonMinimumLeft, barWidth - AddButtonWidth - AddButtonMargin);
    place(addButton_, {buttonLeft, 150, AddButtonWidth, 375});
    // With the button at 6820 the note gets 6820 - 3600 - 180 = 3040. On a very narrow bar this
    // turns negative, and place() makes it 0.
    place(note_, {NoteLeft, 30, std::min(NoteWidth, buttonLeft - NoteLeft - AddButtonMargin), 615});
}

void PartListForm::setCurrentDrawShown(bool shown)
{
    stripHeight_ = shown ? PaneLayout::ShownStripHeight : 0;
    // The list starts right below the strip, so its top has to change before the layout reads it.
    listTop_ = stripHeight_;
    sizeControls(splitter_);
}

void PartListForm::restoreCurrentDrawPane(bool currentButtonPressed)
{
    // Only ever shows the strip; a button that is not pressed changes nothing.
    if (currentButtonPressed)
        setCurrentDrawShown(true);
}

void PartListForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Done here because sizeControls() skips the options page while the other tab is in front.
    pageScroll_[OptionsTab]->setVisible(pageContainer_[OptionsTab]->height() < pageContent_[OptionsTab]->height());
    sizeControls(splitter_);
}

void PartListForm::setContentTop(int tab, int twips)
{
    // Kept in twips beside the pixel position, so that saving and restoring it loses nothing to
    // rounding.
    contentTop_[tab] = twips;
    pageContent_[tab]->move(0, Twips::toPixels(twips));
}

int PartListForm::contentTop(int tab) const { return contentTop_[tab]; }

void PartListForm::tabChanged(int tab)
{
    const int previous = lastTab_;
    // The index can be -1 when no tab is current, which must not reach the array.
    if (previous == CandelaTab || previous == OptionsTab)
        rememberedTop_[previous] = contentTop(previous);
    lastTab_ = tab;
    if (tab != CandelaTab && tab != OptionsTab)
        return;
    // The layout may reset the scroll position, so the remembered top is put back after it.
    sizeControls(splitter_);
    setContentTop(tab, rememberedTop_[tab]);
}

// --- Splitter drag ---

bool PartListForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != grip_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        gripPressed();
        return true;
    case QEvent::MouseMove:
        // The position is relative to the grip, which stays where it is during the drag, so x is
        // the distance from the splitter's old place.
        gripMoved(Twips::fromPixels(static_cast<QMouseEvent *>(event)->position().toPoint().x()));
        return true;
    case QEvent::MouseButtonRelease:
        gripReleased();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void PartListForm::gripPressed()
{
    const int tab = tabs_->currentIndex() == OptionsTab ? OptionsTab : CandelaTab;
    // A press and release without a move then ends at the old position.
    dragLeft_ = splitter_;
    const int height = Twips::fromPixels(list_->height()) + companyHeight_ + slcHeight_ + stripHeight_;
    place(splitterBar_, {static_cast<int>(splitter_), Twips::fromPixels(grip_->y()), Twips::fromPixels(grip_->width()) - 20, height});
    splitterBar_->show();
    grip_->raise();
    dragging_ = true;
    // Saved because the layout at the end of the drag may reset it; gripReleased() restores it.
    rememberedTop_[tab] = contentTop(tab);
}

void PartListForm::gripMoved(int xTwips)
{
    if (!dragging_)
        return;
    // splitter_ stays unchanged while dragging, so moves do not add up: from 4000, an x of 250 and
    // then 300 gives 4250 and then 4300, before clamping.
    dragLeft_ = PaneLayout::clampSplitter(splitter_ + xTwips, Twips::fromPixels(width()));
    QRect bar = splitterBar_->geometry();
    bar.moveLeft(Twips::toPixels(dragLeft_));
    splitterBar_->setGeometry(bar);
}

void PartListForm::gripReleased()
{
    if (!dragging_)
        return;
    const int tab = tabs_->currentIndex() == OptionsTab ? OptionsTab : CandelaTab;
    // Sets splitter_ to the dragged position, so it must come before the write below, which saves
    // splitter_.
    sizeControls(dragLeft_);
    splitterBar_->hide();
    dragging_ = false;
    setContentTop(tab, rememberedTop_[tab]);
    // Saved in single precision with up to seven significant digits, for example 4321.5; the
    // constructor reads it back.
    Settings::write(Settings::SplitterBar, SplitterKey, QString::number(static_cast<double>(static_cast<float>(splitter_)), 'g', 7));
}

} // namespace bvst
