#pragma once

#include <QWidget>

namespace bvst {

// The small window shown, without waiting, while the report is rebuilt.
class LoadingNotice : public QWidget {
    Q_OBJECT
public:
    explicit LoadingNotice(QWidget *parent = nullptr);
};

} // namespace bvst
