// Lexical blocks: a block record over the entry's address range, appended to
// its procedure's block chain, with the entries inside it read into it.
#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {
enum : uint32_t { AtLowPc = 0x11, AtHighPc = 0x12 };
}

int dbgread_lexical_block(DbgreadReader *reader, DbgreadEntry *entry) {
  dbgread_context &info = reader->info;
  if (!entry->owner) return dbgread_bad_item(reader, entry->offset);
  // An owner without a block chain of its own (a procedure hidden before its
  // children are read, such as the abstract entry of an inlined procedure)
  // has nowhere to keep the block: it is read all the same, into a block
  // that no chain holds, and dropped with what it declares.
  Dbg_Block *first = dbg_hl_block_of(entry->owner);
  const DbgreadAttribute *low = dbgread_find_attribute(&info, AtLowPc);
  const DbgreadAttribute *high = dbgread_find_attribute(&info, AtHighPc);
  Dbg_Block *block = static_cast<Dbg_Block *>(symtab_alloc(info.table, sizeof(Dbg_Block)));
  if (!block) return ErrMess_OutOfStore;
  block->enclosing = entry->scope;
  block->owner = entry->owner;
  block->start = low ? low->value : 0xFFFFFFFFu;
  block->end = high ? high->value : 0xFFFFFFFFu;
  block->procedure_tail = &block->procedures;
  block->declaration_tail = &block->declarations;
  if (first) {
    Dbg_Block *last = first;
    while (last->next) last = last->next;
    last->next = block;
  }

  entry->children_read = 1;
  if (!entry->has_children) return 0;
  return reader->callbacks.read_dies(reader, entry->owner, block, DbgCtx_LexicalBlock, nullptr);
}
