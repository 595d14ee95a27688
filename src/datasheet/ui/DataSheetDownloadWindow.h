#pragma once

#include "datasheet/DataSheetActions.h"
#include "datasheet/DataSheetBackgroundDownload.h"
#include "datasheet/DataSheetPrinter.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace bvst {

// The small "Documents" window that fetches data sheets into the cache and
// prints a list of them when it closes. Once shown it works on its own: a
// moment after it appears it downloads every address in order (each on a
// worker thread, with a progress bar), reports every file that failed, then
// closes itself and prints what it has: a sheet whose download failed was
// reported already and is not printed. The user cannot close it meanwhile.
class DataSheetDownloadWindow : public QWidget {
    Q_OBJECT
public:
    explicit DataSheetDownloadWindow(DataSheetDownloader downloader = DataSheetDownloader(),
                                     DataSheetPrinter printer = DataSheetPrinter(), QWidget *parent = nullptr);
    ~DataSheetDownloadWindow() override;

    // Shows a window for the request, modeless; it deletes itself once it
    // has printed.
    static DataSheetDownloadWindow *open(const DataSheetDownloadRequest &request, QWidget *parent = nullptr);

    // The name shown while the window opens.
    QString fileName() const { return fileName_; }
    void setFileName(const QString &fileName);

    // The web addresses to fetch, each saved under its own file name.
    QStringList filesToDownload() const;
    void setFilesToDownload(const QStringList &addresses);
    // The same with the cache name given for each address.
    QList<DataSheetDownloadItem> downloads() const { return downloads_; }
    void setDownloads(const QList<DataSheetDownloadItem> &downloads) { downloads_ = downloads; }

    // The full paths printed when the window closes.
    QStringList filesToPrint() const { return filesToPrint_; }
    void setFilesToPrint(const QStringList &paths) { filesToPrint_ = paths; }

    // How long after showing the downloads start (one second by default).
    void setStartDelay(int milliseconds);

    const DataSheetPrinter::Report &printReport() const { return printReport_; }

Q_SIGNALS:
    // The window has closed and its print list has been printed.
    void printed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void startRun();
    void reportUnavailableAddresses();
    void startNext();
    void onDownloadFinished(const DataSheetDownloadResult &result);
    void reportFailure(const DataSheetDownloadItem &item, const DataSheetDownloadResult &result);
    void finishRun();
    void printOnClose();

    DataSheetBackgroundDownload download_;
    DataSheetPrinter printer_;
    DataSheetPrinter::Report printReport_;
    QString fileName_;
    QList<DataSheetDownloadItem> downloads_;
    QStringList filesToPrint_;
    QStringList notFetched_; // the names of the sheets whose download failed or could not start
    qsizetype next_ = 0;
    bool runStarted_ = false;
    bool runFinished_ = false;

    QLabel *lblAction_ = nullptr;
    QLabel *lblFileName_ = nullptr;
    QProgressBar *pBarDL_ = nullptr;
    QTimer *timer1_ = nullptr;
};

} // namespace bvst
