// The exported operations of symbol tables, image loading and low-level
// symbols, as the debug controller calls them: declared in the public
// interface (tolva/symbols.h), beside the table and symbol records.
#ifndef TOLVA_SYMBOLS_API_H
#define TOLVA_SYMBOLS_API_H

#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"

#endif
