#pragma once

#include <QObject>

class QComboBox;
class QLineEdit;

namespace bvst {

// Keeps a state drop-down list and the (hidden) text box that holds the state
// in step. Choosing an entry writes it into the box; any change of the box,
// by the user or by code, selects the equal entry. An empty state, or a state
// the list does not hold (from an old project or contact), selects nothing and
// the box keeps its text.
class StateListBinding : public QObject {
    Q_OBJECT
public:
    // Fills the list with the state abbreviations and starts following the box.
    StateListBinding(QLineEdit *stateBox, QComboBox *stateList, QObject *parent = nullptr);

    void synchronise();

private:
    QLineEdit *box_;
    QComboBox *list_;
};

} // namespace bvst
