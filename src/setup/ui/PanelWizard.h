#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace bvst {

class NewProjectRoads;
struct PanelRecommendation;

// The panel selection wizard: the user describes the system, the wizard's
// decision table recommends a panel and OK builds the new project for it.
// Opened modeless from the new-project dialog, which it returns to on Cancel
// (`cancelled`) or the close box (`closedByUser`).
class PanelWizard : public QDialog {
    Q_OBJECT
public:
    explicit PanelWizard(NewProjectRoads &roads, QWidget *parent = nullptr);

    // The window whose drawing is frozen while the project is built.
    void setFrameWindow(QWidget *frame) { frame_ = frame; }
    // Which panel type is preselected; set before showing.
    void setIntelligent(bool intelligent);
    bool isIntelligent() const;

    // The OK handler: refuses unreadable boxes with a message (the wizard
    // stays), else recommends, builds and closes. Gives whether a project was built.
    bool confirm();
    // The Cancel handler.
    void cancel();

Q_SIGNALS:
    void cancelled();
    void closedByUser();
    void projectBuilt();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QLineEdit *numberBox(const QString &name, const QString &text, QWidget *parent);
    void showTypeFrame();
    bool recommend(PanelRecommendation &recommendation);
    void closeQuietly();

    NewProjectRoads &roads_;
    QRadioButton *conventional_ = nullptr;
    QRadioButton *intelligent_ = nullptr;
    QGroupBox *conventionalFrame_ = nullptr;
    QGroupBox *intelligentFrame_ = nullptr;
    QLineEdit *zones_ = nullptr;
    QLineEdit *conventionalNac_ = nullptr;
    QLineEdit *conventionalAmperes_ = nullptr;
    QCheckBox *dact_ = nullptr;
    QLineEdit *points_ = nullptr;
    QLineEdit *nac_ = nullptr;
    QLineEdit *amperes_ = nullptr;
    bool closingItself_ = false;
    QPointer<QWidget> frame_;
};

} // namespace bvst
