#pragma once

#include <QStringList>

namespace bvst {

// The frame's commands that act on an open project. They are disabled at
// start-up and when the panel selection wizard opens, and enabled when a
// configuration is created or loaded. New, Open, Print Options, Exit, Tools
// and Help are never disabled.
namespace ProjectCommands {

// Toolbar buttons by key, in the order they are switched.
QStringList toolbarKeys();
// Menu entries by control name (Export and View switch their whole submenu).
QStringList menuNames();

} // namespace ProjectCommands
} // namespace bvst
