#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace bvst {

class NewProjectRoads;

// Completes the choice of an intelligent panel: the device protocol of its
// loops and, for the 4460, the integrated voice system. It has no Cancel:
// once it is open, OK builds the new project.
class ProtocolOptionsDialog : public QDialog {
    Q_OBJECT
public:
    ProtocolOptionsDialog(NewProjectRoads &roads, const QString &panelName, QWidget *parent = nullptr);

    // The window whose drawing is frozen while the project is built.
    void setFrameWindow(QWidget *frame) { frame_ = frame; }
    // The model as the label shows it ("4460-EVS" with the voice system).
    QString shownModel() const;
    // The OK handler; gives whether the project was built. Nothing happens
    // (and OK is unavailable) until a protocol is chosen.
    bool confirm();
    bool protocolChosen() const;

protected:
    void reject() override; // Escape and the close box do nothing here

private:
    void showVoiceChoice();
    void showPicture(const QString &key);

    NewProjectRoads &roads_;
    QString panelName_;
    QLabel *picture_ = nullptr;
    QLabel *model_ = nullptr;
    QRadioButton *qv_ = nullptr;
    QRadioButton *px_ = nullptr;
    QCheckBox *voice_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPointer<QWidget> frame_;
};

} // namespace bvst
