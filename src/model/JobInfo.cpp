#include "model/JobInfo.h"

#include "platform/Xml.h"

#include <array>

namespace bvst::JobInfo {

namespace {

constexpr std::array<const char *, FieldCount> Columns = {
    "Customer", "Address1", "Address2",    "Address3", "City",      "State",     "Zip",       "Phone",
    "Fax",      "Email",    "StoreNumber", "Contact",  "bCustomer", "bAddress1", "bAddress2", "bAddress3",
    "bCity",    "bState",   "bZip",        "bPhone",   "bFax",      "PONumber"};

} // namespace

QString column(int position)
{
    if (position < 0 || position >= FieldCount)
        return {};
    return QString::fromLatin1(Columns[static_cast<std::size_t>(position)]);
}

void writeSection(pugi::xml_node section, const QStringList &texts)
{
    for (int i = 0; i < FieldCount; ++i)
        section.append_child("JobObj").text().set(xml::utf8(texts.value(i)).c_str());
}

QStringList readSection(const pugi::xml_node &section)
{
    QStringList texts;
    for (pugi::xml_node element = section.child("JobObj"); element && texts.size() < FieldCount;
         element = element.next_sibling("JobObj"))
        texts << xml::text(element.text().get());
    return texts;
}

} // namespace bvst::JobInfo
