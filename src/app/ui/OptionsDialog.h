#pragma once

#include "app/ProgramState.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace bvst {

// Tools > Options: the picture printed in the report header and the start-up
// update setting. The picture is stored in the template database, so every
// new project carries it, and in the open project's working database.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // projectOpen: whether a working database exists to receive the picture too.
    OptionsDialog(const ProgramState &state, bool projectOpen, QWidget *parent = nullptr);

    static QString templateDatabasePath(const ProgramState &state);
    static QString workingDatabasePath(const ProgramState &state);

    int pictureChoice() const { return pictureChoice_; }
    QString pendingPicture() const { return pendingPicture_; }
    bool pictureShown() const;

    void addNew();
    void useDefault();
    // False when storing the picture failed (the user was told).
    bool apply();

private:
    void loadHeaderImage();
    bool storePicture(const QString &databasePath);
    void showPicture(const QString &path);
    void markChanged();

    const ProgramState &state_;
    bool projectOpen_ = false;
    QTabWidget *tabs_ = nullptr;
    QLabel *image_ = nullptr;
    QCheckBox *showUpdate_ = nullptr;
    QPushButton *apply_ = nullptr;
    int pictureChoice_ = 0;
    QString pendingPicture_;
    bool loaded_ = false;
};

} // namespace bvst
