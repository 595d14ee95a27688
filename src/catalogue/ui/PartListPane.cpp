#include "catalogue/ui/PartListPane.h"

#include "catalogue/Catalogue.h"
#include "catalogue/ImageListFile.h"
#include "catalogue/SlcLoopSummary.h"
#include "catalogue/ui/CandelaSelector.h"
#include "catalogue/ui/CurrentDrawStrip.h"
#include "catalogue/ui/SlcCountersFrame.h"
#include "catalogue/ui/SlcSummaryWindow.h"
#include "catalogue/ui/WattTapSelector.h"
#include "model/ProjectState.h"
#include "model/SlcCounters.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "widgets/Twips.h"
#include "widgets/WrappingCheckBox.h"

#include <QCheckBox>
#include <QEvent>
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
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace bvst {

namespace {

const QString SplitterKey = QStringLiteral("Explorer_Optional");
using Sizes = PartListLayout;

// A frame that the category shows or folds away: shown at its drawn height,
// folded to nothing, so the list above takes the room.
void showFolding(QWidget *frame, bool shown, int twips)
{
    frame->setFixedHeight(shown ? Twips::toPixels(twips) : 0);
    frame->setVisible(shown);
}

} // namespace

PartListPane::PartListPane(Catalogue &catalogue, const ProjectState &state, const SlcCounters &slcCounters,
                           QWidget *parent)
    : QWidget(parent), catalogue_(catalogue), state_(state), slcCounters_(slcCounters), countLoops_([] { return 1; }),
      slcLines_([] { return QList<SlcLineCount>(); })
{
    setObjectName(QStringLiteral("frmListView"));
    // The pane paints its own face: hosted on the frame's dark workspace it
    // would otherwise inherit the dark background and with it a light text
    // colour, which leaves the tab captions and the part number unreadable.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    ui_.build(this, slcCounters_);
    connectControls();
    setCompanyShown(false);
    setSlcShown(true);
    setCurrentDrawShown(false);
    setCandelaSelector(new CandelaChooser);
    setWattTapSelector(new WattTapChooser);
    ui_.tabs->installEventFilter(this);
    options_.append(ui_.firstOption);
    ui_.companyButtons[0]->blockSignals(true);
    ui_.companyButtons[0]->setChecked(true);
    ui_.companyButtons[0]->blockSignals(false);
    resize(Twips::toPixels(12700), Twips::toPixels(7000));
    setSplitterPosition(DesignSplitterPosition);
    // A position the user left in an earlier run holds; without one the list
    // column widens to what its rows need (see fillRows).
    if (const double stored = Settings::readDouble(Settings::SplitterBar, SplitterKey, 0); stored > 0)
        setSplitterPosition(stored);
    else
        splitterPlaced_ = false;
    showSLCCounters();
    ui_.slcFrame->viewMoreButton()->show();
}

PartListPane::~PartListPane()
{
    if (summary_)
        summary_->close();
}

// --- Construction ---

// The behaviour of the controls the layout built.
void PartListPane::connectControls()
{
    connect(ui_.list->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (ui_.list->headerItem()->text(section) == QLatin1String("Part Number"))
            toggleSortOrder();
    });
    connect(ui_.list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!filling_ && item)
            itemClick(ui_.list->indexOfTopLevelItem(item) + 1);
    });
    connect(ui_.list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { itemClick(ui_.list->indexOfTopLevelItem(item) + 1); });
    connect(ui_.list, &QTreeWidget::itemDoubleClicked, this, [this] { Q_EMIT addRequested(); });
    connect(ui_.list, &QWidget::customContextMenuRequested, this, &PartListPane::showPopup);
    for (QRadioButton *button : ui_.companyButtons)
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (!on)
                return;
            nodeClick(lastNode_);
            Q_EMIT manufacturerChanged();
        });
    connect(ui_.slcFrame, &SlcCountersFrame::viewMoreClicked, this, [this] { viewMoreSlc(); });
    connect(ui_.splitter, &QSplitter::splitterMoved, this, &PartListPane::rememberSplitter);
    connect(ui_.addButton, &QPushButton::clicked, this, &PartListPane::addRequested);
    connect(ui_.popupAdd, &QAction::triggered, this, &PartListPane::addRequested);
    connect(ui_.popupDataSheet, &QAction::triggered, this, [this] {
        if (!popupDataSheetName_.isEmpty())
            Q_EMIT dataSheetRequested(popupDataSheetName_, popupPartNumber_);
    });
}

bool PartListPane::preparePopup(const QPoint &viewportPos)
{
    popupPartNumber_.clear();
    popupDataSheetName_.clear();
    // A right click beside the rows shows nothing.
    const QTreeWidgetItem *item = ui_.list->itemAt(viewportPos);
    if (!item || item->text(0) == QLatin1String("N/A"))
        return false;
    popupPartNumber_ = item->text(0);
    popupDataSheetName_ = catalogue_.dataSheet(popupPartNumber_);
    ui_.popupAdd->setText(QStringLiteral("Add: ") + popupPartNumber_);
    ui_.popupDataSheet->setText(QStringLiteral("View Data Sheet: ") + popupDataSheetName_ + QStringLiteral(".pdf"));
    ui_.popupDataSheet->setVisible(!popupDataSheetName_.isEmpty());
    return true;
}

void PartListPane::showPopup(const QPoint &viewportPos)
{
    if (preparePopup(viewportPos))
        ui_.popup->exec(ui_.list->viewport()->mapToGlobal(viewportPos));
    popupPartNumber_.clear();
    popupDataSheetName_.clear();
}

// --- Category click ---

QString PartListPane::manufacturer() const
{
    for (QRadioButton *button : ui_.companyButtons)
        if (button->isChecked())
            return button->property("Tag").toString();
    return {};
}

void PartListPane::chooseManufacturer(int index) { ui_.companyButtons[static_cast<size_t>(index)]->setChecked(true); }

void PartListPane::nodeClick(const CategoryNode &node)
{
    lastNode_ = node;
    filling_ = true;
    ui_.list->clear();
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
    ui_.list->clear();
    for (const PartListRow &row : rows) {
        auto *item = new QTreeWidgetItem(ui_.list, {row.partNumber, row.description});
        item->setToolTip(0, row.partNumber); // the whole text, should the column cut it
        item->setToolTip(1, row.description);
        item->setData(0, Qt::UserRole, row.key);
        item->setIcon(0, imageList_.value(row.icon));
    }
    // No row is picked until the user picks one: nothing looks selected, and
    // Add has nothing to add before then.
    ui_.list->setCurrentItem(nullptr);
    ui_.list->clearSelection();
    filling_ = false;
    ui_.list->resizeColumnToContents(0);
    ui_.list->resizeColumnToContents(1);
    if (!splitterPlaced_)
        fitListColumn();
}

// Until the user places the splitter, the part's settings keep one width
// whatever the category and the part: what their widest content needs. The
// list column takes the rest, also when the pane is resized (its texts cut
// beyond that say themselves as tooltips); once the user has placed the
// splitter, the list keeps the width given and the tabs take the rest.
void PartListPane::fitListColumn()
{
    ui_.splitter->setStretchFactor(0, 1);
    ui_.splitter->setStretchFactor(1, 0);
    const int total = ui_.splitter->width() - ui_.splitter->handleWidth();
    int settings = settingsWidth();
    // A pane with room for the list's and the settings' drawn widths side by
    // side gives the settings their drawn width, wide enough for every
    // rating four to a column.
    const int drawn = settingsWidth(
        std::max(Twips::toPixels(Sizes::CandelaFrameWidth), candela_->designWidth() + selectorFrameMargins()));
    if (total >= drawn + Twips::toPixels(DesignSplitterPosition))
        settings = std::max(settings, drawn);
    settings = std::min(settings, std::max(1, total - 1));
    ui_.splitter->setSizes({std::max(1, total - settings), settings});
}

int PartListPane::settingsWidth(int frameWidth) const
{
    // Both tab captions whole.
    const QTabBar *bar = ui_.tabs->tabBar();
    int captions = 0;
    for (int tab = 0; tab < bar->count(); ++tab)
        captions += bar->fontMetrics().horizontalAdvance(bar->tabText(tab))
            + bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar) + 4;
    // Every candela rating and every watt tap a part may offer, side by side
    // in their frames, beside the page's scroll bar.
    const int selectors = std::max(candela_->widestWidth(), wattTap_->widestWidth());
    const int frame = std::max(frameWidth, selectors + selectorFrameMargins());
    return std::max(captions + tabBorder(), frame + frameChrome());
}

int PartListPane::tabBorder() const { return 2 * (style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2); }

int PartListPane::selectorFrameMargins() const
{
    const QMargins frame = ui_.candelaFrame->contentsMargins();
    const QMargins inside = ui_.candelaFrame->layout()->contentsMargins();
    return frame.left() + frame.right() + inside.left() + inside.right();
}

int PartListPane::frameChrome() const
{
    const QMargins page = ui_.pageContent[CandelaTab]->layout()->contentsMargins();
    return page.left() + page.right() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + tabBorder();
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
    const QString shown = ui_.partNumber->text();
    fillRows(current + discontinued);
    previousPartIndex_ = 0;
    currentPartIndex_ = 0;
    for (int row = 1; row <= ui_.list->topLevelItemCount(); ++row)
        if (ui_.list->topLevelItem(row - 1)->text(0) == shown) {
            currentPartIndex_ = row;
            setBold(row, true);
            // The picked part stays the selected row in its new place.
            filling_ = true;
            ui_.list->setCurrentItem(ui_.list->topLevelItem(row - 1));
            filling_ = false;
        }
}

void PartListPane::resetDetails()
{
    ui_.partNumber->clear();
    ui_.note->clear();
    ui_.partPicture->clear();
    ui_.notePicture->hide();
}

void PartListPane::setTabZeroShown(bool shown, bool makeCurrent)
{
    ui_.tabs->setTabVisible(CandelaTab, shown);
    if (shown && makeCurrent)
        ui_.tabs->setCurrentIndex(CandelaTab);
}

// --- Part click ---

void PartListPane::clearCurrentDrawFields() { ui_.strip->clear(); }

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
    if (currentPartIndex_ < 1 || currentPartIndex_ > ui_.list->topLevelItemCount())
        return;
    QTreeWidgetItem *item = ui_.list->topLevelItem(currentPartIndex_ - 1);
    const QString partNumber = item->text(0);

    if (partNumber == QLatin1String("N/A")) {
        ui_.partNumber->setText(QStringLiteral("N/A"));
        clearCurrentDrawFields();
        showPartPicture(QStringLiteral("XX000"));
        ui_.list->setFocus();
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

    ui_.partNumber->setText(partNumber);
    ui_.description->setText(item->text(1));
    ui_.note->setText(details.note);
    ui_.notePicture->setVisible(!details.note.isEmpty());
    setTabZeroShown(details.hasSelector(), true);
    showPartPicture(details.picture);
    ui_.list->setFocus();
}

void PartListPane::setBold(int row, bool bold)
{
    if (row < 1 || row > ui_.list->topLevelItemCount())
        return;
    QTreeWidgetItem *item = ui_.list->topLevelItem(row - 1);
    QFont font = item->font(0);
    font.setBold(bold);
    item->setFont(0, font);
    item->setFont(1, font);
    if (bold)
        makeRoomForBold(*item);
}

// The picked row is drawn bold, which is wider: its columns grow as far as
// the list shows without scrolling sideways (beyond that its tooltips tell
// the whole texts).
void PartListPane::makeRoomForBold(const QTreeWidgetItem &item)
{
    int spare = ui_.list->viewport()->width();
    for (int column = 0; column < ui_.list->columnCount(); ++column)
        spare -= ui_.list->columnWidth(column);
    for (int column = 0; column < ui_.list->columnCount() && spare > 0; ++column) {
        const int needed = ui_.list->sizeHintForIndex(ui_.list->indexFromItem(&item, column)).width();
        const int grow = std::min(spare, needed - ui_.list->columnWidth(column));
        if (grow > 0) {
            ui_.list->setColumnWidth(column, ui_.list->columnWidth(column) + grow);
            spare -= grow;
        }
    }
}

void PartListPane::showOptions(const QList<OptionBox> &boxes)
{
    auto *column = static_cast<QVBoxLayout *>(ui_.pageContent[OptionsTab]->layout());
    for (qsizetype k = 0; k < boxes.size(); ++k) {
        QCheckBox *box = k == 0 ? options_.first() : new WrappingCheckBox(ui_.pageContent[OptionsTab]);
        if (k > 0) {
            box->setObjectName(QStringLiteral("chkOptions%1").arg(k));
            box->setMinimumHeight(Twips::toPixels(Sizes::OptionHeight));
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
        candela_->show();
        fitCandelaFrame();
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
        ui_.strip->setTexts(details.shownCurrents);
    else if (details.currents == PartDetails::Currents::Clear)
        clearCurrentDrawFields();
}

void PartListPane::showCandelaCurrentDraw()
{
    const CandelaReading draw = candela_->partCurrentDraw();
    const bool filtered = state_.powerSupplyType == QLatin1String("Filtered");
    ui_.strip->setTexts({PartDetailsBuilder::currentText(draw.C1),
                         PartDetailsBuilder::currentText(filtered ? draw.C2R : draw.C2U),
                         PartDetailsBuilder::currentText(draw.C3), PartDetailsBuilder::currentText(draw.C4)});
}

QStringList PartListPane::selectedPartNumbers() const
{
    QStringList numbers{ui_.partNumber->text()};
    if (options_.first()->isHidden())
        return numbers;
    for (QCheckBox *box : options_)
        if (box->isChecked())
            numbers.append(box->property("Tag").toString());
    return numbers;
}

QString PartListPane::partNumberShown() const { return ui_.partNumber->text(); }
QString PartListPane::descriptionShown() const { return ui_.description->text(); }

// The part pictures are drawn larger than the add bar is high; they are
// shrunk to the picture box rather than cut off at its edges.
void PartListPane::showPartPicture(const QString &baseName)
{
    const QPixmap full = picture(baseName);
    if (full.isNull()) {
        ui_.partPicture->clear();
        return;
    }
    ui_.partPicture->setPixmap(full.scaled(ui_.partPicture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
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
void PartListPane::showSLCCounters() { ui_.slcFrame->showSLCCounters(countLoops_()); }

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
    // The frame keeps its drawn width where the column has room, or widens
    // where the shown ratings' captions need more, rather than cutting them
    // off; it grows taller by the rows the ratings stand in beyond four. The
    // selector's own measure counts: the frame's size hint still holds the
    // part shown before until the layouts have run again.
    ui_.candelaFrame->setMaximumWidth(
        std::max(Twips::toPixels(Sizes::CandelaFrameWidth), candela_->shownWidth() + selectorFrameMargins()));
    ui_.candelaFrame->setFixedHeight(Twips::toPixels(Sizes::CandelaFrameHeight) + candela_->heightBeyondDesign());
}

// The ratings stand in as many columns of four as the tabs' width holds
// beside each other, up to the three of the design; a part offering more
// than those hold stands in longer columns, so no rating needs the page to
// scroll sideways. The width, and with it the columns, stays while the user
// browses.
void PartListPane::fitCandelaColumns()
{
    candela_->fitColumnsInto(ui_.tabs->width() - frameChrome() - selectorFrameMargins());
    if (!candela_->isHidden())
        fitCandelaFrame();
}

bool PartListPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_.tabs && event->type() == QEvent::Resize)
        fitCandelaColumns();
    return QWidget::eventFilter(watched, event);
}

void PartListPane::setCandelaSelector(CandelaChooser *selector)
{
    delete candela_;
    candela_ = selector;
    ui_.candelaFrame->layout()->addWidget(candela_);
    candela_->hide();
    connect(candela_, &CandelaChooser::ratingChosen, this, &PartListPane::showCandelaCurrentDraw);
    fitCandelaColumns();
}

void PartListPane::setWattTapSelector(WattTapChooser *selector)
{
    delete wattTap_;
    wattTap_ = selector;
    ui_.wattTapFrame->layout()->addWidget(wattTap_);
    wattTap_->hide();
}

// --- Layout ---

double PartListPane::splitterPosition() const { return Twips::fromPixels(ui_.splitter->sizes().value(0)); }

void PartListPane::setSplitterPosition(double position)
{
    splitterPlaced_ = true;
    ui_.splitter->setStretchFactor(0, 0);
    ui_.splitter->setStretchFactor(1, 1);
    // The position comes from the settings file and may be anything; the
    // splitter then keeps each side at least as wide as its controls need.
    if (!std::isfinite(position))
        position = DesignSplitterPosition;
    const int list = Twips::toPixels(std::clamp(position, 0.0, 1000000.0));
    ui_.splitter->setSizes({list, std::max(1, ui_.splitter->width() - ui_.splitter->handleWidth() - list)});
}

void PartListPane::rememberSplitter()
{
    splitterPlaced_ = true;
    ui_.splitter->setStretchFactor(0, 0);
    ui_.splitter->setStretchFactor(1, 1);
    Settings::write(Settings::SplitterBar, SplitterKey, QString::number(splitterPosition(), 'g', 7));
}

void PartListPane::setCompanyShown(bool shown) { showFolding(ui_.company, shown, Sizes::CompanyShownHeight); }
void PartListPane::setSlcShown(bool shown) { showFolding(ui_.slcFrame, shown, Sizes::SlcShownHeight); }

void PartListPane::setCurrentDrawShown(bool shown) { showFolding(ui_.strip, shown, Sizes::StripShownHeight); }

bool PartListPane::isCurrentDrawShown() const { return !ui_.strip->isHidden(); }

void PartListPane::restoreCurrentDrawPane(bool currentButtonPressed)
{
    if (currentButtonPressed)
        setCurrentDrawShown(true);
}

QScrollBar *PartListPane::pageScrollBar(int tab) const { return pageArea(tab)->verticalScrollBar(); }

} // namespace bvst
