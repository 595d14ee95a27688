#pragma once

namespace bvst {

class Database;

// The part line that created a supply's or voice system's power source. A
// line of quantity q creates q power sources named by its part number, so
// the power sources of one model, in id order, belong to that model's lines
// in line order, each line taking as many as its quantity. The link is read
// from the rows as they stand; nothing extra is stored or saved.
namespace PowerSourceOrigin {

// The creating line's PartID; 0 when no line accounts for the power source.
int partLineOf(Database &db, int powerSourceId);

} // namespace PowerSourceOrigin
} // namespace bvst
