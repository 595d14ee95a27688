/*
 * Shows a report as a print preview, with a toolbar to mail, print, export, search, page and zoom.
 * build() makes the document from the project's database and a template, or leaves an error text
 * that takes the preview's place. The preview asks for its pages through a signal, and the
 * document draws them with the current highlight, so a changed highlight shows only after the
 * preview is updated. The first placement waits in a flag until the pane is visible, because
 * fitting needs its real size. reopen() returns to the first page without building, while
 * refresh() builds anew and keeps the page.
 */
#include "output/ui/ReportPane.h"

#include "model/Project.h"
#include "output/ReportDocument.h"
#include "output/ReportTemplate.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace bvst {

namespace {

// At 96 dots per inch a pixel is 15 twips (1440 / 96), so this is 85 pixels.
constexpr int ZoomBoxWidth = 1275 / 15; // twips
constexpr int FirstZoomPosition = 0;    // "Page Width"
// These limits, in percent, hold for typed zooms. They also keep a typed 1 or 2 from being taken
// for the two fit modes of zoomEntries(): both become 25.
constexpr int SmallestZoom = 25;
constexpr int LargestZoom = 400;

// Used for the preview's printer and the real one alike, so that both lay out the same sheet. Full
// page puts the origin at the paper's corner instead of the printable area's.
void letterPage(QPrinter &printer)
{
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setFullPage(true);
}

} // namespace

// Each call of the returned function sets up a new printer, so choices made in one dialog do not
// carry over through the object. Cancelling ends quietly; only a failed print gives a message.
ReportPrintPath dialogPrintPath()
{
    return [](const ReportDocument &report, QWidget *parent) {
        QPrinter printer(QPrinter::HighResolution);
        letterPage(printer);
        printer.setDocName(QStringLiteral("Bill of Materials"));
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Print Report"));
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (!report.print(printer))
            showMessage(QStringLiteral("The report could not be printed on %1.").arg(printer.printerName()),
                        PromptIcon::Exclamation, QStringLiteral("Print Error"));
    };
}

// The values 1 and 2 are codes for fit to width and fit whole page, as zoomTo() reads them; the
// others are percentages. "Page Width" must stay first, since FirstZoomPosition points at it.
const QList<ReportPane::ZoomEntry> &ReportPane::zoomEntries()
{
    static const QList<ZoomEntry> entries{{QStringLiteral("Page Width"), 1}, {QStringLiteral("Whole Page"), 2},
                                          {QStringLiteral("400%"), 400},     {QStringLiteral("300%"), 300},
                                          {QStringLiteral("200%"), 200},     {QStringLiteral("150%"), 150},
                                          {QStringLiteral("100%"), 100},     {QStringLiteral("75%"), 75},
                                          {QStringLiteral("50%"), 50},       {QStringLiteral("25%"), 25}};
    return entries;
}

ReportPane::ReportPane(Project &project, QWidget *parent) : ReportPane(project, Hooks{}, parent) { }

ReportPane::ReportPane(Project &project, Hooks hooks, QWidget *parent)
    : QWidget(parent), project_(project), hooks_(std::move(hooks)), printer_(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Report"));
    // The same 15 twips per pixel as the zoom box: 604 by 449 pixels.
    resize(9060 / 15, 6735 / 15);
    // An unset print hook is filled in here, so printReport() can call it without a test.
    if (!hooks_.print)
        hooks_.print = dialogPrintPath();
    letterPage(*printer_);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    buildToolbar();

    viewer_ = new QPrintPreviewWidget(printer_.get(), this);
    viewer_->setObjectName(QStringLiteral("CRViewer1"));
    connect(viewer_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        // The preview may ask for pages when no report could be built; nothing is drawn then.
        if (report_)
            report_->print(*printer, highlight_);
    });
    // Scrolling moves what was drawn and paints only the strip that came
    // into view; the pages are drawn whole at every scroll instead, so no
    // piece of a page is ever left behind at its old place.
    if (QGraphicsView *pages = pageView())
        pages->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    errorLabel_ = new QLabel(this);
    errorLabel_->setObjectName(QStringLiteral("lblReportError"));
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorLabel_->setWordWrap(true);
    errorLabel_->setAutoFillBackground(true);
    errorLabel_->setBackgroundRole(QPalette::Base);
    errorLabel_->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(viewer_, 1);
    layout->addWidget(errorLabel_, 1);

    // Building comes first because reopen() looks at the report; both need the toolbar, viewer and
    // error label made above.
    build();
    reopen();
}

// The preview widget does not offer its inner graphics view, so it is looked up among the
// children. Callers must allow for null.
QGraphicsView *ReportPane::pageView() const { return viewer_->findChild<QGraphicsView *>(); }

void ReportPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The timer lets the pending layout work finish first, so the pane has its final size when the
    // zoom is fitted.
    if (startPending_)
        QTimer::singleShot(0, this, &ReportPane::showStart);
}

void ReportPane::showStart()
{
    // Both showEvent() and reopen() can queue this call; the first one to get through clears the
    // flag and the rest return here. When the pane is hidden or has no report, the flag stays up
    // for a later showing.
    if (!startPending_ || !isVisible() || !report_)
        return;
    startPending_ = false;
    viewer_->setCurrentPage(1);
    // A fit chosen before the pane was shown was measured against another size, so the zoom is
    // applied again.
    zoomTo(zoomValue_);
    showPagePlace(0, 0.0);
}

// The page counts from 0, unlike the preview's own page numbers, and the fraction is the distance
// down the sheet, 0.0 being its top edge.
void ReportPane::showPagePlace(int page, double fraction)
{
    QGraphicsView *pages = pageView();
    if (!pages)
        return;
    // The preview's pages stand one below the other, in page order.
    QList<QGraphicsItem *> items = pages->scene() ? pages->scene()->items() : QList<QGraphicsItem *>();
    // Only top-level items are sheets; items that have a parent would upset the page count.
    items.removeIf([](const QGraphicsItem *item) { return item->parentItem() != nullptr; });
    std::sort(items.begin(), items.end(), [](const QGraphicsItem *a, const QGraphicsItem *b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    if (page < 0 || page >= items.size())
        return;
    const QRectF sheet = items.at(page)->sceneBoundingRect();
    // mapFromScene() gives places relative to what the viewport shows now, which is why the scroll
    // bars' present values are added below.
    const QPointF top = pages->mapFromScene(QPointF(sheet.left(), sheet.top() + fraction * sheet.height()));
    const QPointF left = pages->mapFromScene(sheet.topLeft());
    // The place goes to the top of the view (a found text a little below it),
    // the sheet's left edge to its left.
    const int above = fraction > 0.0 ? pages->viewport()->height() / 4 : 0;
    QScrollBar *down = pages->verticalScrollBar();
    // With the bar at 300, a viewport 800 high and a found text at y 500, the new value is 300 +
    // 500 - 200 = 600, leaving the text a quarter of the way down. The bar itself limits values
    // beyond its range.
    down->setValue(down->value() + int(top.y()) - above);
    QScrollBar *across = pages->horizontalScrollBar();
    across->setValue(across->value() + int(left.x()));
}

ReportPane::~ReportPane() = default;

void ReportPane::buildToolbar()
{
    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    addToolbarButton(QStringLiteral("Email"), QStringLiteral("E-mail Report"), icon(QStyle::SP_DirLinkIcon));
    addToolbarButton(QStringLiteral("Print"), QStringLiteral("Print Report"), icon(QStyle::SP_FileDialogDetailedView));
    addToolbarButton(QStringLiteral("Export"), QStringLiteral("Export Report"), icon(QStyle::SP_DialogSaveButton));
    addToolbarButton(QStringLiteral("Refresh"), QStringLiteral("Refresh"), icon(QStyle::SP_BrowserReload));
    addToolbarButton(QStringLiteral("Search"), QStringLiteral("Search"), icon(QStyle::SP_FileDialogContentsView));
    addToolbarButton(QStringLiteral("PreviousPage"), QStringLiteral("Previous Page"), icon(QStyle::SP_ArrowLeft));
    addToolbarButton(QStringLiteral("NextPage"), QStringLiteral("Next Page"), icon(QStyle::SP_ArrowRight));

    zoomBox_ = new QComboBox(toolbar_);
    zoomBox_->setObjectName(QStringLiteral("cmbZoom"));
    zoomBox_->setEditable(true);
    // Typed text never becomes an entry, so the box's positions keep matching zoomEntries().
    zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    // As wide as its longest entry, so "Whole Page" reads whole.
    zoomBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    zoomBox_->setMinimumWidth(ZoomBoxWidth);
    for (const ZoomEntry &entry : zoomEntries())
        zoomBox_->addItem(entry.text, entry.value);
    // Enter is handled here, not by the box: only a number is acted on.
    zoomBox_->lineEdit()->installEventFilter(this);
    // This signal comes only from the user's choice, not from setCurrentIndex(), so reopen()
    // applies its zoom by a call of its own.
    connect(zoomBox_, &QComboBox::activated, this, &ReportPane::zoomEntryChosen);
    toolbar_->addWidget(zoomBox_);
}

void ReportPane::addToolbarButton(const QString &key, const QString &toolTip, const QIcon &icon)
{
    QAction *action = toolbar_->addAction(icon, toolTip);
    action->setObjectName(key);
    action->setData(key);
    action->setToolTip(toolTip);
    connect(action, &QAction::triggered, this, [this, key] { runToolbarKey(key); });
}

QAction *ReportPane::toolbarAction(const QString &key) const
{
    for (QAction *action : toolbar_->actions())
        if (action->data().toString() == key)
            return action;
    return nullptr;
}

QString ReportPane::templatePath() const
{
    // A path given in the hooks wins over the program's own template.
    return hooks_.templatePath.isEmpty() ? ReportTemplate::programPath() : hooks_.templatePath;
}

bool ReportPane::showsCurrentReport() const
{
    // The order guards the calls: the database is asked for only when a project is open.
    return report_ && project_.isOpen() && report_->showsCurrent(project_.database(), templatePath());
}

void ReportPane::reopen()
{
    // Forgetting the last search makes the next one start from the top, even for the same text.
    lastMatch_ = -1;
    lastSearch_.clear();
    // Updating the preview draws every page again, so it is done only when a mark has to go.
    if (highlight_.length > 0) {
        highlight_ = {};
        viewer_->updatePreview();
    }
    if (report_)
        viewer_->setCurrentPage(1);
    // The report opens fit to the pane's width, at the top of its first page
    // (placed once the pane has its size, see showEvent).
    startPending_ = true;
    zoomBox_->setCurrentIndex(FirstZoomPosition);
    zoomEntryChosen(FirstZoomPosition);
    // A hidden pane needs no timer here; showEvent() starts it.
    if (isVisible())
        QTimer::singleShot(0, this, &ReportPane::showStart);
}

void ReportPane::build()
{
    // The old document goes before the new one is tried, so a failed build leaves no outdated
    // report on show.
    report_.reset();
    buildError_.clear();
    if (!project_.isOpen()) {
        buildError_ = QStringLiteral("No project is open.");
    } else {
        report_ = ReportDocument::build(project_.database(), templatePath(), &buildError_);
    }
    // The position belonged to the old document. The search text is kept, but with -1 the same
    // text starts again from the top.
    lastMatch_ = -1;
    highlight_ = {};
    startPending_ = true;
    if (!report_) {
        showBuildError();
        return;
    }
    errorLabel_->hide();
    viewer_->show();
    for (const QString &key : {QStringLiteral("Email"), QStringLiteral("Print"), QStringLiteral("Export"),
                               QStringLiteral("Search"), QStringLiteral("PreviousPage"), QStringLiteral("NextPage")})
        toolbarAction(key)->setEnabled(true);
    // This makes the preview ask for its pages, which now come from the new document.
    viewer_->updatePreview();
}

void ReportPane::showBuildError()
{
    viewer_->hide();
    errorLabel_->setText(QStringLiteral("The report cannot be shown.\n\n") + buildError_);
    errorLabel_->show();
    // Refresh is left out, so the user can try the build again from the error display.
    for (const QString &key : {QStringLiteral("Email"), QStringLiteral("Print"), QStringLiteral("Export"),
                               QStringLiteral("Search"), QStringLiteral("PreviousPage"), QStringLiteral("NextPage")})
        toolbarAction(key)->setEnabled(false);
}

// More than a query: without a report it tells the user why. Commands that dereference the report
// call it first.
bool ReportPane::hasReport() const
{
    if (report_)
        return true;
    // The frame's commands reach here even when the pane shows its error.
    showMessage(QStringLiteral("The report cannot be shown.\n\n") + buildError_, PromptIcon::Exclamation,
                QStringLiteral("Error"));
    return false;
}

int ReportPane::currentPage() const { return viewer_->currentPage(); }
int ReportPane::pageCount() const { return report_ ? report_->pageCount() : 0; }

// Pages count from 1 and stop at both ends: on page 1 the previous page is max(1, 0) = 1, and on
// the last of 5 the next is min(5, 6) = 5.
void ReportPane::runToolbarKey(const QString &key)
{
    if (key == QLatin1String("Email"))
        emailReport();
    else if (key == QLatin1String("Print"))
        printReport();
    else if (key == QLatin1String("Export"))
        exportReport();
    else if (key == QLatin1String("Refresh"))
        refresh();
    else if (key == QLatin1String("Search"))
        search();
    else if (key == QLatin1String("PreviousPage"))
        viewer_->setCurrentPage(std::max(1, currentPage() - 1));
    else if (key == QLatin1String("NextPage"))
        viewer_->setCurrentPage(std::min(pageCount(), currentPage() + 1));
}

void ReportPane::zoomTo(int value)
{
    // Remembered so that showStart() can apply the same zoom once the pane has its size.
    zoomValue_ = value;
    if (value == 1) {
        viewer_->fitToWidth();
    } else if (value == 2) {
        viewer_->fitInView();
    } else {
        viewer_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        // The preview takes a factor, so 150 percent becomes 1.5.
        viewer_->setZoomFactor(value / 100.0);
    }
}

void ReportPane::zoomEntryChosen(int position)
{
    // Position -1, a box with no current entry, leaves the zoom as it is.
    if (position >= 0 && position < zoomEntries().size())
        zoomTo(zoomEntries().at(position).value);
}

// Acts on bare digits only: "150" gives 150%, "7" is raised to 25% and "1000" lowered to 400%. An
// empty box or "75%" with its sign changes nothing.
void ReportPane::zoomTyped()
{
    QLineEdit *edit = zoomBox_->lineEdit();
    const QString typed = edit->text();
    bool digitsOnly = !typed.isEmpty();
    for (const QChar c : typed)
        digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digitsOnly)
        return;
    // Digits beyond what a number holds are as large as can be.
    bool fits = false;
    const qlonglong number = typed.toLongLong(&fits);
    // The limits are applied to the wide number before it is narrowed to int, so a large value
    // cannot wrap round.
    const int value = !fits ? LargestZoom : int(std::clamp<qlonglong>(number, SmallestZoom, LargestZoom));
    zoomTo(value);
    edit->setText(QString::number(value) + QLatin1Char('%'));
    // Selected whole, so the next digits typed replace the text along with its percent sign, which
    // would otherwise be refused.
    edit->selectAll();
}

bool ReportPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == zoomBox_->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            zoomTyped();
            // Swallowing the key keeps the box from handling Enter itself and choosing an entry.
            // Key_Enter is the one on the number pad.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReportPane::emailReport()
{
    if (hasReport())
        ReportExport::emailReport(*report_, hooks_.mail);
}

void ReportPane::printReport()
{
    if (hasReport())
        hooks_.print(*report_, this);
}

// The result is an empty string when there is no report to export.
QString ReportPane::exportReport() { return hasReport() ? ReportExport::exportReport(*report_) : QString(); }

void ReportPane::refresh()
{
    // The page is read before build() renews the preview. If page 7 was shown and the new report
    // has 5 pages, page 5 is shown.
    const int page = currentPage();
    build();
    // build() raises startPending_ but starts no timer, so on a visible pane this page stays; a
    // later showing goes back to the first page.
    if (report_)
        viewer_->setCurrentPage(std::clamp(page, 1, pageCount()));
}

void ReportPane::search()
{
    if (!report_)
        return;
    const QString text = prompter().text({QStringLiteral("Search"), QStringLiteral("Search For:"), QString()});
    // Cancelling or leaving the box empty keeps the last search and its mark.
    if (text.isEmpty())
        return;
    // Asking again for the same text goes on to its next place, round to the start.
    const int after = text == lastSearch_ ? lastMatch_ : -1;
    ReportDocument::Match match = report_->find(text, after);
    // A second try is needed only if the first began after an earlier match; from -1 the search
    // has already started at the top.
    if (match.page < 0 && after >= 0)
        match = report_->find(text, -1);
    lastSearch_ = text;
    lastMatch_ = match.position;
    highlight_ = {match.position, match.length};
    // The update replaces the preview's page items, so it must come before showPagePlace()
    // measures them. It also removes the old mark when nothing was found.
    viewer_->updatePreview();
    if (match.page < 0) {
        showMessage(QStringLiteral("\"%1\" was not found in the report.").arg(text), PromptIcon::Information,
                    QStringLiteral("Search"));
        return;
    }
    // The found text is marked and brought into view.
    viewer_->setCurrentPage(match.page + 1);
    // Called after the page change, so that its finer scrolling to the text has the last word.
    showPagePlace(match.page, match.pageFraction);
}

} // namespace bvst
