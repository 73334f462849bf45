// Support shared by the debug-information readers: value reads in the image's
// byte order, LEB128 numbers, attribute values by form, the compile-unit map,
// the declaration and type maps, the range cache and small helpers.
#ifndef TOLVA_DBGREAD_H
#define TOLVA_DBGREAD_H

#include <stdint.h>

#include "byte_cursor.h"
#include "containers.h"
#include "tolva/records.h"

struct DbgProcessorState;
struct Dbg_SymTable;
struct Dbg_SourceFile;

// One attribute value of the current entry.
struct DbgreadAttribute {
  uint32_t code;
  int32_t is_block;     // 1 for a block or a string, 0 for a constant
  uint32_t value;       // the constant, or the length of the block or string
  const uint8_t *data;  // the block's or string's first byte
};

// The compile-unit map: pairs newest first, and a search tree over them.
struct DbgreadUnitPair {
  DbgreadUnitPair *next;
  uint32_t key;  // unit start offset in the buffer
  void *value;
};

struct DbgreadUnitNode {
  DbgreadUnitNode *first;
  DbgreadUnitNode *second;
  uint32_t split_key;  // 0 in a leaf
  uint16_t count;
  DbgreadUnitPair *run;  // first pair of the node's run
};

struct DbgreadUnitMap {
  DbgreadUnitPair *list;
  DbgreadUnitNode root;
  dynarr *list_nodes;  // 100 pairs a chunk
  dynarr *tree_nodes;  // 100 tree nodes a chunk
  // The leaf the last search ended in, with the offsets [low, high) that the
  // splits on its path send there (the entries of a unit ask again and again);
  // null when the tree changed.
  const DbgreadUnitNode *last_leaf;
  uint32_t last_low;
  uint64_t last_high;
};

enum { DbgRead_MaxAttributes = 128, DbgRead_MaxUnits = 65535 };

// The reading context of one pass over a debug section.  The first two
// fields are the buffer and the current offset into it; no read passes
// buffer + size.
struct dbgread_context {
  const uint8_t *buffer;
  uint32_t offset;
  uint32_t size;
  uint32_t unit_start;
  const char *section_name;
  uint32_t unit_low_pc;
  uint32_t unit_high_pc;
  int32_t unit_language;
  DbgProcessorState *state;
  Dbg_SymTable *table;
  Dbg_SourceFile *unit_file;
  int32_t attribute_count;
  DbgreadAttribute attributes[DbgRead_MaxAttributes];
  ihash_table *type_map;
  ihash_table *decl_map;
  DbgreadUnitMap unit_map;
  int32_t warning;  // 0 or the last warning raised
  int32_t overrun;  // a read of the context form would have passed the end
  // .debug_str, where DW_FORM_strp values point; null when the image has none.
  const uint8_t *strings;
  uint32_t strings_size;
};

// ---- Values in the image's byte order ----
uint32_t dbgread_word(DbgProcessorState *state, DbgCursor *cursor);
uint32_t dbgread_half(DbgProcessorState *state, DbgCursor *cursor);
uint32_t dbgread_uleb(DbgCursor *cursor);
int32_t dbgread_sleb(DbgCursor *cursor);
uint32_t dbgread_ctx_word(dbgread_context *context);
uint32_t dbgread_ctx_half(dbgread_context *context);
uint32_t dbgread_ctx_uleb(dbgread_context *context);
// The cursor of the context at its current offset, and the offset taken back.
DbgCursor dbgread_ctx_cursor(const dbgread_context *context);
void dbgread_ctx_settle(dbgread_context *context, const DbgCursor *cursor);

// ---- Attributes ----
// Decodes one value of the form at the cursor into the record and advances
// the cursor.  0; 0x101E when the form is unknown or the value passes the
// end of the data (the caller abandons the entry's unit); 0x1038 for a
// DW_FORM_strp offset that names no text of .debug_str (the cursor is past
// the value, the record holds no text).
int dbgread_attribute_value(dbgread_context *context, uint32_t attribute, uint32_t form, DbgreadAttribute *record,
                            DbgCursor *cursor);
DbgreadAttribute *dbgread_find_attribute(dbgread_context *context, uint32_t attribute);

// ---- Compile-unit map ----
int dbgread_unit_map_init(DbgreadUnitMap *map);
int dbgread_unit_add(dbgread_context *context, uint32_t key, void *value);
int dbgread_unit_map_build(dbgread_context *context);
DbgreadUnitPair *dbgread_unit_find(dbgread_context *context, const uint8_t *position);
uint32_t dbgread_unit_base(dbgread_context *context, const uint8_t *position);
void dbgread_unit_map_free(dbgread_context *context);

// ---- Offset maps ----
int dbgread_decl_map_new(ihash_table **map);
int dbgread_type_map_new(ihash_table **map);
int dbgread_decl_map_lookup(ihash_table *map, uint32_t offset, void **item, uint32_t *word1, uint32_t *word2);
int dbgread_decl_map_add(ihash_table **map, uint32_t offset, void *item, uint32_t word1, uint32_t word2);
int dbgread_type_map_add(ihash_table *map, uint32_t offset, const Dbg_TypeSpec *type);
const Dbg_TypeSpec *dbgread_type_map_lookup(ihash_table *map, uint32_t offset);
void dbgread_decl_map_free(ihash_table *map);
void dbgread_type_map_free(ihash_table *map);
int dbgread_range_seen(ihash_table **map, uint32_t a, uint32_t b, const uint32_t addresses[2]);

// ---- Other ----
const char *dbgread_pool_string(Dbg_SymTable *table, const char *text);
void dbgread_set_item_detail(dbgread_context *context);
int32_t dbgread_language_code(uint32_t language);
int dbgread_strict_check(dbgread_context *context);
void dbgread_report_header(DbgProcessorState *state, int kept_result);

#endif
