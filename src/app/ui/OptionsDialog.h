#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace bvst {

class ProjectSession;

// Tools > Options: the picture printed in the report header and the start-up
// update setting. The picture is stored in the template database, so every
// new project carries it, and in the open project's working database.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // openProject: the open project, which receives the picture too; none when no project is open.
    explicit OptionsDialog(ProjectSession *openProject, QWidget *parent = nullptr);

    int pictureChoice() const { return pictureChoice_; }
    QString pendingPicture() const { return pendingPicture_; }
    bool pictureShown() const;

    void addNew();
    // The Add New dialog's filter: every picture format the program reads.
    static QString pictureFilter();
    void useDefault();
    // False when storing the picture failed (the user was told).
    bool apply();

private:
    void loadHeaderImage();
    bool storePicture();
    void showPicture(const QString &path);
    void markChanged();

    ProjectSession *openProject_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    QLabel *image_ = nullptr;
    QCheckBox *showUpdate_ = nullptr;
    QPushButton *apply_ = nullptr;
    int pictureChoice_ = 0;
    QString pendingPicture_;
    bool loaded_ = false;
};

} // namespace bvst
