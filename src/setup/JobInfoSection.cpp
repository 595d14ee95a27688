/*
 * Saves the project's fields as a run of same-named elements and reads them back purely by
 * position, so reordering the Field values would shift the texts of existing save files.
 */
#include "setup/JobInfoSection.h"

#include "platform/Xml.h"
#include "setup/ProjectInformation.h"

namespace bvst {

void JobInfoSection::write(const ProjectInformation &info, pugi::xml_node section)
{
    for (int i = 0; i < ProjectInformation::FieldCount; ++i) {
        const auto field = static_cast<ProjectInformation::Field>(i);
        section.append_child("JobObj").text().set(xml::utf8(info.value(field)).c_str());
    }
}

void JobInfoSection::read(ProjectInformation &info, const pugi::xml_node &section)
{
    int position = 0;
    for (pugi::xml_node element = section.child("JobObj");
         element && position < ProjectInformation::FieldCount;
         element = element.next_sibling("JobObj"), ++position) {
        // Going through setValue means a text equal to the stored one raises no change signal.
        info.setValue(static_cast<ProjectInformation::Field>(position), xml::text(element.text().get()));
    }
}

} // namespace bvst
