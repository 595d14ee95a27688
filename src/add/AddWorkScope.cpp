/*
 * Stops an add from writing rows by throwing when the project's database has no open transaction.
 */
#include "add/AddWorkScope.h"

#include "model/Project.h"
#include "platform/Database.h"

#include <stdexcept>

namespace bvst {

void requireAddWork(Project &project)
{
    if (!project.database().inTransaction())
        throw std::logic_error("An add writes only inside its unit of work");
}

} // namespace bvst
