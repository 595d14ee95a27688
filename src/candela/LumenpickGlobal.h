#pragma once

#include <QtCore/qglobal.h>

// The candela selector is a shared library of its own; the program links it
// by name, so its public classes are exported from the library and imported
// everywhere else.
#if defined(LUMENPICK_LIBRARY)
#define LUMENPICK_EXPORT Q_DECL_EXPORT
#else
#define LUMENPICK_EXPORT Q_DECL_IMPORT
#endif
