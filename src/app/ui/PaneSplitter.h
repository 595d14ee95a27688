#pragma once

#include <QEvent>
#include <QSplitter>

#include <functional>

namespace bvst {

// A splitter whose owner keeps one region's size in pixels: after the
// splitter has shared out its size itself (on a resize, when shown, when its
// widgets change; by its stretch factors, or in proportion while it was never
// laid out) it calls `resized`, which puts the kept size back.
class PaneSplitter : public QSplitter {
public:
    PaneSplitter(Qt::Orientation orientation, QWidget *parent) : QSplitter(orientation, parent) { }

    std::function<void()> resized;

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QSplitter::event(event);
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            if (resized)
                resized();
            break;
        default:
            break;
        }
        return handled;
    }
};

} // namespace bvst
