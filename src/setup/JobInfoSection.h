#pragma once

#include <pugixml.hpp>

namespace bvst {

class ProjectInformation;

// The save file's `JobInfo` section: 22 `JobObj` elements, each the text of
// one project-information field, by position (job boxes, store number,
// attention, billing boxes, PO number).
class JobInfoSection {
public:
    // Appends the 22 `JobObj` elements to the section (empty texts included).
    static void write(const ProjectInformation &info, pugi::xml_node section);

    // Takes the section's `JobObj` elements in document order into the fields
    // 0, 1, 2 and so on. Elements beyond the 22nd are passed over; with fewer,
    // the remaining fields keep what they hold.
    static void read(ProjectInformation &info, const pugi::xml_node &section);
};

} // namespace bvst
