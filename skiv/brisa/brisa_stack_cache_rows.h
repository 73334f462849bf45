// The stack cache's constant tables: the register row of every state and the
// stores that empty the floating-point states.
#ifndef SKIV_BRISA_BRISA_STACK_CACHE_ROWS_H
#define SKIV_BRISA_BRISA_STACK_CACHE_ROWS_H

#include <stdint.h>

#include "brisa_stack_cache.h"

extern const int32_t Brisa_StackRows[BrisaStack_States][BrisaRow_Columns];

struct BrisaFloatSpill {
  uint32_t instruction;
  int32_t next_state;
};
extern const BrisaFloatSpill Brisa_FloatSpills[8];

#endif  // SKIV_BRISA_BRISA_STACK_CACHE_ROWS_H
