// The view control library's registration: every control class the library
// enters when it is loaded (one per view kind) is registered for the current
// user under its CLSID, with the library as its in-process server.
#include "framework.h"

IMPLEMENT_CONTROL_LIBRARY_REGISTRATION()
