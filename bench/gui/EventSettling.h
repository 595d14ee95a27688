#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>

namespace bvst::bench {

// Counts every event the application delivers, so that settling can go on
// until a pass of the event loop delivers none.
class DeliveredEvents : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        ++count;
        return false;
    }
};

// Runs the event loop until a pass delivers no event (a pass can post the
// next: a lay-out posts its paint); gives how many were delivered.
inline int settle()
{
    static DeliveredEvents *delivered = [] {
        auto *filter = new DeliveredEvents;
        qApp->installEventFilter(filter);
        return filter;
    }();
    int total = 0;
    for (int pass = 0; pass < 1000; ++pass) {
        delivered->count = 0;
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        if (delivered->count == 0)
            return total;
        total += delivered->count;
    }
    std::fprintf(stderr, "the event loop never fell idle\n");
    std::abort();
}

} // namespace bvst::bench
