/*
 * Drops the repaint a slider change asks for when the bar would look just as it did at its last
 * painting. Each paint records what the style draws from, and later changes compare with that
 * record, not with the change before, so small moves add up until the handle shifts by a pixel.
 */
#include "widgets/SteadyScrollBar.h"

#include <QStyleOptionSlider>

namespace bvst {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) { }

SteadyScrollBar::Drawn SteadyScrollBar::drawn() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Drawn shown;
    shown.bar = option.rect;
    shown.handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    shown.state = option.state;
    shown.active = option.activeSubControls;
    // Kept apart from the handle, whose rectangle can stay the same while the position reaches or
    // leaves an end.
    shown.atStart = option.sliderPosition <= option.minimum;
    shown.atEnd = option.sliderPosition >= option.maximum;
    return shown;
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    // A style whose bars fade in on a change shows every change.
    const bool moves = change == SliderRangeChange || change == SliderStepsChange || change == SliderValueChange;
    const bool transient = style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this) != 0;
    if (moves && !transient && painted_ && drawn() == *painted_)
        return;
    QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent *event)
{
    painted_ = drawn();
    QScrollBar::paintEvent(event);
}

} // namespace bvst
