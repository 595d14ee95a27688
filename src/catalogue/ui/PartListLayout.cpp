#include "catalogue/ui/PartListLayout.h"

#include "catalogue/ui/CurrentDrawStrip.h"
#include "catalogue/ui/SlcCountersFrame.h"
#include "platform/Folders.h"
#include "widgets/Twips.h"
#include "widgets/WrappingCheckBox.h"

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

namespace bvst {

void PartListLayout::build(QWidget *pane, const SlcCounters &slcCounters)
{
    strip = new CurrentDrawStrip(pane);
    buildList(pane, slcCounters);
    buildTabs();
    buildAddBar(pane);
    buildPopup(pane);

    splitter = new QSplitter(Qt::Horizontal, pane);
    splitter->setObjectName(QStringLiteral("picSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(listColumn);
    splitter->addWidget(tabs);
    // A wider pane widens the tabs; the list column keeps the width the user gave it.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(splitter, 1);
    layout->addWidget(addBar);
}

void PartListLayout::buildList(QWidget *pane, const SlcCounters &slcCounters)
{
    list = new QTreeWidget(pane);
    list->setObjectName(QStringLiteral("lstPartNumber"));
    list->setRootIsDecorated(false);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Part Number"), QStringLiteral("Description")});
    list->setColumnWidth(0, Twips::toPixels(2200));
    list->setColumnWidth(1, Twips::toPixels(5000));
    // The part numbers fit their rows; the descriptions take the rest of the
    // list's width, so the list never scrolls sideways beside the part's
    // settings (a description cut short says itself as its row's tooltip).
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setSectionsClickable(true);

    company = new QGroupBox(pane);
    company->setObjectName(QStringLiteral("fraCompany"));
    auto *companyRow = new QHBoxLayout(company);
    companyRow->setContentsMargins(Twips::toPixels(120), 0, 0, 0);
    const QString makers[Makers] = {QStringLiteral("Veltrace"), QStringLiteral("Corvanne"), QStringLiteral("Halstrom")};
    for (int i = 0; i < Makers; ++i) {
        auto *button = new QRadioButton(makers[i], company);
        button->setObjectName(QStringLiteral("optCompany%1").arg(i));
        button->setProperty("Tag", makers[i]);
        companyButtons[static_cast<size_t>(i)] = button;
        companyRow->addWidget(button);
    }
    companyRow->addStretch(1);

    slcFrame = new SlcCountersFrame(slcCounters, pane);

    listColumn = new QWidget;
    listColumn->setObjectName(QStringLiteral("picList"));
    auto *column = new QVBoxLayout(listColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(list, 1);
    column->addWidget(company);
    column->addWidget(slcFrame);
}

void PartListLayout::buildTabs()
{
    tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("SSTab1"));
    // Where the column is too narrow for both captions (the part list takes
    // what its descriptions need on a 1024-pixel screen), both tabs stay in
    // view, cut with an ellipsis, rather than the options tab hiding behind
    // scroll arrows; each tab's whole caption is its tooltip.
    tabs->setUsesScrollButtons(false);
    tabs->setElideMode(Qt::ElideRight);
    const QString captions[2] = {QStringLiteral("Device Settings"), QStringLiteral("Optional Equipment")};
    for (size_t tab = 0; tab < 2; ++tab) {
        // Each page scrolls on its own and keeps its place when the other tab is shown.
        pageArea[tab] = new QScrollArea;
        pageArea[tab]->setObjectName(QStringLiteral("picContainer%1").arg(tab + 1));
        pageArea[tab]->setFrameShape(QFrame::NoFrame);
        pageArea[tab]->setWidgetResizable(true);
        pageArea[tab]->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        pageArea[tab]->verticalScrollBar()->setObjectName(QStringLiteral("Scroll%1").arg(tab + 1));
        pageContent[tab] = new QWidget;
        pageContent[tab]->setObjectName(QStringLiteral("picScroll%1").arg(tab + 1));
        pageArea[tab]->setWidget(pageContent[tab]);
        tabs->addTab(pageArea[tab], captions[tab]);
        tabs->setTabToolTip(static_cast<int>(tab), captions[tab]);
    }

    auto *settings = new QVBoxLayout(pageContent[CandelaTab]);
    settings->setContentsMargins(Twips::toPixels(120), Twips::toPixels(60), 0, 0);
    settings->setSpacing(Twips::toPixels(60));
    // Each box holds its selector in a layout: it keeps its drawn width where
    // the column has room and narrows with a narrow column, down to what the
    // shown ratings' captions need, so the page scrolls sideways only then.
    const auto selectorFrame = [](const QString &caption, int width, int height) {
        auto *frame = new QGroupBox(caption);
        frame->setFixedHeight(Twips::toPixels(height));
        frame->setMaximumWidth(Twips::toPixels(width));
        auto *inside = new QVBoxLayout(frame);
        inside->setContentsMargins(Twips::toPixels(75), 0, Twips::toPixels(75), 0);
        inside->setAlignment(Qt::AlignTop);
        return frame;
    };
    candelaFrame = selectorFrame(QStringLiteral("Strobe Candela"), CandelaFrameWidth, CandelaFrameHeight);
    wattTapFrame = selectorFrame(QStringLiteral("Speaker Watt Tap"), CandelaFrameWidth, 1350);
    settings->addWidget(candelaFrame);
    settings->addWidget(wattTapFrame);
    settings->addStretch(1);

    auto *options = new QVBoxLayout(pageContent[OptionsTab]);
    options->setContentsMargins(Twips::toPixels(OptionLeft), Twips::toPixels(OptionTop), 0, 0);
    options->setSpacing(Twips::toPixels(OptionGap));
    options->addStretch(1);
    // A long option caption wraps in the narrow column; the drawn height
    // holds two lines, and a longer one makes the box taller.
    firstOption = new WrappingCheckBox(pageContent[OptionsTab]);
    firstOption->setObjectName(QStringLiteral("chkOptions0"));
    firstOption->setMinimumHeight(Twips::toPixels(OptionHeight));
    firstOption->hide();
    options->insertWidget(0, firstOption);
}

void PartListLayout::buildAddBar(QWidget *pane)
{
    addBar = new QWidget(pane);
    addBar->setObjectName(QStringLiteral("picAdd"));
    addBar->setFixedHeight(Twips::toPixels(AddBarHeight));
    partPicture = new QLabel(addBar);
    partPicture->setObjectName(QStringLiteral("imgPart"));
    partPicture->setFixedSize(Twips::toPixels(615), Twips::toPixels(615));
    partNumber = new QLabel(addBar);
    partNumber->setObjectName(QStringLiteral("lblPartNumber"));
    QFont bold = partNumber->font();
    bold.setBold(true);
    partNumber->setFont(bold);
    partNumber->setMinimumWidth(Twips::toPixels(2400));
    partNumber->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description = new QLabel(addBar);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->hide();
    notePicture = new QLabel(addBar);
    notePicture->setObjectName(QStringLiteral("imgNote"));
    notePicture->setFixedSize(Twips::toPixels(285), Twips::toPixels(285));
    notePicture->setPixmap(QPixmap(Folders::resolveProgramPath(QStringLiteral("\\Images\\note.gif"))));
    notePicture->hide();
    note = new QLabel(addBar);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The note takes what room is left; the Add button always keeps its place.
    note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addButton = new QPushButton(QStringLiteral("Add"), addBar);
    addButton->setObjectName(QStringLiteral("cmdAdd"));
    addButton->setFixedSize(Twips::toPixels(1000), Twips::toPixels(375));

    auto *bar = new QHBoxLayout(addBar);
    bar->setContentsMargins(Twips::toPixels(60), Twips::toPixels(30), Twips::toPixels(180), Twips::toPixels(30));
    bar->addWidget(partPicture);
    bar->addWidget(partNumber, 0, Qt::AlignTop);
    bar->addWidget(notePicture, 0, Qt::AlignTop);
    bar->addWidget(note, 1);
    bar->addWidget(addButton, 0, Qt::AlignVCenter);
}

void PartListLayout::buildPopup(QWidget *pane)
{
    popup = new QMenu(QStringLiteral("PopupMenu"), pane);
    popup->setObjectName(QStringLiteral("mnuPopUp"));
    popupAdd = popup->addAction(QStringLiteral("Add..."));
    popupAdd->setObjectName(QStringLiteral("mnuAdd"));
    popupDataSheet = popup->addAction(QStringLiteral("View Data Sheet"));
    popupDataSheet->setObjectName(QStringLiteral("mnuViewDataSheet"));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
}

} // namespace bvst
