#pragma once

#include <QString>

namespace bvst {

class Project;

// The two parts that change the configuration beyond their own rows: the
// transformer "QV-TRX24" raises the panel's own supply to 6 A, and the
// second-loop option "LXM-7" books 0.4 A on it for the loop "SLC 2", which it
// creates under the fixed circuit id 7 (named after the loops a loop expander
// already brought, when one took "SLC 2").
class PanelChangingParts {
public:
    static constexpr int SecondLoopCircuitId = 7;

    struct Result {
        bool refused = false;
        QString message;        // the refusal's text
        bool loopAdded = false; // the second loop was created: the circuit names need a rebuild
    };

    // Runs inside the add's unit of work; a refusal leaves the rows it read
    // untouched and the caller takes the whole add back.
    static Result apply(Project &project, const QString &partNumber);

    static QString noCapacityMessage();
    static QString loopTakenMessage();
};

} // namespace bvst
