#pragma once

#include <QDialog>

namespace bvst {

// The disclaimer every start-up shows before the frame: OK accepts the
// conditions, Cancel (or Esc) ends the program.
class DisclaimerDialog : public QDialog {
    Q_OBJECT
public:
    explicit DisclaimerDialog(QWidget *parent = nullptr);
    static QString termsText();
};

} // namespace bvst
