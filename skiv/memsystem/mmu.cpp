// The TLBs, the page-table walk, the access check and the abort records.
#include "mmu.h"

#include <stdlib.h>
#include <string.h>

#include "bus_access.h"
#include "console.h"
#include "instance_errors.h"
#include "processor_state.h"

namespace {

// A look-up mark carries the entry number in its low bits, and kEntryMask takes it out again,
// which holds only while TLB_Entries is a power of two. kTableBaseMask leaves a first-level table
// base aligned to 16KB, the size of 4096 descriptor words.
enum : uint32_t {
  kEntryMask = TLB_Entries - 1,
  kWalkTimed = MemAccess_Word,
  kWalkUntimed = MemAccess_Word | MemAccess_Untimed,
  kStopOverlap = 162,
  kTableBaseMask = ~0x3FFFu
};

enum : uint32_t { kSmallerThanSection = TLBClass_Tiny | TLBClass_Subpage1K | TLBClass_Small | TLBClass_Subpage16K };

// The index table every megabyte without small pages points at; never written.
uint32_t g_empty_index[1024];

// Gives the span of virtual addresses one entry covers, from which tlb_mark decides between a word
// in a megabyte's index table and whole-megabyte marks. A kind not listed counts as a 1MB section.
uint32_t entry_bytes(uint32_t kind) {
  switch (kind) {
    case TLBClass_Tiny:
    case TLBClass_Subpage1K: return 1024;
    case TLBClass_Small: return 4096;
    case TLBClass_Subpage16K: return 0x4000;
    case TLBClass_Large: return 0x10000;
    case 0x2000000: return 0x2000000;
    case 0x8000000: return 0x8000000;
    default: return 0x100000;
  }
}

// Returns null when the model itself can't be had, but a partly filled model when an entry can't.
// The loop stops at the first failure, so the last Entry pointer is then still null, and MMU_Init
// tests just that one.
TLBModel *tlb_new(SkivState *state, uint32_t miss_event, CoreBus *bus, uint32_t drain) {
  TLBModel *model = static_cast<TLBModel *>(calloc(1, sizeof(TLBModel)));
  if (!model) {
    Skiv_OutOfMemory(state, "TLB-model");
    return nullptr;
  }
  model->MissEvent = miss_event;
  model->WalkBus = bus;
  model->DrainBeforeWalk = drain;
  model->EntryBits = 6;
  model->Entries = TLB_Entries;
  model->Limit = TLB_Entries - 1;
  // With the shared table of zeros in place, tlb_find can read Index without a null test.
  for (uint32_t i = 0; i < TLB_Sections; ++i) model->Section[i].Index = g_empty_index;
  for (uint32_t i = 0; i < TLB_Entries; ++i) {
    model->Entry[i] = static_cast<TLBEntry *>(calloc(1, sizeof(TLBEntry)));
    if (!model->Entry[i]) {
      Skiv_OutOfMemory(state, "TLB-entry");
      return model;
    }
    model->Entry[i]->Kind = 1;
  }
  return model;
}

// The shared table is static and must not reach free. Pointing each section back at it also means
// that a second call frees nothing twice.
void tlb_free_tables(TLBModel *model) {
  for (uint32_t i = 0; i < TLB_Sections; ++i) {
    if (model->Section[i].Index != g_empty_index) free(model->Section[i].Index);
    model->Section[i].Index = g_empty_index;
    model->Section[i].Direct = 0;
  }
}

// Unlike the invalidate operations, this drops locked entries too. With Victim at 0, the first
// fill after a reset takes slot 0 and the next one wraps to Limit.
void tlb_reset(TLBModel *model) {
  tlb_free_tables(model);
  model->Limit = TLB_Entries - 1;
  model->Victim = 0;
  model->LockFlag = 0;
  for (uint32_t i = 0; i < TLB_Entries; ++i) {
    if (!model->Entry[i]) continue;
    memset(model->Entry[i], 0, sizeof(TLBEntry));
    model->Entry[i]->Kind = 1;
  }
}

// Takes null, and also a model whose creation stopped half way, since free ignores the null
// entries.
void tlb_free(TLBModel *model) {
  if (!model) return;
  tlb_free_tables(model);
  for (uint32_t i = 0; i < TLB_Entries; ++i) free(model->Entry[i]);
  free(model);
}

// Probes from the largest size to the smallest. A page marks just the word of its first kilobyte,
// so each probe rounds the address down to its own page size. For 0x00123456 the section is 1 and
// the words tried are 0x80 (64KB), 0x80 (16KB), 0x8C (4KB) and 0x8D (1KB). The class bit must be
// tested each time, because a smaller page may own the word at a rounded-down place.
TLBEntry *tlb_find(TLBModel *model, uint32_t mva) {
  const TLBSection &section = model->Section[mva >> 20];
  if (section.Direct) return model->Entry[section.Direct & kEntryMask];
  const uint32_t *table = section.Index;
  uint32_t word = table[(mva >> 10) & 0x3C0];
  if (word & TLBClass_Large) return model->Entry[word & kEntryMask];
  word = table[(mva >> 10) & 0x3F0];
  if (word & TLBClass_Subpage16K) return model->Entry[word & kEntryMask];
  word = table[((mva >> 12) & 0xFF) * 4];
  if (word & TLBClass_Small) return model->Entry[word & kEntryMask];
  word = table[(mva >> 10) & 0x3FF];
  if (word & (TLBClass_Subpage1K | TLBClass_Tiny)) return model->Entry[word & kEntryMask];
  return nullptr;
}

// Enters (or, with value 0, removes) the entry's marks in the look-up.
// false when an index table could not be had.
bool tlb_mark(SkivState *state, TLBModel *model, const TLBEntry *entry, uint32_t index, bool enter) {
  const uint32_t bytes = entry_bytes(entry->Kind);
  // The kind is part of the mark so that slot 0 still gives a non-zero word, zero being the sign
  // of no translation.
  const uint32_t value = enter ? (entry->Kind | index) : 0;
  if (bytes < 0x100000) {
    TLBSection &section = model->Section[entry->VirtualBase >> 20];
    // The shared table must stay all zeros, since other megabytes read it too. Removing from it is
    // therefore a no-op, and the first small page entered gives the megabyte a table of its own.
    if (section.Index == g_empty_index) {
      if (!enter) return true;
      uint32_t *table = static_cast<uint32_t *>(calloc(1024, sizeof(uint32_t)));
      if (!table) {
        Skiv_OutOfMemory(state, "TLB");
        return false;
      }
      section.Index = table;
    }
    section.Index[(entry->VirtualBase >> 10) & 0x3FF] = value;
    return true;
  }
  const uint32_t first = entry->VirtualBase >> 20;
  const uint32_t count = bytes >> 20;
  // A 32MB entry marks 32 consecutive sections. The second bound keeps the loop inside the array
  // at the top of the address space.
  for (uint32_t i = 0; i < count && first + i < TLB_Sections; ++i) model->Section[first + i].Direct = value;
  return true;
}

void tlb_remove(SkivState *state, TLBModel *model, uint32_t index) {
  TLBEntry *entry = model->Entry[index];
  if (!entry || !entry->InUse) return;
  // The fast paths stand for translations this entry may have made.
  Skiv_InvalidateFetchPath(state);
  Skiv_InvalidateDataPaths(state);
  Skiv_DropKeptDataPage(state);
  // The marks must go before the entry is cleared, because tlb_mark finds them through the entry's
  // Kind and VirtualBase.
  tlb_mark(state, model, entry, index, false);
  memset(entry, 0, sizeof *entry);
  entry->Kind = 1;
}

// Two ranges meet exactly when one begins inside the other. Comparing inclusive last addresses
// keeps the topmost section from wrapping: 0xFFF00000 + 0xFFFFF is 0xFFFFFFFF.
bool overlaps(const TLBEntry *a, const TLBEntry *b) {
  const uint32_t a_last = a->VirtualBase + a->OffsetMask, b_last = b->VirtualBase + b->OffsetMask;
  return (a->VirtualBase >= b->VirtualBase && a->VirtualBase <= b_last) ||
         (b->VirtualBase >= a->VirtualBase && b->VirtualBase <= a_last);
}

// There is one fault record per instance, so the next fault overwrites it. Valid stays 0, which
// sends MMU_CheckAccess to its switch on Kind, where the type becomes a fault status.
TLBEntry *fault_record(SkivState *state, uint32_t type, uint32_t domain) {
  TLBEntry *fault = state->FaultEntry;
  memset(fault, 0, sizeof *fault);
  fault->Kind = type;
  fault->Domain = domain;
  fault->OffsetMask = 0xFFFFFFFFu;
  return fault;
}

// AP 0 takes its meaning from the S and R bits in SystemROM. As MMU_CheckAccess reads the results,
// 6 is privileged read only, 5 is read only for everyone, and 0 and 7 refuse all access.
uint32_t effective_permission(const SkivState *state, uint32_t ap) {
  if (ap != 0) return ap;
  static const uint32_t kByRom[4] = {0, 6, 5, 7};  // neither, S, R, both
  return kByRom[state->SystemROM & 3];
}

// One descriptor read of the walk; false when it aborted.
bool read_descriptor(SkivState *state, CoreBus *bus, uint32_t address, uint32_t *descriptor, uint64_t *time,
                     bool timed) {
  // Cleared first so that the flag afterwards speaks for this read alone. The earlier value is not
  // lost, as walk has put it away with MMU_SaveAbort.
  state->AbortFlag = 0;
  if (timed) {
    // The bus clock is only ever moved forward here; a bus already ahead of the caller keeps its
    // own time.
    if (time && *time > CoreBus_Cycles(bus)) CoreBus_SetCycles(bus, *time);
    const uint64_t done = Skiv_BusAccess(state, bus, address, descriptor, kWalkTimed | MemAccess_DataSide);
    if (time) *time = done;
  } else {
    Skiv_BusAccess(state, bus, address, descriptor, kWalkUntimed | MemAccess_DataSide);
  }
  return state->AbortFlag == 0;
}

// The two-level walk for an MVA into `out`; a fault gives the fault record.
TLBEntry *walk(SkivState *state, CoreBus *bus, uint32_t mva, uint64_t *time, bool timed, TLBEntry *out) {
  // An abort during the walk must not look like an abort of the access itself, so the flag is
  // stacked here. Every return below has to pair this with one MMU_RestoreAbort, or later restores
  // give back the wrong bit.
  MMU_SaveAbort(state);
  uint32_t first = 0;
  // One word per megabyte: the top 12 address bits times 4. For 0x00123456 that is offset 4, the
  // second word of the table.
  const uint32_t first_address = (state->TranslationBase & kTableBaseMask) | ((mva >> 18) & 0x3FFC);
  if (!read_descriptor(state, bus, first_address, &first, time, timed)) {
    MMU_RestoreAbort(state);
    return fault_record(state, TLBFault_FirstLevelAbort, 0);
  }
  // The domain comes from the first-level descriptor even for pages, since second-level
  // descriptors carry none.
  const uint32_t domain = (first >> 5) & 15;
  memset(out, 0, sizeof *out);
  out->Domain = domain;
  uint32_t descriptor = first;
  uint32_t ap = 0, extension = 0;
  switch (first & 3) {
    case 0: MMU_RestoreAbort(state); return fault_record(state, TLBFault_Section, 0);
    case 2:
      out->Kind = TLBClass_Section;
      out->OffsetMask = 0xFFFFF;
      out->VirtualBase = mva & 0xFFF00000u;
      out->PhysicalBase = first & 0xFFF00000u;
      ap = (first >> 10) & 3;
      extension = (first >> 12) & 15;
      break;
    default: {
      const bool fine = (first & 3) == 3;
      // A fine table has 1024 words for 1KB steps and a coarse one 256 words for 4KB steps. For
      // 0x00123456 the offsets are 0x234 in a fine table and 0x8C in a coarse one.
      const uint32_t second_address =
          fine ? (first & ~0xFFFu) | ((mva >> 8) & 0xFFC) : (first & ~0x3FFu) | ((mva >> 10) & 0x3FC);
      if (!read_descriptor(state, bus, second_address, &descriptor, time, timed)) {
        MMU_RestoreAbort(state);
        return fault_record(state, TLBFault_SecondLevelAbort, domain);
      }
      const uint32_t ap0 = (descriptor >> 4) & 3;
      // Bits 4 to 11 hold four permission fields, one for each quarter of the page. When they
      // differ, one entry can't describe the whole page, so just the quarter that was asked for is
      // entered, as a subpage.
      const bool subpages =
          ((descriptor >> 6) & 3) != ap0 || ((descriptor >> 8) & 3) != ap0 || ((descriptor >> 10) & 3) != ap0;
      switch (descriptor & 3) {
        case 0: MMU_RestoreAbort(state); return fault_record(state, TLBFault_Page, domain);
        case 1:
          if (subpages) {
            out->Kind = TLBClass_Subpage16K;
            out->OffsetMask = 0x3FFF;
            out->VirtualBase = mva & ~0x3FFFu;
            // The quarter's place inside the 64KB page, address bits 14 and 15, has to be carried
            // into the physical base, as OffsetMask covers only the lower 14 bits.
            out->PhysicalBase = (descriptor & ~0xFFFFu) | (mva & 0xC000u);
            // Address bits 14 and 15 choose the field: with the value 2 the shift is 8, giving
            // descriptor bits 8 and 9.
            ap = (descriptor >> (4 + 2 * ((mva >> 14) & 3))) & 3;
          } else {
            out->Kind = TLBClass_Large;
            out->OffsetMask = 0xFFFF;
            out->VirtualBase = mva & ~0xFFFFu;
            out->PhysicalBase = descriptor & ~0xFFFFu;
            ap = ap0;
          }
          extension = (descriptor >> 12) & 15;
          break;
        // The extension stays 0 for small pages, so the XStral attributes further down don't apply
        // to them.
        case 2:
          if (subpages) {
            out->Kind = TLBClass_Subpage1K;
            out->OffsetMask = 1023;
            out->VirtualBase = mva & ~0x3FFu;
            out->PhysicalBase = (descriptor & ~0xFFFu) | (mva & 0xC00u);
            // The same choice for a 4KB page, by address bits 10 and 11: offset 0x456 lies in
            // quarter 1, so the shift is 6 and the physical base gains 0x400.
            ap = (descriptor >> (4 + 2 * ((mva >> 10) & 3))) & 3;
          } else {
            out->Kind = TLBClass_Small;
            out->OffsetMask = 4095;
            out->VirtualBase = mva & ~0xFFFu;
            out->PhysicalBase = descriptor & ~0xFFFu;
            ap = ap0;
          }
          break;
        default:
          // Tiny pages exist only in fine tables; in a coarse table this descriptor type is a page
          // fault.
          if (!fine) {
            MMU_RestoreAbort(state);
            return fault_record(state, TLBFault_Page, domain);
          }
          out->Kind = TLBClass_Tiny;
          out->OffsetMask = 1023;
          out->VirtualBase = mva & ~0x3FFu;
          out->PhysicalBase = descriptor & ~0x3FFu;
          ap = ap0;
          // A tiny page's base reaches down to bit 10, and its extension is taken from bits 6 to 9
          // instead of bits 12 to 15.
          extension = (descriptor >> 6) & 15;
          break;
      }
      break;
    }
  }
  out->Permission = effective_permission(state, ap);
  // For a section, descriptor is still the first-level word; for a page, the second-level read has
  // replaced it.
  const uint32_t c = (descriptor >> 3) & 1, b = (descriptor >> 2) & 1;
  out->Cacheable = c;
  // A cacheable region is bufferable whatever B says, because B then selects write-back over
  // write-through.
  out->Bufferable = c ? 1 : b;
  out->WriteBack = c ? b : 0;
  out->WriteAllocate = 0;
  out->MiniCache = 0;
  out->Coalesce = 1;
  out->NoFetch = 0;
  out->InUse = 1;
  out->Valid = 1;
  // With extension bit 0 set, C and B are read afresh: both set adds write-allocate, C alone
  // selects the mini cache, and C clear turns coalescing off whether or not B is set.
  if (state->Variant == SkivVariant_XStral && (extension & 1)) {
    if (c) {
      out->MiniCache = b ? 0 : 1;
      if (b) {
        out->WriteAllocate = 1;
      } else {
        // AuxControl bits 4 and 5 set the write policy of the mini cache. The value 3 leaves what
        // was set above, which is write-through because B is 0 here.
        switch ((state->AuxControl >> 4) & 3) {
          case 0: out->WriteBack = 1; break;
          case 1:
            out->WriteBack = 1;
            out->WriteAllocate = 1;
            break;
          case 2: out->WriteBack = 0; break;
          default: break;
        }
      }
    } else {
      out->Coalesce = 0;
    }
  }
  out->Physical = out->PhysicalBase | (mva & out->OffsetMask);
  MMU_RestoreAbort(state);
  return out;
}

// A miss: walk and enter the new translation.
TLBEntry *walk_and_fill(SkivState *state, TLBModel *model, uint32_t mva, uint64_t *time) {
  // While a preload is in progress a miss does no walk and is not counted as one. MMU_CheckAccess
  // refuses the access without setting a status.
  if (state->PreloadDepth) return fault_record(state, TLBFault_Preload, 0);
  if (state->HookKindMask & (1u << model->MissEvent)) Skiv_CountHookEvent(state, model->MissEvent, 1);
  // Descriptors just written may still wait in the write buffer, so it is emptied before the walk
  // reads memory. MMU_Init asks for this on the data side only.
  if (model->DrainBeforeWalk && state->WriteBufferDrain) {
    uint64_t drained = time ? *time : Skiv_CoreCycles(state);
    state->WriteBufferDrain(state, &drained);
  }
  // A new entry can stand in front of the kept data-side translation.
  Skiv_DropKeptDataPage(state);
  // The walk fills a local entry, so a walk that faults evicts nothing and leaves Victim where it
  // was.
  TLBEntry fresh;
  TLBEntry *result = walk(state, model->WalkBus, mva, time, true, &fresh);
  if (result != &fresh) return result;
  fresh.Locked = model->LockFlag;
  const uint32_t slot = model->Victim & kEntryMask;
  // Replacement counts down and wraps to Limit, so with Limit 61 the order is 1, 0, 61, 60. Slots
  // above Limit are left out once Victim has come below them.
  model->Victim = model->Victim == 0 ? model->Limit : model->Victim - 1;
  tlb_remove(state, model, slot);
  TLBEntry *entry = model->Entry[slot];
  bool clash = false;
  // Marks of overlapping entries could overwrite each other, so the new range is compared with
  // every other entry in use. The slot's former owner is already gone and can't clash.
  for (uint32_t i = 0; i < TLB_Entries; ++i) {
    const TLBEntry *other = model->Entry[i];
    if (i == slot || !other || !other->InUse) continue;
    if (overlaps(&fresh, other)) clash = true;
  }
  *entry = fresh;
  if (clash) {
    Skiv_ConsolePrint(state->Host, "SKIV: MMU broken by overlapped virtual memory addresses\n");
    state->StopOp(state, kStopOverlap);
    // The entry is never marked and counts as free, so later look-ups won't find it, yet it is
    // still Valid and serves the present access.
    entry->InUse = 0;
    return entry;
  }
  // Without an index table the translation still serves this access; the next one to the page
  // misses and walks again.
  if (!tlb_mark(state, model, entry, slot, true)) entry->InUse = 0;
  return entry;
}

// The result points into shared storage, and Physical is rewritten by each look-up that returns
// the same entry, so it has to be used before the next one. On a fault the result is the fault
// record, whose Physical means nothing.
TLBEntry *lookup(SkivState *state, TLBModel *model, TLBEntry *flat, uint32_t on, uint32_t mva, uint64_t *time) {
  if (!on) {
    flat->Physical = mva;
    return flat;
  }
  TLBEntry *entry = tlb_find(model, mva);
  if (!entry) entry = walk_and_fill(state, model, mva, time);
  if (entry->Valid) entry->Physical = entry->PhysicalBase | (mva & entry->OffsetMask);
  return entry;
}

// Goes through tlb_remove for each entry so that the marks and the fast paths are dropped along
// with it.
void invalidate_unlocked(SkivState *state, TLBModel *model) {
  for (uint32_t i = 0; i < TLB_Entries; ++i)
    if (model->Entry[i] && model->Entry[i]->InUse && !model->Entry[i]->Locked) tlb_remove(state, model, i);
}

// Removes the entry even if it is locked. tlb_find returns a pointer while tlb_remove needs the
// slot number, hence the search.
void invalidate_hit(SkivState *state, TLBModel *model, uint32_t mva) {
  TLBEntry *entry = tlb_find(model, mva);
  if (!entry) return;
  for (uint32_t i = 0; i < TLB_Entries; ++i)
    if (model->Entry[i] == entry) tlb_remove(state, model, i);
}

TLBEntry *new_single(SkivState *state, const char *what) {
  TLBEntry *entry = static_cast<TLBEntry *>(calloc(1, sizeof(TLBEntry)));
  if (!entry) Skiv_OutOfMemory(state, what);
  return entry;
}

// PhysicalBase is 0 and OffsetMask all ones, which maps each address to itself.
void reset_flat(TLBEntry *entry, uint32_t cacheable) {
  memset(entry, 0, sizeof *entry);
  entry->OffsetMask = 0xFFFFFFFFu;
  entry->Cacheable = cacheable;
  entry->Bufferable = cacheable;
  entry->Coalesce = 1;
}

}  // namespace

// A failure returns at once and leaves what was already built in the state, where MMU_Free can
// release it.
int MMU_Init(SkivState *state) {
  state->DTLB = tlb_new(state, 4, &state->Buses.LoadStoreBus, 1);
  if (!state->DTLB || !state->DTLB->Entry[TLB_Entries - 1]) return RDIError_OutOfStore;
  state->ITLB = tlb_new(state, 3, &state->Buses.PrefetchBus, 0);
  if (!state->ITLB || !state->ITLB->Entry[TLB_Entries - 1]) return RDIError_OutOfStore;
  if (!(state->FlatIEntry = new_single(state, "ITLB-entry"))) return RDIError_OutOfStore;
  if (!(state->FlatDEntry = new_single(state, "DTLB-entry"))) return RDIError_OutOfStore;
  if (!(state->FaultEntry = new_single(state, "Exception TLB-entry"))) return RDIError_OutOfStore;
  MMU_Reset(state);
  return RDIError_NoError;
}

// Both translations go off and every DomainMode becomes 0, which MMU_CheckAccess treats as no
// access; the domains must be set up again before translated accesses can pass.
void MMU_Reset(SkivState *state) {
  Skiv_DropKeptDataPage(state);
  if (state->DTLB) tlb_reset(state->DTLB);
  if (state->ITLB) tlb_reset(state->ITLB);
  state->TranslationBase = 0;
  state->DomainAccess = 0;
  memset(state->DomainMode, 0, sizeof state->DomainMode);
  state->FaultStatus = state->FaultAddress = 0;
  state->PrefetchFaultStatus = state->PrefetchFaultAddress = 0;
  state->DataMMUOn = state->InstrMMUOn = 0;
  state->AlignmentCheck = 0;
  state->SystemROM = 0;
  // A count no instruction is expected to have, so the first abort after a reset is not taken for
  // a repeat.
  state->LastFaultInstruction = ~uint64_t(0);
  state->AbortStack = 0;
  // With translation off, fetches may be cached while data accesses are neither cached nor
  // buffered.
  if (state->FlatIEntry) reset_flat(state->FlatIEntry, 1);
  if (state->FlatDEntry) reset_flat(state->FlatDEntry, 0);
  if (state->FaultEntry) memset(state->FaultEntry, 0, sizeof(TLBEntry));
}

// Clearing the pointers makes a second call harmless, since null is accepted throughout.
void MMU_Free(SkivState *state) {
  tlb_free(state->DTLB);
  tlb_free(state->ITLB);
  free(state->FlatIEntry);
  free(state->FlatDEntry);
  free(state->FaultEntry);
  state->DTLB = state->ITLB = nullptr;
  state->FlatIEntry = state->FlatDEntry = state->FaultEntry = nullptr;
}

// A miss walks the tables, enters the result and moves the caller's time on. Pass the returned
// entry to MMU_CheckAccess, as a failed walk shows up only there.
TLBEntry *MMU_LookupITLB(SkivState *state, uint32_t, uint32_t mva, uint64_t *time) {
  return lookup(state, state->ITLB, state->FlatIEntry, state->InstrMMUOn, mva, time);
}

TLBEntry *MMU_LookupDTLB(SkivState *state, uint32_t, uint32_t mva, uint64_t *time) {
  return lookup(state, state->DTLB, state->FlatDEntry, state->DataMMUOn, mva, time);
}

// Translates without entering anything in the TLB, counting a miss, taking bus time or checking
// permissions. A faulting walk still overwrites the shared fault record.
uint32_t MMU_Translate(SkivState *state, uint32_t mva, MemAccessKind kind, int *ok) {
  *ok = 1;
  const bool data = (kind & MemAccess_DataSide) != 0;
  if (!(data ? state->DataMMUOn : state->InstrMMUOn) || !state->DTLB) return mva;
  TLBModel *model = data ? state->DTLB : state->ITLB;
  if (TLBEntry *entry = tlb_find(model, mva)) return entry->PhysicalBase | (mva & entry->OffsetMask);
  TLBEntry scratch;
  TLBEntry *result = walk(state, model->WalkBus, mva, nullptr, false, &scratch);
  if (result != &scratch) {
    *ok = 0;
    return 0;
  }
  return scratch.Physical;
}

// Returns 1 when the access must abort. The status is left in the entry, not in the fault
// registers, so recording it is up to the caller.
int MMU_CheckAccess(SkivState *state, uint32_t, TLBEntry *entry, int write, int fetch) {
  // The domain sits above the four status bits: a permission fault on a page in domain 2 gives
  // 0x2F.
  const uint32_t domain_bits = entry->Domain << 4;
  if (!entry->Valid) {
    switch (entry->Kind) {
      case TLBFault_None: return 0;
      case TLBFault_FirstLevelAbort: entry->FaultStatus = domain_bits | 0xC; return 1;
      case TLBFault_SecondLevelAbort: entry->FaultStatus = domain_bits | 0xE; return 1;
      case TLBFault_Section: entry->FaultStatus = domain_bits | 5; return 1;
      case TLBFault_Page: entry->FaultStatus = domain_bits | 7; return 1;
      case TLBFault_Preload: return 1;
      case TLBFault_StatusZero: entry->FaultStatus = domain_bits; return 1;
      default: Skiv_Fatal(state, "Internal Error, BAD TLB entry type"); return 1;
    }
  }
  const bool section = entry->Kind == TLBClass_Section;
  // Mode 1 goes on to the permission check, mode 3 skips it except for the NoFetch mark, and the
  // other modes are domain faults.
  switch (state->DomainMode[entry->Domain & 15]) {
    case 1: break;
    case 3:
      if (fetch && entry->NoFetch) {
        entry->FaultStatus = domain_bits | (section ? 0xD : 0xF);
        return 1;
      }
      return 0;
    default: entry->FaultStatus = domain_bits | (section ? 9 : 0xB); return 1;
  }
  bool allowed = false;
  if (!(fetch && entry->NoFetch)) {
    const bool privileged = Skiv_IsPrivileged(state) != 0;
    switch (entry->Permission) {
      case 1: allowed = privileged; break;
      case 2: allowed = privileged || !write; break;
      case 3: allowed = true; break;
      case 5: allowed = !write; break;
      case 6: allowed = privileged && !write; break;
      default: allowed = false; break;
    }
  }
  if (allowed) return 0;
  entry->FaultStatus = domain_bits | (section ? 0xD : 0xF);
  return 1;
}

// The first abort of an instruction wins: while the flag is still up and the instruction count
// unchanged, a later one doesn't replace the status and address.
void MMU_RecordDataAbort(SkivState *state, uint32_t status, uint32_t address) {
  if (state->AbortFlag && state->LastFaultInstruction == state->InstructionCount) return;
  state->LastFaultInstruction = state->InstructionCount;
  state->FaultStatus = status;
  state->FaultAddress = address;
  state->AbortFlag = 1;
}

// Fills the fault registers only; unlike MMU_RecordDataAbort it neither raises AbortFlag nor notes
// the instruction.
void MMU_RecordExternalAbort(SkivState *state, const TLBEntry *entry, uint32_t address, int line) {
  const uint32_t domain_bits = entry->Domain << 4;
  if (state->Variant == SkivVariant_XStral && line == 1)
    state->FaultStatus = domain_bits | 0x406;
  else
    state->FaultStatus = domain_bits | (entry->Kind == TLBClass_Section ? 8u : 10u);
  state->FaultAddress = address;
}

// XStral has fetch aborts share the data side's status and address registers; the other variants
// keep them in a separate pair.
void MMU_RecordPrefetchAbort(SkivState *state, const TLBEntry *entry, uint32_t address, int line) {
  if (state->Variant == SkivVariant_XStral) {
    MMU_RecordExternalAbort(state, entry, address, line);
    return;
  }
  state->PrefetchFaultStatus = (entry->Domain << 4) | (entry->Kind == TLBClass_Section ? 8u : 10u);
  state->PrefetchFaultAddress = address;
}

// The address isn't examined here: with checking on, every call records a fault, so call it only
// for an address already found misaligned. The status is 1 with no domain.
int MMU_CheckAlignment(SkivState *state, uint32_t address) {
  if (!state->AlignmentCheck) return 0;
  state->FaultAddress = address;
  state->FaultStatus = 1;
  state->AbortFlag = 1;
  return 1;
}

// CRm 5 selects the instruction TLB, 6 the data TLB and 7 both, the last only for whole
// invalidation. Other combinations do nothing and still report Done.
int MMU_TLBOperation(SkivState *state, uint32_t crm, uint32_t opcode2, uint32_t value) {
  if (opcode2 == 0) {
    if (crm == 5 || crm == 7) invalidate_unlocked(state, state->ITLB);
    if (crm == 6 || crm == 7) invalidate_unlocked(state, state->DTLB);
  } else if (opcode2 == 1) {
    if (crm == 5) invalidate_hit(state, state->ITLB, value);
    if (crm == 6) invalidate_hit(state, state->DTLB, value);
  }
  return CoprocessorResult_Done;
}

// The register counts slots up while the model counts down, hence 63 minus each. After a reset,
// with Victim 0 and Limit 63, it reads 0x03F00000.
uint32_t MMU_ReadTLBLockdown(SkivState *state, uint32_t, uint32_t opcode2) {
  const TLBModel *model = opcode2 == 0 ? state->DTLB : state->ITLB;
  return ((63 - model->Victim) << 20) | ((63 - model->Limit) << 26) | model->LockFlag;
}

// The inverse of the read. Writing 0x08200001 gives base 2, victim 2 and the lock flag: Limit and
// Victim become 61, and the entries filled from then on are marked Locked.
int MMU_WriteTLBLockdown(SkivState *state, uint32_t, uint32_t opcode2, uint32_t value) {
  TLBModel *model = opcode2 == 0 ? state->DTLB : state->ITLB;
  model->Limit = 63 - (value >> 26);
  model->LockFlag = value & 1;
  model->Victim = 63 - ((value >> 20) & 63);
  return CoprocessorResult_Done;
}

int MMU_TLBLockXStral(SkivState *state, uint32_t crm, uint32_t opcode2, uint32_t value) {
  TLBModel *model = crm == 4 ? state->ITLB : crm == 8 ? state->DTLB : nullptr;
  if (!model) return CoprocessorResult_Done;
  if (opcode2 == 1) {
    model->Limit = 0;
    return CoprocessorResult_Done;
  }
  if (opcode2 != 0) return CoprocessorResult_Done;
  const uint32_t saved = model->Victim;
  // Aims the fill of the look-up below at slot Limit. If the address already has a translation,
  // the look-up hits and nothing is filled.
  model->Victim = model->Limit;
  uint64_t time = Skiv_CoreCycles(state) + 1;
  if (model == state->ITLB)
    MMU_LookupITLB(state, 0, value, &time);
  else
    MMU_LookupDTLB(state, 0, value, &time);
  // The core is charged for the time the walk took.
  Skiv_SetCoreCycles(state, time);
  if (model->Limit < 63) model->Limit++;
  model->Victim = model->Limit < saved ? saved : model->Limit + 1;
  return CoprocessorResult_Done;
}

// AbortStack is a stack of single bits with the newest lowest, which lets saves nest as long as
// each has its restore.
void MMU_SaveAbort(SkivState *state) {
  state->AbortStack = (state->AbortStack << 1) | (state->AbortFlag & 1u);
  state->AbortFlag = 0;
}

void MMU_RestoreAbort(SkivState *state) {
  state->AbortFlag = state->AbortStack & 1u;
  state->AbortStack >>= 1;
}
