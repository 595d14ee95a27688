#pragma once

#include <QGroupBox>
#include <QList>
#include <QPointer>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bvst {

class SlcCounters;

// The SLC frame of the part list: detector and module counters of loops 1 to
// 4, shown from the configuration model's SLC counters and limits, and the
// "View more ..." button that opens the summary of every loop.
class SlcCountersFrame : public QGroupBox {
    Q_OBJECT
public:
    static constexpr const char *DesignCaption = "Max 99 / 99 per SLC";

    explicit SlcCountersFrame(const SlcCounters &counters, QWidget *parent = nullptr);

    // Shows the groups of the loops that exist and hides the others. Only
    // the boxes change: a loop's counters are the configuration's, and the
    // deletion that takes a loop away clears them with it.
    void showSLCCounters(int loopCount);
    void showSLC2Counters();
    void hideSLC2Counters();

    bool isLoopShown(int loop) const; // 1..4
    QString counterText(int loop, bool modules) const;
    QPushButton *viewMoreButton() const { return viewMore_; }

Q_SIGNALS:
    void viewMoreClicked();

private:
    struct LoopGroup {
        QLabel *name = nullptr;
        QLineEdit *devices = nullptr;
        QLineEdit *modules = nullptr;
        QList<QWidget *> extras; // column headings and the line of loop 2
    };

    void buildLoop(int loop, int left, int top);
    void setLoopShown(int loop, bool shown);
    void refresh();

    const SlcCounters &counters_;
    LoopGroup loops_[4];
    QPushButton *viewMore_ = nullptr;
};

} // namespace bvst
