/*
 * Shows a text handed in through setSummary in a read-only box of a fixed-size tool window. The
 * text is a plain copy, so it stays as it is until setSummary is called again.
 */
#include "catalogue/ui/SlcSummaryWindow.h"

#include "widgets/Twips.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>

namespace bvst {

SlcSummaryWindow::SlcSummaryWindow(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMoreSLC"));
    setWindowTitle(tr("SLC Loop Information"));
    // Closing destroys the window, so it must be created with new, and a pointer kept to it must
    // cope with its disappearance, as a QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::toPixels(3375), Twips::toPixels(5280));

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("txt63SLC"));
    text_->setReadOnly(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Courier"));
    // Lets Qt pick another typewriter face where Courier is not installed.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    text_->setFont(font);
    text_->setGeometry(Twips::rect(120, 120, 3135, 4335));

    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(Twips::rect(1200, 4680, 1005, 420));
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
}

void SlcSummaryWindow::setSummary(const QString &text) { text_->setPlainText(text); }
QString SlcSummaryWindow::summary() const { return text_->toPlainText(); }

} // namespace bvst
