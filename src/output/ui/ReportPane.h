#pragma once

#include "output/ReportDocument.h"
#include "output/ReportExport.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QGraphicsView;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;

namespace bvst {

class Project;

// How the report reaches a printer. The program's path shows the print
// dialog and prints to the chosen printer; tests put a recording one in.
using ReportPrintPath = std::function<void(const ReportDocument &report, QWidget *parent)>;
ReportPrintPath dialogPrintPath();

// The "Report" pane: the report of the open project, built when the pane is
// made (a visit that finds the report still current opens the same pane
// again instead, since laying out a long bill takes a while), shown page by page with the toolbar's commands (e-mail,
// print, export, refresh, search, previous and next page) and the zoom box. When the report cannot be built the pane
// says why instead of showing pages.
class ReportPane : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        ReportPrintPath print; // none: the print dialog
        ReportExport::MailProgram mail;
        QString templatePath; // empty: the program's template
    };

    // The zoom box's entries: text and the value given to the viewer
    // (1 page width, 2 whole page, else a percentage).
    struct ZoomEntry {
        QString text;
        int value;
    };
    static const QList<ZoomEntry> &zoomEntries();

    explicit ReportPane(Project &project, QWidget *parent = nullptr);
    ReportPane(Project &project, Hooks hooks, QWidget *parent = nullptr);
    ~ReportPane() override;

    QString buildError() const { return buildError_; }
    const ReportDocument *report() const { return report_.get(); }
    QPrintPreviewWidget *viewer() const { return viewer_; }
    QComboBox *zoomBox() const { return zoomBox_; }
    QAction *toolbarAction(const QString &key) const;
    int currentPage() const;
    int pageCount() const;
    // The value the viewer was last zoomed to.
    int zoomValue() const { return zoomValue_; }
    // The viewer's view of the pages.
    QGraphicsView *pageView() const;
    // The text the last search found, marked on the pages shown; none when nothing was found.
    ReportDocument::Highlight highlight() const { return highlight_; }

    // Whether the report shown is the one the open project would give now:
    // the same rows read through the same template.
    bool showsCurrentReport() const;
    // Shows the pane as a newly made one opens: first page, 100%, no search.
    void reopen();

    void runToolbarKey(const QString &key);
    void zoomTo(int value);

    // The commands of the toolbar and the frame.
    void emailReport();
    void printReport();
    // Gives the path written, or an empty text.
    QString exportReport();
    void refresh();
    void search();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildToolbar();
    void addToolbarButton(const QString &key, const QString &toolTip, const QIcon &icon);
    void build();
    QString templatePath() const;
    void showBuildError();
    void zoomEntryChosen(int position);
    void zoomTyped();
    bool hasReport() const;
    // Once the pane shows: the first page from its top, at the zoom chosen.
    void showStart();
    // Scrolls to a place of a page (0-based) that stands that far down it.
    void showPagePlace(int page, double fraction);

    Project &project_;
    Hooks hooks_;
    std::unique_ptr<ReportDocument> report_;
    QString buildError_;
    std::unique_ptr<QPrinter> printer_;
    QToolBar *toolbar_ = nullptr;
    QComboBox *zoomBox_ = nullptr;
    QPrintPreviewWidget *viewer_ = nullptr;
    QLabel *errorLabel_ = nullptr;
    int zoomValue_ = 0;
    int lastMatch_ = -1;
    QString lastSearch_;
    ReportDocument::Highlight highlight_;
    bool startPending_ = true;
};

} // namespace bvst
