/*
 * Shows a message with a picture, an OK button and a check box, and takes the warnings of a list
 * of parts through such dialogs. showPartWarnings gives PartWarnings a callback that builds a
 * fresh modal dialog for the message it receives and returns whether the user wants that message
 * suppressed. The check box is read only in accept, so closing the dialog in another way
 * suppresses nothing, even with the box ticked.
 */
#include "catalogue/ui/WarningDialog.h"

#include "catalogue/PartWarnings.h"
#include "platform/Folders.h"
#include "widgets/Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace bvst {

WarningDialog::WarningDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmWarning"));
    setWindowTitle(tr("Warning"));
    setWindowIcon(QIcon());
    setFixedSize(Twips::toPixels(6300), Twips::toPixels(1905));

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("imgPic"));
    picture_->setGeometry(Twips::rect(180, 135, 600, 600));

    messageLabel_ = new QLabel(this);
    messageLabel_->setObjectName(QStringLiteral("lblMessage"));
    messageLabel_->setWordWrap(true);
    messageLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageLabel_->setGeometry(Twips::rect(990, 180, 5100, 825));

    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    ok->setGeometry(Twips::rect(2535, 1125, 1230, 375));
    // accept is virtual, so a click, or Enter through the default button, runs the override below
    // and not just the base version.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    noShow_ = new QCheckBox(tr("Do not show this message again."), this);
    noShow_->setObjectName(QStringLiteral("chkNoShow"));
    noShow_->setGeometry(Twips::rect(135, 1575, 2715, 285));
}

void WarningDialog::setHeaderText(const QString &text) { setWindowTitle(text); }
void WarningDialog::setDisplayMessage(const QString &text) { messageLabel_->setText(text); }
QString WarningDialog::displayMessage() const { return messageLabel_->text(); }

void WarningDialog::setImageName(const QString &fileName)
{
    imageName_ = fileName;
    // A file that cannot be loaded gives a null pixmap, which leaves the picture area empty.
    picture_->setPixmap(QPixmap(Folders::resolveProgramPath(QStringLiteral("\\images\\") + fileName)));
}

void WarningDialog::accept()
{
    suppress_ = noShow_->isChecked();
    QDialog::accept();
}

void WarningDialog::showPartWarnings(Catalogue &catalogue, const QList<PartEntry> &partElements, QWidget *callingForm)
{
    // A null form is allowed; a given one is not shown again by this function.
    if (callingForm)
        callingForm->hide();
    PartWarnings::show(catalogue, partElements, [](const WarningMessage &message) {
        WarningDialog dialog;
        dialog.setHeaderText(message.messageType());
        dialog.setXmlNode(message);
        dialog.setDisplayMessage(message.text());
        // The message type serves as both title and picture name: a type of "Caution" would load
        // Caution.gif.
        dialog.setImageName(message.messageType() + QStringLiteral(".gif"));
        dialog.exec();
        return dialog.result() == QDialog::Accepted && dialog.suppressRequested();
    });
}

} // namespace bvst
