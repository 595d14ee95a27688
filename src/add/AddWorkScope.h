#pragma once

namespace bvst {

class Project;

// The apply functions of the add write only inside the add's own unit of
// work (a ProjectWork, a UnitOfWork or runProjectOperation), so that a later
// refusal of the add takes their rows back with everything else. Throws
// std::logic_error when the project's database has no open transaction.
void requireAddWork(Project &project);

} // namespace bvst
