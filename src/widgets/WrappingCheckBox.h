#pragma once

#include <QCheckBox>

namespace bvst {

// A check box whose caption wraps onto more lines where the box is narrower
// than the caption, so a long caption in a narrow column is read whole
// without scrolling sideways; text() stays the whole caption, and a click
// anywhere on the box (the second line too) toggles it.
class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrappingCheckBox(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    // Where the caption goes in a box of this width: right of the indicator and the picture.
    int captionLeft() const;
    QRect captionBounds(int width) const;
};

} // namespace bvst
