#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace bvst {

// "SLC Loop Information": the address counts of every loop, as they were
// when the window was filled. Modeless.
class SlcSummaryWindow : public QDialog {
    Q_OBJECT
public:
    explicit SlcSummaryWindow(QWidget *parent = nullptr);

    void setSummary(const QString &text);
    QString summary() const;

private:
    QPlainTextEdit *text_ = nullptr;
};

} // namespace bvst
