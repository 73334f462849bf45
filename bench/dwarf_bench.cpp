// DWARF 2 information benchmark: reads the debug data of a generated image of
// 2,000 compile units (12 procedures each, with types, globals, parameters,
// locals, blocks, frame bases and line programs) through Dbg_ReadSymbols and
// reports the read time per megabyte of DWARF, then the address-to-line
// lookups per second over the table that was read.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_configuration.h"
#include "bench_memory.h"
#include "host_services.h"
#include "decl_items.h"
#include "dwarf2_frame_state.h"
#include "dwarf_bench_image.h"
#include "install_services.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "symtab_tasks.h"
#include "target_records.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace dwarf_bench_image;

constexpr uint32_t kLookups = 200000;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A fixed pseudo-random sequence, so every run asks the same questions.
struct Random {
  uint32_t state = 0x2545F491u;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

uint32_t report_pc(DbgProcessorState *) { return kBase; }
int no_calls(DbgProcessorState *) { return 0; }

}  // namespace

int main() {
  bench_print_configuration();
  dbg_install_services();
  const char *path = "dwarf_bench.elf";
  size_t dwarf_bytes = write_image(path);
  if (dwarf_bytes == 0) return 1;

  DbgController controller{};
  DbgTask task{};
  DbgProcessorState state{};
  controller.first_task = &task;
  controller.fp_kind = 1;
  task.controller = &controller;
  task.first_state = &state;
  task.download_block_size = 0x4000;
  state.task = &task;
  state.controller = &controller;
  state.ops.current_pc = report_pc;
  state.ops.discard_calls = no_calls;
  state.long_operation = 1;

  Dbg_SymTable *table = nullptr;
  BenchMemory memory_start = BenchMemory::now();
  double cpu_start = host_process_cpu_seconds();
  Clock::time_point start = Clock::now();
  int result = Dbg_ReadSymbols(&state, path, &table);
  double read_seconds = seconds_since(start);
  double read_cpu = host_process_cpu_seconds() - cpu_start;
  BenchMemory memory_end = BenchMemory::now();
  std::remove(path);
  if (result != 0 || !table) {
    std::printf("read failed: 0x%x\n", unsigned(result));
    return 1;
  }
  // The units read, their procedures, and the source file of each unit for its line information.
  std::vector<Dbg_SourceFile *> files(kUnits, nullptr);
  uint32_t units = 0, procedures = 0;
  for (Dbg_DeclItem *item = dbg_hl_root(table)->block.procedures; item; item = item->scope_link) {
    uint32_t unit = 0;
    if (std::sscanf(item->name, "unit%u.c", &unit) == 1 && unit < kUnits)
      files[unit] = static_cast<DbgProcItem *>(item)->file;
    ++units;
    for (Dbg_DeclItem *inner = static_cast<DbgProcItem *>(item)->block.procedures; inner; inner = inner->scope_link)
      ++procedures;
  }
  double megabytes = double(dwarf_bytes) / (1024.0 * 1024.0);
  std::printf(
      "read %u units, %u procedures: %.2f MB of DWARF in %.3f s, %.3f s per MB, %.1f MB per second"
      " (aim: at least 100)\n",
      unsigned(units), unsigned(procedures), megabytes, read_seconds, read_seconds / megabytes,
      megabytes / read_seconds);
  // Processor time, which the load of other programs on the machine changes less.
  std::printf("processor time of the read: %.3f s, %.1f MB per second\n", read_cpu,
              read_cpu > 0 ? megabytes / read_cpu : 0.0);
  memory_end.print_since(memory_start, "the read", megabytes);
  Random random;
  uint32_t found = 0;
  start = Clock::now();
  for (uint32_t i = 0; i < kLookups; ++i) {
    uint32_t unit = random.next() % kUnits;
    uint32_t address = procedure_base(unit, 0) + (random.next() % kUnitBytes & ~3u);
    Dbg_SourceFile *source = files[unit];
    DbgLineInfoPos position = {};
    Dbg_AddressRange range = {};
    if (source && source->line_info->address_to_pos(&state, source, address, 0, &position, &range, 0) == 0) ++found;
  }
  double lookup_seconds = seconds_since(start);
  std::printf("address to line: %.0f lookups per second (%u of %u found)\n", kLookups / lookup_seconds, found,
              unsigned(kLookups));

  Dbg_DeleteSymbols(&state, &table);
  dbg_state_free_frame_records(&state);
  return 0;
}
