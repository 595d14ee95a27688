#pragma once

#include <pugixml.hpp>

#include <array>

namespace bvst {

class Project;

// Who brought what (Ownership), the circuits brought by a module's add
// (`ModuleAdd`) and the options of each pairing record: what the records'
// values cannot say, written as optional attributes on elements the file
// has anyway, so that a reader that knows only the values passes them over
// and a file without them still loads (its ownership is then told again
// from its rows):
//
// - `Save`: `Ownership` "1" when the file carries the attributes below; an
//   element without its attribute then means nothing was recorded for it.
// - `PSObj` and `CircuitObj`: `BroughtBy`, the lines that brought the power
//   source or circuit, each "PartID:unit" (unit 0: which unit cannot be
//   told), comma-separated ("12:2", or "12:0,15:0" when either may have).
// - `CircuitObj`: `ModuleAdd`, the part number whose add brought the circuit.
// - `PartObj`: `UnitSecondCircuits`, the circuit each unit draws its own
//   current from, in runs of units: "1-2:3,3:5" (units 1 and 2 from
//   circuit 3, unit 3 from circuit 5).
// - `CollObj`: `Options`, the options the record's units carry, each
//   "part number:count" with the part number percent-encoded ("VN-RIL:5"),
//   comma-separated; "" for none, "?" when they cannot be told.
//
// Ids are the file's, which are the rows' own: the loader keeps them.
namespace SaveFileOwnership {

struct Attribute {
    const char *element;
    const char *name;
};
inline constexpr std::array<Attribute, 6> Attributes = {{{"Save", "Ownership"},
                                                         {"PSObj", "BroughtBy"},
                                                         {"CircuitObj", "BroughtBy"},
                                                         {"CircuitObj", "ModuleAdd"},
                                                         {"PartObj", "UnitSecondCircuits"},
                                                         {"CollObj", "Options"}}};

// Sets the attributes on the records of a document whose sections hold the
// project's rows. A value longer than a save file's texts may be leaves
// every attribute out: the file is then read as one without them.
void write(Project &project, pugi::xml_node root);

// Takes what a document records, inside the caller's unit of work, once its
// rows and pairing records are in the project: gives false, having changed
// nothing, when the document records nothing, or when anything of it is
// malformed or does not agree with the rows (an owner or a second circuit
// that is not there, a unit beyond its line's quantity, options that do not
// add up to their lines' option rows). Then the whole of it is passed over.
bool read(Project &project, const pugi::xml_node &root);

} // namespace SaveFileOwnership
} // namespace bvst
