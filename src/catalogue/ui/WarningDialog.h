#pragma once

#include "catalogue/PartEntry.h"
#include "catalogue/PartWarnings.h"

#include <QDialog>

class QCheckBox;
class QLabel;

namespace bvst {

class Catalogue;

// The warning window of a part being added. The caller sets the caption, the
// message element, the text and the picture name, then shows it modally.
class WarningDialog : public QDialog {
    Q_OBJECT
public:
    explicit WarningDialog(QWidget *parent = nullptr);

    void setHeaderText(const QString &text);
    QString headerText() const { return windowTitle(); }
    void setXmlNode(const WarningMessage &message) { message_ = message; }
    WarningMessage xmlNode() const { return message_; }
    void setDisplayMessage(const QString &text);
    QString displayMessage() const;
    // The picture's file name within the program folder's "images" folder.
    void setImageName(const QString &fileName);
    QString imageName() const { return imageName_; }

    // Closed with OK while "Do not show this message again." was ticked (the
    // title-bar close box does not count).
    bool suppressRequested() const { return suppress_; }

    // Shows the warnings of the part and its ticked options one after the
    // other; the calling form is hidden first. A ticked box switches the
    // warning off (Catalogue::suppressWarning).
    static void showPartWarnings(Catalogue &catalogue, const QList<PartEntry> &partElements, QWidget *callingForm);

private:
    void accept() override;

    WarningMessage message_;
    QString imageName_;
    bool suppress_ = false;
    QLabel *picture_ = nullptr;
    QLabel *messageLabel_ = nullptr;
    QCheckBox *noShow_ = nullptr;
};

} // namespace bvst
