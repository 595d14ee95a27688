/*
 * Builds a group box with four fixed groups of read-only counters and keeps their texts in step
 * with an SlcCounters object. The constructor places the widgets, connects the object's changed
 * signal to refresh and then calls refresh once, so the boxes are filled before the first signal
 * arrives. Visibility is handled apart from the numbers: refresh writes all four groups, hidden
 * ones included, so a group that is shown later is already up to date. Loops are numbered from 1
 * but stored from index 0.
 */
#include "catalogue/ui/SlcCountersFrame.h"

#include "model/SlcCounters.h"
#include "widgets/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bvst {

namespace {

QLineEdit *counterBox(QWidget *parent, const QString &name, int left, int top)
{
    auto *box = new QLineEdit(QStringLiteral("0"), parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    box->setGeometry(Twips::rect(left, top, 490, 285));
    return box;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, int left, int top, int width = 600)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(Twips::rect(left, top, width, 240));
    return label;
}

// Column headings stand centred over their counter, in a smaller type.
QLabel *heading(QWidget *parent, const QString &name, const QString &text, int counterLeft)
{
    // The heading is 780 wide and starts 145 left of its 490 wide counter, which gives both the
    // same centre: for a counter at 720, 575 + 390 and 720 + 245 are both 965.
    QLabel *heading = label(parent, name, text, counterLeft - 145, 180, 780);
    heading->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    heading->setFont(font);
    return heading;
}

} // namespace

SlcCountersFrame::SlcCountersFrame(const SlcCounters &counters, QWidget *parent)
    : QGroupBox(parent), counters_(counters)
{
    setObjectName(QStringLiteral("fraSLC"));
    // Odd loops go in the left column and even ones in the right, with loops 1 and 2 in the upper
    // row: loop 3 lands at 120, 730 and loop 4 at 2520, 730.
    for (int loop = 1; loop <= 4; ++loop)
        buildLoop(loop, loop % 2 ? 120 : 2520, loop <= 2 ? 430 : 730);

    // Column headings over both columns belong to loops 1 and 2.
    loops_[0].extras = {heading(this, QStringLiteral("lblSLC1Dev"), tr("Detectors"), 720),
                        heading(this, QStringLiteral("lblSLC1Mod"), tr("Modules"), 1500)};
    // The divider is one of loop 2's extras, so it goes when loop 2 is hidden.
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("linSLC2"));
    line->setFrameShape(QFrame::VLine);
    line->setGeometry(Twips::rect(2340, 90, 15, 970));
    loops_[1].extras = {heading(this, QStringLiteral("lblSLC2Dev"), tr("Detectors"), 3120),
                        heading(this, QStringLiteral("lblSLC2Mod"), tr("Modules"), 3900), line};

    viewMore_ = new QPushButton(tr("View more ..."), this);
    viewMore_->setObjectName(QStringLiteral("cmdViewMore"));
    viewMore_->setGeometry(Twips::rect(4560, 480, 1215, 495));
    connect(viewMore_, &QPushButton::clicked, this, &SlcCountersFrame::viewMoreClicked);

    connect(&counters_, &SlcCounters::changed, this, &SlcCountersFrame::refresh);
    refresh();
}

void SlcCountersFrame::buildLoop(int loop, int left, int top)
{
    LoopGroup &group = loops_[loop - 1];
    const QString n = QString::number(loop);
    group.name = label(this, QStringLiteral("lblSLC") + n, QStringLiteral("SLC ") + n, left, top);
    // These offsets must match the counter positions given to the headings in the constructor: 120
    // + 600 is 720 for loop 1, and 2520 + 1380 is 3900 for loop 2.
    group.devices = counterBox(this, QStringLiteral("txtSLC%1Dev").arg(loop), left + 600, top - 10);
    group.modules = counterBox(this, QStringLiteral("txtSLC%1Mod").arg(loop), left + 1380, top - 10);
}

void SlcCountersFrame::refresh()
{
    // A panel without SLC limits (a conventional one) gives an empty caption.
    setTitle(counters_.hasLimits() ? counters_.limits().caption : QString::fromLatin1(DesignCaption));
    for (int loop = 1; loop <= 4; ++loop) {
        const SlcCounters::Loop counts = counters_.loop(loop);
        loops_[loop - 1].devices->setText(QString::number(counts.devices));
        loops_[loop - 1].modules->setText(QString::number(counts.modules));
    }
}

void SlcCountersFrame::setLoopShown(int loop, bool shown)
{
    LoopGroup &group = loops_[loop - 1];
    for (QWidget *widget : {static_cast<QWidget *>(group.name), static_cast<QWidget *>(group.devices),
                            static_cast<QWidget *>(group.modules)})
        widget->setVisible(shown);
    // Empty for loops 3 and 4, which stand under the headings of loops 1 and 2.
    for (QWidget *widget : group.extras)
        widget->setVisible(shown);
}

void SlcCountersFrame::showSLCCounters(int loopCount)
{
    // The first loop's group stays as it is while any loop exists.
    if (loopCount <= 0)
        setLoopShown(1, false);
    for (int loop = 2; loop <= 4; ++loop)
        setLoopShown(loop, loopCount >= loop);
    // The frame has four groups, so the button appears from the fifth loop on.
    viewMore_->setVisible(loopCount > 4);
}

void SlcCountersFrame::showSLC2Counters() { setLoopShown(2, true); }
void SlcCountersFrame::hideSLC2Counters() { setLoopShown(2, false); }

// isHidden reports the group's own state, so a shown loop counts as shown even while the frame
// itself is not on screen. One box can answer for the group because setLoopShown switches its
// widgets together.
bool SlcCountersFrame::isLoopShown(int loop) const { return !loops_[loop - 1].devices->isHidden(); }

QString SlcCountersFrame::counterText(int loop, bool modules) const
{
    return modules ? loops_[loop - 1].modules->text() : loops_[loop - 1].devices->text();
}

} // namespace bvst
