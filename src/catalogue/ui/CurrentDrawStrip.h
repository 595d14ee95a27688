#pragma once

#include <QWidget>

#include <array>

class QLineEdit;
class QScrollBar;

namespace bvst {

// The current-draw strip along the top of the part list: four locked boxes
// with the shown part's currents in amperes, scrolled sideways when the pane
// is narrower than they are.
class CurrentDrawStrip : public QWidget {
    Q_OBJECT
public:
    explicit CurrentDrawStrip(QWidget *parent = nullptr);

    void setTexts(const std::array<QString, 4> &texts);
    void clear(); // every box "0"
    QString text(int box) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *container_ = nullptr;
    QScrollBar *scroll_ = nullptr;
    std::array<QLineEdit *, 4> boxes_{};
};

} // namespace bvst
