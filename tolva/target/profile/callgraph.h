// Call-graph instrumentation: what one call-graph load gathers while its
// scanning writer walks the image, and the steps that then write the
// counting veneers (tolva/execution.h: Dbg_CallGLoadFile).
#ifndef TOLVA_CALLGRAPH_H
#define TOLVA_CALLGRAPH_H

#include <stdint.h>
#include <stdio.h>

#include <map>
#include <utility>
#include <vector>

#include "profile_records.h"

struct Dbg_SymTable;
struct DbgProcessorState;

// What an area of the image holds, from its low-level symbols.
enum : int32_t { CodeKind_Data = 0, CodeKind_Qor = 1, CodeKind_Lisk = 2 };

struct CodeKindEntry {
  int32_t kind;
  uint32_t address;  // the area starts here
};

// A rewritten call.  Kinds: 0 a direct call into Qor code, 1 a Qor transfer
// through a register other than ip, 2 one through ip, 3 a direct Lisk call,
// 4 a Lisk call through a "__call_via_rN" routine.  For kinds 0 and 3 the
// target is the callee's region, else the transfer instruction the veneer
// ends with; indirect kinds load their caller slot.
struct CallGraphSite {
  int32_t kind;
  int32_t caller;
  int32_t target;
  uint32_t veneer;
  int32_t slot;  // -1 for direct kinds
};

// A procedure named by procedure-pointer words.
struct CallGraphTaken {
  int32_t region;
  int32_t kind;  // CodeKind_Qor or CodeKind_Lisk
  std::vector<uint32_t> words;
};

struct CallGraphBuild {
  DbgProfile *profile = nullptr;
  Dbg_SymTable *table = nullptr;
  bool prepared = false;
  std::vector<CodeKindEntry> code_kinds;                         // ascending addresses
  std::vector<uint32_t> pointer_words;                           // sorted
  std::vector<int32_t> destination;                              // per procedure: itself, or where its veneer goes
  uint32_t next_free = 0;                                        // the next veneer's address
  uint32_t rw_limit_word = 0;                                    // the address of "_RW_Limit"
  std::vector<CallGraphSite> sites;                              // in scan order
  std::map<std::pair<int32_t, uint32_t>, size_t> shared_direct;  // (caller, callee) -> kind-0 site
  int32_t direct_count = 0;
  std::vector<int32_t> qor_slots;     // caller region of each Qor slot
  std::vector<int32_t> lisk_slots;    // caller region of each Lisk slot
  std::vector<CallGraphTaken> taken;  // in order of first use
};

// The writer image_load hands every load region to.
int callgraph_scanning_writer(DbgProcessorState *state, void *arg, uint32_t start, uint32_t file_size, FILE *file,
                              uint8_t *buffer, uint32_t buffer_size);

int32_t callgraph_code_kind(const CallGraphBuild *build, uint32_t address);
// The procedure (region index) holding the address; -1 outside them all.
int32_t callgraph_procedure_at(const CallGraphBuild *build, uint32_t address);
// The bytes of a site's veneer, from the slot it loads.
uint32_t callgraph_veneer_size(int32_t kind, uint32_t transfer, int32_t slot);
// Takes a site for a call at from (see callgraph_scan.cpp); false when its
// veneer lies out of the call's reach.
bool callgraph_take_site(CallGraphBuild *build, int32_t kind, int32_t caller, uint32_t target, uint32_t from,
                         bool lisk_call, uint32_t *veneer);

// The bytes of an entry counter with the given number of slots.
uint32_t callgraph_entry_counter_size(int32_t kind, int32_t slots);

#endif
