/*
 * Ties a state list to a text box: the box holds the value, and synchronise makes the list follow
 * it at the start and after each change.
 */
#include "setup/ui/StateListBinding.h"

#include "setup/UsStates.h"

#include <QComboBox>
#include <QLineEdit>

namespace bvst {

StateListBinding::StateListBinding(QLineEdit *stateBox, QComboBox *stateList, QObject *parent)
    : QObject(parent), box_(stateBox), list_(stateList)
{
    list_->setEditable(false);
    list_->clear();
    list_->addItems(usStateAbbreviations());
    // Only the user's choice writes back; selecting from code must not.
    connect(list_, &QComboBox::activated, this, [this](int index) { box_->setText(list_->itemText(index)); });
    connect(box_, &QLineEdit::textChanged, this, &StateListBinding::synchronise);
    connect(box_, &QLineEdit::editingFinished, this, &StateListBinding::synchronise);
    synchronise();
}

void StateListBinding::synchronise()
{
    const QString state = box_->text();
    // An index of -1 shows no selection; findText gives the same for a state it does not find.
    list_->setCurrentIndex(state.isEmpty() ? -1 : list_->findText(state, Qt::MatchExactly));
}

} // namespace bvst
