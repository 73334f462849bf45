// The exported operations on environments and stack frames, as the debug
// controller calls them: declared in the public interface
// (tolva/declarations.h) with the position record and the enumeration modes.
#ifndef TOLVA_ENV_API_H
#define TOLVA_ENV_API_H

#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"

#endif
