// Image loading benchmark: loads the generated image of the DWARF 2 benchmark
// (2,000 compile units) through Dbg_LoadFile onto the scripted agent, as a
// user's load command does: the image file is read, its sections are written
// to the target and its debug data is read.  Reports the whole load against
// the debug-data read alone (Dbg_ReadSymbols on the same file).
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "agent_session.h"
#include "bench_configuration.h"
#include "bench_memory.h"
#include "host_services.h"
#include "controller_internal.h"
#include "dwarf2_frame_state.h"
#include "dwarf_bench_image.h"
#include "install_services.h"
#include "symtab.h"
#include "target_records.h"
#include "tolva/symbols.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace dwarf_bench_image;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main() {
  bench_print_configuration();
  dbg_install_services();
  const char *path = "dwarf_load_bench.elf";
  size_t dwarf_bytes = write_image(path);
  if (dwarf_bytes == 0) return 1;
  double megabytes = double(dwarf_bytes) / (1024.0 * 1024.0);

  BenchAgentSession session(kBase);
  DbgProcessorState &state = session.state;
  state.long_operation = 1;

  Dbg_SymTable *table = nullptr;
  BenchMemory memory_start = BenchMemory::now();
  double cpu_start = host_process_cpu_seconds();
  Clock::time_point start = Clock::now();
  int result = Dbg_LoadFile(&state, path, &table);
  double load_seconds = seconds_since(start);
  double load_cpu = host_process_cpu_seconds() - cpu_start;
  BenchMemory memory_load = BenchMemory::now();
  if (result != 0 || !table) {
    std::printf("load failed: 0x%x\n", unsigned(result));
    std::remove(path);
    return 1;
  }
  Dbg_DeleteSymbols(&state, &table);
  dbg_state_free_frame_records(&state);

  cpu_start = host_process_cpu_seconds();
  start = Clock::now();
  result = Dbg_ReadSymbols(&state, path, &table);
  double read_seconds = seconds_since(start);
  double read_cpu = host_process_cpu_seconds() - cpu_start;
  std::remove(path);
  if (result != 0 || !table) {
    std::printf("read failed: 0x%x\n", unsigned(result));
    return 1;
  }
  Dbg_DeleteSymbols(&state, &table);
  dbg_state_free_frame_records(&state);
  dbg_run_finalise_list(&session.controller);  // the tables the load made for the state

  std::printf("Dbg_LoadFile of %.2f MB of DWARF and %u bytes of code: %.3f s, %.1f MB of DWARF per second\n",
              megabytes, unsigned(kUnits * kUnitBytes), load_seconds, megabytes / load_seconds);
  std::printf(
      "of which reading the debug data (Dbg_ReadSymbols alone): %.3f s, %.1f MB per second"
      " (aim: at least 100 MB per second)\n",
      read_seconds, megabytes / read_seconds);
  // Processor time, which the load of other programs on the machine changes less.
  std::printf("processor time: load %.3f s (%.1f MB per second), read alone %.3f s (%.1f MB per second)\n", load_cpu,
              load_cpu > 0 ? megabytes / load_cpu : 0.0, read_cpu, read_cpu > 0 ? megabytes / read_cpu : 0.0);
  memory_load.print_since(memory_start, "the load", megabytes);
  return 0;
}
