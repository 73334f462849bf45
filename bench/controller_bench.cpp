// Benchmark of the chain dbgctl drives: a compute-heavy test-kit program on the
// simulator through the toolbox, per execute loop, in simulated instructions per
// second and as a slowdown against the same algorithm on the host.  Argument: ITERATIONS.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "assembler.h"
#include "assembly_image.h"
#include "bench_configuration.h"
#include "console.h"
#include "elf_writer.h"
#include "rdi_info.h"
#include "session.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program's .data section starts at 0xA000 and `result` is its first word, so this address and
// the section line in kProgram have to change together.
constexpr uint32_t kResultAddress = 0xA000;
// The same two constants appear in decimal in kProgram's literal words; the host's sum matches the
// simulated one only while both pairs agree.
constexpr uint32_t kMultiplier = 1103515245u;
constexpr uint32_t kIncrement = 12345u;
constexpr int kCaughtSoftwareInterrupt = 11;
// Bit 2 of the mask handed to RDIVector_Catch, so the value passed is 4.
constexpr uint32_t kCatchSoftwareInterrupt = 1u << 2;
constexpr const char *kImageName = "controller_bench.elf";
constexpr const char *kConfigName = "controller_bench.cnf";

// The algorithm: a linear congruential sequence, summing bits 16 to 30 of
// each value.  The program leaves the sum at 0xA000 and ends with a software
// interrupt; the loop is seven instructions a pass.
const char *const kProgram =
    "        .section .vectors, 0x0, x\n"
    "vectors: B _start\n"
    "        B vectors + 4\n"
    "        B vectors + 8\n"
    "        B vectors + 12\n"
    "        B vectors + 16\n"
    "        B vectors + 20\n"
    "        B vectors + 24\n"
    "        B vectors + 28\n"
    "        .section .text, 0x8000, x\n"
    "        .global _start\n"
    "_start: LDR r2, multiplier\n"
    "        LDR r3, increment\n"
    "        LDR r4, iterations\n"
    "        MOV r1, #1\n"
    "        MOV r0, #0\n"
    "loop:   MLA r5, r1, r2, r3\n"
    "        MOV r1, r5\n"
    "        MOV r6, r5, LSL #1\n"
    "        MOV r6, r6, LSR #17\n"
    "        ADD r0, r0, r6\n"
    "        SUBS r4, r4, #1\n"
    "        BNE loop\n"
    "        LDR r7, result_address\n"
    "        STR r0, [r7, #0]\n"
    "        SWI 0x123456\n"
    "halt:   B halt\n"
    "multiplier: .word 1103515245\n"
    "increment: .word 12345\n"
    "iterations: .word ITERATIONS\n"
    "result_address: .word result\n"
    "        .section .data, 0xA000, w\n"
    "result: .word 0\n";

// Unsigned arithmetic wraps at 32 bits, as the program's registers do. The left shift drops bit 31
// and the right shift leaves bits 16 to 30: the first pass gives x = 0x41C67EA6, doubled to
// 0x838CFD4C, which adds 0x41C6 (16838).
uint32_t host_algorithm(uint32_t iterations) {
  uint32_t x = 1, sum = 0;
  for (uint32_t i = 0; i < iterations; ++i) {
    x = x * kMultiplier + kIncrement;
    sum += (x << 1) >> 17;
  }
  return sum;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The host's time for one run of the algorithm, from enough repetitions to
// measure.
double host_seconds(uint32_t iterations, uint32_t &result) {
  int repetitions = 0;
  Clock::time_point start = Clock::now();
  // Being volatile, this is written and read on every repetition, so the compiler can neither drop
  // the calls nor work the sum out once for all of them.
  volatile uint32_t keep = 0;
  do {
    // The masked term is zero, so the iteration count is unchanged, but it ties each call to the
    // result of the one before.
    keep = host_algorithm(iterations + uint32_t(keep & 0));
    ++repetitions;
  } while (seconds_since(start) < 0.5);
  result = keep;
  // The mean over all repetitions; the loop runs at least once, so the divisor is never zero.
  return seconds_since(start) / repetitions;
}

bool write_file(const char *name, const void *data, size_t size) {
  FILE *file = fopen(name, "wb");
  if (!file) return false;
  bool written = fwrite(data, 1, size, file) == size;
  // The close comes first in the condition so that the file is closed even after a short write,
  // and a failure to flush the last data also counts as failure.
  return fclose(file) == 0 && written;
}

bool write_program(uint32_t iterations) {
  std::string source = kProgram;
  // The search is case-sensitive, so it passes over the lower-case `iterations` label and its use
  // and replaces the 10 characters of the upper-case placeholder.
  source.replace(source.find("ITERATIONS"), 10, std::to_string(iterations));
  testkit::asm_::Options options;
  testkit::asm_::Result assembled = testkit::asm_::assemble(source, options);
  if (!assembled.ok()) {
    fprintf(stderr, "controller_bench: the program does not assemble: line %d: %s\n", assembled.errors[0].line,
            assembled.errors[0].message.c_str());
    return false;
  }
  // Becomes 0x8000 here, since `_start` labels the first instruction of .text.
  uint32_t entry = 0;
  for (const auto &symbol : assembled.symbols)
    if (symbol.name == "_start") entry = symbol.value;
  testkit::image::AssembledImage image =
      testkit::image::convert_assembly(assembled, testkit::image::ByteOrder::little, entry);
  if (!image.ok()) {
    fprintf(stderr, "controller_bench: %s\n", image.error.c_str());
    return false;
  }
  testkit::image::WriteResult elf = testkit::image::write_elf(image.image);
  if (!elf.ok() || !write_file(kImageName, elf.bytes.data(), elf.bytes.size())) {
    fprintf(stderr, "controller_bench: cannot write %s %s\n", kImageName, elf.error.c_str());
    return false;
  }
  return true;
}

// One execute loop of the simulator, chosen by its ACCURACY.
struct LoopChoice {
  const char *name;
  unsigned accuracy;
};

const LoopChoice kLoops[] = {
    {"SkivFast", 0},
    {"SkivTimed", 100},
};

using debug_session::Export;

// Runs the program on one loop; false (with the reason shown) when the loop
// cannot run it.
bool run_on_loop(const LoopChoice &loop, uint32_t expected, double host_time) {
  // The session reads its loop choice from this file, so it is written anew for each loop before
  // the session starts.
  std::string config = "ACCURACY=" + std::to_string(loop.accuracy) + "\n";
  if (!write_file(kConfigName, config.data(), config.size())) {
    printf("%-10s cannot write %s\n", loop.name, kConfigName);
    return false;
  }
  // Declared before the session, which is given a reference to it, so that it is destroyed after
  // the session.
  debug_session::StringConsole console;
  debug_session::Session session(console);
  debug_session::SessionOptions options;
  options.config_file = kConfigName;
  std::string error;
  if (!session.start(options, error)) {
    printf("%-10s not available: %s\n", loop.name, error.c_str());
    return false;
  }
  const debug_session::ToolboxEntries &toolbox = session.toolbox();
  // All the entries used below are checked up front, so a toolbox that lacks one is reported
  // before anything is loaded.
  const Export needed[] = {Export::Dbg_LoadFile, Export::Dbg_RDIInfo, Export::Dbg_Go, Export::Dbg_ReadWords};
  for (Export e : needed) {
    if (!toolbox.has(e)) {
      printf("%-10s not available in this build: tolva.dll has no %s\n", loop.name, debug_session::export_name(e));
      return false;
    }
  }
  DbgProcessorState *state = session.state();
  Dbg_SymTable *table = nullptr;
  int result = toolbox.get<Export::Dbg_LoadFile>()(state, kImageName, &table);
  if (result != 0) {
    printf("%-10s cannot load the program: %s\n", loop.name, session.error_text(result).c_str());
    return false;
  }
  // The run has to stop at the closing SWI. The vectors after the first branch to themselves, so
  // an exception taken through one of them would spin and Dbg_Go would not come back.
  uint32_t catch_mask = kCatchSoftwareInterrupt;
  toolbox.get<Export::Dbg_RDIInfo>()(state, RDIVector_Catch, &catch_mask, nullptr);

  int program_state = 0;
  // The clock covers Dbg_Go alone; starting the session and loading the image stay out of the
  // figure.
  Clock::time_point start = Clock::now();
  result = toolbox.get<Export::Dbg_Go>()(state, &program_state);
  double simulated_time = seconds_since(start);
  // Both checks are needed: the call can succeed while the program stopped for another reason than
  // the caught interrupt.
  if (result != 0 || program_state != kCaughtSoftwareInterrupt) {
    std::string why = result != 0 ? session.error_text(result) : session.stop_text(program_state);
    printf("%-10s not available: the run ended with \"%s\"\n", loop.name, why.c_str());
    // What the simulator printed says why (a loop this build does not have).
    std::string said = console.text();
    while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
    // With the trailing newlines and blanks gone, the text after the last newline is the last line
    // printed: "a\nb \n" yields "b". Without a newline the whole text is shown.
    size_t line = said.find_last_of('\n');
    if (!said.empty()) printf("%-10s %s\n", "", said.substr(line == std::string::npos ? 0 : line + 1).c_str());
    return false;
  }
  uint32_t counters[64] = {};
  uint32_t words = 0;
  toolbox.get<Export::Dbg_RDIInfo>()(state, RDIInfo_Cycles, counters, &words);
  // The first word is the high half: counters of 1 and 5 make 4294967301. The cast must come
  // before the shift, as a 32-bit value cannot be shifted by 32.
  uint64_t instructions = uint64_t(counters[0]) << 32 | counters[1];
  uint32_t sum = 0;
  toolbox.get<Export::Dbg_ReadWords>()(state, &sum, kResultAddress, 1);
  // A speed is reported only for a run that computed the host's sum, so a loop that simulates
  // wrongly does not count as having run.
  if (sum != expected) {
    printf("%-10s wrong result: the program computed 0x%08lx, the host 0x%08lx\n", loop.name,
           static_cast<unsigned long>(sum), static_cast<unsigned long>(expected));
    return false;
  }
  // The slowdown compares equal iteration counts: 0.5 s simulated against 0.001 s on the host
  // prints 500x. At seven instructions a pass, the default million passes come to a little over 7
  // million instructions.
  printf("%-10s %llu instructions in %.3f s: %.2f million instructions per second; slowdown %.0fx\n", loop.name,
         static_cast<unsigned long long>(instructions), simulated_time,
         simulated_time > 0 ? double(instructions) / simulated_time / 1e6 : 0.0,
         host_time > 0 ? simulated_time / host_time : 0.0);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  bench_print_configuration();
  uint32_t iterations = 1000000;
  if (argc > 1) {
    char *end = nullptr;
    unsigned long value = strtoul(argv[1], &end, 0);
    // Base 0 also takes hexadecimal and octal, and `*end` rejects trailing text such as "10k".
    // Zero must be refused because the program counts down before it tests: it would wrap and run
    // 2^32 passes, where the host loop runs none.
    if (!end || *end || value == 0 || value > 0x7FFFFFFFul) {
      fprintf(stderr, "usage: controller_bench [ITERATIONS]\n");
      return 2;
    }
    iterations = uint32_t(value);
  }
  if (!write_program(iterations)) return 1;
  uint32_t expected = 0;
  // Fills in `expected` as well as the time, so it has to come before the loops are run.
  double host_time = host_seconds(iterations, expected);
  printf("host       %u passes of the loop in %.6f s (result 0x%08lx)\n", iterations, host_time,
         static_cast<unsigned long>(expected));
  int loops_run = 0;
  for (const LoopChoice &loop : kLoops)
    if (run_on_loop(loop, expected, host_time)) ++loops_run;
  // Each loop loads the image afresh, so the files can go only after the last one.
  remove(kImageName);
  remove(kConfigName);
  // One loop that ran correctly is enough for success, since a build may lack the other.
  return loops_run > 0 ? 0 : 1;
}
