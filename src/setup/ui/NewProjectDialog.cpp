/*
 * Lets the user pick a panel or a save file and sends the choice down the matching road. load()
 * fills the lists from the panel file and the recent files; clicks and key moves meet in
 * clickPanelItem(), which shows the panel's information. The Open button and double-clicks meet in
 * openPanelList() or openExisting(), which close the dialog, keep it open after a failure, or hide
 * it for the wizard. List numbers, tab positions and the indexes of lists_ and information_ are
 * the same 0 and 1.
 */
#include "setup/ui/NewProjectDialog.h"

#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/RecentFiles.h"
#include "setup/NewProjectRoads.h"
#include "setup/ui/BusyScope.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bvst {

namespace {

const QString ProgramTitle = QStringLiteral("Brenvale Zoredoduv Tool");

// The dialog's own pictures, compiled into the program.
QIcon panelPicture(const QString &key) { return QIcon(QStringLiteral(":/new-project/%1.gif").arg(key)); }

// The heading in red, bold and underlined, then each phrase as a bullet.
QString informationHtml(const QString &information)
{
    // The first line becomes the heading and the others become bullets: three lines give a heading
    // and two bullets, one line gives no list at all. value(0) yields an empty heading when there
    // are no lines. The texts are escaped, because a character such as an ampersand or an angle
    // bracket would otherwise be read as HTML.
    const QStringList lines = informationLines(information);
    QString html = QStringLiteral("<p style=\"color:#ff0000; font-weight:bold; font-size:10pt; "
                                  "text-decoration:underline; margin-bottom:8px\">%1</p>")
                       .arg(lines.value(0).toHtmlEscaped());
    if (lines.size() > 1) {
        html += QStringLiteral("<ul style=\"color:#000000; font-size:9pt\">");
        for (int i = 1; i < lines.size(); ++i)
            html += QStringLiteral("<li>%1</li>").arg(lines.at(i).toHtmlEscaped());
        html += QStringLiteral("</ul>");
    }
    return html;
}

} // namespace

NewProjectDialog::NewProjectDialog(NewProjectRoads &roads, QWidget *parent) : QDialog(parent), roads_(roads)
{
    setObjectName(QStringLiteral("frmNew"));
    setWindowTitle(ProgramTitle + QStringLiteral(" Projects"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(553, 325);

    auto *menuBar = new QMenuBar(this);
    QMenu *viewAs = menuBar->addMenu(QStringLiteral("&View As"));
    viewAs->setObjectName(QStringLiteral("mnuViewAs"));
    viewMenu_ = viewAs->menuAction();
    const QString captions[] = {QStringLiteral("Large Icons"), QStringLiteral("Small Icons"), QStringLiteral("List"),
                                QStringLiteral("Report")};
    // The loop counter is the view mode that setViewMode() takes, and it also picks the shortcut:
    // mode 0 gets F5 and mode 3 gets F8.
    for (int i = 0; i < 4; ++i) {
        QAction *choice = viewAs->addAction(captions[i]);
        choice->setObjectName(QStringLiteral("mnuViewChoice(%1)").arg(i));
        choice->setCheckable(true);
        choice->setShortcut(QKeySequence(Qt::Key_F5 + i));
        connect(choice, &QAction::triggered, this, [this, i] { setViewMode(i); });
        viewChoices_[static_cast<size_t>(i)] = choice;
    }

    openTabs_ = new QTabWidget(this);
    openTabs_->setObjectName(QStringLiteral("tabOpen"));
    // The order matters: tab 0 is the panels and tab 1 the save files for the view menu,
    // openChosen() and showExistingTab().
    openTabs_->addTab(buildNewTab(), QStringLiteral("New"));
    openTabs_->addTab(buildExistingTab(), QStringLiteral("Existing"));
    // The view menu serves the panel lists only.
    connect(openTabs_, &QTabWidget::currentChanged, this, [this](int tab) { viewMenu_->setEnabled(tab == 0); });

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *open = buttons->addButton(QStringLiteral("Open"), QDialogButtonBox::AcceptRole);
    open->setObjectName(QStringLiteral("cmdOpen"));
    open->setDefault(true);
    connect(open, &QPushButton::clicked, this, &NewProjectDialog::openChosen);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(openTabs_, 1);
    layout->addWidget(buttons);
    // Has to come last, as it works on both panel lists and the four menu choices created above.
    setViewMode(3);
}

QWidget *NewProjectDialog::buildNewTab()
{
    auto *page = new QWidget;
    typeTabs_ = new QTabWidget(page);
    typeTabs_->setObjectName(QStringLiteral("tabType"));
    // Tab positions must equal the list constants, because showList() passes a list number
    // straight on as a tab position.
    typeTabs_->addTab(buildPanelList(IntelligentList, typeTabs_), QStringLiteral("Intelligent Panels"));
    typeTabs_->addTab(buildPanelList(ConventionalList, typeTabs_), QStringLiteral("Conventional Panels"));
    auto *label = new QLabel(QStringLiteral("Information"), page);
    label->setObjectName(QStringLiteral("Label1"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    info_ = new QTextEdit(page);
    info_->setObjectName(QStringLiteral("txtInfo"));
    info_->setReadOnly(true);
    auto *side = new QVBoxLayout;
    side->addWidget(label);
    side->addWidget(info_, 1);
    auto *layout = new QHBoxLayout(page);
    // fitToPanelNames() counts on this 3 to 2 split; a change here needs a change to its 5 / 3
    // factor.
    layout->addWidget(typeTabs_, 3);
    layout->addLayout(side, 2);
    return page;
}

QTreeWidget *NewProjectDialog::buildPanelList(int index, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("lstNew(%1)").arg(index));
    list->setRootIsDecorated(false);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Panel Name"), QStringLiteral("Description")});
    list->setColumnWidth(0, 120);
    // Mouse events of an item view arrive at its viewport and not at the list itself, so
    // eventFilter() has to watch the viewport to see double-clicks.
    list->viewport()->installEventFilter(this);
    // Any mouse button picks the item under the pointer; moving with the
    // keyboard picks too, so the information always follows the selection.
    connect(list, &QTreeWidget::itemPressed, this,
            [this, list, index](QTreeWidgetItem *item) { clickPanelItem(index, list->indexOfTopLevelItem(item)); });
    // The item is null when the list loses its current item; the information then stays as it was.
    connect(list, &QTreeWidget::currentItemChanged, this, [this, list, index](QTreeWidgetItem *item) {
        if (item)
            clickPanelItem(index, list->indexOfTopLevelItem(item));
    });
    lists_[static_cast<size_t>(index)] = list;
    return list;
}

QWidget *NewProjectDialog::buildExistingTab()
{
    auto *page = new QWidget;
    existing_ = new QListWidget(page);
    existing_->setObjectName(QStringLiteral("lstExisting"));
    existing_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(existing_, &QListWidget::itemDoubleClicked, this, &NewProjectDialog::openExisting);
    auto *hint = new QLabel(QStringLiteral("Double-Click to Open File"), page);
    hint->setObjectName(QStringLiteral("Label2"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: red"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(existing_, 1);
    layout->addWidget(hint);
    return page;
}

void NewProjectDialog::load()
{
    // Everything that an earlier load filled is emptied first, so loading again adds no
    // duplicates. The lists and information_ must be cleared together, since a row number indexes
    // both.
    for (QTreeWidget *list : lists_)
        list->clear();
    existing_->clear();
    information_ = {};
    rememberedItem_ = 0;
    info_->clear();
    PanelList panels;
    QString reason;
    // If the file can't be read, the reason is shown and the lists stay empty, the recent files
    // included, as they are filled only after the panels.
    if (!panels.load(Folders::resolveProgramPath(QStringLiteral("/Data/Panels.xml")), &reason)) {
        showMessage(reason, PromptIcon::None, ProgramTitle);
        return;
    }
    fillPanelList(IntelligentList, panels.intelligent);
    fillPanelList(ConventionalList, panels.conventional);
    fillRecentFiles();
    fitToPanelNames();
}

// The lists' columns as wide as their names and descriptions; the dialog wide
// enough to show them whole beside the information, as far as the screen allows.
void NewProjectDialog::fitToPanelNames()
{
    int needed = 0;
    for (QTreeWidget *list : lists_) {
        list->resizeColumnToContents(0);
        list->resizeColumnToContents(1);
        // The wider list decides: its two columns, the frame on both sides and room for a vertical
        // scroll bar.
        needed = std::max(needed,
                          list->columnWidth(0) + list->columnWidth(1) + 2 * list->frameWidth()
                              + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list));
    }
    // load() may run before the dialog is first shown, so the layout is applied now to give the
    // list's width read below a meaning.
    layout()->activate();
    // The lists take three fifths of what the dialog gains, the information the rest.
    const int missing = needed - lists_[IntelligentList]->width();
    // To widen the lists by some pixels the dialog must grow by five thirds of that, and the 1
    // makes up for integer division. With 100 missing, 500 / 3 gives 166, of which three fifths
    // are only 99.6; with 167 the lists gain 100.2.
    int wide = width() + std::max(0, missing) * 5 / 3 + 1;
    if (const QScreen *shown = screen())
        wide = std::min(wide, shown->availableGeometry().width());
    // A screen narrower than the dialog does not shrink it.
    if (wide > width())
        resize(wide, height());
}

void NewProjectDialog::fillPanelList(int index, const std::vector<PanelEntry> &entries)
{
    QTreeWidget *list = panelList(index);
    for (const PanelEntry &entry : entries) {
        auto *item = new QTreeWidgetItem(list, {entry.name, entry.description});
        item->setToolTip(0, entry.name); // the whole text, should the dialog's width cut it
        item->setToolTip(1, entry.description);
        item->setIcon(0, panelPicture(entry.pictureKey));
        item->setData(0, Qt::UserRole, entry.itemKey());
        // Appended in step with the rows, so text n belongs to row n. Sorting the list or
        // inserting items elsewhere would show the wrong information.
        information_[static_cast<size_t>(index)] << entry.information;
    }
}

void NewProjectDialog::fillRecentFiles()
{
    existing_->addItems(RecentFiles::list());
    existing_->addItem(MoreFilesEntry);
    // The browse entry is added even without recent files, so row 0 exists: it is the first recent
    // file or, failing that, the browse entry.
    existing_->setCurrentRow(0);
}

int NewProjectDialog::shownList() const { return typeTabs_->currentIndex() == 1 ? ConventionalList : IntelligentList; }

void NewProjectDialog::showList(int index) { typeTabs_->setCurrentIndex(index); }

void NewProjectDialog::showExistingTab(bool existing) { openTabs_->setCurrentIndex(existing ? 1 : 0); }

void NewProjectDialog::clickPanelItem(int listIndex, int row)
{
    QTreeWidget *list = panelList(listIndex);
    QTreeWidgetItem *item = list->topLevelItem(row);
    // When this changes the current item, currentItemChanged calls this method once more with the
    // same row. The inner call finds the item already current, so it goes no deeper.
    list->setCurrentItem(item);
    if (!item)
        return;
    // Counted from 1 so that 0 can mean that nothing was picked since load(): row 0 is remembered
    // as 1.
    rememberedItem_ = row + 1;
    showInformation(information_[static_cast<size_t>(listIndex)].value(row));
}

void NewProjectDialog::showInformation(const QString &information) { info_->setHtml(informationHtml(information)); }

void NewProjectDialog::openPanelList(int listIndex)
{
    // The panel selected in that list now: a click elsewhere never opens a
    // panel the user did not pick in this list.
    QTreeWidgetItem *item = panelList(listIndex)->currentItem();
    // The remembered position is shared by both lists and only tells that some panel was picked;
    // which panel opens depends on this list's current item.
    if (!item || rememberedItem_ == 0)
        return;
    const QString name = item->text(0);
    const bool intelligent = listIndex == IntelligentList;
    switch (NewProjectRoads::roadFor(name, intelligent)) {
    case NewProjectRoads::Road::Wizard:
        // Hiding emits no finished signal, unlike accept() or reject(). The dialog therefore lives
        // on while the wizard runs and can be shown again if the wizard is cancelled.
        hide();
        Q_EMIT wizardRequested(intelligent);
        return;
    case NewProjectRoads::Road::Direct: {
        bool built = false;
        {
            // The inner block ends the wait cursor and the frozen drawing before the dialog
            // closes. When nothing was built, the dialog stays open for another choice.
            BusyScope busy(frame_);
            built = roads_.createDirect(name, intelligent);
        }
        if (built)
            accept();
        return;
    }
    case NewProjectRoads::Road::Protocol:
        // Accepting first takes this dialog off the screen before the protocol dialog is asked
        // for. The name was copied from the item beforehand.
        accept();
        Q_EMIT protocolRequested(name);
        return;
    }
}

QString NewProjectDialog::browseForSaveFile()
{
    FilePrompt prompt;
    prompt.title = QStringLiteral("Open ") + ProgramTitle + QStringLiteral(" Save File");
    prompt.filter = ProgramTitle + QStringLiteral(" Save File (*.bvs)");
    return prompter().askFile(prompt);
}

void NewProjectDialog::openExisting()
{
    QListWidgetItem *item = existing_->currentItem();
    if (!item)
        return;
    QString path = item->text();
    if (path == MoreFilesEntry) {
        path = browseForSaveFile();
        // An empty path means that no file was chosen, and the dialog stays open.
        if (path.isEmpty())
            return;
    } else if (!QFileInfo::exists(path)) {
        showMessage(NewProjectRoads::MissingSaveFileText, PromptIcon::Exclamation, QStringLiteral("Error"));
        return;
    }
    // Reached only with a path to open: a recent file that is gone was turned down above with the
    // dialog still open. The path is a local copy, so closing the dialog doesn't affect it.
    accept();
    roads_.openExisting(path);
}

void NewProjectDialog::openChosen()
{
    if (openTabs_->currentIndex() == 1)
        openExisting();
    else
        openPanelList(shownList());
}

void NewProjectDialog::setViewMode(int mode)
{
    for (QTreeWidget *list : lists_) {
        // Only the report mode shows the header and the description. Modes 1 and 2 draw the lists
        // alike, with 16 pixel icons, and differ just in the menu's check mark.
        const bool report = mode == 3;
        list->setHeaderHidden(!report);
        list->setColumnHidden(1, !report);
        const int size = mode == 0 ? 32 : 16;
        list->setIconSize(QSize(size, size));
    }
    // The choices are independent checkable actions, so the marks are set by hand. This also
    // checks a choice again that the user's click has just unchecked.
    for (int i = 0; i < 4; ++i)
        viewChoices_[static_cast<size_t>(i)]->setChecked(i == mode);
}

bool NewProjectDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 2; ++i) {
            if (watched == lists_[static_cast<size_t>(i)]->viewport()) {
                openPanelList(i);
                // The event ends here, so the list does not handle the double-click as well. The
                // first press has already made the item under the pointer current.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace bvst
