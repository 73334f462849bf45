// The target's statistics counters: read from the agent as 64-bit counters
// and turned into the increase since the previous sample.
#include <string.h>

#include "dbg_int64.h"
#include "decl_api.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

const unsigned kInfoCycles = 0x200;

}  // namespace

// A null state is ignored. The struct is copied with its pointers, so the sample memory stays the
// caller's and has to outlive its use here.
void dbg_hl_set_statistics(DbgProcessorState *state, const DbgStatisticsBuffers &buffers) {
  if (state) state->variables.statistics = buffers;
}

DbgStatisticsBuffers dbg_hl_statistics(const DbgProcessorState *state) {
  return state ? state->variables.statistics : DbgStatisticsBuffers{0, nullptr, nullptr};
}

// Null buffers fall back to the registered ones. The count comes from the registration, so a
// caller's own buffers need room for count * 8 bytes.
extern "C" void *Dbg_StatisticsInc(DbgProcessorState *state, int keep, void *previous, void *current) {
  DbgStatisticsBuffers buffers = dbg_hl_statistics(state);
  uint8_t *now = static_cast<uint8_t *>(current ? current : buffers.current);
  uint8_t *before = static_cast<uint8_t *>(previous ? previous : buffers.previous);
  if (!now || !before) return now;
  uint32_t words = 0;
  Dbg_RDIInfo(state, kInfoCycles, now, &words);
  for (int32_t i = 0; i < buffers.count; ++i) {
    uint32_t pair[2];
    memcpy(pair, now + 8 * i, sizeof pair);
    // Words {1, 5} from the agent become low 5, high 1, that is 0x100000005.
    Dbg_Int64 absolute = {pair[1], int32_t(pair[0])};  // the agent sends the high word first
    Dbg_Int64 earlier;
    memcpy(&earlier, before + 8 * i, sizeof earlier);
    Dbg_Int64 increase;
    uint64_sub(&increase, &absolute, &earlier);
    memcpy(now + 8 * i, &increase, sizeof increase);
    // The baseline is stored low word first, as `earlier` is read; with keep 0 the next call
    // measures from the same sample.
    if (keep) memcpy(before + 8 * i, &absolute, sizeof absolute);
  }
  return now;
}

extern "C" int32_t Dbg_StatisticsSize(DbgProcessorState *state) { return dbg_hl_statistics(state).count * 8; }
