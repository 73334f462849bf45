// The Info extension chain and the hook lists of the core: extension handlers,
// core-event listeners, copied hook records, hook lists by kind, the relay of
// the instruction listeners and the keyed hook lists.
#ifndef SKIV_STATE_HOOK_LISTS_H
#define SKIV_STATE_HOOK_LISTS_H

#include <stdint.h>

#include "core_bus.h"
#include "skiv_state.h"

// ---- Info extension chain ----
// Appends a handler at the end of the chain; an allocation failure is silent.
void Skiv_AddInfoExtension(SkivState *state, SkivInfoHandler *handler, void *context);
// The first answer that is neither 254 nor the default, else the default.
int Skiv_InfoChain(SkivState *state, unsigned code, void *argument1, void *argument2, int default_result);
// The first answer other than 254, else the default.
int Skiv_InfoChainFirst(SkivState *state, unsigned code, void *argument1, void *argument2, int default_result);
void Skiv_FreeInfoChain(SkivState *state);

// ---- Core events ----
// Calls every core-event listener in list order (newest first).
void Skiv_BroadcastEvent(SkivState *state, const CoreEvent *event);

// ---- Copied hook records ----
// Pushes a copy of the caller's {next, function, data} record and writes the
// copy's address (the handle) into the caller's word 0.  0 or 154.
int Skiv_PushHookCopy(CoreHookRecord **list, CoreHookRecord *record);
// Unlinks and frees the copy; 164 when it is not in the list.
int Skiv_RemoveHookCopy(CoreHookRecord **list, CoreHookRecord *handle);
void Skiv_FreeHookList(CoreHookRecord **list);

// ---- Hook lists by kind (the caller's records themselves) ----
// Each record is a CountingHook (core_requests.h): the core's three words, then
// the count the core adds each occurrence to and the caller's user word.
// Core_AddHook makes that layout; a caller that links its own record must too.
int Skiv_AddKindHook(SkivState *state, uint32_t kind, CoreHookRecord *record);
int Skiv_RemoveKindHook(SkivState *state, uint32_t kind, CoreHookRecord *record);

// ---- Instruction listeners ----
// The instruction-hook calling convention of the loops.
typedef int SkivInstructionHookProc(CoreHookRecord *hook, uint32_t address, uint32_t *instruction,
                                    uint32_t executed);
// A listener: function(data, address, instruction, CPSR, executed flag).
typedef void SkivInstructionListenerProc(void *data, uint32_t address, uint32_t instruction, uint32_t cpsr,
                                         uint32_t executed);
int Skiv_AddInstructionListener(SkivState *state, CoreHookRecord *record);

// ---- Keyed hook lists ----
// A keyed hook: function(hook, three words); the core's own pass-through hook
// under the key {10} hands the words to the next hook of its list.
typedef int SkivKeyedHookProc(CoreHookRecord *hook, uint32_t word1, uint32_t word2, uint32_t word3);
enum { Skiv_PassThroughKey = 10, Skiv_MaximumKeyWords = 255 };
int Skiv_AddKeyedHook(SkivState *state, const uint32_t *key, CoreHookRecord *record);
// Removes every occurrence of the record and frees it; 165 without a list for
// the key, 164 when the record is not in it.
int Skiv_RemoveKeyedHook(SkivState *state, const uint32_t *key, CoreHookRecord *record);
// The list head of the key, made empty when absent; 154 when out of memory.
int Skiv_FindKeyedHook(SkivState *state, const uint32_t *key, CoreHookRecord ***head);
int Skiv_RegisterPassThroughHook(SkivState *state);

// Frees every hook list, keyed list and the records the core owns.
void Skiv_FreeHookLists(SkivState *state);

#endif
