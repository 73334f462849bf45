// Addresses written as expressions in environment and breakpoint texts.
#ifndef TOLVA_ADDRESS_TEXTS_H
#define TOLVA_ADDRESS_TEXTS_H

#include <stdint.h>

#include "dbg_environment.h"

// The first word of the value of the expression text in scope (the whole
// text must be used up); the expression's nodes are the call's own.
int dbg_dec_expression_address(DbgProcessorState *state, const char *text, const Dbg_Environment *scope,
                               uint32_t *address);
// The same with unprefixed names taken as low-level symbols only.
int dbg_dec_low_level_address(DbgProcessorState *state, const char *text, const Dbg_Environment *scope,
                              uint32_t *address);

#endif
