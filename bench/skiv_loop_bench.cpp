// Timed-loop benchmark: runs a compute loop and a memory-copy loop on skiv.dll
// through its RDI vectors, as a controller would, on flat memory and again
// with the MMU and the caches on (a flat section map, cacheable and
// bufferable, set up before the timed part), and reports the simulated
// instructions per host second of each and the cost of the cached runs.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assembler.h"
#include "bench_configuration.h"
#include "rdi_info.h"
#include "test_support.h"

namespace {

const uint32_t kOrigin = 0x8000;
const uint32_t kCatchSoftwareInterrupt = 1u << 2;

// About 50 million instructions: five per iteration.
const char *const kComputeLoop =
    "        MOV r0,#0\n"
    "        MOV r1,#0x00A00000\n"
    "loop:   ADD r0,r0,r1\n"
    "        EOR r2,r0,r1,LSL #3\n"
    "        SUBS r1,r1,#1\n"
    "        BNE loop\n"
    "        SWI 0\n";

// 64 KB copied 2048 times, 16 bytes per inner pass, with the pointers reset
// between copies: about 34 million instructions.
const char *const kCopyLoop =
    "        MOV r8,#2048\n"
    "outer:  MOV r0,#0x100000\n"
    "        MOV r1,#0x200000\n"
    "        MOV r2,#0x1000\n"
    "copy:   LDMIA r0!,{r3-r6}\n"
    "        STMIA r1!,{r3-r6}\n"
    "        SUBS r2,r2,#1\n"
    "        BNE copy\n"
    "        SUBS r8,r8,#1\n"
    "        BNE outer\n"
    "        SWI 0\n";

// The memory system for the cached runs: a section map of every megabyte
// onto itself at kTableBase, then the MMU, the caches and the write buffer
// turned on.  Runs before the timed part.
const uint32_t kTableBase = 0x4000;
const uint32_t kSetUpOrigin = 0xA000;
const char *const kCachedSetUp =
    "        MOV r0,#0x4000\n"
    "        MCR p15,0,r0,c2,c0,0\n"
    "        MOV r0,#3\n"
    "        MCR p15,0,r0,c3,c0,0\n"
    "        MOV r0,#0x1000\n"
    "        ORR r0,r0,#0xD\n"
    "        MCR p15,0,r0,c1,c0,0\n"
    "        B on\n"
    "on:     SWI 0\n";

struct Outcome {
  bool ok = false;
  uint64_t instructions = 0;
  uint64_t cycles = 0;
  double seconds = 0;
};

bool load(skivtest::Simulator &simulator, const char *name, const char *source, uint32_t origin) {
  testkit::asm_::Options options;
  options.origin = origin;
  const testkit::asm_::Result program = testkit::asm_::assemble(source, options);
  if (!program.ok()) {
    std::printf("%s: %s\n", name, program.errors[0].message.c_str());
    return false;
  }
  for (const auto &section : program.sections) {
    uint32_t count = uint32_t(section.bytes.size());
    simulator.processor_vector()->write(simulator.processor_handle(), section.bytes.data(), section.address, &count,
                                        0);
  }
  uint32_t pc = origin;
  simulator.cpu_write(RDIMode_Current, 1u << 15, &pc);
  return true;
}

bool set_up_caches(skivtest::Simulator &simulator, const char *name) {
  // Section descriptors: base, AP 3, domain 0, C and B.
  std::vector<uint32_t> table(4096);
  for (uint32_t i = 0; i < 4096; ++i) table[i] = (i << 20) | 0xC0E;
  uint32_t count = uint32_t(table.size() * 4);
  simulator.processor_vector()->write(simulator.processor_handle(), table.data(), kTableBase, &count, 0);
  if (!load(simulator, name, kCachedSetUp, kSetUpOrigin)) return false;
  RDI_ModuleHandle module = simulator.processor_handle();
  RDI_PointHandle point = 0;
  const int reason = simulator.processor_vector()->execute(simulator.agent(), &module, 0, &point);
  if (reason != 3) std::printf("%s: the set-up stopped with %d\n", name, reason);
  return reason == 3;
}

Outcome run(const char *name, const char *source, bool cached) {
  Outcome outcome;
  skivtest::WorkingSetup setup(cached ? skivtest::processor_file("Corvel-B", {"HASMMU=TRUE"})
                                      : skivtest::processor_file("Corvel-B"));
  skivtest::Simulator simulator;
  if (simulator.open_agent(setup.config.tree()) != RDIError_NoError || simulator.open_processor(0) != 240) {
    std::printf("%s: the simulator did not open\n%s", name, simulator.host().text().c_str());
    return outcome;
  }
  uint32_t mask = kCatchSoftwareInterrupt;
  simulator.info(RDIVector_Catch, &mask, nullptr);
  if (cached && !set_up_caches(simulator, name)) return outcome;
  if (!load(simulator, name, source, kOrigin)) return outcome;
  uint32_t counters_before[16] = {0};
  uint32_t next_before = 0;
  simulator.info(RDIInfo_Cycles, counters_before, &next_before);

  RDI_ModuleHandle module = simulator.processor_handle();
  RDI_PointHandle point = 0;
  const auto start = std::chrono::steady_clock::now();
  const int reason = simulator.processor_vector()->execute(simulator.agent(), &module, 0, &point);
  const auto stop = std::chrono::steady_clock::now();
  if (reason != 3) {
    std::printf("%s: the run stopped with %d\n", name, reason);
    return outcome;
  }
  uint32_t counters[16] = {0};
  uint32_t next = 0;
  simulator.info(RDIInfo_Cycles, counters, &next);
  outcome.instructions =
      (uint64_t(counters[0]) << 32 | counters[1]) - (uint64_t(counters_before[0]) << 32 | counters_before[1]);
  outcome.cycles =
      (uint64_t(counters[2]) << 32 | counters[3]) - (uint64_t(counters_before[2]) << 32 | counters_before[3]);
  outcome.seconds = std::chrono::duration<double>(stop - start).count();
  outcome.ok = true;
  return outcome;
}

void report(const char *name, const Outcome &outcome) {
  if (!outcome.ok) return;
  std::printf("%-14s %12llu instructions %12llu cycles %8.3f s  %8.2f million instructions/s\n", name,
              (unsigned long long)outcome.instructions, (unsigned long long)outcome.cycles, outcome.seconds,
              outcome.seconds > 0 ? outcome.instructions / outcome.seconds / 1e6 : 0.0);
}

// The host time of the cached run per host time of the flat run.
void report_cost(const char *name, const Outcome &flat, const Outcome &cached) {
  if (!flat.ok || !cached.ok || flat.seconds <= 0) return;
  std::printf("%-14s caches and MMU cost %.2fx flat memory\n", name, cached.seconds / flat.seconds);
}

}  // namespace

int main() {
  bench_print_configuration();
  const Outcome compute = run("compute loop", kComputeLoop, false);
  report("compute loop", compute);
  const Outcome copy = run("memory copy", kCopyLoop, false);
  report("memory copy", copy);
  const Outcome cached_compute = run("compute loop, caches and MMU", kComputeLoop, true);
  report("compute cached", cached_compute);
  const Outcome cached_copy = run("memory copy, caches and MMU", kCopyLoop, true);
  report("copy cached", cached_copy);
  report_cost("compute loop", compute, cached_compute);
  report_cost("memory copy", copy, cached_copy);
  return compute.ok && copy.ok && cached_compute.ok && cached_copy.ok ? 0 : 1;
}
