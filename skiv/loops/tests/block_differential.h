// The differential runner of the fast loop's block form: a program runs on two
// simulators at ACCURACY 49 from the same state, one in the block form, the
// other instruction by instruction (SkivState::PerInstructionPass), and both
// must end every run with the same stop reasons, registers of every mode,
// flags, memory, core cycle count and instruction count.  In the checking
// mode the block form's simulator calls back after every block
// (SkivState::BlockCheck), the other is stepped up to the same instruction
// count, and the two are compared there too: registers, flags, the compared
// memory, the core cycle and instruction counts.  Free of any test framework:
// the loop tests run a short set, the loop bench (skiv_loop_bench
// --differential) the full one.
#ifndef SKIV_LOOPS_TESTS_BLOCK_DIFFERENTIAL_H
#define SKIV_LOOPS_TESTS_BLOCK_DIFFERENTIAL_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rdi.h"
#include "test_support.h"

struct SkivState;
struct CoreBus;
struct BusTransaction;

namespace blockcheck {

enum : uint32_t {
  // The peripheral every side has (see Side): a write at +0 asserts the IRQ
  // line, at +4 deasserts it; a read at +8 aborts; any other read answers 0.
  Peripheral = 0x40000000u,
  PeripheralRaiseIrq = Peripheral,
  PeripheralLowerIrq = Peripheral + 4,
  PeripheralAborting = Peripheral + 8,
  CatchNone = 0
};

class Side;
typedef std::function<void(Side &)> SideStep;

struct Program {
  std::string name;
  std::string source;  // assembly; .section lines place code and data anywhere
  uint32_t origin = 0x8000;
  bool lisk = false;
  std::vector<std::pair<unsigned, uint32_t>> registers;  // 0-15, 17 CPSR (before the first run)
  std::vector<std::pair<uint32_t, uint32_t>> memory;     // words written before the first run
  const char *core_type = "Corvel-B";
  std::vector<const char *> lines;                      // more lines of the processor's configuration (two at most)
  std::vector<std::pair<uint32_t, uint32_t>> compared;  // memory compared: [first, end) ranges
  uint32_t catches = 0x1Eu;                             // the vectors that stop a run
  unsigned runs = 1;                                    // runs, with `between` before each after the first
  SideStep prepare = nullptr;                           // on each side before the first run
  SideStep between = nullptr;                           // on each side between two runs
  // For the caller's own checks: registers worked out by hand and the stop reasons.
  std::vector<std::pair<unsigned, uint32_t>> expected;
  std::vector<int> stops;
};

enum class Mode { EndToEnd, Checking };

struct Outcome {
  bool ok = false;
  std::string report;         // the first difference, or why the program did not run
  std::vector<int> stops;     // the block form's stop reasons
  uint64_t instructions = 0;  // the block form's instruction count
  uint64_t cycles = 0;
  uint64_t checks = 0;              // the comparisons after blocks (checking mode)
  std::vector<uint32_t> registers;  // the block form's r0-r15 at the end
};

// One simulator of the runner, opened from the program's configuration.
class Side {
 public:
  Side(const Program &program, bool per_instruction);
  ~Side();
  bool opened() const { return opened_; }
  std::string error() const { return error_; }
  skivtest::Simulator &simulator() { return simulator_; }
  SkivState *state() const;
  int execute();
  int step();
  uint32_t read_register(unsigned mode, unsigned reg) { return simulator_.read_register(mode, reg); }
  void write_register(unsigned reg, uint32_t value);
  uint32_t read_word(uint32_t address);
  void write_word(uint32_t address, uint32_t value);
  // A breakpoint or a watchpoint on data writes at the address; the handle of the last one set.
  void set_break(uint32_t address);
  void set_write_watch(uint32_t address);
  void clear_point();
  void clear_watch();
  // A flag for a program's steps between runs (false at the start).
  bool &state_flag() { return flag_; }

 private:
  static int peripheral(void *context, BusTransaction *transaction);
  std::unique_ptr<skivtest::WorkingSetup> setup_;
  skivtest::Simulator simulator_;
  bool opened_ = false;
  std::string error_;
  std::vector<uint8_t> region_;
  CoreBus *bus_ = nullptr;
  RDI_PointHandle point_ = 0;
  bool flag_ = false;
};

// Runs the program on both sides and compares them.
Outcome run(const Program &program, Mode mode);

// Memory most programs compare: the vectors, the code and the data at 0x9000.
extern const std::vector<std::pair<uint32_t, uint32_t>> kCompared;

// The runner's own programs: a store into its own block and into another
// block, every in-line data-processing form, branch prediction, modes and
// page tables, an interrupt and an abort inside a block, a breakpoint set
// inside a block already built and a watchpoint hit inside one; each with
// the stop reasons and the registers worked out by hand.
std::vector<Program> special_programs();

}  // namespace blockcheck

#endif
