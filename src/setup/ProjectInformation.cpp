#include "setup/ProjectInformation.h"

#include "app/ProgramState.h"

#include <QStringList>

namespace bvst {

void ProjectInformation::setValue(Field field, const QString &text)
{
    QString &slot = values_[static_cast<size_t>(field)];
    if (slot == text)
        return;
    slot = text;
    Q_EMIT fieldChanged(field, text);
}

void ProjectInformation::setValues(const Values &values)
{
    for (int i = 0; i < FieldCount; ++i)
        setValue(static_cast<Field>(i), values[static_cast<size_t>(i)]);
}

QString ProjectInformation::jobInfoColumn(Field field)
{
    static const QStringList columns = {
        QStringLiteral("Customer"), QStringLiteral("Address1"), QStringLiteral("Address2"),
        QStringLiteral("Address3"), QStringLiteral("City"), QStringLiteral("State"),
        QStringLiteral("Zip"), QStringLiteral("Phone"), QStringLiteral("Fax"), QStringLiteral("Email"),
        QStringLiteral("StoreNumber"), QStringLiteral("Contact"),
        QStringLiteral("bCustomer"), QStringLiteral("bAddress1"), QStringLiteral("bAddress2"),
        QStringLiteral("bAddress3"), QStringLiteral("bCity"), QStringLiteral("bState"),
        QStringLiteral("bZip"), QStringLiteral("bPhone"), QStringLiteral("bFax"),
        QStringLiteral("PONumber"),
    };
    return columns.value(field);
}

void ProjectInformation::clearBlock(Block block)
{
    for (int i = 0; i < boxCount(block); ++i)
        setValue(blockField(block, i), QString());
    if (block == Block::Job)
        setValue(PONumber, QString());
}

void ProjectInformation::clearAll()
{
    setValues(Values{});
}

void ProjectInformation::insertContact(Block block, const bvst::Contact &contact)
{
    for (int i = 0; i < boxCount(block); ++i)
        setValue(blockField(block, i), contact.cells[static_cast<size_t>(i)]);
    if (block == Block::Job)
        setValue(PONumber, contact.value(ContactColumn::PONumber));
}

void ProjectInformation::markChangesIn(ProgramState &state)
{
    connect(this, &ProjectInformation::fieldChanged, this,
            [&state] { state.configurationChanged = true; });
}

} // namespace bvst
