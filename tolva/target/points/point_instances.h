// Breakpoints as the target carries them: the point instances of the
// controller, each one RDI breakpoint at one address of one processor, which
// memory access lifts and restores around its transfers.
#ifndef TOLVA_POINT_INSTANCES_H
#define TOLVA_POINT_INSTANCES_H

#include <stddef.h>
#include <stdint.h>

#include "dbg_target.h"

struct Dbg_Expr;

// A breakpoint position: kind 0 procedure position, 1 procedure exit (the
// words hold a Dbg_ProcPos, whose pointers they must carry whole, so they are
// pointer-sized), 2 address (the 32-bit target address in the first word).
struct DbgBreakPosition {
  int32_t kind;
  uintptr_t words[6];
};
// Clients hold this record: 28 bytes in the 32-bit configuration, 56 in the
// 64-bit one.
static_assert(sizeof(DbgBreakPosition) == (sizeof(void *) == 4 ? 28 : 56), "a break position is a kind and six words");
static_assert(offsetof(DbgBreakPosition, words) == sizeof(void *), "the words follow the kind");

enum { DbgBreak_ProcPos = 0, DbgBreak_ProcExit = 1, DbgBreak_Address = 2 };

// Called when a breakpoint's count runs out: nonzero stops the program.
typedef int DbgBreakHitProc(DbgProcessorState *state, void *arg, DbgBreakPosition *position);

// Instruction sets of a breakpoint: either (the code at the address decides),
// Lisk or Qor.
enum { DbgInstructionSet_Either = 0, DbgInstructionSet_Lisk = 16, DbgInstructionSet_Qor = 32 };

// Status of a breakpoint: not known, set by other means than hardware, set
// in hardware.
enum { DbgBreakStatus_Unknown = 1, DbgBreakStatus_Set = 2, DbgBreakStatus_Hardware = 3 };

struct DbgBreakpoint {
  DbgPointInstance *first_instance;
  int32_t number;
  int32_t initial_count;
  int32_t current_count;
  DbgBreakPosition position;
  char *condition;
  DbgBreakHitProc *hit_proc;
  void *hit_arg;
  int32_t reserved;
  int32_t status;
  uint32_t hardware_resource;
  int32_t instruction_set;
  Dbg_Expr *parsed_condition;
  DbgBreakpoint *next;        // the controller's list, by number
};

enum { DbgPoint_Lisk = 0x1, DbgPoint_Unresolved = 0x2 };

struct DbgPointInstance {
  DbgPointInstance *next;          // the controller's instances, or the free list
  DbgPointInstance *next_same;     // the next instance of the same breakpoint
  DbgBreakpoint *owner;
  DbgBreakpoint *second_owner;
  uint32_t address;                // bit 0 clear
  uint32_t flags;
  int32_t reserved;
  DbgProcessorState *state;
  RDI_PointHandle handle;
  int32_t lift_count;              // 0 while set at the target
};

// The instance of this processor at the address (bit 0 ignored), or null.
DbgPointInstance *dbg_find_point_at(DbgProcessorState *state, uint32_t address);
DbgPointInstance *dbg_find_point_by_handle(DbgProcessorState *state, RDI_PointHandle handle);
// True when an instance of this processor lies in [low, high) (bit 0 of low
// clear).
bool dbg_range_has_points(DbgProcessorState *state, uint32_t low, uint64_t high);
// Lifts an instance out of the target (nested); restores it.
int dbg_lift_point(DbgProcessorState *state, DbgPointInstance *instance);
int dbg_restore_point(DbgProcessorState *state, DbgPointInstance *instance);
// Registers on the finalisation list the deletion of every breakpoint and the
// freeing of the breakpoint, watchpoint and instance records.
int dbg_register_point_free_list(DbgProcessorState *state);

#endif
