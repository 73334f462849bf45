// Execute-loop benchmark: runs a compute loop and a memory-copy loop on
// skiv.dll through its RDI vectors, as a controller would, on the timed loop
// (ACCURACY 100) and on the fast loop (ACCURACY 49), on flat memory and again
// with the MMU and the caches on (a flat section map, cacheable and
// bufferable, set up before the timed part).  The same two kernels compiled
// for the host run here too, and every figure is printed beside its aim:
// simulated instructions per host second and the slowdown against the host.
// Times are the process's processor time (the machine may be busy with other
// work), with the wall-clock time of each run beside it.  The aims are
// reported, not enforced: the answer is 0 whenever every run completed.
//
// Then three kernels with the instruction mix of compiled C
// (compiled_kernels.h: a table CRC, a matrix multiply, an insertion sort) run
// on flat memory in both loops, each beside the same C compiled for the host
// in this process, with the checksum of each simulated run checked against
// the host's; the fast loop runs each twice, in its block form and
// instruction by instruction, side by side.  With --differential the block
// form's differential runner (skiv/loops/tests/block_differential.h) runs its
// full set instead.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assembler.h"
#include "block_differential.h"
#include "bench_configuration.h"
#include "compiled_kernels.h"
#include "host_services.h"
#include "rdi_info.h"
#include "sample_texts.h"
#include "skiv_state.h"
#include "test_support.h"

namespace {

const uint32_t kOrigin = 0x8000;
const uint32_t kCatchSoftwareInterrupt = 1u << 2;

// Four instructions per iteration; 0x00A00000 iterations make about 42
// million.  The count is an immediate a MOV can hold.
std::string compute_loop(const char *iterations) {
  return std::string(
             "        MOV r0,#0\n"
             "        MOV r1,#") +
         iterations +
         "\n"
         "loop:   ADD r0,r0,r1\n"
         "        EOR r2,r0,r1,LSL #3\n"
         "        SUBS r1,r1,#1\n"
         "        BNE loop\n"
         "        SWI 0\n";
}

// 64 KB copied the given number of times, 16 bytes per inner pass, with the
// pointers reset between copies: 2048 copies make about 34 million instructions.
std::string copy_loop(const char *copies) {
  return std::string("        MOV r8,#") + copies +
         "\n"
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
}

// The full kernels, or a sixteenth of each (--short) for runs under an
// instruction-counting tool, whose counts stay repeatable on a busy machine.
std::string g_compute_loop = compute_loop("0x00A00000");
std::string g_copy_loop = copy_loop("2048");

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
  double seconds = 0;       // processor time of the run
  double wall_seconds = 0;  // wall-clock time of the run
  uint32_t result = 0;      // r0 at the end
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

// How the fast loop runs: its block form, or instruction by instruction
// (the pass the block form replaced, kept as the differential runner's
// reference); the timed loop has one pass.
enum class Pass { Blocks, PerInstruction };

Outcome run(const char *name, const char *source, bool cached, const char *accuracy, Pass pass = Pass::Blocks) {
  Outcome outcome;
  skivtest::WorkingSetup setup(cached ? skivtest::processor_file("Corvel-B", {"HASMMU=TRUE"})
                                      : skivtest::processor_file("Corvel-B"),
                               {{"ACCURACY", accuracy}});
  skivtest::Simulator simulator;
  if (simulator.open_agent(setup.config.tree()) != RDIError_NoError || simulator.open_processor(0) != 240) {
    std::printf("%s: the simulator did not open\n%s", name, simulator.host().text().c_str());
    return outcome;
  }
  uint32_t mask = kCatchSoftwareInterrupt;
  simulator.info(RDIVector_Catch, &mask, nullptr);
  // The processor's module handle is its instance record.
  static_cast<SkivState *>(simulator.processor_handle())->PerInstructionPass = pass == Pass::PerInstruction ? 1 : 0;
  if (cached && !set_up_caches(simulator, name)) return outcome;
  if (!load(simulator, name, source, kOrigin)) return outcome;
  uint32_t counters_before[16] = {0};
  uint32_t next_before = 0;
  simulator.info(RDIInfo_Cycles, counters_before, &next_before);

  RDI_ModuleHandle module = simulator.processor_handle();
  RDI_PointHandle point = 0;
  const double cpu_start = host_process_cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  const int reason = simulator.processor_vector()->execute(simulator.agent(), &module, 0, &point);
  const auto stop = std::chrono::steady_clock::now();
  const double cpu_stop = host_process_cpu_seconds();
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
  outcome.seconds = cpu_stop - cpu_start;
  outcome.wall_seconds = std::chrono::duration<double>(stop - start).count();
  simulator.cpu_read(RDIMode_Current, 1u, &outcome.result);
  outcome.ok = true;
  return outcome;
}

// ---- the kernels on the host ----

// The compute loop as the simulated program runs it, one iteration per
// simulated iteration; the empty assembly keeps the compiler from folding
// the loop into a formula.
uint32_t host_compute(uint32_t count) {
  uint32_t r0 = 0, r1 = count, r2 = 0;
  do {
    r0 += r1;
    r2 = r0 ^ (r1 << 3);
    __asm__ volatile("" : "+r"(r0), "+r"(r1), "+r"(r2));
  } while (--r1 != 0);
  return r0 ^ r2;
}

// The copy loop: 64 KB in passes of four words, the pointers reset for
// every copy; the barrier keeps each pass four loads and four stores.
uint32_t host_copy(uint32_t copies, std::vector<uint32_t> &from, std::vector<uint32_t> &to) {
  for (uint32_t outer = copies; outer != 0; --outer) {
    const uint32_t *source = from.data();
    uint32_t *target = to.data();
    for (uint32_t passes = 0x1000; passes != 0; --passes) {
      const uint32_t a = source[0], b = source[1], c = source[2], d = source[3];
      target[0] = a;
      target[1] = b;
      target[2] = c;
      target[3] = d;
      source += 4;
      target += 4;
      __asm__ volatile("" : "+r"(source), "+r"(target)::"memory");
    }
  }
  return to[0x3FFF];
}

volatile uint32_t g_sink;
volatile uint32_t g_compute_count = 0x00A00000u;
volatile uint32_t g_copies = 2048;

// The processor clock of some hosts ticks coarsely, so a host kernel is
// repeated until a quarter of a second has passed; the answer is the time of one run.
template <class Kernel>
double host_seconds_per_run(Kernel kernel) {
  const double start = host_process_cpu_seconds();
  uint32_t runs = 0;
  double elapsed = 0;
  do {
    kernel();
    ++runs;
    elapsed = host_process_cpu_seconds() - start;
  } while (elapsed < 0.25 && runs < 10000);
  return elapsed / runs;
}

double host_seconds_compute() {
  return host_seconds_per_run([] { g_sink = host_compute(g_compute_count); });
}

double host_seconds_copy() {
  std::vector<uint32_t> from(0x4000), to(0x4000);
  for (uint32_t i = 0; i < from.size(); ++i) from[i] = i * 2654435761u;
  return host_seconds_per_run([&] { g_sink = host_copy(g_copies, from, to); });
}

// ---- reports ----

double rate(const Outcome &outcome) {
  return outcome.seconds > 0 ? outcome.instructions / outcome.seconds / 1e6 : 0.0;
}

void report(const char *name, const Outcome &outcome) {
  if (!outcome.ok) return;
  std::printf("%-22s %12llu instructions %12llu cycles %8.3f s cpu %8.3f s wall  %8.2f million instructions/s\n",
              name, (unsigned long long)outcome.instructions, (unsigned long long)outcome.cycles, outcome.seconds,
              outcome.wall_seconds, rate(outcome));
}

// A flat-memory run beside its aims: the rate, and the host time of the
// simulated run per host time of the kernel compiled for the host.
void report_aim(const char *name, const Outcome &outcome, double aim_rate, double host_seconds,
                double aim_slowdown) {
  if (!outcome.ok) return;
  const double slowdown = host_seconds > 0 ? outcome.seconds / host_seconds : 0.0;
  std::printf("%-22s %8.2f million instructions/s (aim %.0f: %s)  %8.1fx slower than the host", name, rate(outcome),
              aim_rate, rate(outcome) >= aim_rate ? "met" : "not met", slowdown);
  if (aim_slowdown > 0)
    std::printf(" (aim %.0fx: %s)", aim_slowdown, slowdown > 0 && slowdown <= aim_slowdown ? "met" : "not met");
  std::printf("\n");
}

// The host time of the cached run per host time of the flat run.
void report_cost(const char *name, const Outcome &flat, const Outcome &cached) {
  if (!flat.ok || !cached.ok || flat.seconds <= 0) return;
  std::printf("%-22s caches and MMU cost %.2fx flat memory\n", name, cached.seconds / flat.seconds);
}

struct LoopFigures {
  Outcome compute, copy, cached_compute, cached_copy;
  bool ok() const { return compute.ok && copy.ok && cached_compute.ok && cached_copy.ok; }
};

LoopFigures run_loop(const char *loop, const char *accuracy) {
  LoopFigures figures;
  const std::string prefix = std::string(loop) + " ";
  figures.compute = run((prefix + "compute loop").c_str(), g_compute_loop.c_str(), false, accuracy);
  report((prefix + "compute").c_str(), figures.compute);
  figures.copy = run((prefix + "memory copy").c_str(), g_copy_loop.c_str(), false, accuracy);
  report((prefix + "copy").c_str(), figures.copy);
  figures.cached_compute =
      run((prefix + "compute loop, caches and MMU").c_str(), g_compute_loop.c_str(), true, accuracy);
  report((prefix + "compute cached").c_str(), figures.cached_compute);
  figures.cached_copy = run((prefix + "memory copy, caches and MMU").c_str(), g_copy_loop.c_str(), true, accuracy);
  report((prefix + "copy cached").c_str(), figures.cached_copy);
  report_cost((prefix + "compute").c_str(), figures.compute, figures.cached_compute);
  report_cost((prefix + "copy").c_str(), figures.copy, figures.cached_copy);
  return figures;
}

// ---- the compiled-code kernels ----

struct CompiledKernel {
  const char *name;
  std::string source;
  uint32_t size;  // passes, or words sorted
  uint32_t (*host)(uint32_t);
};

std::vector<CompiledKernel> compiled_kernels_of(bool short_runs) {
  using namespace compiled_kernels;
  return {{"crc", crc_source(short_runs ? 56 : 900), short_runs ? 56u : 900u, host_crc},
          {"matrix", matrix_source(short_runs ? 5 : 75), short_runs ? 5u : 75u, host_matrix},
          {"sort", sort_source(short_runs ? 2048 : 8192), short_runs ? 2048u : 8192u, host_sort}};
}

bool g_short = false;

// Each kernel in both loops beside the host, the fast loop in its block form
// and instruction by instruction, side by side: the rates, the block form's
// gain over the per-instruction pass (with the end state of both compared:
// result, instruction and cycle counts), the fast loop's gain over the timed
// loop and the slowdown against the host, with the aims.  `only_loop` names
// one run (timed, fast or per-instruction) for a profile.
bool run_compiled_kernels(const std::string &only_loop, const std::string &only_kernel) {
  bool ok = true;
  std::printf("compiled-code kernels (flat memory):\n");
  for (const CompiledKernel &kernel : compiled_kernels_of(g_short)) {
    if (!only_kernel.empty() && only_kernel != kernel.name) continue;
    volatile uint32_t size = kernel.size;
    uint32_t expected = 0;
    const double host_seconds = only_loop.empty() ? host_seconds_per_run([&] { expected = kernel.host(size); })
                                                  : (expected = kernel.host(size), 0.0);
    Outcome timed, fast, single;
    const std::string name = kernel.name;
    if (only_loop.empty() || only_loop == "timed") {
      timed = run(("timed " + name).c_str(), kernel.source.c_str(), false, "100");
      report(("timed " + name).c_str(), timed);
    }
    if (only_loop.empty() || only_loop == "per-instruction") {
      single = run(("per-instruction " + name).c_str(), kernel.source.c_str(), false, "49", Pass::PerInstruction);
      report(("per-instruction " + name).c_str(), single);
    }
    if (only_loop.empty() || only_loop == "fast") {
      fast = run(("fast " + name).c_str(), kernel.source.c_str(), false, "49");
      report(("fast " + name).c_str(), fast);
    }
    for (const Outcome *outcome : {&timed, &single, &fast}) {
      if (!outcome->ok) continue;
      if (outcome->result != expected) {
        std::printf("%s: the simulated checksum 0x%08X differs from the host's 0x%08X\n", kernel.name,
                    unsigned(outcome->result), unsigned(expected));
        ok = false;
      }
    }
    if (!only_loop.empty()) {
      ok = ok && (only_loop == "timed" ? timed.ok : only_loop == "fast" ? fast.ok : single.ok);
      continue;
    }
    ok = ok && timed.ok && fast.ok && single.ok;
    if (!timed.ok || !fast.ok || !single.ok) continue;
    if (fast.instructions != single.instructions || fast.cycles != single.cycles) {
      std::printf("%s: the block form ran %llu instructions in %llu cycles, the per-instruction pass %llu in %llu\n",
                  kernel.name, (unsigned long long)fast.instructions, (unsigned long long)fast.cycles,
                  (unsigned long long)single.instructions, (unsigned long long)single.cycles);
      ok = false;
    }
    const double gain = rate(timed) > 0 ? rate(fast) / rate(timed) : 0.0;
    const double blocks = rate(single) > 0 ? rate(fast) / rate(single) : 0.0;
    std::printf(
        "%-8s timed %7.2f M/s (aim 150: %s)  per-instruction %7.2f M/s  fast %7.2f M/s (aim 250: %s)"
        "  fast/per-instruction %.2fx (aim 2.5: %s)  fast/timed %.2fx (aim 1.5: %s)"
        "  host %.4f s, fast %.1fx slower, timed %.1fx slower\n",
        kernel.name, rate(timed), rate(timed) >= 150 ? "met" : "not met", rate(single), rate(fast),
        rate(fast) >= 250 ? "met" : "not met", blocks, blocks >= 2.5 ? "met" : "not met", gain,
        gain >= 1.5 ? "met" : "not met", host_seconds, host_seconds > 0 ? fast.seconds / host_seconds : 0.0,
        host_seconds > 0 ? timed.seconds / host_seconds : 0.0);
  }
  return ok;
}

// The block form's differential runner on its full set: the runner's own
// programs and the sample compared after every block; the kernels in their
// short sizes after every block and in their full sizes at the end of the
// run.  The answer is whether every program ran the same on both passes.
bool run_differential() {
  struct Entry {
    blockcheck::Program program;
    blockcheck::Mode mode;
  };
  std::vector<Entry> entries;
  for (const blockcheck::Program &program : blockcheck::special_programs())
    entries.push_back({program, blockcheck::Mode::Checking});
  blockcheck::Program sample;
  sample.name = "sample";
  sample.source = testkit::sample::sample_assembly();
  sample.compared = {{0, 0x100}, {0x8000, 0x8400}, {0x7F000, 0x80000}};
  entries.push_back({sample, blockcheck::Mode::Checking});
  for (bool short_runs : {true, false})
    for (const CompiledKernel &kernel : compiled_kernels_of(short_runs)) {
      blockcheck::Program program;
      program.name = std::string(kernel.name) + (short_runs ? " (short)" : "");
      program.source = kernel.source;
      program.compared = {{0x8000, 0x9000}, {0x100000, 0x108000}, {0x120000, 0x124000}};
      entries.push_back({program, short_runs ? blockcheck::Mode::Checking : blockcheck::Mode::EndToEnd});
    }
  bool ok = true;
  for (const Entry &entry : entries) {
    const blockcheck::Outcome outcome = blockcheck::run(entry.program, entry.mode);
    std::printf("%-32s %-11s %s  %12llu instructions %12llu cycles %10llu checks\n", entry.program.name.c_str(),
                entry.mode == blockcheck::Mode::Checking ? "checking" : "end to end",
                outcome.ok ? "equal" : "DIFFER", (unsigned long long)outcome.instructions,
                (unsigned long long)outcome.cycles, (unsigned long long)outcome.checks);
    if (!outcome.ok) std::printf("  %s\n", outcome.report.c_str());
    ok = ok && outcome.ok;
  }
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  int next = 1;
  if (argc > next && std::string(argv[next]) == "--short") {
    g_compute_loop = compute_loop("0x000A0000");
    g_copy_loop = copy_loop("128");
    g_compute_count = 0x000A0000u;
    g_copies = 128;
    g_short = true;
    ++next;
  }
  // --kernels [LOOP [KERNEL]]: the compiled-code kernels alone, or one run of
  // them (timed, fast or per-instruction; crc, matrix or sort) for a profile.
  if (argc > next && std::string(argv[next]) == "--kernels") {
    bench_print_configuration();
    const std::string loop = argc > next + 1 ? argv[next + 1] : "", kernel = argc > next + 2 ? argv[next + 2] : "";
    return run_compiled_kernels(loop, kernel) ? 0 : 1;
  }
  // --differential: the block form against the per-instruction pass on the
  // differential runner's full set.
  if (argc > next && std::string(argv[next]) == "--differential") return run_differential() ? 0 : 1;
  // --only LOOP KERNEL: one run (timed or fast; compute or copy on flat
  // memory, compute-cached or copy-cached with the caches and the MMU on)
  // alone, for a profile of that run.
  if (argc > next + 2 && std::string(argv[next]) == "--only") {
    const std::string loop = argv[next + 1], kernel = argv[next + 2];
    const char *accuracy = loop == "fast" ? "49" : "100";
    const bool cached = kernel.find("-cached") != std::string::npos;
    const bool copy = kernel.compare(0, 4, "copy") == 0;
    const Outcome outcome =
        run((loop + " " + kernel).c_str(), copy ? g_copy_loop.c_str() : g_compute_loop.c_str(), cached, accuracy);
    report((loop + " " + kernel).c_str(), outcome);
    return outcome.ok ? 0 : 1;
  }
  bench_print_configuration();
  const double host_compute_seconds = host_seconds_compute();
  const double host_copy_seconds = host_seconds_copy();
  std::printf("host compute loop %8.4f s, host memory copy %8.4f s\n", host_compute_seconds, host_copy_seconds);
  const LoopFigures timed = run_loop("timed", "100");
  const LoopFigures fast = run_loop("fast", "49");
  std::printf("against the aims (flat memory):\n");
  report_aim("timed compute", timed.compute, 60, host_compute_seconds, 0);
  report_aim("timed copy", timed.copy, 40, host_copy_seconds, 0);
  report_aim("fast compute", fast.compute, 150, host_compute_seconds, 25);
  report_aim("fast copy", fast.copy, 100, host_copy_seconds, 25);
  const bool kernels_ok = run_compiled_kernels("", "");
  return timed.ok() && fast.ok() && kernels_ok ? 0 : 1;
}
