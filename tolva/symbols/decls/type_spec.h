// The type reference that declarations and values carry (Dbg_TypeSpec: a
// sort, a pointer depth and a detail word, a primitive code or the type
// record of the sort), which clients hold: public (tolva/records.h).
#ifndef TOLVA_TYPE_SPEC_H
#define TOLVA_TYPE_SPEC_H

#include "tolva/records.h"

#endif
