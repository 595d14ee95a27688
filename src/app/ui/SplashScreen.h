#pragma once

#include <QWidget>

namespace bvst {

// The start-up picture: a borderless window centred on the screen, shown
// while the start-up waits before the disclaimer.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace bvst
