// The innermost block of an environment's procedure that holds its address.
#include "decl_api.h"
#include "decl_items.h"

void dbg_env_find_block(Dbg_Environment *env) {
  Dbg_Block *first = dbg_hl_block_of(env->procedure);
  Dbg_Block *found = first;
  for (Dbg_Block *block = first; block; block = block->next)
    if (env->address >= block->start && env->address < block->end) found = block;
  env->block = found;
}
