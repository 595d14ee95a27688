#pragma once

#include "catalogue/PartEntry.h"

#include <QList>
#include <QString>

namespace bvst {

class RuleContext;

// What the part list asks before it opens the Add dialog, in this order:
// the presence and exclusion rules, the optional-equipment rules, and
// whether the configuration offers a circuit for the part. The first
// refusal ends the run and its text is the one to show.
class AddPreChecks {
public:
    explicit AddPreChecks(const RuleContext &context) : context_(context) { }

    // partNodes: the catalogue entries of the part and its ticked options.
    bool run(const QString &partNumber, const QList<PartEntry> &partNodes, QString &message) const;

private:
    const RuleContext &context_;
};

} // namespace bvst
