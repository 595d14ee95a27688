#include "catalogue/ui/PartListPane.h"

#include "catalogue/Catalogue.h"
#include "catalogue/ImageListFile.h"
#include "catalogue/SlcLoopSummary.h"
#include "catalogue/ui/CandelaChooser.h"
#include "catalogue/ui/CurrentDrawStrip.h"
#include "catalogue/ui/SlcCountersFrame.h"
#include "catalogue/ui/SlcSummaryWindow.h"
#include "catalogue/ui/WattTapChooser.h"
#include "model/ProjectState.h"
#include "model/SlcCounters.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "widgets/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace bvst {

namespace {

const QString SplitterKey = QStringLiteral("Explorer_Optional");
constexpr int OptionTop = 45;
constexpr int OptionLeft = 180;
constexpr int OptionHeight = 630;
constexpr int OptionGap = 135;
constexpr int CompanyShownHeight = 510;
constexpr int CandelaFrameWidth = 5000;
constexpr int CandelaSelectorWidth = 4760;
constexpr int SlcShownHeight = 1080;
constexpr int StripShownHeight = 440;
constexpr int AddBarHeight = 675;

// A frame that the category shows or folds away: shown at its drawn height,
// folded to nothing, so the list above takes the room.
void showFolding(QWidget *frame, bool shown, int twips)
{
    frame->setFixedHeight(shown ? Twips::toPixels(twips) : 0);
    frame->setVisible(shown);
}

} // namespace

PartListPane::PartListPane(Catalogue &catalogue, ProjectState &state, SlcCounters &slcCounters, QWidget *parent)
    : QWidget(parent), catalogue_(catalogue), state_(state), slcCounters_(slcCounters), countLoops_([] { return 1; }),
      slcLines_([] { return QList<SlcLineCount>(); })
{
    setObjectName(QStringLiteral("frmListView"));
    // The pane paints its own face: hosted on the frame's dark workspace it
    // would otherwise inherit the dark background and with it a light text
    // colour, which leaves the tab captions and the part number unreadable.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    strip_ = new CurrentDrawStrip(this);
    buildList();
    buildFrames();
    buildTabs();
    buildAddBar();
    buildLayout();
    resize(Twips::toPixels(12700), Twips::toPixels(7000));
    setSplitterPosition(DesignSplitterPosition);
    // A position the user left in an earlier run holds; without one the list
    // column widens to what its rows need (see fillRows).
    if (const double stored = Settings::readDouble(Settings::SplitterBar, SplitterKey, 0); stored > 0)
        setSplitterPosition(stored);
    else
        splitterPlaced_ = false;
    showSLCCounters();
    slcFrame_->viewMoreButton()->show();
}

PartListPane::~PartListPane()
{
    if (summary_)
        summary_->close();
}

// --- Construction ---

void PartListPane::buildList()
{
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lstPartNumber"));
    list_->setRootIsDecorated(false);
    list_->setColumnCount(2);
    list_->setHeaderLabels({tr("Part Number"), tr("Description")});
    list_->setColumnWidth(0, Twips::toPixels(2200));
    list_->setColumnWidth(1, Twips::toPixels(5000));
    // The columns fit their rows (fillRows); the description is never squeezed to the list's edge.
    list_->header()->setStretchLastSection(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->setSectionsClickable(true);
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (list_->headerItem()->text(section) == QLatin1String("Part Number"))
            toggleSortOrder();
    });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!filling_ && item)
            itemClick(list_->indexOfTopLevelItem(item) + 1);
    });
    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { itemClick(list_->indexOfTopLevelItem(item) + 1); });
}

void PartListPane::buildFrames()
{
    company_ = new QGroupBox(this);
    company_->setObjectName(QStringLiteral("fraCompany"));
    auto *companyRow = new QHBoxLayout(company_);
    companyRow->setContentsMargins(Twips::toPixels(120), 0, 0, 0);
    const QString makers[3] = {QStringLiteral("Veltrace"), QStringLiteral("Corvanne"), QStringLiteral("Halstrom")};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(makers[i], company_);
        button->setObjectName(QStringLiteral("optCompany%1").arg(i));
        button->setProperty("Tag", makers[i]);
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (!on)
                return;
            nodeClick(lastNode_);
            Q_EMIT manufacturerChanged();
        });
        companyButtons_[static_cast<size_t>(i)] = button;
        companyRow->addWidget(button);
    }
    companyRow->addStretch(1);
    setCompanyShown(false);
    companyButtons_[0]->blockSignals(true);
    companyButtons_[0]->setChecked(true);
    companyButtons_[0]->blockSignals(false);

    slcFrame_ = new SlcCountersFrame(slcCounters_, this);
    connect(slcFrame_, &SlcCountersFrame::viewMoreClicked, this, [this] { viewMoreSlc(); });
    setSlcShown(true);
}

void PartListPane::buildTabs()
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    const QString captions[2] = {tr("Device Settings"), tr("Optional Equipment")};
    for (size_t tab = 0; tab < 2; ++tab) {
        // Each page scrolls on its own and keeps its place when the other tab is shown.
        pageArea_[tab] = new QScrollArea;
        pageArea_[tab]->setObjectName(QStringLiteral("picContainer%1").arg(tab + 1));
        pageArea_[tab]->setFrameShape(QFrame::NoFrame);
        pageArea_[tab]->setWidgetResizable(true);
        pageArea_[tab]->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        pageArea_[tab]->verticalScrollBar()->setObjectName(QStringLiteral("Scroll%1").arg(tab + 1));
        pageContent_[tab] = new QWidget;
        pageContent_[tab]->setObjectName(QStringLiteral("picScroll%1").arg(tab + 1));
        pageArea_[tab]->setWidget(pageContent_[tab]);
        tabs_->addTab(pageArea_[tab], captions[tab]);
    }

    auto *settings = new QVBoxLayout(pageContent_[CandelaTab]);
    settings->setContentsMargins(Twips::toPixels(120), Twips::toPixels(60), 0, 0);
    settings->setSpacing(Twips::toPixels(60));
    candelaFrame_ = new QGroupBox(tr("Strobe Candela"));
    candelaFrame_->setFixedSize(Twips::toPixels(CandelaFrameWidth), Twips::toPixels(1500));
    wattTapFrame_ = new QGroupBox(tr("Speaker Watt Tap"));
    wattTapFrame_->setFixedSize(Twips::toPixels(5000), Twips::toPixels(1350));
    settings->addWidget(candelaFrame_);
    settings->addWidget(wattTapFrame_);
    settings->addStretch(1);
    setCandelaSelector(new CandelaChooser);
    setWattTapSelector(new WattTapChooser);

    auto *options = new QVBoxLayout(pageContent_[OptionsTab]);
    options->setContentsMargins(Twips::toPixels(OptionLeft), Twips::toPixels(OptionTop), 0, 0);
    options->setSpacing(Twips::toPixels(OptionGap));
    options->addStretch(1);
    auto *first = new QCheckBox(pageContent_[OptionsTab]);
    first->setObjectName(QStringLiteral("chkOptions0"));
    first->setFixedHeight(Twips::toPixels(OptionHeight));
    first->hide();
    options->insertWidget(0, first);
    options_.append(first);
}

void PartListPane::buildAddBar()
{
    addBar_ = new QWidget(this);
    addBar_->setObjectName(QStringLiteral("picAdd"));
    addBar_->setFixedHeight(Twips::toPixels(AddBarHeight));
    partPicture_ = new QLabel(addBar_);
    partPicture_->setObjectName(QStringLiteral("imgPart"));
    partPicture_->setFixedSize(Twips::toPixels(615), Twips::toPixels(615));
    partNumber_ = new QLabel(addBar_);
    partNumber_->setObjectName(QStringLiteral("lblPartNumber"));
    QFont bold = partNumber_->font();
    bold.setBold(true);
    partNumber_->setFont(bold);
    partNumber_->setMinimumWidth(Twips::toPixels(2400));
    partNumber_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description_ = new QLabel(addBar_);
    description_->setObjectName(QStringLiteral("lblDescription"));
    description_->hide();
    notePicture_ = new QLabel(addBar_);
    notePicture_->setObjectName(QStringLiteral("imgNote"));
    notePicture_->setFixedSize(Twips::toPixels(285), Twips::toPixels(285));
    notePicture_->setPixmap(picture(QStringLiteral("note")));
    notePicture_->hide();
    note_ = new QLabel(addBar_);
    note_->setObjectName(QStringLiteral("lblNote"));
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The note takes what room is left; the Add button always keeps its place.
    note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addButton_ = new QPushButton(tr("Add"), addBar_);
    addButton_->setObjectName(QStringLiteral("cmdAdd"));
    addButton_->setFixedSize(Twips::toPixels(1000), Twips::toPixels(375));
    connect(addButton_, &QPushButton::clicked, this, &PartListPane::addRequested);

    auto *bar = new QHBoxLayout(addBar_);
    bar->setContentsMargins(Twips::toPixels(60), Twips::toPixels(30), Twips::toPixels(180), Twips::toPixels(30));
    bar->addWidget(partPicture_);
    bar->addWidget(partNumber_, 0, Qt::AlignTop);
    bar->addWidget(notePicture_, 0, Qt::AlignTop);
    bar->addWidget(note_, 1);
    bar->addWidget(addButton_, 0, Qt::AlignVCenter);
    buildPopup();
}

// The current-draw strip along the top, the list column and the tabs side by
// side under it, and the add bar along the bottom.
void PartListPane::buildLayout()
{
    listColumn_ = new QWidget;
    listColumn_->setObjectName(QStringLiteral("picList"));
    auto *column = new QVBoxLayout(listColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(list_, 1);
    column->addWidget(company_);
    column->addWidget(slcFrame_);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("picSplitter"));
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(listColumn_);
    splitter_->addWidget(tabs_);
    // A wider pane widens the tabs; the list column keeps the width the user gave it.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    connect(splitter_, &QSplitter::splitterMoved, this, &PartListPane::rememberSplitter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip_);
    layout->addWidget(splitter_, 1);
    layout->addWidget(addBar_);
    setCurrentDrawShown(false);
}

void PartListPane::buildPopup()
{
    popup_ = new QMenu(QStringLiteral("PopupMenu"), this);
    popup_->setObjectName(QStringLiteral("mnuPopUp"));
    popupAdd_ = popup_->addAction(QStringLiteral("Add..."));
    popupAdd_->setObjectName(QStringLiteral("mnuAdd"));
    popupDataSheet_ = popup_->addAction(QStringLiteral("View Data Sheet"));
    popupDataSheet_->setObjectName(QStringLiteral("mnuViewDataSheet"));
    connect(popupAdd_, &QAction::triggered, this, &PartListPane::addRequested);
    connect(popupDataSheet_, &QAction::triggered, this, [this] {
        if (!popupDataSheetName_.isEmpty())
            Q_EMIT dataSheetRequested(popupDataSheetName_, popupPartNumber_);
    });
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, &PartListPane::showPopup);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { Q_EMIT addRequested(); });
}

bool PartListPane::preparePopup(const QPoint &viewportPos)
{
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

void PartListPane::showPopup(const QPoint &viewportPos)
{
    if (preparePopup(viewportPos))
        popup_->exec(list_->viewport()->mapToGlobal(viewportPos));
    popupPartNumber_.clear();
    popupDataSheetName_.clear();
}

// --- Category click ---

QString PartListPane::manufacturer() const
{
    for (QRadioButton *button : companyButtons_)
        if (button->isChecked())
            return button->property("Tag").toString();
    return {};
}

void PartListPane::chooseManufacturer(int index) { companyButtons_[static_cast<size_t>(index)]->setChecked(true); }

void PartListPane::nodeClick(const CategoryNode &node)
{
    lastNode_ = node;
    filling_ = true;
    list_->clear();
    filling_ = false;
    rows_.clear();
    currentPartIndex_ = previousPartIndex_ = 0;
    clearCurrentDrawFields();
    clearOptionChecks();
    if (node.level == 0) {
        resetDetails();
        return;
    }

    if (CategoryPartList::isNotificationNode(node)) {
        setCompanyShown(true);
        const bool typeNode = node.level == 2 && node.text != CategoryPartList::NotificationAppliances;
        if (typeNode && CategoryPartList::isPlainNotificationType(node.text))
            setTabZeroShown(false, false);
        else if (!typeNode || CategoryPartList::isSelectorType(node.text))
            setTabZeroShown(true, true);
        candela_->hide();
        wattTap_->hide();
    } else {
        setCompanyShown(false);
        setTabZeroShown(false, false);
    }

    const bool addressable = CategoryPartList::isAddressableNode(node);
    setSlcShown(addressable);
    if (addressable)
        showSLCCounters();

    fillRows(CategoryPartList::rows(catalogue_, node, state_.panelPartNumber, manufacturer()));
    resetDetails();
}

void PartListPane::fillRows(const QList<PartListRow> &rows)
{
    rows_ = rows;
    filling_ = true;
    list_->clear();
    for (const PartListRow &row : rows) {
        auto *item = new QTreeWidgetItem(list_, {row.partNumber, row.description});
        item->setData(0, Qt::UserRole, row.key);
        item->setIcon(0, imageList_.value(row.icon));
    }
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    filling_ = false;
    list_->resizeColumnToContents(0);
    list_->resizeColumnToContents(1);
    if (!splitterPlaced_)
        fitListColumn();
}

// Until the user places the splitter, the list column is as wide as its part
// numbers and descriptions (never narrower than the drawn width); the tabs
// take the rest and scroll what they cannot show.
void PartListPane::fitListColumn()
{
    int needed = 2 * list_->frameWidth() + list_->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < list_->columnCount(); ++column)
        needed += list_->columnWidth(column);
    const int list = std::max(needed, Twips::toPixels(DesignSplitterPosition));
    splitter_->setSizes({list, std::max(1, splitter_->width() - splitter_->handleWidth() - list)});
}

// The header switches between ascending and descending part numbers; the
// discontinued parts stay after the current ones either way.
void PartListPane::toggleSortOrder()
{
    descending_ = !descending_;
    QList<PartListRow> current;
    QList<PartListRow> discontinued;
    for (const PartListRow &row : std::as_const(rows_))
        (row.discontinued ? discontinued : current).append(row);
    auto byNumber = [this](const PartListRow &a, const PartListRow &b) {
        return descending_ ? b.partNumber < a.partNumber : a.partNumber < b.partNumber;
    };
    std::sort(current.begin(), current.end(), byNumber);
    std::sort(discontinued.begin(), discontinued.end(), byNumber);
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

void PartListPane::resetDetails()
{
    partNumber_->clear();
    note_->clear();
    partPicture_->clear();
    notePicture_->hide();
}

void PartListPane::setTabZeroShown(bool shown, bool makeCurrent)
{
    tabs_->setTabVisible(CandelaTab, shown);
    if (shown && makeCurrent)
        tabs_->setCurrentIndex(CandelaTab);
}

// --- Part click ---

void PartListPane::clearCurrentDrawFields() { strip_->clear(); }

void PartListPane::clearOptionChecks()
{
    while (options_.size() > 1)
        delete options_.takeLast();
    options_.first()->hide();
    options_.first()->setChecked(false);
}

void PartListPane::itemClick(int row)
{
    if (currentPartIndex_ == row)
        return;
    previousPartIndex_ = currentPartIndex_;
    currentPartIndex_ = row;
    if (currentPartIndex_ < 1 || currentPartIndex_ > list_->topLevelItemCount())
        return;
    QTreeWidgetItem *item = list_->topLevelItem(currentPartIndex_ - 1);
    const QString partNumber = item->text(0);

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

    const PartDetails details =
        PartDetailsBuilder(catalogue_, state_.panelPartNumber, state_.systemVoltage, state_.powerSupplyType)
            .build(partNumber);
    clearOptionChecks();
    showOptions(details.options);
    showSelectors(details);

    partNumber_->setText(partNumber);
    description_->setText(item->text(1));
    note_->setText(details.note);
    notePicture_->setVisible(!details.note.isEmpty());
    setTabZeroShown(details.hasSelector(), true);
    showPartPicture(details.picture);
    list_->setFocus();
}

void PartListPane::setBold(int row, bool bold)
{
    if (row < 1 || row > list_->topLevelItemCount())
        return;
    QTreeWidgetItem *item = list_->topLevelItem(row - 1);
    QFont font = item->font(0);
    font.setBold(bold);
    item->setFont(0, font);
    item->setFont(1, font);
}

void PartListPane::showOptions(const QList<OptionBox> &boxes)
{
    auto *column = static_cast<QVBoxLayout *>(pageContent_[OptionsTab]->layout());
    for (qsizetype k = 0; k < boxes.size(); ++k) {
        QCheckBox *box = k == 0 ? options_.first() : new QCheckBox(pageContent_[OptionsTab]);
        if (k > 0) {
            box->setObjectName(QStringLiteral("chkOptions%1").arg(k));
            box->setFixedHeight(Twips::toPixels(OptionHeight));
            column->insertWidget(static_cast<int>(k), box);
            options_.append(box);
        }
        box->setText(boxes[k].caption);
        box->setProperty("Tag", boxes[k].partNumber);
        box->setIcon(QIcon(picture(boxes[k].picture)));
        box->setChecked(boxes[k].ticked);
        box->show();
    }
}

void PartListPane::showSelectors(const PartDetails &details)
{
    if (details.hasCandela) {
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
    if (details.hasSelector())
        return;
    if (details.currents == PartDetails::Currents::Show)
        strip_->setTexts(details.shownCurrents);
    else if (details.currents == PartDetails::Currents::Clear)
        clearCurrentDrawFields();
}

void PartListPane::showCandelaCurrentDraw()
{
    const CandelaReading draw = candela_->partCurrentDraw();
    const bool filtered = state_.powerSupplyType == QLatin1String("Filtered");
    strip_->setTexts({PartDetailsBuilder::currentText(draw.C1),
                      PartDetailsBuilder::currentText(filtered ? draw.C2R : draw.C2U),
                      PartDetailsBuilder::currentText(draw.C3), PartDetailsBuilder::currentText(draw.C4)});
}

QStringList PartListPane::selectedPartNumbers() const
{
    QStringList numbers{partNumber_->text()};
    if (options_.first()->isHidden())
        return numbers;
    for (QCheckBox *box : options_)
        if (box->isChecked())
            numbers.append(box->property("Tag").toString());
    return numbers;
}

QString PartListPane::partNumberShown() const { return partNumber_->text(); }
QString PartListPane::descriptionShown() const { return description_->text(); }

// The part pictures are drawn larger than the add bar is high; they are
// shrunk to the picture box rather than cut off at its edges.
void PartListPane::showPartPicture(const QString &baseName)
{
    const QPixmap full = picture(baseName);
    if (full.isNull()) {
        partPicture_->clear();
        return;
    }
    partPicture_->setPixmap(full.scaled(partPicture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QPixmap PartListPane::picture(const QString &baseName) const
{
    if (baseName.isEmpty())
        return {};
    return QPixmap(Folders::resolveProgramPath(QStringLiteral("\\Images\\") + baseName + QStringLiteral(".gif")));
}

// --- Pictures ---

void PartListPane::loadImageList()
{
    QList<ImageListEntry> entries;
    QString error;
    if (!ImageListFile::read(ImageListFile::defaultPath(), entries, &error)) {
        showMessage(error, PromptIcon::None, QString(), PromptButtons::Ok);
        return;
    }
    for (const ImageListEntry &entry : std::as_const(entries))
        imageList_.insert(entry.key, QIcon(Folders::resolveProgramPath(entry.file)));
}

// --- SLC frame ---

void PartListPane::setSlcLoopCounter(std::function<int()> countLoops) { countLoops_ = std::move(countLoops); }
void PartListPane::setSlcLineSource(std::function<QList<SlcLineCount>()> lines) { slcLines_ = std::move(lines); }
void PartListPane::showSLCCounters() { slcFrame_->showSLCCounters(countLoops_()); }

SlcSummaryWindow *PartListPane::viewMoreSlc()
{
    const SlcCounters::Limits limits = slcCounters_.limits();
    auto limitText = [](qint32 value) { return value == 0 ? QString() : QString::number(value); };
    if (!summary_)
        summary_ = new SlcSummaryWindow(this);
    summary_->setSummary(SlcLoopSummary::text(slcLines_(), limitText(limits.devMax), limitText(limits.modMax),
                                              limitText(limits.slcMax)));
    summary_->show();
    return summary_;
}

// --- Selector seams ---

void PartListPane::fitCandelaFrame()
{
    // The frame keeps its drawn size unless the shown ratings' captions need
    // more; then it widens rather than letting the selector cut them off.
    const int needed = std::max(Twips::toPixels(CandelaSelectorWidth), candela_->minimumSizeHint().width());
    candela_->resize(needed, candela_->height());
    candelaFrame_->setFixedWidth(std::max(Twips::toPixels(CandelaFrameWidth), candela_->x() * 2 + needed));
}

void PartListPane::setCandelaSelector(CandelaChooser *selector)
{
    delete candela_;
    candela_ = selector;
    candela_->setParent(candelaFrame_);
    candela_->setGeometry(Twips::rect(120, 240, CandelaSelectorWidth, 1140));
    candela_->hide();
    connect(candela_, &CandelaChooser::ratingChosen, this, &PartListPane::showCandelaCurrentDraw);
}

void PartListPane::setWattTapSelector(WattTapChooser *selector)
{
    delete wattTap_;
    wattTap_ = selector;
    wattTap_->setParent(wattTapFrame_);
    wattTap_->setGeometry(Twips::rect(120, 240, 4760, 990));
    wattTap_->hide();
}

// --- Layout ---

double PartListPane::splitterPosition() const { return Twips::fromPixels(splitter_->sizes().value(0)); }

void PartListPane::setSplitterPosition(double position)
{
    splitterPlaced_ = true;
    // The position comes from the settings file and may be anything; the
    // splitter then keeps each side at least as wide as its controls need.
    if (!std::isfinite(position))
        position = DesignSplitterPosition;
    const int list = Twips::toPixels(std::clamp(position, 0.0, 1000000.0));
    splitter_->setSizes({list, std::max(1, splitter_->width() - splitter_->handleWidth() - list)});
}

void PartListPane::rememberSplitter()
{
    splitterPlaced_ = true;
    Settings::write(Settings::SplitterBar, SplitterKey, QString::number(splitterPosition(), 'g', 7));
}

void PartListPane::setCompanyShown(bool shown) { showFolding(company_, shown, CompanyShownHeight); }
void PartListPane::setSlcShown(bool shown) { showFolding(slcFrame_, shown, SlcShownHeight); }

void PartListPane::setCurrentDrawShown(bool shown) { showFolding(strip_, shown, StripShownHeight); }

bool PartListPane::isCurrentDrawShown() const { return !strip_->isHidden(); }

void PartListPane::restoreCurrentDrawPane(bool currentButtonPressed)
{
    if (currentButtonPressed)
        setCurrentDrawShown(true);
}

QScrollBar *PartListPane::pageScrollBar(int tab) const { return pageArea(tab)->verticalScrollBar(); }

} // namespace bvst
