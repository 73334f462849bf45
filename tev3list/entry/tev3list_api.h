// The export macro of the watch-list library and its entry points.
#ifndef TEV3LIST_API_H
#define TEV3LIST_API_H

#include "framework.h"

#ifdef QOR_TEV3LIST_BUILD
#define TEV3LIST_API __declspec(dllexport)
#else
#define TEV3LIST_API __declspec(dllimport)
#endif

// Called once by the host at start-up (after the error library's and before
// the engine model's): enters the library in the framework's chain, so that
// the host finds its dialogs, strings, icons and runtime classes.  A second
// call adds nothing.
TEV3LIST_API void InitialiseTEV3ListDLL();

// The library's own module, from which the lists load their tree icons.
TEV3LIST_API HINSTANCE TEV3ListModuleHandle();

#endif
