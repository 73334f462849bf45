// The cache model: bit maps and image pages, replacement, write-back
// staging, critical-word-first line fills and the register 7 operations.
#include "cache_model.h"

#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "branch_target_buffer.h"
#include "bus_access.h"
#include "instance_errors.h"
#include "memory_allocation.h"
#include "processor_state.h"
#include "write_buffer.h"

namespace {

// Models the contents and timing of the instruction and data caches. A line's bytes live in image
// pages indexed by its MVA, and its valid and dirty bits in one block per megabyte, so a hit test
// needs no way search; the tag arrays decide which lines occupy a set and which one is evicted. A
// fill retires the old line from tags and maps, reads the new one into the image and only then
// sets its tag and valid bit. Dirty victims pass through one pending buffer in the state, staged
// first and sent later. Cache_InitData must run before fills and lookups, which index its tables
// directly.
enum : uint32_t {
  // Line addresses have their low five bits clear, so all ones cannot be mistaken for one.
  kNoLine = 0xFFFFFFFFu,
  kLineMask = ~31u,
  kFillEven = 0xE7FF0010u,
  kFillOdd = 0xE800E800u,
  kHookWriteBack = 12,
  kStopBadWidth = 129
};

// Every megabyte without lines points here; never written.
CacheSectionBlock g_zero_block;
// Every image page not yet filled points here; written only when the first
// cache set-up fills it with the memory's fill pattern.
uint32_t g_fill_page[CacheImage_PageBytes / 4];

// One map word covers 1 KB, 32 lines of one bit each, and 1024 words cover the megabyte. MVA
// 0x1220 is word 4, bit 17.
inline uint32_t valid_word(uint32_t mva) { return (mva >> 10) & 0x3FF; }
inline uint32_t valid_bit(uint32_t mva) { return 1u << ((mva >> 5) & 31); }
// Dirty state is kept per 16-byte half line, so a word covers 512 bytes and a line owns two
// adjacent bits. MVA 0x1220 is word 9, bits 2 and 3.
inline uint32_t dirty_word(uint32_t mva) { return (mva >> 9) & 0x7FF; }
inline uint32_t line_dirty_bits(uint32_t mva) { return 3u << ((mva >> 4) & 30); }

uint8_t *fill_page() { return reinterpret_cast<uint8_t *>(g_fill_page); }

bool xstral(const SkivState *state) { return state->Variant == SkivVariant_XStral; }

void count_hook(SkivState *state, uint32_t kind, uint32_t amount) {
  if (state->HookKindMask & (1u << kind)) Skiv_CountHookEvent(state, kind, amount);
}

void invalidate_data_paths(SkivState *state) { Skiv_InvalidateDataPaths(state); }

uint32_t *line_words(uint8_t *page, uint32_t mva) { return reinterpret_cast<uint32_t *>(page + (mva & 0xFFE0)); }

// Returns the time as the drain left it, or unchanged when there is no write buffer or it is
// empty. The caller's own variable is not altered, so the result must be used if the delay
// matters.
uint64_t drain(SkivState *state, uint64_t time) {
  if (state->WriteBuffer && !WriteBufferFIFO_IsEmpty(state->WriteBuffer)) WriteBuffer_Drain(state, &time);
  return time;
}

// Moves the dirty halves of a data line into the pending write-back.
void stage_write_back(SkivState *state, uint32_t line_mva, uint32_t line_physical, uint64_t time) {
  // Buffered stores go out first, so that none of them reaches memory after the line and
  // overwrites newer data.
  drain(state, time);
  // The write fast path stands for a dirty line; this one is clean now.
  state->WriteTag = kNoLine;
  count_hook(state, kHookWriteBack, 1);
  CacheSectionBlock *block = Cache_GetSection(state, line_mva);
  if (!block) return;
  uint32_t &dirty = block->Dirty[dirty_word(line_mva)];
  // The bit of the lower half; the mask 30 keeps the shift even, so the upper half is the next bit
  // up.
  const uint32_t first_bit = 1u << ((line_mva >> 4) & 30);
  const uint32_t *words = line_words(state->DCacheImage[line_mva >> 16], line_mva);
  if (xstral(state)) {
    uint32_t count = 0;
    state->PendingWriteBack = kNoLine;
    for (uint32_t half = 0; half < 2; ++half) {
      if (!(dirty & (first_bit << half))) continue;
      if (state->PendingWriteBack == kNoLine) state->PendingWriteBack = line_physical + 16 * half;
      memcpy(&state->PendingWriteBackData[count], words + 4 * half, 16);
      count += 4;
    }
    state->PendingWriteBackCount = count;
  } else {
    // Other variants send all 32 bytes, even when one half is clean.
    state->PendingWriteBack = line_physical;
    memcpy(state->PendingWriteBackData, words, 32);
    state->PendingWriteBackCount = 8;
  }
  // Cleared once the data is copied, so a later clean of this line writes nothing unless a new
  // store marks it again.
  dirty &= ~(first_bit | (first_bit << 1));
}

// Writes a dirty line out: drain, stage, perform.  The time it finished.
uint64_t write_back_line(SkivState *state, uint32_t line_mva, uint32_t line_physical) {
  stage_write_back(state, line_mva, line_physical, Skiv_CoreCycles(state));
  Cache_PerformWriteBack(state);
  // The bus clock is the finishing time, because Cache_PerformWriteBack moves it forward with its
  // transfers.
  return CoreBus_Cycles(&state->Buses.LoadStoreBus);
}

bool line_dirty(SkivState *state, uint32_t mva) {
  // A megabyte without lines reads the shared zero block and so counts as clean, with no null
  // test.
  const CacheSectionBlock *block = state->CacheSections[mva >> 20];
  return (block->Dirty[dirty_word(mva)] & line_dirty_bits(mva)) != 0;
}

void clear_d_line(SkivState *state, uint32_t mva) {
  CacheSectionBlock *block = state->CacheSections[mva >> 20];
  // The shared block must not be written, and its bits are zero already.
  if (block == &g_zero_block) return;
  block->DValid[valid_word(mva)] &= ~valid_bit(mva);
  block->Dirty[dirty_word(mva)] &= ~line_dirty_bits(mva);
}

void clear_i_line(SkivState *state, uint32_t mva) {
  CacheSectionBlock *block = state->CacheSections[mva >> 20];
  if (block != &g_zero_block) block->IValid[valid_word(mva)] &= ~valid_bit(mva);
}

void invalidate_all_i(SkivState *state) {
  CacheModel *cache = state->ICache;
  // Walking the tags finds just the lines this cache holds, so the maps need no sweep.
  for (uint32_t set = 0; set < cache->Sets; ++set)
    for (uint32_t way = 0; way < cache->Ways; ++way) {
      uint32_t &tag = cache->LineTag[set][way];
      if (tag) clear_i_line(state, tag & kLineMask);
      tag = 0;
    }
  if (xstral(state)) BTB_Clear(state);
  Skiv_InvalidateFetchPath(state);
  Skiv_EmptyFillBuffers(state);
}

// Dirty data is discarded, not written; clean_invalidate_all is the variant that keeps it. A null
// cache, such as an absent mini data cache, is ignored.
void invalidate_all_d(SkivState *state, CacheModel *cache) {
  if (!cache) return;
  for (uint32_t set = 0; set < cache->Sets; ++set)
    for (uint32_t way = 0; way < cache->Ways; ++way) {
      uint32_t &tag = cache->LineTag[set][way];
      if (tag) clear_d_line(state, tag & kLineMask);
      tag = 0;
    }
  invalidate_data_paths(state);
}

// Writes the dirty lines out before invalidate_all_d clears the bits that mark them. Returns the
// latest finishing time, or the current core time when nothing was dirty; applying it to the core
// clock is left to the caller.
uint64_t clean_invalidate_all(SkivState *state, CacheModel *cache) {
  uint64_t time = Skiv_CoreCycles(state);
  if (!cache) return time;
  for (uint32_t set = 0; set < cache->Sets; ++set)
    for (uint32_t way = 0; way < cache->Ways; ++way) {
      const uint32_t tag = cache->LineTag[set][way];
      if (tag && line_dirty(state, tag & kLineMask)) {
        const uint64_t done = write_back_line(state, tag & kLineMask, cache->LineAddress[set][way]);
        if (done > time) time = done;
      }
    }
  invalidate_all_d(state, cache);
  drain(state, Skiv_CoreCycles(state));
  return time;
}

// The way of the cache holding the MVA's line, or Ways when none.
uint32_t find_way(const CacheModel *cache, uint32_t mva) {
  const uint32_t set = (mva >> 5) & cache->SetMask;
  // Bit 0 is set in a used tag so that the line at address 0 differs from an empty column, which
  // holds 0. With SetMask 7, MVA 0x1234 searches set 1 for tag 0x1221.
  const uint32_t tag = (mva & kLineMask) | 1u;
  for (uint32_t way = 0; way < cache->Ways; ++way)
    if (cache->LineTag[set][way] == tag) return way;
  return cache->Ways;
}

// The line stays cached with its tag and valid bit; only its dirty bits go. An absent or clean
// line costs nothing and returns the current core time.
uint64_t clean_line(SkivState *state, CacheModel *cache, uint32_t mva) {
  uint64_t time = Skiv_CoreCycles(state);
  if (!cache) return time;
  const uint32_t way = find_way(cache, mva);
  if (way == cache->Ways || !line_dirty(state, mva)) return time;
  const uint64_t done =
      write_back_line(state, mva & kLineMask, cache->LineAddress[(mva >> 5) & cache->SetMask][way]);
  return done > time ? done : time;
}

// The main and mini data caches share one valid map, so the map is touched only when this cache's
// own tags hold the line. Without that search, invalidating in one cache would drop a line that
// belongs to the other.
void invalidate_d_line(SkivState *state, CacheModel *cache, uint32_t mva) {
  if (!cache) return;
  const uint32_t way = find_way(cache, mva);
  if (way == cache->Ways) return;
  clear_d_line(state, mva);
  cache->LineTag[(mva >> 5) & cache->SetMask][way] = 0;
  invalidate_data_paths(state);
}

// Set/way operations: CP15 way n is tag column Ways - 1 - n.
void set_way_clean(SkivState *state, uint32_t value, bool invalidate) {
  CacheModel *cache = state->DCache;
  const uint32_t set = (value >> 5) & cache->SetMask;
  // With 64 ways, a way field of 0 selects column 63 and a field of 63 selects column 0.
  const uint32_t way = cache->Ways - 1 - Cache_WayField(cache, value);
  uint32_t &tag = cache->LineTag[set][way];
  // The operand names no address, so the tag supplies the MVA for the image and maps, and
  // LineAddress the physical address for the bus.
  if (tag && line_dirty(state, tag & kLineMask)) {
    const uint64_t done = write_back_line(state, tag & kLineMask, cache->LineAddress[set][way]);
    if (done > Skiv_CoreCycles(state)) Skiv_SetCoreCycles(state, done);
  }
  // Must follow the clean: clearing the line first would erase the dirty bits before they were
  // tested.
  if (invalidate && tag) {
    clear_d_line(state, tag & kLineMask);
    tag = 0;
    invalidate_data_paths(state);
  }
}

void raise_core_time(SkivState *state, uint64_t time) {
  // The core clock only moves forward here; a time already past leaves it alone.
  if (time > Skiv_CoreCycles(state)) Skiv_SetCoreCycles(state, time);
}

// A line critical word first: the requested unit, then the rest wrapping
// round the line.  The time the requested unit arrived; false in *ok after
// an abort.
uint64_t fill_line(SkivState *state, CoreBus *bus, uint32_t mva, uint32_t physical, uint32_t *line, bool *ok) {
  const bool wide = state->Buses.ExternalBus.width_code > MemAccess_Word;
  const uint32_t unit = wide ? 8u : 4u;
  // Aligns the start to the transfer unit. For MVA 0x1014 a narrow bus reads offsets 0x14, 0x18,
  // 0x1C, 0x00 up to 0x10, and a wide one 0x10, 0x18, 0x00, 0x08.
  const uint32_t first = mva & (wide ? 0x18u : 0x1Cu);
  const uint32_t base = physical & kLineMask;
  uint64_t arrived = 0;
  *ok = true;
  // A nonzero answer means the whole line was delivered in one call; otherwise it is read unit by
  // unit below.
  if (Skiv_BusLineRead(state, bus, base, 32 / unit, line, &arrived)) return arrived;
  // The flag is set aside so that *ok reflects this line alone, then merged back so that an abort
  // raised earlier is not lost.
  const uint32_t earlier_abort = state->AbortFlag;
  state->AbortFlag = 0;
  for (uint32_t i = 0; i < 32 / unit; ++i) {
    const uint32_t offset = (first + i * unit) & 31;
    const MemAccessKind kind =
        (wide ? MemAccess_DoubleWord : MemAccess_Word) | (i ? uint32_t(MemAccess_Sequential) : 0u);
    const uint64_t done = Skiv_BusAccess(state, bus, base + offset, line + offset / 4, kind);
    // Only the first unit's time is kept, since that is the one the requester waits for.
    if (i == 0) arrived = done;
  }
  *ok = state->AbortFlag == 0;
  state->AbortFlag |= earlier_abort;
  return arrived;
}

void fill_image(uint8_t *page) { memcpy(page, g_fill_page, CacheImage_PageBytes); }

// Every entry goes back to the zero block, so lookups still find a valid pointer after the
// release. The table itself stays.
void free_blocks(SkivState *state) {
  if (!state->CacheSections) return;
  for (uint32_t i = 0; i < CacheSection_Count; ++i) {
    if (state->CacheSections[i] != &g_zero_block) Skiv_MemoryRelease(state->CacheSections[i]);
    state->CacheSections[i] = &g_zero_block;
  }
}

void free_image(uint8_t **image) {
  if (!image) return;
  for (uint32_t i = 0; i < CacheImage_Pages; ++i)
    if (image[i] != fill_page()) Skiv_MemoryRelease(image[i]);
  free(image);
}

uint8_t **new_image() {
  uint8_t **image = static_cast<uint8_t **>(malloc(CacheImage_Pages * sizeof(uint8_t *)));
  if (image)
    for (uint32_t i = 0; i < CacheImage_Pages; ++i) image[i] = fill_page();
  return image;
}

}  // namespace

// Starts every table entry on shared storage, so blocks and pages are allocated only as lines come
// in. On failure the tables obtained so far stay in the state for Cache_FreeData, which accepts
// null ones.
int Cache_InitData(SkivState *state) {
  for (uint32_t i = 0; i < CacheImage_PageBytes / 4; ++i) g_fill_page[i] = (i & 1) ? kFillOdd : kFillEven;
  state->CacheSections = static_cast<CacheSectionBlock **>(malloc(CacheSection_Count * sizeof(CacheSectionBlock *)));
  if (!state->CacheSections) {
    Skiv_OutOfMemory(state, "cache-section");
    return RDIError_OutOfStore;
  }
  for (uint32_t i = 0; i < CacheSection_Count; ++i) state->CacheSections[i] = &g_zero_block;
  state->ICacheImage = new_image();
  state->DCacheImage = new_image();
  if (!state->ICacheImage || !state->DCacheImage) {
    Skiv_OutOfMemory(state, "physical memory chunk");
    return RDIError_OutOfStore;
  }
  state->PendingWriteBack = kNoLine;
  return RDIError_NoError;
}

// Drops all lines without writing dirty ones back. Tags and section blocks are cleared together,
// because replacement goes by the tags and lookup by the valid bits, and the two must agree. Image
// pages stay allocated; without valid bits their bytes do not count as cached.
void Cache_ResetData(SkivState *state) {
  for (CacheModel *cache : {state->ICache, state->DCache, state->MiniDCache}) {
    if (!cache) continue;
    memset(cache->Victim, 0, sizeof cache->Victim);
    memset(cache->LineTag, 0, sizeof cache->LineTag);
    memset(cache->LineAddress, 0, sizeof cache->LineAddress);
  }
  free_blocks(state);
  state->PendingWriteBack = kNoLine;
  state->PendingWriteBackCount = 0;
}

// The blocks go before the table that lists them. Pointers are set to null, so a second call does
// nothing.
void Cache_FreeData(SkivState *state) {
  free_blocks(state);
  free(state->CacheSections);
  state->CacheSections = nullptr;
  free_image(state->ICacheImage);
  free_image(state->DCacheImage);
  state->ICacheImage = state->DCacheImage = nullptr;
}

CacheSectionBlock *Cache_GetSection(SkivState *state, uint32_t mva) {
  // A reference to the table entry, so that assigning the fresh block below installs it.
  CacheSectionBlock *&block = state->CacheSections[mva >> 20];
  if (block != &g_zero_block) return block;
  CacheSectionBlock *fresh =
      static_cast<CacheSectionBlock *>(Skiv_MemoryAllocate(sizeof(CacheSectionBlock), "cache-section"));
  if (!fresh) {
    // The shared zero block stays as it is: the line simply is not cached.
    Skiv_OutOfMemory(state, "cache-section");
    return nullptr;
  }
  block = fresh;
  return block;
}

// More than a query: it allocates the section block and the private image page now, so that a fill
// of this line finds both in place.
bool Cache_CanHoldLine(SkivState *state, uint8_t **image, uint32_t mva) {
  return Cache_GetSection(state, mva) && CacheImage_Page(state, image, mva, true);
}

// Looks at the map alone, never at the tags, so whatever changes a tag must keep the valid bit in
// step.
bool Cache_IValid(const SkivState *state, uint32_t mva) {
  return (state->CacheSections[mva >> 20]->IValid[valid_word(mva)] & valid_bit(mva)) != 0;
}

bool Cache_DValid(const SkivState *state, uint32_t mva) {
  return (state->CacheSections[mva >> 20]->DValid[valid_word(mva)] & valid_bit(mva)) != 0;
}

uint8_t *CacheImage_Page(SkivState *state, uint8_t **image, uint32_t mva, bool own) {
  uint8_t *&page = image[mva >> 16];
  // Without `own` the result may be the shared fill page, so the caller may only read it. With
  // `own` the caller gets a private page, or null when memory runs out.
  if (!own || page != fill_page()) return page;
  uint8_t *fresh = static_cast<uint8_t *>(Skiv_MemoryAllocate(CacheImage_PageBytes, "physical memory chunk"));
  if (!fresh) {
    // The shared fill page is never written: the line is not cached.
    Skiv_OutOfMemory(state, "physical memory chunk");
    return nullptr;
  }
  fill_image(fresh);
  page = fresh;
  return page;
}

void CacheImage_Access(SkivState *state, uint8_t *page, uint32_t mva, uint32_t *data, MemAccessKind kind) {
  const uint32_t offset = mva & 0xFFFF;
  const bool big = state->Memory.MemBigEndian != 0;
  const bool write = (kind & MemAccess_Write) != 0;
  switch (kind & MemAccess_WidthMask) {
    case MemAccess_Byte: {
      // The image holds words in host order, so big-endian memory finds a byte by flipping the two
      // low address bits: offset 0x101 becomes 0x102.
      uint8_t *byte = page + (big ? offset ^ 3 : offset);
      if (write)
        *byte = uint8_t(*data);
      else
        *data = *byte;
      break;
    }
    case MemAccess_Halfword: {
      // Bit 0 is dropped to align the access, and big-endian memory swaps the two halves of the
      // word: offset 0x102 becomes 0x100.
      uint8_t *half = page + ((offset & ~1u) ^ (big ? 2u : 0u));
      if (write) {
        const uint16_t value = uint16_t(*data);
        memcpy(half, &value, 2);
      } else {
        uint16_t value;
        memcpy(&value, half, 2);
        *data = value;
      }
      break;
    }
    // Whole words need no swap in either byte order; the low address bits are simply dropped.
    case MemAccess_Word:
      if (write)
        memcpy(page + (offset & ~3u), data, 4);
      else
        memcpy(data, page + (offset & ~3u), 4);
      break;
    case MemAccess_DoubleWord:
      if (write)
        memcpy(page + (offset & ~7u), data, 8);
      else
        memcpy(data, page + (offset & ~7u), 8);
      break;
    default: state->StopOp(state, kStopBadWidth); break;
  }
}

// Returns the column stored for the set and then picks the one for the next replacement. Round
// robin counts down: with Limit 63, column 0 is followed by 63, then 62. Otherwise a random step
// is taken modulo Limit + 1, which keeps the new choice between 0 and Limit.
uint32_t Cache_ChooseWay(SkivState *state, CacheModel *cache, uint32_t set) {
  const uint32_t way = cache->Victim[set];
  if (state->RoundRobin)
    cache->Victim[set] = uint8_t(way == 0 ? cache->Limit : way - 1);
  else
    cache->Victim[set] = uint8_t((way + uint32_t(rand())) % (cache->Limit + 1));
  return way;
}

void Cache_PerformWriteBack(SkivState *state) {
  if (state->PendingWriteBack == kNoLine) return;
  CoreBus *bus = &state->Buses.LoadStoreBus;
  // The index counts words and each transfer carries two, so a full line takes four transfers and
  // a single half two. The first is non-sequential and the rest continue the burst.
  for (uint32_t i = 0; i < state->PendingWriteBackCount; i += 2) {
    const MemAccessKind kind = MemAccess_DoubleWord | MemAccess_Write | (i ? uint32_t(MemAccess_Sequential) : 0u);
    const uint64_t done =
        Skiv_BusAccess(state, bus, state->PendingWriteBack + 4 * i, &state->PendingWriteBackData[i], kind);
    if (done > CoreBus_Cycles(bus)) CoreBus_SetCycles(bus, done);
  }
  // Marks the buffer empty, so another call before the next staging returns at once.
  state->PendingWriteBack = kNoLine;
  state->PendingWriteBackCount = 0;
}

uint64_t Cache_FillLine(SkivState *state, CoreBus *bus, uint32_t mva, uint32_t physical, uint32_t *line, bool *ok) {
  const uint64_t before = CoreBus_Cycles(bus);
  const uint64_t arrived = fill_line(state, bus, mva, physical, line, ok);
  // Counts the cycles from the bus time at the start until the requested unit arrived. DCache_Fill
  // calls fill_line directly and so adds nothing to this count.
  count_hook(state, SkivHookEvent_InstructionCycles, uint32_t(arrived - before));
  return arrived;
}

// The old line leaves tags and map before the read and the new one enters them only after it
// succeeded, so a failed fill leaves an empty column rather than a half-filled line. *ok is also
// false when no block or page could be allocated.
uint64_t ICache_Fill(SkivState *state, uint32_t mva, uint32_t physical, bool *ok) {
  CacheModel *cache = state->ICache;
  CoreBus *bus = &state->Buses.PrefetchBus;
  *ok = false;
  const uint32_t set = (mva >> 5) & cache->SetMask;
  const uint32_t way = Cache_ChooseWay(state, cache, set);
  uint32_t &tag = cache->LineTag[set][way];
  // Instruction lines are not written back, so the old one is simply dropped.
  if (tag) clear_i_line(state, tag & kLineMask);
  tag = 0;
  Skiv_InvalidateFetchPath(state);
  CacheSectionBlock *block = Cache_GetSection(state, mva);
  uint8_t *page = CacheImage_Page(state, state->ICacheImage, mva, true);
  if (!block || !page) return CoreBus_Cycles(bus) + 1;
  const uint64_t arrived = Cache_FillLine(state, bus, mva, physical, line_words(page, mva), ok);
  if (!*ok) return arrived;
  tag = (mva & kLineMask) | 1u;
  block->IValid[valid_word(mva)] |= valid_bit(mva);
  return arrived;
}

uint64_t DCache_Fill(SkivState *state, const TLBEntry *entry, uint32_t mva, uint32_t physical, uint64_t time,
                     bool *ok) {
  // Entries marked for the mini cache fall back to the main data cache when there is no mini
  // cache.
  CacheModel *cache = (entry->MiniCache && state->MiniDCache) ? state->MiniDCache : state->DCache;
  CoreBus *bus = &state->Buses.LoadStoreBus;
  *ok = false;
  // Waiting stores must reach memory before the line is read, or the fill could bring in data
  // older than they are.
  drain(state, time);
  const uint32_t set = (mva >> 5) & cache->SetMask;
  const uint32_t way = Cache_ChooseWay(state, cache, set);
  uint32_t &tag = cache->LineTag[set][way];
  if (tag) {
    const uint32_t old = tag & kLineMask;
    // The copy has to be taken before clear_d_line removes the dirty bits that select what is
    // written. Sending it waits until the new line is in.
    if (line_dirty(state, old)) stage_write_back(state, old, cache->LineAddress[set][way], time);
    clear_d_line(state, old);
    tag = 0;
    invalidate_data_paths(state);
  }
  CacheSectionBlock *block = Cache_GetSection(state, mva);
  uint8_t *page = CacheImage_Page(state, state->DCacheImage, mva, true);
  if (!block || !page) return time;
  // The bus clock may lag behind the request; moving it up keeps the fill from starting before it
  // was asked for.
  if (time > CoreBus_Cycles(bus)) CoreBus_SetCycles(bus, time);
  const uint64_t arrived = fill_line(state, bus, mva, physical, line_words(page, mva), ok);
  if (!*ok) {
    // The tag is still 0 and the valid bit still clear here, so the next access to this line
    // misses again.
    MMU_RecordExternalAbort(state, entry, mva, 1);
    state->AbortFlag = 1;
  } else {
    tag = (mva & kLineMask) | 1u;
    // The tag holds only the MVA, so the physical address is saved for a later write-back.
    cache->LineAddress[set][way] = physical & kLineMask;
    block->DValid[valid_word(mva)] |= valid_bit(mva);
  }
  // The victim goes out after the new line has come in.
  Cache_PerformWriteBack(state);
  return arrived;
}

void Cache_MarkDirty(SkivState *state, uint32_t mva) {
  CacheSectionBlock *block = Cache_GetSection(state, mva);
  if (block) block->Dirty[dirty_word(mva)] |= 1u << ((mva >> 4) & 31);
}

// Instruction lines are just dropped, while dirty data lines are written to memory before they go.
// Without an instruction cache or section table there is nothing to do.
void Cache_FlushAll(SkivState *state) {
  if (!state->ICache || !state->CacheSections) return;
  invalidate_all_i(state);
  clean_invalidate_all(state, state->DCache);
  clean_invalidate_all(state, state->MiniDCache);
}

// Allocates the data line of the MVA without reading memory (XSTRAL): the
// line keeps what the image holds.
void allocate_line(SkivState *state, uint32_t mva) {
  drain(state, Skiv_CoreCycles(state));
  clean_line(state, state->DCache, mva);
  clean_line(state, state->MiniDCache, mva);
  // A line already held has been cleaned above and needs no new column.
  if (Cache_DValid(state, mva)) return;
  uint64_t time = Skiv_CoreCycles(state) + 1;
  // The lookup advances a local time, which is not applied to the core clock here.
  const TLBEntry *entry = MMU_LookupDTLB(state, 0, mva, &time);
  if (!entry->Cacheable || entry->MiniCache) return;
  CacheModel *cache = state->DCache;
  const uint32_t set = (mva >> 5) & cache->SetMask;
  const uint32_t way = Cache_ChooseWay(state, cache, set);
  uint32_t &tag = cache->LineTag[set][way];
  if (tag) {
    const uint32_t old = tag & kLineMask;
    // No line read follows, so the victim is written at once instead of being staged behind a fill
    // as in DCache_Fill.
    if (line_dirty(state, old)) write_back_line(state, old, cache->LineAddress[set][way]);
    clear_d_line(state, old);
    tag = 0;
    invalidate_data_paths(state);
  }
  CacheSectionBlock *block = Cache_GetSection(state, mva);
  if (!block || !CacheImage_Page(state, state->DCacheImage, mva, true)) return;
  tag = (mva & kLineMask) | 1u;
  block->DValid[valid_word(mva)] |= valid_bit(mva);
  if (entry->WriteBack) cache->LineAddress[set][way] = entry->Physical & kLineMask;
}

// The opcode2 value selects the kind of operation and crm its target. Pairs not listed do nothing
// and still report done, as does the whole call when no caches are set up.
int Skiv_CacheOperationXStral(SkivState *state, uint32_t crm, uint32_t opcode2, uint32_t value) {
  if (!state->ICache || !state->CacheSections) return CoprocessorResult_Done;
  if (opcode2 == 0) {
    if (crm == 5 || crm == 7) invalidate_all_i(state);
    if (crm == 6 || crm == 7) {
      invalidate_all_d(state, state->DCache);
      invalidate_all_d(state, state->MiniDCache);
    }
  } else if (opcode2 == 1) {
    if (crm == 5) {
      clear_i_line(state, value);
      Skiv_InvalidateFetchPath(state);
    } else if (crm == 6) {
      // The line may sit in either data cache, so both are tried; the one without it changes
      // nothing.
      invalidate_d_line(state, state->DCache, value);
      invalidate_d_line(state, state->MiniDCache, value);
    } else if (crm == 10) {
      raise_core_time(state, clean_line(state, state->DCache, value));
      raise_core_time(state, clean_line(state, state->MiniDCache, value));
    }
  } else if (opcode2 == 4 && crm == 10) {
    // Makes the core wait for the write buffer by moving its clock to the end of the drain.
    raise_core_time(state, drain(state, Skiv_CoreCycles(state)));
  } else if (opcode2 == 5 && crm == 2) {
    allocate_line(state, value);
  } else if (opcode2 == 6 && crm == 5) {
    BTB_Clear(state);
  }
  return CoprocessorResult_Done;
}

// Both caches must exist, since their fields are used without a null test.
int Cache_LockdownXStral(SkivState *state, uint32_t crm, uint32_t opcode2, uint32_t value) {
  CacheModel *icache = state->ICache, *dcache = state->DCache;
  if (opcode2 == 0 && crm == 1) {
    // Fetch and lock: the line goes into the way at the limit, which then
    // moves on.
    icache->Victim[(value >> 5) & icache->SetMask] = uint8_t(icache->Limit);
    uint32_t word = 0;
    uint64_t time = Skiv_CoreCycles(state);
    Skiv_CachedFetch(state, value, &word, MemAccess_Halfword, &time);
    icache->Limit = (icache->Limit + 1) % icache->Ways;
  } else if (opcode2 == 0 && crm == 2) {
    state->DataCacheLockMode = value & 1u;
  } else if (opcode2 == 1) {
    // Opens the full range of columns to replacement again.
    icache->Limit = icache->Ways - 1;
  } else if (opcode2 == 2) {
    dcache->Limit = dcache->Ways - 1;
  }
  return CoprocessorResult_Done;
}

// The counterpart of Skiv_CacheOperationXStral with a different set of operations: it adds set/way
// forms, a line prefetch and a combined clean and invalidate. Unlisted pairs are accepted and
// ignored.
int Skiv_CacheOperation(SkivState *state, uint32_t crm, uint32_t opcode2, uint32_t value) {
  if (!state->ICache || !state->CacheSections) return CoprocessorResult_Done;
  switch (opcode2) {
    case 0:
      if (crm == 5 || crm == 7) invalidate_all_i(state);
      if (crm == 6 || crm == 7) {
        invalidate_all_d(state, state->DCache);
        invalidate_all_d(state, state->MiniDCache);
      }
      break;
    case 1:
      switch (crm) {
        case 5:
          clear_i_line(state, value);
          Skiv_InvalidateFetchPath(state);
          break;
        case 6: invalidate_d_line(state, state->DCache, value); break;
        case 10: raise_core_time(state, clean_line(state, state->DCache, value)); break;
        case 13: {
          uint32_t word = 0;
          uint64_t time = Skiv_CoreCycles(state);
          // The fetch is made for its side effect of loading the line. The word is thrown away,
          // and the time is a local copy that is not applied to the core clock here.
          Skiv_CachedFetch(state, value, &word, MemAccess_Halfword, &time);
          break;
        }
        case 14:
          // The clean must come first, because invalidate_d_line clears the dirty bits and the
          // stored data would never be written.
          raise_core_time(state, clean_line(state, state->DCache, value));
          invalidate_d_line(state, state->DCache, value);
          break;
        default: break;
      }
      break;
    case 2:
      // Here the operand is a set and way number, not an address; crm 14 also drops the line after
      // cleaning it.
      if (crm == 10) set_way_clean(state, value, false);
      if (crm == 14) set_way_clean(state, value, true);
      break;
    default: break;
  }
  return CoprocessorResult_Done;
}
