/*
 * Builds the frameless, fixed-size dialog that puts the terms before the user and ends in accept()
 * or reject(). The constructor does all the work: it creates the labels and buttons inside one
 * frame, stacks them in a layout and centres the window on the primary screen. The caller reads
 * the choice from the dialog's result.
 */
#include "app/ui/DisclaimerDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace bvst {

QString DisclaimerDialog::termsText()
{
    return QStringLiteral(
        "This program allows you to configure a submittal package for Corvantis fire alarm control panels based "
        "on information supplied by you. This program uses current draw information that you, the user must "
        "validate. It is your responsibility to determine the validity of devices chosen and the accuracy of the "
        "data associated with those devices. Corvantis is not responsible for any losses, damages, costs whether "
        "direct, indirect, or consequential which arise out of or in any way are related to the use of this "
        "Software.");
}

DisclaimerDialog::DisclaimerDialog(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmDisclaimer"));
    // The size has to be set first, because the frame below takes its geometry from rect() and no
    // layout resizes it later.
    setFixedSize(400, 261);
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(rect());

    auto *heading = new QLabel(QStringLiteral("DISCLAIMER - PLEASE READ"), frame);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    headingFont.setPointSize(12);
    headingFont.setBold(true);
    headingFont.setUnderline(true);
    heading->setFont(headingFont);

    auto *terms = new QLabel(termsText(), frame);
    terms->setObjectName(QStringLiteral("lblTerms"));
    terms->setWordWrap(true);
    // A label paints no background of its own by default; without this the white set in the
    // palette would not show.
    terms->setAutoFillBackground(true);
    terms->setMargin(4);
    QPalette termsPalette = terms->palette();
    termsPalette.setColor(QPalette::Window, Qt::white);
    terms->setPalette(termsPalette);
    QFont termsFont = terms->font();
    termsFont.setPointSizeF(9.75);
    terms->setFont(termsFont);

    auto *agree = new QLabel(QStringLiteral("By selecting OK, you agree to the conditions of this program."), frame);
    agree->setObjectName(QStringLiteral("Label2"));
    agree->setAlignment(Qt::AlignCenter);
    QFont agreeFont = agree->font();
    agreeFont.setPointSizeF(8.25);
    agreeFont.setBold(true);
    agree->setFont(agreeFont);
    QPalette agreePalette = agree->palette();
    agreePalette.setColor(QPalette::WindowText, Qt::red);
    agree->setPalette(agreePalette);

    auto *buttons = new QDialogButtonBox(frame);
    buttons->setCenterButtons(true);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // No default button: Enter must not accept the conditions by accident.
    for (QPushButton *button : {ok, cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // The buttons are wired straight to the dialog, so the box's own accepted and rejected signals
    // are not used.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(heading);
    // The stretch of 1 gives the terms all the height the other rows leave over.
    layout->addWidget(terms, 1);
    layout->addWidget(agree);
    layout->addWidget(buttons);

    // On a 1920 by 1080 screen at the origin the centres are (959, 539) and (199, 130), which puts
    // the top left corner at (760, 409).
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

} // namespace bvst
