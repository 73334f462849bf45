/* tolva.dll's exports of breakpoints and watchpoints: setting, suspending,
 * deleting and enumerating them, their status records, the client's
 * address and number forms, and the temporary breaks a client sets for its
 * own stepping. */
#ifndef QOR_TOLVA_POINTS_H
#define QOR_TOLVA_POINTS_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "tolva/records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Breakpoints ---- */

/* Called when a breakpoint's count runs out: nonzero stops the program. */
typedef int Dbg_BreakHitProc(DbgProcessorState *state, void *arg, DbgBreakPosition *position);

/* Instruction sets of a breakpoint: either (the code at the address decides),
 * Lisk or Qor. */
enum { DbgInstructionSet_Either = 0, DbgInstructionSet_Lisk = 16, DbgInstructionSet_Qor = 32 };

/* Status of a breakpoint: not known, set by other means than hardware, set
 * in hardware. */
enum { DbgBreakStatus_Unknown = 1, DbgBreakStatus_Set = 2, DbgBreakStatus_Hardware = 3 };

/* The status record handed to clients: the breakpoint's words from its
 * number to its instruction set. */
typedef struct Dbg_BreakStatus {
  int32_t number;
  int32_t initial_count;
  int32_t current_count;
  DbgBreakPosition position;
  char *condition;
  Dbg_BreakHitProc *hit_proc;
  void *hit_arg;
  int32_t reserved;
  int32_t status; /* DbgBreakStatus_ */
  uint32_t hardware_resource;
  int32_t instruction_set; /* DbgInstructionSet_ */
} Dbg_BreakStatus;

typedef int Dbg_BreakEnumProc(DbgProcessorState *state, Dbg_BreakStatus *status, void *arg);

/* Kinds of Dbgcpp_SetTempBreak: 2 Lisk code, any other value Qor code. */
enum { DbgTempBreak_Lisk = 2, DbgTempBreak_Qor = 4 };

/* ---- Watchpoints ---- */

/* Called when a watchpoint's count runs out: 0 makes the hit ignored. */
typedef int Dbg_WatchHitProc(DbgProcessorState *state, void *arg, Dbg_Value *location);
/* Called when a watchpoint goes because its frame has gone. */
typedef void Dbg_WatchRemovalProc(void *arg, DbgWatchpoint *watchpoint);

/* Status of a watchpoint: watched in software, not known, set at the target
 * by other means than hardware, set in hardware. */
enum {
  DbgWatchStatus_Software = 0,
  DbgWatchStatus_Unknown = 1,
  DbgWatchStatus_Set = 2,
  DbgWatchStatus_Hardware = 3
};

/* The status record handed to clients: the first fields of the watchpoint. */
typedef struct Dbg_WatchStatus {
  int32_t number;
  int32_t initial_count;
  int32_t current_count;
  Dbg_Value location;
  char *expression;
  Dbg_Value wait_value;
  char *wait_text;
  int32_t has_wait_value;
  char *hit_condition;
  Dbg_WatchHitProc *hit_proc;
  void *hit_arg;
  int32_t status; /* DbgWatchStatus_ */
  uint32_t hardware_resource;
  int32_t ignored_hit;
} Dbg_WatchStatus;

typedef int Dbg_WatchEnumProc(DbgProcessorState *state, Dbg_WatchStatus *status, void *arg);

/* ---- Layouts: 32-bit, then 64-bit ---- */

static_assert(sizeof(Dbg_BreakStatus) == QOR_TOLVA_LAYOUT(68, 112), "DbgBreakStatus is 68 bytes (112)");
static_assert(offsetof(Dbg_BreakStatus, initial_count) == 4, "DbgBreakStatus.initial_count");
static_assert(offsetof(Dbg_BreakStatus, current_count) == 8, "DbgBreakStatus.current_count");
static_assert(offsetof(Dbg_BreakStatus, position) == QOR_TOLVA_LAYOUT(12, 16), "DbgBreakStatus.position");
static_assert(offsetof(Dbg_BreakStatus, condition) == QOR_TOLVA_LAYOUT(40, 72), "DbgBreakStatus.condition");
static_assert(offsetof(Dbg_BreakStatus, hit_proc) == QOR_TOLVA_LAYOUT(44, 80), "DbgBreakStatus.hit_proc");
static_assert(offsetof(Dbg_BreakStatus, hit_arg) == QOR_TOLVA_LAYOUT(48, 88), "DbgBreakStatus.hit_arg");
static_assert(offsetof(Dbg_BreakStatus, reserved) == QOR_TOLVA_LAYOUT(52, 96), "DbgBreakStatus.reserved");
static_assert(offsetof(Dbg_BreakStatus, status) == QOR_TOLVA_LAYOUT(56, 100), "DbgBreakStatus.status");
static_assert(offsetof(Dbg_BreakStatus, hardware_resource) == QOR_TOLVA_LAYOUT(60, 104),
              "DbgBreakStatus.hardware_resource");
static_assert(offsetof(Dbg_BreakStatus, instruction_set) == QOR_TOLVA_LAYOUT(64, 108),
              "DbgBreakStatus.instruction_set");

static_assert(sizeof(Dbg_WatchStatus) == QOR_TOLVA_LAYOUT(128, 240), "DbgWatchStatus is 128 bytes (240)");
static_assert(offsetof(Dbg_WatchStatus, initial_count) == 4, "DbgWatchStatus.initial_count");
static_assert(offsetof(Dbg_WatchStatus, current_count) == 8, "DbgWatchStatus.current_count");
static_assert(offsetof(Dbg_WatchStatus, location) == QOR_TOLVA_LAYOUT(12, 16), "DbgWatchStatus.location");
static_assert(offsetof(Dbg_WatchStatus, expression) == QOR_TOLVA_LAYOUT(52, 96), "DbgWatchStatus.expression");
static_assert(offsetof(Dbg_WatchStatus, wait_value) == QOR_TOLVA_LAYOUT(56, 104), "DbgWatchStatus.wait_value");
static_assert(offsetof(Dbg_WatchStatus, wait_text) == QOR_TOLVA_LAYOUT(96, 184), "DbgWatchStatus.wait_text");
static_assert(offsetof(Dbg_WatchStatus, has_wait_value) == QOR_TOLVA_LAYOUT(100, 192),
              "DbgWatchStatus.has_wait_value");
static_assert(offsetof(Dbg_WatchStatus, hit_condition) == QOR_TOLVA_LAYOUT(104, 200),
              "DbgWatchStatus.hit_condition");
static_assert(offsetof(Dbg_WatchStatus, hit_proc) == QOR_TOLVA_LAYOUT(108, 208), "DbgWatchStatus.hit_proc");
static_assert(offsetof(Dbg_WatchStatus, hit_arg) == QOR_TOLVA_LAYOUT(112, 216), "DbgWatchStatus.hit_arg");
static_assert(offsetof(Dbg_WatchStatus, status) == QOR_TOLVA_LAYOUT(116, 224), "DbgWatchStatus.status");
static_assert(offsetof(Dbg_WatchStatus, hardware_resource) == QOR_TOLVA_LAYOUT(120, 228),
              "DbgWatchStatus.hardware_resource");
static_assert(offsetof(Dbg_WatchStatus, ignored_hit) == QOR_TOLVA_LAYOUT(124, 232), "DbgWatchStatus.ignored_hit");

/* ---- Breakpoints ---- */
int Dbg_DeleteBreakPoint(DbgProcessorState *state, const DbgBreakPosition *position);
int Dbg_SuspendBreakPoint(DbgProcessorState *state, const DbgBreakPosition *position);
int Dbg_ReinstateBreakPoint(DbgProcessorState *state, const DbgBreakPosition *position);
int Dbg_DeleteAllBreakPoints(DbgProcessorState *state);
int Dbg_StoppedAtBreakPoint(DbgProcessorState *state, const DbgBreakPosition *position);
int Dbg_EnumerateBreakPoints(DbgProcessorState *state, Dbg_BreakEnumProc *proc, void *arg);
int Dbg_BreakPointStatus(DbgProcessorState *state, const DbgBreakPosition *position, Dbg_BreakStatus *status);

/* The client's address forms: an address position set in the given
 * instruction set (16 Lisk, 32 Qor, otherwise either), deleted, and its
 * status (hardware 1 when set in hardware; resource -1 unless hardware). */
int Dbgcpp_SetBreakPoint(DbgProcessorState *state, uint32_t address, int count, const char *condition,
                         int instruction_set);
/* One breakpoint carried at every address given (every place a procedure's
 * code starts, its copies' included): one number, one count and condition,
 * stopped at wherever it is hit; the first address is its position.  Each
 * of the addresses it carries names it to Dbgcpp_RemoveBreakPoint and
 * Dbgcpp_GetBreakPointStatus.  A breakpoint of one address at any of the
 * addresses is replaced, and so is one set at several addresses from the
 * same first address; one set at several other addresses gives the shared
 * ones over and keeps them as its places.  A breakpoint later set at one of
 * its addresses takes that address over while it exists, and the address
 * comes back to this one when it goes.  ErrMess_BPBadAlignment without an
 * address, or when one is not acceptable for the instruction set; a set
 * that fails leaves every breakpoint as it was. */
int Dbgcpp_SetBreakPointAtAddresses(DbgProcessorState *state, const uint32_t *addresses, int address_count,
                                    int count, const char *condition, int instruction_set);
/* Deletes the breakpoint set at these addresses (by its first one), wherever
 * it is carried now; ErrMess_NoSuchBreakPoint when there is none. */
int Dbgcpp_RemoveBreakPointAtAddresses(DbgProcessorState *state, const uint32_t *addresses, int address_count);
int Dbgcpp_RemoveBreakPoint(DbgProcessorState *state, uint32_t address);
int Dbgcpp_GetBreakPointStatus(DbgProcessorState *state, uint32_t address, int *hardware, int *resource, int *count);

/* ---- Temporary breaks ---- */
/* Agent breakpoints the client sets for its own stepping; a breakpoint at the
 * same address does their work while it exists. */
int Dbgcpp_SetTempBreak(DbgProcessorState *state, uint32_t address, int kind, DbgTempBreak **out);
int Dbgcpp_ClearTempBreak(DbgProcessorState *state, DbgTempBreak *temp_break);
int Dbgcpp_IsValidTempBreak(DbgProcessorState *state, DbgTempBreak *temp_break);

/* ---- Watchpoints ---- */
int Dbg_SetWatchPoint(DbgProcessorState *state, Dbg_Environment *env, const char *expression, const char *wait_text,
                      int count, const char *hit_condition, Dbg_WatchHitProc *proc, void *arg);
int Dbg_SetWatchPoint_V(DbgProcessorState *state, const char *expression, const Dbg_Value *location,
                        const char *wait_text, const Dbg_Value *wait_value, int count, const char *hit_condition,
                        Dbg_WatchHitProc *proc, void *arg);
int Dbg_DeleteWatchPoint_V(DbgProcessorState *state, const Dbg_Value *location);
int Dbg_DeleteWatchPoint(DbgProcessorState *state, Dbg_Environment *env, const char *expression);
int Dbg_DeleteAllWatchPoints(DbgProcessorState *state);
int Dbg_WatchPointStatus(DbgProcessorState *state, const Dbg_Value *location, Dbg_WatchStatus *status);
int Dbg_EnumerateWatchPoints(DbgProcessorState *state, Dbg_WatchEnumProc *proc, void *arg);
int Dbg_RegisterWPRemovalProc(DbgProcessorState *state, Dbg_WatchRemovalProc *proc, void *arg);

/* The client's number forms and the flatter status calls. */
int Dbgcpp_SetWatchPoint_VH(DbgProcessorState *state, const char *expression, const Dbg_Value *location,
                            const char *wait_text, const Dbg_Value *wait_value, int count, const char *hit_condition,
                            Dbg_WatchHitProc *proc, void *arg, int *number);
int Dbgcpp_SetWatchPoint_H(DbgProcessorState *state, Dbg_Environment *env, const char *expression,
                           const char *wait_text, int count, const char *hit_condition, Dbg_WatchHitProc *proc,
                           void *arg, int *number);
int Dbgcpp_DeleteWatchPoint_VH(DbgProcessorState *state, int number);
int Dbgcpp_GetWatchPointStatus_H(DbgProcessorState *state, int number, int *hardware, int *resource, int *count);
int Dbgcpp_IsWatchPointValid_H(DbgProcessorState *state, int number, int *valid);
int Dbgcpp_GetWatchPointStatus(DbgProcessorState *state, const Dbg_Value *location, int *hardware, int *resource,
                               int *count);
int Dbgcpp_HitValidWP(DbgProcessorState *state, const Dbg_Value *location);
void Dbgcpp_LostWatchControl(DbgProcessorState *state, int flags);

#ifdef __cplusplus
}
#endif

#endif
