// Making the low-level symbol index of a table and adding symbols and
// anonymous code and data markers to it.
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "llsym.h"
#include "symtab.h"

namespace {

// The test strncmp makes covers just the length of the prefix, so a text shorter than the prefix
// fails at its own terminator.
bool starts_with(const char *text, const char *prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// The kind bits a symbol kind stands for on its own.
uint32_t bits_of_kind(int kind) {
  switch (kind) {
    case LLKind_QorCode: return LLSym_QorCode;
    case LLKind_LiskCode: return LLSym_LiskCode;
    case LLKind_Data: return LLSym_Data;
    default: return 0;
  }
}

// The marker bits of the mapping symbols "$" + lower-case letter; 0 for the
// letters that add nothing.
uint32_t mapping_symbol_bits(char letter) {
  switch (letter) {
    case 'a': return LLSym_TypeKnown | LLSym_QorCode;
    case 't': return LLSym_TypeKnown | LLSym_LiskCode;
    case 'b': return LLSym_TypeKnown | LLSym_LiskBl | LLSym_LiskCode;
    case 'd': return LLSym_TypeKnown | LLSym_Data;
    case 'f': return LLSym_TypeKnown | LLSym_FnPointer | LLSym_Data;
    case 'p': return LLSym_TypeKnown | LLSym_VarFnCall;
    default: return 0;
  }
}

// Appends an entry to the address array, growing it to count * 6/5 + 100.
int append_entry(Dbg_LLSymIndex *index, Dbg_LLSymbol *symbol) {
  if (index->count >= index->capacity) {
    // The sum is done in 64 bits so that a large count cannot overflow. Counts of 0, 100 and 220
    // give capacities of 100, 220 and 364.
    int64_t wanted = int64_t(index->count) * 6 / 5 + 100;
    if (wanted > int64_t(INT32_MAX / int32_t(sizeof(Dbg_LLSymbol *)))) return ErrMess_OutOfStore;
    void *grown = realloc(index->by_address, size_t(wanted) * sizeof(Dbg_LLSymbol *));
    // A failed realloc leaves the old array allocated, and neither pointer nor capacity has
    // changed yet, so the index stays usable.
    if (!grown) return ErrMess_OutOfStore;
    index->by_address = static_cast<Dbg_LLSymbol **>(grown);
    index->capacity = int32_t(wanted);
  }
  index->by_address[index->count++] = symbol;
  return 0;
}

// Adds an entry that lives in the address array alone: it is in no bucket, so llsym_find and the
// pattern walks don't see it. Its memory comes from symtab_alloc, not from the index's blocks, so
// llsym_free_index doesn't release it.
int add_marker(Dbg_SymTable *table, uint32_t address, uint32_t kind) {
  Dbg_LLSymbol *marker = static_cast<Dbg_LLSymbol *>(symtab_alloc(table, sizeof(Dbg_LLSymbol)));
  if (!marker) return ErrMess_OutOfStore;
  marker->address = address;
  marker->kind = kind;
  return append_entry(table->llsyms, marker);
}

const size_t kBlockBytes = 64 * 1024;
const size_t kNodeAlign = alignof(DbgLLSymNode);

// A node with room for a name of that length, carved from the newest block (a
// new block when it is full).  Blocks are taken uncleared; the node's fields
// are cleared here and the caller writes the address, kind and name.
DbgLLSymNode *new_node(Dbg_LLSymIndex *index, size_t length) {
  // The name is stored in place at the end of the node, so the size is counted from the offset of
  // the name plus the characters and the terminator.
  size_t bytes = offsetof(DbgLLSymNode, symbol) + offsetof(Dbg_LLSymbol, name) + length + 1;
  // Rounding up keeps the next node in the block aligned. With an alignment of 8, 45 bytes become
  // 48.
  bytes = (bytes + kNodeAlign - 1) & ~(kNodeAlign - 1);
  DbgLLSymBlock *block = index->blocks;
  // Only the newest block is tried, so room left in older ones stays unused. As used never exceeds
  // size, the subtraction cannot wrap.
  if (!block || block->size - block->used < bytes) {
    size_t header = (sizeof(DbgLLSymBlock) + kNodeAlign - 1) & ~(kNodeAlign - 1);
    // A node too big for a standard block gets a block of exactly its own size.
    size_t size = bytes > kBlockBytes - header ? bytes : kBlockBytes - header;
    block = static_cast<DbgLLSymBlock *>(malloc(header + size));
    if (!block) return nullptr;
    block->size = size;
    block->next = index->blocks;
    index->blocks = block;
    block->used = 0;
  }
  size_t header = (sizeof(DbgLLSymBlock) + kNodeAlign - 1) & ~(kNodeAlign - 1);
  DbgLLSymNode *node = reinterpret_cast<DbgLLSymNode *>(reinterpret_cast<char *>(block) + header + block->used);
  block->used += bytes;
  node->next = nullptr;
  node->sized_next = nullptr;
  node->folded = 0;
  node->symbol.line = 0;
  return node;
}

// Gives back the node new_node made last.
void drop_last_node(Dbg_LLSymIndex *index, DbgLLSymNode *node) {
  // The node's size is not stored, so it is taken as the distance from the node to the end of the
  // used part. This holds only while the node is the last one carved and nothing links to it yet.
  // With used at 96 and the node at offset 48, used goes back to 48.
  DbgLLSymBlock *block = index->blocks;
  char *start = reinterpret_cast<char *>(node);
  char *end =
      reinterpret_cast<char *>(block) + ((sizeof(DbgLLSymBlock) + kNodeAlign - 1) & ~(kNodeAlign - 1)) + block->used;
  block->used -= size_t(end - start);
}

// Each bucket owns sized_split consecutive slots, and the low bits of the folded hash pick one,
// which needs sized_split to be a power of two. With a split of 4, bucket 3 and low bits 2 give
// slot 14. llsym_find computes the same formula, so the two must change together.
uint32_t sized_slot(const Dbg_LLSymIndex *index, uint32_t hash, uint32_t folded) {
  return (hash % LLSym_BucketCount) * index->sized_split + (folded & (index->sized_split - 1));
}

// Makes the sized table with `split` slots per bucket from the hash chains,
// keeping their newest-first order in every slot.  False when memory ran out
// (the old table stays).
bool build_sized(Dbg_LLSymIndex *index, uint32_t split) {
  DbgLLSymNode **slots = static_cast<DbgLLSymNode **>(calloc(size_t(LLSym_BucketCount) * split, sizeof *slots));
  // For each slot of the current bucket, tails holds the place where the next node's pointer goes,
  // so nodes are appended without walking the slot.
  DbgLLSymNode ***tails = static_cast<DbgLLSymNode ***>(malloc(split * sizeof(DbgLLSymNode **)));
  // Both allocations are checked before any node is touched, because the loop below rewrites the
  // sized_next links that the old table still uses.
  if (!slots || !tails) {
    free(slots);
    free(tails);
    return false;
  }
  for (uint32_t b = 0; b < LLSym_BucketCount; ++b) {
    DbgLLSymNode **first = slots + size_t(b) * split;
    for (uint32_t i = 0; i < split; ++i) tails[i] = &first[i];
    for (DbgLLSymNode *node = index->buckets[b]; node; node = node->next) {
      // This must be a reference, so that moving the tail on below is stored back in the array.
      DbgLLSymNode **&tail = tails[node->folded & (split - 1)];
      node->sized_next = nullptr;
      *tail = node;
      tail = &node->sized_next;
    }
  }
  free(tails);
  free(index->sized);
  index->sized = slots;
  index->sized_split = split;
  return true;
}

// Copies the name into a new node and enters it in the address array, the hash chain and the sized
// table. The array comes first because it is the step that can fail and be undone by
// drop_last_node; after it the node is linked and must stay. Equal names are all kept.
int add_named(Dbg_SymTable *table, const char *name, uint32_t address, uint32_t kind) {
  Dbg_LLSymIndex *index = table->llsyms;
  size_t length = strlen(name);
  DbgLLSymNode *node = new_node(index, length);
  if (!node) return ErrMess_OutOfStore;
  node->symbol.address = address;
  node->symbol.kind = kind;
  memcpy(node->symbol.name, name, length + 1);
  int result = append_entry(index, &node->symbol);
  if (result != 0) {
    drop_last_node(index, node);
    return result;
  }
  uint32_t hash = llsym_hash(name);
  node->folded = llsym_folded_hash(name);
  DbgLLSymNode **bucket = &index->buckets[hash % LLSym_BucketCount];
  // Inserting at the head puts the newest name first, so llsym_find returns the latest of several
  // equal names.
  node->next = *bucket;
  *bucket = node;
  ++index->named_count;

  // About one name per slot: the table grows fourfold when the names
  // outnumber its slots.
  uint32_t split = index->sized_split ? index->sized_split : 1;
  while (uint64_t(index->named_count) > uint64_t(LLSym_BucketCount) * split && split < (1u << 10)) split *= 4;
  // build_sized reads the hash chains, which already hold the new node, so a successful build has
  // placed it; linking it again below would make the slot's chain loop. A failed build is no
  // error: the node goes into the old table, or, with no table at all, llsym_find walks the chain
  // and the next add tries again.
  if ((!index->sized || split != index->sized_split) && build_sized(index, split)) return 0;
  if (index->sized) {
    DbgLLSymNode **slot = &index->sized[sized_slot(index, hash, node->folded)];
    node->sized_next = *slot;
    *slot = node;
  }
  return 0;
}

}  // namespace

// The hash is case-sensitive and wraps at 32 bits: "ab" gives 97 * 33 + 98 = 3299. The signed char
// cast makes bytes above 127 count as negative on every platform, whatever the sign of plain char.
uint32_t llsym_hash(const char *name) {
  uint32_t h = 0;
  for (const char *c = name; *c; ++c) h = 33u * h + uint32_t(int32_t(static_cast<signed char>(*c)));
  return h;
}

// FNV-1a over the name with a to z raised to capitals, so "Main" and "MAIN" get the same value.
// Other bytes, accented letters included, are hashed as they are.
uint32_t llsym_folded_hash(const char *name) {
  uint32_t h = 2166136261u;
  for (const char *c = name; *c; ++c) {
    char upper = *c >= 'a' && *c <= 'z' ? char(*c - 'a' + 'A') : *c;
    h = (h ^ uint32_t(static_cast<unsigned char>(upper))) * 16777619u;
  }
  return h;
}

bool llsym_plain_name(const char *name) { return !strchr(name, '$') && !strchr(name, '!'); }

// An existing index is kept. The cleared memory matters: null buckets end the chains, and a
// capacity of 0 makes the first append allocate the array.
int llsym_new_index(Dbg_SymTable *table) {
  if (table->llsyms) return 0;
  table->llsyms = static_cast<Dbg_LLSymIndex *>(calloc(1, sizeof(Dbg_LLSymIndex)));
  return table->llsyms ? 0 : ErrMess_OutOfStore;
}

// Empties the index but keeps the Dbg_LLSymIndex itself attached to the table, with its fields
// reset so that symbols can be added again. Name pointers handed out earlier die with the blocks.
void llsym_free_index(Dbg_SymTable *table) {
  Dbg_LLSymIndex *index = table ? table->llsyms : nullptr;
  if (!index) return;
  for (DbgLLSymNode *&head : index->buckets) head = nullptr;
  while (index->blocks) {
    DbgLLSymBlock *next = index->blocks->next;
    free(index->blocks);
    index->blocks = next;
  }
  free(index->sized);
  index->sized = nullptr;
  index->sized_split = 0;
  index->named_count = 0;
  free(index->by_address);
  index->by_address = nullptr;
  index->count = 0;
  index->capacity = 0;
  index->mapping_symbols = 0;
}

int llsym_add(Dbg_SymTable *table, const char *name, int kind, uint32_t address, int sized) {
  if (!table || !table->llsyms || !name) return ErrMess_OutOfStore;
  // Names with "$Ven$" may also start with '$', so they are recognised first and kept out of the
  // marker branch.
  bool veneer = strstr(name, "$Ven$") != nullptr;

  if (!veneer && (name[0] == '$' || starts_with(name, "x$lit"))) {
    if (name[0] == '$') {
      if (name[1] >= 'a' && name[1] <= 'z') {
        // Set even for letters that add no marker. It makes classify in the finishing step take
        // state only from entries with LLSym_TypeKnown.
        table->llsyms->mapping_symbols = 1;
        uint32_t bits = mapping_symbol_bits(name[1]);
        return bits ? add_marker(table, address, bits) : 0;
      }
      if (name[1] == 'A') return add_marker(table, address, LLSym_TypeKnown | LLSym_FnPointer | LLSym_Data);
      if (name[1] == 'T') return add_marker(table, address, LLSym_TypeKnown | LLSym_LiskBl | LLSym_LiskCode);
      return add_marker(table, address, bits_of_kind(kind));
    }
    // The address is rounded up to an even one: 0x1003 becomes 0x1004, while 0x1002 stays. This
    // longer prefix has to be tested before the general "x$lit" case.
    if (starts_with(name, "x$litpool_e")) return add_marker(table, (address + 1u) & ~1u, LLSym_Litpoolend);
    return add_marker(table, address, LLSym_Data);
  }

  // An empty name must not get in as a named symbol, since an empty name is what marks an entry as
  // anonymous.
  if (starts_with(name, "x$") || name[0] == '\0' || starts_with(name, "BuildAttributes$$")) return 0;
  bool plain = llsym_plain_name(name);
  if (kind == LLKind_Absolute && plain) return 0;

  // A name with '$' or '!' that is no veneer keeps no code or data bits, so classify normally
  // gives it the state of the entries before it.
  uint32_t bits = 0;
  if (veneer)
    bits = bits_of_kind(kind) | LLSym_Veneer;
  else if (plain)
    bits = bits_of_kind(kind);
  if (sized) bits |= LLSym_Sized;
  return add_named(table, name, address, bits);
}

// In "$$" the second character is no letter, so llsym_add falls through to bits_of_kind and the
// kind alone decides the marker. The mapping_symbols flag is left as it was.
int llsym_mark_qor_code(Dbg_SymTable *table, uint32_t address) {
  return llsym_add(table, "$$", LLKind_QorCode, address, 0);
}

int llsym_mark_lisk_code(Dbg_SymTable *table, uint32_t address) {
  return llsym_add(table, "$$", LLKind_LiskCode, address, 0);
}

int llsym_mark_data(Dbg_SymTable *table, uint32_t address) {
  return llsym_add(table, "$$", LLKind_Data, address, 0);
}
