// Memory management: the instruction-side and data-side TLBs with their
// look-up by megabyte and kilobyte, the timed page-table walk over every page
// size, the access check against domains and permissions with the fault
// status codes, the abort records behind the fault registers, and the TLB
// operations and lockdown of CP15 registers 8 and 10.
#ifndef SKIV_MEMSYSTEM_MMU_H
#define SKIV_MEMSYSTEM_MMU_H

#include <stdint.h>

#include "skiv_state.h"

// Size classes of translations (TLBEntry::Kind when Valid).
enum : uint32_t {
  TLBClass_Tiny = 0x40000,       // 1 KB
  TLBClass_Subpage1K = 0x80000,  // 1 KB subpage of a small page
  TLBClass_Small = 0x100000,     // 4 KB
  TLBClass_Subpage16K = 0x200000,
  TLBClass_Large = 0x400000,   // 64 KB
  TLBClass_Section = 0x800000  // 1 MB
};

// Fault record types (TLBEntry::Kind when not Valid).
enum : uint32_t {
  TLBFault_None = 0,
  TLBFault_FirstLevelAbort = 2,
  TLBFault_SecondLevelAbort = 3,
  TLBFault_Section = 4,
  TLBFault_Page = 5,
  TLBFault_Preload = 6,
  TLBFault_StatusZero = 7
};

// One translation, or a fault record, or a flat (MMU off) entry.
struct TLBEntry {
  uint32_t Valid;
  uint32_t Kind;
  uint32_t OffsetMask;
  uint32_t VirtualBase;
  uint32_t PhysicalBase;
  uint32_t Physical;  // of the access just translated
  uint32_t Cacheable;
  uint32_t Bufferable;
  uint32_t WriteBack;
  uint32_t WriteAllocate;
  uint32_t MiniCache;
  uint32_t Coalesce;
  uint32_t Locked;
  uint32_t Domain;
  uint32_t Permission;
  uint32_t FaultStatus;
  uint32_t InUse;
  uint32_t Reserved[4];
  uint32_t NoFetch;
  uint32_t Spare;
};
static_assert(sizeof(TLBEntry) == 92, "a TLB entry is twenty-three words");

enum { TLB_Entries = 64, TLB_Sections = 4096 };

// Per megabyte of MVA: a section-sized entry directly, or a table of one word
// per kilobyte for smaller pages.
struct TLBSection {
  uint32_t Direct;  // size class OR entry index; 0: none
  uint32_t *Index;  // 1024 words, or the shared empty table
};

struct TLBModel {
  uint32_t MissEvent;        // the counting-hook kind of a miss
  CoreBus *WalkBus;          // the bus the walk reads time on
  uint32_t DrainBeforeWalk;  // the data side lets the write buffer finish first
  uint32_t Limit;            // highest entry replacement uses
  uint32_t Victim;           // next entry replaced
  uint32_t LockFlag;         // copied into new entries
  uint32_t EntryBits;
  uint32_t Entries;
  TLBEntry *Entry[TLB_Entries];
  TLBSection Section[TLB_Sections];
};

// Set-up at instance creation (0, or 154 after the allocation-failure
// report), reset at every core reset, free with the instance.
int MMU_Init(SkivState *state);
void MMU_Reset(SkivState *state);
void MMU_Free(SkivState *state);

// The translation of an MVA on one side, with Physical set: the flat entry
// while that side's MMU is off, else the TLB's entry, walking (timed, on the
// side's bus; *time may move) on a miss.  A fault gives a record with Valid 0.
TLBEntry *MMU_LookupITLB(SkivState *state, uint32_t space, uint32_t mva, uint64_t *time);
TLBEntry *MMU_LookupDTLB(SkivState *state, uint32_t space, uint32_t mva, uint64_t *time);
// For the generic access: the physical address without permission check or
// abort; a miss walks untimed and enters nothing.  *ok is cleared when the
// walk fails.
uint32_t MMU_Translate(SkivState *state, uint32_t mva, MemAccessKind kind, int *ok);
// 0 allowed; 1 fault with the entry's FaultStatus set.
int MMU_CheckAccess(SkivState *state, uint32_t mva, TLBEntry *entry, int write, int fetch);

void MMU_RecordDataAbort(SkivState *state, uint32_t status, uint32_t address);
void MMU_RecordExternalAbort(SkivState *state, const TLBEntry *entry, uint32_t address, int line);
void MMU_RecordPrefetchAbort(SkivState *state, const TLBEntry *entry, uint32_t address, int line);
// With alignment checking on: fault status 1 at the address, the abort
// raised, 1.  Otherwise 0.
int MMU_CheckAlignment(SkivState *state, uint32_t address);

// CP15 register 8 and register 10.
int MMU_TLBOperation(SkivState *state, uint32_t crm, uint32_t opcode2, uint32_t value);
uint32_t MMU_ReadTLBLockdown(SkivState *state, uint32_t crm, uint32_t opcode2);
int MMU_WriteTLBLockdown(SkivState *state, uint32_t crm, uint32_t opcode2, uint32_t value);
int MMU_TLBLockXStral(SkivState *state, uint32_t crm, uint32_t opcode2, uint32_t value);

void MMU_SaveAbort(SkivState *state);
void MMU_RestoreAbort(SkivState *state);

#endif
