#pragma once

#include "add/AddRequest.h"
#include "model/CurrentDrawValues.h"

namespace bvst {

class CatalogueLookup;

// Which catalogue draw stands for one unit of the part being added: the
// candela key counts for strobes and speaker-strobes, the tap's watts for
// speakers and speaker-strobes. Options always take their own draw (no
// candela key, no watts), as their accessory rows carry it.
class AddDraws {
public:
    AddDraws(const CatalogueLookup &catalogue, const AddRequest &request);

    // One unit of the part itself.
    CurrentDrawValues ownUnit() const;
    // One unit of an option.
    CurrentDrawValues optionUnit(const QString &optionNumber) const;
    // The bill-of-materials draw of one unit of a node (the part or an option).
    CurrentDrawValues bomUnit(const QString &nodeNumber) const;

private:
    const CatalogueLookup &catalogue_;
    const AddRequest &request_;
    QString category_;
};

} // namespace bvst
