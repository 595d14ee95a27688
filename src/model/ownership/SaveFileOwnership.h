#pragma once

#include "model/PairingCollection.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/OwnershipDerivation.h"

#include <QHash>
#include <QString>

#include <pugixml.hpp>

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace bvst {

class Project;

// Who brought what (Ownership), the circuits brought by a module's add
// (`ModuleAdd`) and the options of each pairing record: what the records'
// values cannot say, written as optional attributes on elements the file
// has anyway, so that a reader that knows only the values passes them over
// and a file without them still loads (its ownership is then told again
// from its rows). Ids are the file's, which the loader keeps.
//
// - `Save`: `Ownership`, the form ("2"; "1" says nothing of its rows and is
//   passed over); an element without its attribute means nothing was
//   recorded for it.
// - `Save`: `OwnershipRows`, the digest (SHA-256, hexadecimal) of what
//   names and places every power source, circuit, part line, option row and
//   pairing record (ids, names, part numbers, category codes, quantities,
//   capacities, links, second circuits; not loads, draws or descriptions,
//   which another program may well write again), with the attributes below.
//   A program that changes, adds, removes or renumbers such a row, or moves
//   a claim to another element, and keeps the attributes leaves a record
//   that no longer matches: passed over.
// - `PSObj`, `CircuitObj`: `BroughtBy`, the lines that brought it, each
//   "PartID:unit" (unit 0: which unit cannot be told), comma-separated
//   ("12:2", or "12:0,15:0" when either may have).
// - `PSObj`, `CircuitObj`: `BroughtByGroup`, in place of `BroughtBy`, the
//   group of lines any of which may have brought it ("3"); `PartObj`:
//   `OwnerGroups`, the groups the line is one of ("3,4"): M look-alike lines
//   that may each have brought any of M things take M + M values, not M x M.
//   Form "3"; a record without groups keeps "2", which every earlier reader
//   of this program takes.
// - `PSObj`, `CircuitObj`: `BroughtByGroupExcept`, beside `BroughtByGroup`,
//   the lines of the group that cannot have brought it ("12,15"): a chain of
//   look-alike supplies. Form "4", which a reader of "2" and "3" passes over.
// - `CircuitObj`: `ModuleAdd`, the part number whose add brought the circuit.
// - `PartObj`: `UnitSecondCircuits`, the circuit each unit draws its own
//   current from, in runs of units: "1-2:3,3:5" (units 1 and 2 from
//   circuit 3, unit 3 from circuit 5).
// - `CollObj`: `Options`, the options the record's units carry, each
//   "part number:count" with the part number percent-encoded ("VN-RIL:5"),
//   comma-separated; "" for none, "?" when they cannot be told.
namespace SaveFileOwnership {

struct Attribute {
    const char *element;
    const char *name;
};
inline constexpr std::array<Attribute, 12> Attributes = {{{"Save", "Ownership"},
                                                          {"Save", "OwnershipRows"},
                                                          {"PSObj", "BroughtBy"},
                                                          {"CircuitObj", "BroughtBy"},
                                                          {"PSObj", "BroughtByGroup"},
                                                          {"CircuitObj", "BroughtByGroup"},
                                                          {"PSObj", "BroughtByGroupExcept"},
                                                          {"CircuitObj", "BroughtByGroupExcept"},
                                                          {"PartObj", "OwnerGroups"},
                                                          {"CircuitObj", "ModuleAdd"},
                                                          {"PartObj", "UnitSecondCircuits"},
                                                          {"CollObj", "Options"}}};

// What a document records, as read: nothing expanded, each claim as the
// file gives it.
struct Recorded {
    struct Claim {
        int id = 0;
        std::vector<Ownership::Owner> owners;
        int group = 0;           // in place of owners: any line of the group
        std::vector<int> except; // but these lines of the group, sorted
    };
    std::vector<Claim> powerSources;
    std::vector<Claim> circuits;
    std::vector<std::pair<int, QString>> moduleAdds;
    std::vector<std::vector<Ownership::UnitRun>> unitSecondCircuits; // a line's runs each, none empty
    // Each group's lines, by group id.
    std::map<int, std::vector<int>> groups;
    // By pairing key: the options, or "cannot be told".
    QHash<QString, PairingCollection::RecordOptions> options;
};

// Sets the attributes on the records of a document whose sections hold the
// project's rows, and seals them. A value longer than a save file's texts
// may be leaves every attribute out: the file is then read as one without them.
void write(Project &project, pugi::xml_node root);
// Sets the digest of the rows and the attributes as the document holds
// them now (`OwnershipRows`).
void seal(pugi::xml_node root);

// What the document records, read in time linear in its size; nothing when
// it records nothing, is of another form, no longer matches the rows it was
// written for, or is malformed. A record of this form passed over logs why
// to the category "bvst.ownership", as take does.
std::optional<Recorded> read(const pugi::xml_node &root);

// Takes what a document records, inside the caller's unit of work, once its
// rows and pairing records are in the project: gives false, having changed
// nothing, when OwnershipCheck finds it one its lines could not have made;
// what was found wrong is then logged to the category "bvst.ownership".
// Where it does not say which second circuit each unit of a line draws
// from, what the rows tell of it is taken with it (OwnershipCheck).
// Each claim is written once, a run of units at a time: the time grows with
// the file, not with the quantities it names.
bool take(Project &project, const Recorded &recorded, const OwnershipDerivation::Looks &looks);

} // namespace SaveFileOwnership
} // namespace bvst
