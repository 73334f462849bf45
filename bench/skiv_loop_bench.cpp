// Timed-loop benchmark: runs a compute loop and a memory-copy loop on skiv.dll
// through its RDI vectors, as a controller would, and reports the simulated
// instructions per host second of each.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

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

struct Outcome {
  bool ok = false;
  uint64_t instructions = 0;
  uint64_t cycles = 0;
  double seconds = 0;
};

Outcome run(const char *name, const char *source) {
  Outcome outcome;
  skivtest::WorkingSetup setup(skivtest::processor_file("Corvel-B"));
  skivtest::Simulator simulator;
  if (simulator.open_agent(setup.config.tree()) != RDIError_NoError || simulator.open_processor(0) != 240) {
    std::printf("%s: the simulator did not open\n%s", name, simulator.host().text().c_str());
    return outcome;
  }
  testkit::asm_::Options options;
  options.origin = kOrigin;
  const testkit::asm_::Result program = testkit::asm_::assemble(source, options);
  if (!program.ok()) {
    std::printf("%s: %s\n", name, program.errors[0].message.c_str());
    return outcome;
  }
  for (const auto &section : program.sections) {
    uint32_t count = uint32_t(section.bytes.size());
    simulator.processor_vector()->write(simulator.processor_handle(), section.bytes.data(), section.address, &count,
                                        0);
  }
  uint32_t pc = kOrigin;
  simulator.cpu_write(RDIMode_Current, 1u << 15, &pc);
  uint32_t mask = kCatchSoftwareInterrupt;
  simulator.info(RDIVector_Catch, &mask, nullptr);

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
  outcome.instructions = uint64_t(counters[0]) << 32 | counters[1];
  outcome.cycles = uint64_t(counters[2]) << 32 | counters[3];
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

}  // namespace

int main() {
  bench_print_configuration();
  const Outcome compute = run("compute loop", kComputeLoop);
  report("compute loop", compute);
  const Outcome copy = run("memory copy", kCopyLoop);
  report("memory copy", copy);
  return compute.ok && copy.ok ? 0 : 1;
}
