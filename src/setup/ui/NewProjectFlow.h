#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QDialog;
class QWidget;

namespace bvst {

class NewProjectDialog;
class NewProjectRoads;
class PanelWizard;

// Runs the new-project dialog and the windows it leads to: the protocol
// dialog (modal) and the panel selection wizard (modeless), which returns to
// the dialog on Cancel (modal) or its close box (modeless). The dialog is
// loaded once ahead and loaded again after it was closed. The project
// session's preload and show calls come here.
class NewProjectFlow : public QObject {
    Q_OBJECT
public:
    // Shows a window: modal runs it to its end, else it is only shown.
    using Presenter = std::function<void(QDialog &window, bool modal)>;

    // The frame's project commands are reached through the roads' shell.
    explicit NewProjectFlow(NewProjectRoads &roads, QObject *parent = nullptr);
    ~NewProjectFlow() override;

    // Tests present windows without running a modal loop.
    void setPresenter(Presenter presenter) { present_ = std::move(presenter); }

    // The frame, whose drawing is frozen while a project is built.
    void setFrameWindow(QWidget *frame);

    void preload();
    void show(bool modal = true);

    NewProjectDialog *dialog() const { return dialog_; }
    PanelWizard *wizard() const { return wizard_; }
    QDialog *protocolDialog() const { return protocol_; }

private:
    void dialogFinished(int result);
    void openWizard(bool intelligent);
    void openProtocolDialog(const QString &model);
    void restoreCommandsAfterCancel();

    NewProjectRoads &roads_;
    Presenter present_;
    QPointer<NewProjectDialog> dialog_;
    QPointer<PanelWizard> wizard_;
    QPointer<QDialog> protocol_;
    QPointer<QWidget> frame_;
};

} // namespace bvst
