#pragma once

#include <QRect>
#include <QScrollBar>
#include <QStyle>

#include <optional>

namespace bvst {

// A scroll bar that draws itself again only when what it shows changed. A
// grid of tens of thousands of rows changes its scroll range by a row or two
// on every added or deleted line, which moves the handle by less than a
// pixel: the bar as drawn stays as it is, and drawing it costs more than the
// rows that did change.
class SteadyScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // What the style draws the bar from, as far as a range, step or value
    // change can alter it.
    struct Drawn {
        QRect bar;
        QRect handle;
        QStyle::State state;
        QStyle::SubControls active;
        bool atStart = false;
        bool atEnd = false;
        bool operator==(const Drawn &) const = default;
    };
    Drawn drawn() const;

    std::optional<Drawn> painted_;
};

} // namespace bvst
