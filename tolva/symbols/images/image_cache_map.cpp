// The cacheable areas of a processor's memory cache: the areas of the images
// of its task, at their execution addresses and, for a section that executes
// elsewhere than it is loaded, at its load addresses too.  The mapping reads
// the task's image list at every question, so loads, reloads and deletions
// change what is cacheable at once; blocks of an image that has gone are
// dropped by the cache when it next meets them.
#include <stdint.h>

#include "memory_cache.h"
#include "symtab.h"
#include "symtab_tasks.h"
#include "target_records.h"

namespace {

// One cacheable run [start, end) and, when the same bytes appear elsewhere,
// the address that corresponds to its start there.
struct CacheRun {
  uint64_t start;
  uint64_t end;
  bool has_other;
  uint32_t other_start;
  bool other_is_execution;
};

// What the walk over the runs found for one address: the first run that
// holds it, and the nearest run start above it.
struct RunSearch {
  uint32_t address;
  bool found;
  CacheRun run;
  uint64_t next_start;  // 1 << 32: none
};

void consider(RunSearch &search, const CacheRun &run) {
  if (run.end <= run.start) return;
  if (run.start > search.address) {
    if (run.start < search.next_start) search.next_start = run.start;
    return;
  }
  if (!search.found && search.address < run.end) {
    search.found = true;
    search.run = run;
  }
}

const uint64_t kAddressSpaceEnd = uint64_t(1) << 32;

void image_cache_map(DbgProcessorState *state, uint32_t address, DbgCacheMapping *out, void *) {
  *out = DbgCacheMapping{};
  RunSearch search = {address, false, {}, kAddressSpaceEnd};
  // Sections that execute away from where they are loaded come first: they
  // know the other address of their bytes.
  for (const DbgImageNode *node = symtab_task_tables(state); node; node = node->next) {
    const Dbg_SymTable *table = node->table;
    for (int32_t i = 0; i < table->section_range_count; ++i) {
      const DbgSectionRange &range = table->section_ranges[i];
      if (range.displacement == 0 || range.end <= range.start) continue;
      uint32_t executes_at = range.start + uint32_t(range.displacement);
      uint64_t length = uint64_t(range.end) - range.start;
      consider(search, CacheRun{range.start, range.start + length, true, executes_at, true});
      if (uint64_t(executes_at) + length <= kAddressSpaceEnd)
        consider(search, CacheRun{executes_at, executes_at + length, true, range.start, false});
    }
  }
  for (const DbgImageNode *node = symtab_task_tables(state); node; node = node->next) {
    const Dbg_SymTable *table = node->table;
    for (int32_t i = 0; i < table->areas.area_count; ++i) {
      const Dbg_ImageArea &area = table->areas.areas[i];
      consider(search, CacheRun{area.start, area.limit, false, 0, false});
    }
  }
  if (!search.found) {
    out->cacheable = 0;
    out->limit = search.next_start == kAddressSpaceEnd ? 0 : uint32_t(search.next_start);
    return;
  }
  // The run ends where it ends or where another begins, so that a section
  // inside an area is met with its other address.
  uint64_t end = search.run.end < search.next_start ? search.run.end : search.next_start;
  out->cacheable = 1;
  out->limit = end == kAddressSpaceEnd ? 0 : uint32_t(end);
  if (search.run.has_other) {
    out->has_other_address = 1;
    out->other_address = search.run.other_start + uint32_t(address - search.run.start);
    out->other_is_execution = search.run.other_is_execution ? 1 : 0;
  }
}

}  // namespace

void symtab_install_cache_map(DbgTask *task) {
  if (!task) return;
  for (DbgProcessorState *state = task->first_state; state; state = state->next)
    if (!state->cache.map) memcache_set_mapping(state, image_cache_map, nullptr);
}
