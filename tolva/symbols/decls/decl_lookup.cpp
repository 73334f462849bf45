// Finding declarations by name: among the items of one name in a hash array
// of the name index, and as seen from an environment.
#include <string.h>

#include "dbg_errors.h"
#include "decl_items.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/records.h"

namespace {

// The low bits of a position word that hold the line.
const uint32_t kPositionLineMask = 0x3FFFFF;

// Whether two names are the same but for blanks.
bool same_but_blanks(const char *a, const char *b) {
  for (;;) {
    while (*a == ' ') ++a;
    while (*b == ' ') ++b;
    if (*a != *b) return false;
    if (!*a) return true;
    ++a, ++b;
  }
}

Dbg_DeclItem *newest_of(DbgNameNode *const *buckets, const char *name) {
  if (!buckets || !name) return nullptr;
  uint32_t hash = llsym_hash(name);
  for (DbgNameNode *node = buckets[hash % DbgNames_Buckets]; node; node = node->next)
    if (node->hash == hash && strcmp(node->name, name) == 0) return node->newest;
  // Template arguments as a user types them: their blanks are the user's
  // (the hash, over the blanks too, does not find the bucket).
  if (!strchr(name, '<')) return nullptr;
  for (int b = 0; b < DbgNames_Buckets; ++b)
    for (DbgNameNode *node = buckets[b]; node; node = node->next)
      if (node->newest && same_but_blanks(node->name, name)) return node->newest;
  return nullptr;
}

bool owned_by(const Dbg_DeclItem *item, const Dbg_DeclItem *owner) {
  return !owner || (item->scope && item->scope->owner == owner);
}

// The newest item of the name declared in exactly that block.
Dbg_DeclItem *newest_in_block(Dbg_DeclItem *first, const Dbg_Block *block) {
  for (Dbg_DeclItem *item = first; item; item = item->same_name)
    if (item->scope == block) return item;
  return nullptr;
}

bool in_scope_at(const Dbg_DeclItem *item, const Dbg_Block *block, uint32_t address) {
  if (item->kind != DbgDecl_Variable) return true;
  const DbgVarItem *variable = static_cast<const DbgVarItem *>(item);
  return address >= block->start + variable->scope_start;
}

}  // namespace

int dbg_hl_find_item(const char *name, const Dbg_DeclItem *owner, Dbg_DeclItem **item, DbgNameNode *const *buckets,
                     int n) {
  Dbg_DeclItem *first = nullptr;
  int seen = 0;
  for (Dbg_DeclItem *candidate = newest_of(buckets, name); candidate; candidate = candidate->same_name) {
    if (candidate->kind == DbgDecl_Hidden || !owned_by(candidate, owner) || dbg_hl_is_other_copy(candidate))
      continue;
    ++seen;
    if (n > 0) {
      if (seen == n) {
        *item = candidate;
        return 0;
      }
      continue;
    }
    if (!first) {
      first = candidate;
      *item = candidate;
      continue;
    }
    return dbg_error_at("dbg_hl", 1028, ErrMess_Ambiguous);
  }
  return first ? 0 : ErrMess_NotFound;
}

int dbg_hl_find_in_env(const char *name, const Dbg_Environment *env, Dbg_DeclItem **item) {
  if (!env || !env->table || !env->table->name_index) return ErrMess_NotFound;
  DbgNameNode *const *declarations = env->table->name_index->declarations;

  if (env->block && env->address != 0) {
    Dbg_DeclItem *first = newest_of(declarations, name);
    for (const Dbg_Block *block = env->block; block; block = block->enclosing) {
      Dbg_DeclItem *hit = newest_in_block(first, block);
      if (hit && in_scope_at(hit, block, env->address)) {
        *item = hit;
        return 0;
      }
    }
    return ErrMess_NotFound;
  }

  Dbg_DeclItem *candidate = nullptr;
  int result = dbg_hl_find_item(name, env->procedure, &candidate, declarations, 0);
  if (result != ErrMess_Ambiguous || (!env->position.file && env->position.line == -1)) {
    if (result == 0) *item = candidate;
    return result;
  }
  // Ambiguous: the one item of the name declared on the environment's line.
  Dbg_DeclItem *match = nullptr;
  for (Dbg_DeclItem *other = candidate; other; other = other->same_name) {
    if ((other->position & kPositionLineMask) != uint32_t(env->position.line)) continue;
    if (match) return dbg_error_at("dbg_hl", 1079, ErrMess_Ambiguous);
    match = other;
  }
  if (!match) return ErrMess_Ambiguous;
  *item = match;
  return 0;
}

void dbg_hl_each_copy(DbgProcItem *procedure, void (*visit)(DbgProcItem *copy, void *arg), void *arg) {
  if (!procedure || !visit) return;
  DbgProcItem *origin = procedure->origin;
  if (!origin) {
    if (procedure->kind == DbgDecl_Procedure) visit(procedure, arg);
    return;
  }
  // The copies go by their function's name, in the array of scopes, where
  // every item but a class scope is a procedure.
  const Dbg_NameIndex *index = procedure->table ? procedure->table->name_index : nullptr;
  for (Dbg_DeclItem *item = index ? newest_of(index->scopes, origin->name) : nullptr; item; item = item->same_name) {
    if (item->kind != DbgDecl_Procedure || static_cast<DbgProcItem *>(item)->origin != origin) continue;
    visit(static_cast<DbgProcItem *>(item), arg);
  }
}
