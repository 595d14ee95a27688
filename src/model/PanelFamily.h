#pragma once

namespace bvst {

// The project's kind of control panel; 0 before the first project.
enum class PanelFamily : int { None = 0, Intelligent = 1, Conventional = 2 };

} // namespace bvst
