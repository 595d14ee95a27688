/*
 * Downloads a list of data sheets one after another while showing progress, then prints the
 * requested files as the window closes. Showing the window starts a timer, and its timeout begins
 * the run. From there each finished signal advances next_ and starts the following item, until
 * none is left and the window closes itself. Until then closeEvent refuses to close. Names that
 * could not be fetched gather in notFetched_, which decides at the end what is sent to the
 * printer.
 */
#include "datasheet/ui/DataSheetDownloadWindow.h"

#include "datasheet/DataSheetMessages.h"
#include "datasheet/DataSheetNames.h"
#include "platform/Prompter.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace bvst {

namespace {

// The window's size and its controls' places, in pixels.
constexpr QSize windowSize(181, 83);
constexpr QRect actionLabelArea(3, 3, 175, 16);
constexpr QRect fileLabelArea(3, 24, 175, 25);
constexpr int progressBarHeight = 28;

} // namespace

// The window flags give a title bar without a close button, in keeping with closeEvent, which
// turns down a close during the run. buildControls() has to come before the connections, because
// it creates the progress bar and the timer they use.
DataSheetDownloadWindow::DataSheetDownloadWindow(DataSheetDownloader downloader, DataSheetPrinter printer,
                                                 QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), download_(std::move(downloader)),
      printer_(std::move(printer))
{
    setObjectName(QStringLiteral("frmDownload"));
    setWindowTitle(QStringLiteral("Documents"));
    setFixedSize(windowSize);
    buildControls();
    connect(&download_, &DataSheetBackgroundDownload::progressChanged, pBarDL_, &QProgressBar::setValue);
    connect(&download_, &DataSheetBackgroundDownload::finished, this, &DataSheetDownloadWindow::onDownloadFinished);
    connect(timer1_, &QTimer::timeout, this, &DataSheetDownloadWindow::startRun);
}

DataSheetDownloadWindow::~DataSheetDownloadWindow() = default;

void DataSheetDownloadWindow::buildControls()
{
    lblAction_ = new QLabel(QStringLiteral("Downloading..."), this);
    lblAction_->setObjectName(QStringLiteral("lblAction"));
    lblAction_->setGeometry(actionLabelArea);

    lblFileName_ = new QLabel(this);
    lblFileName_->setObjectName(QStringLiteral("lblFileName"));
    lblFileName_->setGeometry(fileLabelArea);
    lblFileName_->setAlignment(Qt::AlignCenter);

    pBarDL_ = new QProgressBar(this);
    pBarDL_->setObjectName(QStringLiteral("pBarDL"));
    pBarDL_->setRange(0, 100);
    pBarDL_->setValue(0);
    pBarDL_->setGeometry(0, windowSize.height() - progressBarHeight, windowSize.width(), progressBarHeight);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
}

// The request is filled in before show(), since showEvent copies the file name to the label and
// starts the timer. The window is deleted once it has closed, so the caller must not keep the
// pointer beyond that.
DataSheetDownloadWindow *DataSheetDownloadWindow::open(const DataSheetDownloadRequest &request, QWidget *parent)
{
    auto *window = new DataSheetDownloadWindow(DataSheetDownloader(), DataSheetPrinter(), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFileName(request.fileName);
    window->setDownloads(request.downloads);
    window->setFilesToPrint(request.filesToPrint);
    window->show();
    return window;
}

void DataSheetDownloadWindow::setFileName(const QString &fileName)
{
    fileName_ = fileName;
    lblFileName_->setText(fileName);
}

QStringList DataSheetDownloadWindow::filesToDownload() const
{
    QStringList addresses;
    for (const DataSheetDownloadItem &item : downloads_)
        addresses << item.address;
    return addresses;
}

void DataSheetDownloadWindow::setFilesToDownload(const QStringList &addresses)
{
    downloads_.clear();
    // With the name left empty, DataSheetDownloader::targetName falls back to the one in the
    // address.
    for (const QString &address : addresses)
        downloads_ << DataSheetDownloadItem{address, QString()};
}

void DataSheetDownloadWindow::setStartDelay(int milliseconds) { timer1_->setInterval(milliseconds); }

void DataSheetDownloadWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centres the window in the part of the screen that panels leave free. On a free area of 1920
    // by 1080 at the origin, the centre (959, 539) less the window's own (90, 41) puts the corner
    // at (869, 498).
    if (const QScreen *shownOn = screen())
        move(shownOn->availableGeometry().center() - rect().center());
    if (!runStarted_) {
        pBarDL_->setValue(0);
        lblFileName_->setText(fileName_);
        timer1_->start();
    }
}

void DataSheetDownloadWindow::startRun()
{
    // A QTimer repeats unless told otherwise, so it is stopped before any other work.
    timer1_->stop();
    // Showing the window again while it works must not start a second run.
    if (runStarted_)
        return;
    runStarted_ = true;
    next_ = 0;
    notFetched_.clear();
    reportUnavailableAddresses();
    startNext();
}

void DataSheetDownloadWindow::reportUnavailableAddresses()
{
    for (const DataSheetDownloadItem &item : downloads_) {
        if (item.address.trimmed().isEmpty()) {
            showMessage(DataSheetMessages::unavailable, PromptIcon::Exclamation, DataSheetMessages::errorTitle);
            // One message covers the whole list, however many addresses are blank.
            return;
        }
    }
}

void DataSheetDownloadWindow::startNext()
{
    // Items without an address are passed over, but their names are noted so that printOnClose
    // does not ask for files that never came. The loop also copes with several in a row and with
    // an empty list, which goes straight to finishRun().
    while (next_ < downloads_.size() && downloads_.at(next_).address.trimmed().isEmpty()) {
        notFetched_ << DataSheetDownloader::targetName(downloads_.at(next_));
        ++next_;
    }
    if (next_ >= downloads_.size()) {
        finishRun();
        return;
    }
    const DataSheetDownloadItem &item = downloads_.at(next_);
    pBarDL_->setValue(0);
    lblFileName_->setText(DataSheetNames::shownNameOfAddress(item.address));
    // The outcome arrives later through onDownloadFinished, so next_ must keep pointing at this
    // item until then.
    download_.start(item);
}

void DataSheetDownloadWindow::onDownloadFinished(const DataSheetDownloadResult &result)
{
    if (!result.saved()) {
        notFetched_ << DataSheetDownloader::targetName(downloads_.at(next_));
        reportFailure(downloads_.at(next_), result);
    }
    // Advances only after the failure has been recorded, because the lines above use next_ to find
    // the item. A failed download does not end the run.
    ++next_;
    startNext();
}

void DataSheetDownloadWindow::reportFailure(const DataSheetDownloadItem &item, const DataSheetDownloadResult &result)
{
    if (result.outcome == DataSheetDownloadOutcome::Cancelled)
        return;
    const QString shownName = DataSheetNames::shownNameOfAddress(item.address);
    // Only two outcomes have their own text: a name that cannot be used, and a write error, which
    // carries the file system's reason. Other failures share the general download message.
    const QString text = result.outcome == DataSheetDownloadOutcome::UnusableName
        ? DataSheetMessages::unusableName(DataSheetDownloader::targetName(item))
        : result.outcome == DataSheetDownloadOutcome::WriteError ? DataSheetMessages::notSaved(shownName, result.detail)
                                                                 : DataSheetMessages::downloadFailed(shownName);
    showMessage(text, PromptIcon::Critical, DataSheetMessages::downloadErrorTitle);
}

void DataSheetDownloadWindow::finishRun()
{
    // Must be set before close(), or closeEvent would ignore the request and the window would stay
    // open.
    runFinished_ = true;
    close();
}

void DataSheetDownloadWindow::closeEvent(QCloseEvent *event)
{
    if (!runFinished_) {
        event->ignore();
        return;
    }
    // Printing happens inside the close event, before it is accepted. Clearing both flags
    // afterwards lets a window that is not deleted on close start a new run when it is shown
    // again.
    printOnClose();
    event->accept();
    runStarted_ = false;
    runFinished_ = false;
    Q_EMIT printed();
}

void DataSheetDownloadWindow::printOnClose()
{
    lblAction_->setText(QStringLiteral("Printing ..."));
    lblFileName_->clear();
    // A sheet that was not fetched has been reported once; asking the printer
    // for it would only add a second, unrelated complaint.
    QStringList printable;
    for (const QString &path : std::as_const(filesToPrint_)) {
        const QFileInfo file(path);
        // A file on disk is printed even if its download failed, for instance when an earlier copy
        // is there. If "A_1.pdf" was not fetched, the absent "/x/a_1.pdf" is left out, since
        // letter case is ignored. An absent file that is not in notFetched_ is still passed on,
        // and the printer reports it as missing.
        if (file.isFile() || !notFetched_.contains(file.fileName(), Qt::CaseInsensitive))
            printable << path;
    }
    printReport_ = printer_.print(printable);
}

} // namespace bvst
