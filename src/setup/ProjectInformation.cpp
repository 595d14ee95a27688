/*
 * Holds the project's texts and announces their changes. Setting, clearing and inserting all go
 * through setValue, which makes it the one place that stores a text and emits fieldChanged.
 */
#include "setup/ProjectInformation.h"

#include "model/JobInfo.h"
#include "model/ProjectState.h"

namespace bvst {

void ProjectInformation::setValue(Field field, const QString &text)
{
    QString &slot = values_[static_cast<size_t>(field)];
    // An equal text ends here, so clearing an already empty field does not mark the project as
    // changed.
    if (slot == text)
        return;
    // The text is stored before the signal, so a slot that reads the field sees the new value.
    slot = text;
    Q_EMIT fieldChanged(field, text);
}

void ProjectInformation::setValues(const Values &values)
{
    for (int i = 0; i < FieldCount; ++i)
        setValue(static_cast<Field>(i), values[static_cast<size_t>(i)]);
}

static_assert(ProjectInformation::FieldCount == JobInfo::FieldCount);

QString ProjectInformation::jobInfoColumn(Field field) { return JobInfo::column(field); }

void ProjectInformation::clearBlock(Block block)
{
    for (int i = 0; i < boxCount(block); ++i)
        setValue(blockField(block, i), QString());
    if (block == Block::Job)
        setValue(PONumber, QString());
}

void ProjectInformation::clearAll() { setValues(Values{}); }

void ProjectInformation::insertContact(Block block, const bvst::Contact &contact)
{
    for (int i = 0; i < boxCount(block); ++i)
        setValue(blockField(block, i), contact.cells[static_cast<size_t>(i)]);
    if (block == Block::Job)
        setValue(PONumber, contact.value(ContactColumn::PONumber));
}

void ProjectInformation::markChangesIn(ProjectState &state)
{
    // The lambda keeps a reference, so the state must outlive this object's last change.
    connect(this, &ProjectInformation::fieldChanged, this, [&state] { state.configurationChanged = true; });
}

} // namespace bvst
