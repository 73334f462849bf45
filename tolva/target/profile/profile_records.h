// What profiling keeps for a task: the profile record with the procedure
// region table sent to the agent as its map, and the call-graph records whose
// counters in target memory make the arcs of the profile file.
#ifndef TOLVA_PROFILE_RECORDS_H
#define TOLVA_PROFILE_RECORDS_H

#include <stdint.h>

struct Dbg_SymTable;
struct DbgController;

// One region: a procedure's name (offset into the name strings) and start.
struct DbgRegionEntry {
  int32_t name_offset;
  uint32_t start;
};

// The procedures of an image in ascending address order, and a last entry
// (name offset 0) at the end of the image's code.  A procedure's index is its
// entry number.
struct DbgRegionTable {
  int32_t count;         // procedures + 1
  int32_t strings_size;  // bytes of the name strings
  char *strings;         // each name NUL-terminated and zero-padded to 4 bytes
  DbgRegionEntry *entries;
};

// A counted direct call: its caller's region and its counter word in target
// memory.
struct DbgCallSite {
  DbgCallSite *next;
  int32_t kind;
  int32_t caller;
  int32_t target;
  uint32_t veneer;
  uint32_t counter;  // address of the counter word
};

// A procedure reached through pointers: its entry counter table holds one
// counter per caller slot of its instruction set.
struct DbgAddressTaken {
  DbgAddressTaken *next;
  int32_t region;
  int32_t kind;  // 1 Qor, 2 Lisk
  uint32_t veneer;
  uint32_t counters;  // address of the counter table
};

// One arc of a node: a caller and its calls.
struct DbgArc {
  int32_t caller;
  uint32_t calls;
};

// One called procedure: its direct sites ordered by caller, its entry
// counters when it is reached through pointers.
struct DbgCallNode {
  DbgCallNode *next;
  int32_t callee;
  int32_t site_count;
  DbgCallSite *sites;
  DbgAddressTaken *address_taken;
};

// The profile record of a task (made on first use, kept until the toolbox
// ends): the sampling, map-sent and call-graph-loading flags, the interval,
// the region table with the image it was made from, and the call-graph
// records (nodes sorted by callee; the caller-slot tables give the region of
// each slot's caller).
struct DbgProfile {
  DbgController *controller;  // whose tasks may point at the record
  int32_t sampling;
  int32_t map_sent;
  int32_t callg_loading;
  int32_t interval;
  DbgRegionTable *regions;
  Dbg_SymTable *image;
  void *code_kinds;
  int32_t code_kind_count;
  int32_t node_count;
  DbgCallNode *nodes;
  int32_t qor_slot_count;
  int32_t *qor_slots;
  int32_t lisk_slot_count;
  int32_t *lisk_slots;
};

#endif
