// The platform's headers the framework is built on, included with the
// framework's settings: the lean set of the window headers, without the
// min/max macros.  The windowed libraries have them precompiled
// (cmake/precompiled.cmake).
#ifndef FW_PLATFORM_H
#define FW_PLATFORM_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <oleauto.h>
#include <shellapi.h>

// The system's function-like macro of this name would stand in the way of
// the window member of the same name.
#undef GetNextWindow

#endif
