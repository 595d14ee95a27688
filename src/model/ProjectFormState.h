#pragma once

#include "model/JobInfo.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace bvst {

// What the project forms hold of a saved project: the selected circuit
// option buttons of the panel's options frame and the 22 project
// information boxes in save-file order (customer, address 1-3, city, state,
// zip, phone, fax, e-mail, store number, attention, billing customer,
// billing address 1-3, city, state, zip, phone, fax, PO number).
struct ProjectFormState {
    struct CircuitOption {
        QString objectName; // "opt4460_3"
        int index = 0;      // 0 NAC .. 5 Sounder Sync
        bool operator==(const CircuitOption &) const = default;
    };
    std::vector<CircuitOption> circuitOptions;
    QStringList jobInfo;

    static constexpr int JobInfoCount = JobInfo::FieldCount;
    bool operator==(const ProjectFormState &) const = default;
};

} // namespace bvst
