// The record handed to every object-write procedure after a store
// (Dbg_WrittenObject) and its kinds: public (tolva/records.h).
#ifndef TOLVA_WRITTEN_OBJECT_H
#define TOLVA_WRITTEN_OBJECT_H

#include "tolva/records.h"

#endif
