/*
 * Builds the About box and runs its two hidden mechanisms through an event filter: the web link, a
 * read-only line edit that opens the configured site, and the credits line behind the picture. A
 * double-click on the picture reaches toggleCredits(), which starts or stops the run;
 * creditsStep() shows one frame and arms the single-shot timer for the next. The flags stopped_,
 * typingOut_ and stopAfterTypeOut_ carry the state from step to step, and closing the dialog ends
 * the run.
 */
#include "app/ui/AboutDialog.h"

#include "app/ShellLinks.h"
#include "app/ui/ShellPictures.h"
#include "platform/Settings.h"
#include "platform/ui/DesktopOpener.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace bvst {

namespace {
// Shared by all About boxes; a running animation picks up a change when it next arms the timer.
int typeOutStepMs = 150;
int scrollStepMs = 75;

// The marker for a missing setting becomes an empty text, so it never shows as a link and a click
// there opens nothing.
QString siteAddress()
{
    const QString site = Settings::read(Settings::ProgramOptions, QStringLiteral("UpdateWebSite"));
    return site == Settings::Missing ? QString() : site;
}
} // namespace

void AboutDialog::setCreditsStepTimes(int typeOutMs, int scrollMs)
{
    typeOutStepMs = typeOutMs;
    scrollStepMs = scrollMs;
}

QString AboutDialog::creditsText()
{
    return QStringLiteral("Brenvale Zoredoduv Tool was planned, built and tested by the configuration tools team. "
                          "Thanks to every dealer and installer who reported a problem or asked for a feature.     ");
}

// The start must be at least 1, as start - 1 indexes the text. The modulo wraps the position:
// "abcde" from 4 with width 4 reads positions 3, 4, 0 and 1 and gives "deab". A text shorter than
// the width repeats; an empty one returns first, because the modulo would divide by zero.
QString AboutDialog::creditsWindow(const QString &text, int start, int width)
{
    if (text.isEmpty())
        return {};
    QString window;
    int position = start - 1;
    while (window.size() < width) {
        window.append(text.at(position % text.size()));
        ++position;
    }
    return window;
}

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Brenvale Zoredoduv Tool"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                   | Qt::WindowCloseButtonHint);

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Picture1"));
    picture_->setPixmap(ShellPictures::programPicture(QSize(64, 64)));
    picture_->installEventFilter(this);

    auto *name = new QLabel(QStringLiteral("Brenvale Zoredoduv Tool"), this);
    name->setObjectName(QStringLiteral("Label4"));
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.3);
    name->setFont(nameFont);
    auto *version = new QLabel(QStringLiteral("Version 2.0 (Build 06)"), this);
    version->setObjectName(QStringLiteral("Label2"));

    link_ = new QLineEdit(siteAddress(), this);
    link_->setObjectName(QStringLiteral("Text1"));
    link_->setReadOnly(true);
    link_->setFrame(false);
    link_->setCursor(Qt::PointingHandCursor);
    link_->setFocusPolicy(Qt::NoFocus); // the box never shows a caret in the link
    link_->setContextMenuPolicy(Qt::NoContextMenu);
    QPalette linkPalette = link_->palette();
    linkPalette.setColor(QPalette::Text, Qt::blue);
    // With the window's colour behind it, the frameless line edit looks like a plain label.
    linkPalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    link_->setPalette(linkPalette);
    link_->installEventFilter(this);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *notice =
        new QLabel(QStringLiteral("Warning: this program is protected by copyright law. Copying or distributing this "
                                  "program, or any part of it, without the permission of its maker is not allowed and "
                                  "may lead to civil and criminal penalties."),
                   this);
    notice->setObjectName(QStringLiteral("Label3"));
    notice->setWordWrap(true);

    egg_ = new QLabel(this);
    egg_->setObjectName(QStringLiteral("lblEgg"));
    egg_->hide();
    // Equal character widths keep the line from jittering as it scrolls; the style hint guides the
    // substitute where this family is not installed.
    QFont eggFont(QStringLiteral("Monospace"));
    eggFont.setStyleHint(QFont::TypeWriter);
    egg_->setFont(eggFont);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("cmdOK"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QGridLayout(this);
    layout->addWidget(picture_, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(name, 0, 1);
    auto *versionRow = new QHBoxLayout;
    versionRow->addWidget(version);
    versionRow->addWidget(link_, 1);
    layout->addLayout(versionRow, 1, 1);
    layout->addWidget(line, 3, 0, 1, 2);
    layout->addWidget(notice, 4, 0, 1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(egg_, 1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom, 5, 0, 1, 2);
    layout->setRowStretch(2, 1);
    close->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    close->setMinimumWidth(90);
    // Read only now that the layout is filled. The larger value wins in each direction: a hint of
    // 450 by 200 gives 450 by 244.
    const QSize hint = sizeHint();
    setFixedSize(qMax(403, hint.width()), qMax(244, hint.height()));

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &AboutDialog::creditsStep);
    // Keeps the timer from running on behind a closed box. The other flags may stay as they are,
    // since toggleCredits() resets them on the next start.
    connect(this, &QDialog::finished, this, [this] {
        stopped_ = true;
        timer_->stop();
    });
}

QString AboutDialog::webAddress() const { return link_->text(); }

void AboutDialog::openWebAddress()
{
    const QUrl site = ShellLinks::webSite(webAddress());
    if (site.isValid())
        DesktopOpener::openUrl(
            site,
            DesktopOpener::tellUser(QStringLiteral("The web site could not be opened"),
                                    QStringLiteral("Open the address in a web browser: ") + site.toString(),
                                    QStringLiteral("About")));
    activateWindow();
}

void AboutDialog::setLinkUnderlined(bool underlined)
{
    QFont font = link_->font();
    font.setUnderline(underlined);
    link_->setFont(font);
}

bool AboutDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == picture_ && event->type() == QEvent::MouseButtonDblClick) {
        toggleCredits();
        return true;
    }
    if (watched == link_) {
        switch (event->type()) {
        case QEvent::Enter:
            setLinkUnderlined(true);
            break;
        case QEvent::Leave:
            setLinkUnderlined(false);
            break;
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                openWebAddress();
            } else if (mouse->button() == Qt::RightButton) {
                QMenu menu(this);
                menu.setObjectName(QStringLiteral("mnuOpen"));
                menu.addAction(QStringLiteral("Open"), this, [this] { openWebAddress(); });
                menu.exec(mouse->globalPosition().toPoint());
            }
            // Every press is consumed, whatever the button, so the line edit never places its
            // cursor or starts a selection.
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::toggleCredits()
{
    egg_->show();
    if (!stopped_) {
        // The type-out always finishes; the scrolling stops after its current step.
        if (typingOut_)
            stopAfterTypeOut_ = true;
        else {
            // The line stays visible with its last text; the next double-click clears it and types
            // from the beginning.
            stopped_ = true;
            timer_->stop();
        }
        return;
    }
    egg_->clear();
    stopped_ = false;
    stopAfterTypeOut_ = false;
    typingOut_ = true;
    typed_ = 0;
    start_ = 1;
    // Called directly, so the first character appears without waiting for the timer.
    creditsStep();
}

void AboutDialog::creditsStep()
{
    const QString text = creditsText();
    if (typingOut_) {
        ++typed_;
        egg_->setText(text.left(typed_));
        if (typed_ < CreditsWidth) {
            timer_->start(typeOutStepMs);
            return;
        }
        // All 52 characters are out after 51 waits, which is 7650 ms at the default step of 150.
        typingOut_ = false;
        if (stopAfterTypeOut_) {
            stopped_ = true;
            return;
        }
        // One more typing step passes before the scrolling. Its first frame, from start 1, repeats
        // the same 52 characters, so movement shows only with the second.
        timer_->start(typeOutStepMs);
        return;
    }
    if (stopped_)
        return;
    egg_->setText(creditsWindow(text, start_));
    // After the last character the start returns to 1; the spaces at the end of the credits keep
    // their end and beginning apart in the window.
    start_ = start_ >= text.size() ? 1 : start_ + 1;
    timer_->start(scrollStepMs);
}

} // namespace bvst
