// Support for the execute-path tests: a simulator opened through skiv.dll's
// vectors on a processor configuration built in code, with programs from the
// test kit's assembler loaded into its memory, registers set and read through
// the processor vector, and runs ended by catching the software interrupt.
#ifndef SKIV_LOOPS_TESTS_LOOP_TEST_SUPPORT_H
#define SKIV_LOOPS_TESTS_LOOP_TEST_SUPPORT_H

#include <stdint.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bus.h"
#include "test_support.h"

namespace looptest {

enum : uint32_t {
  ProgramOrigin = 0x8000,
  CatchSoftwareInterrupt = 1u << 2,  // vector-catch bit of the SWI vector (index 2)
  // Undefined instruction, SWI, prefetch abort and data abort: every
  // exception a program can raise by itself ends its run.
  CatchProgramExceptions = 0x1Eu,
  StopUndefined = 2,  // stop reasons: vector index + 1
  StopSoftwareInterrupt = 3,
  StopPrefetchAbort = 4,
  StopDataAbort = 5,
  StopIRQ = 7,
  CpsrSupervisor = 0x13,
  CpsrUser = 0x10,
  CpsrFIQ = 0x11,
  CpsrIRQ = 0x12,
  CpsrAbort = 0x17,
  CpsrUndefined = 0x1B,
  CpsrSystem = 0x1F,
  CpsrI = 0x80,
  CpsrLisk = 0x20,
  CpsrN = 1u << 31,
  CpsrZ = 1u << 30,
  CpsrC = 1u << 29,
  CpsrV = 1u << 28,
  CpsrQ = 1u << 27,
  RegisterPC = 15,
  RegisterCPSR = 17,
  RegisterSPSR = 18
};

// A register (0-14, 15 the PC, 17 CPSR, 18 SPSR of the current mode) and its value.
typedef std::pair<unsigned, uint32_t> RegisterValue;
// A memory word and its value.
typedef std::pair<uint32_t, uint32_t> MemoryWord;

class Machine {
 public:
  // A processor of the core type with the extra lines in its configuration
  // table (MCCFG, PFU_WIDTH, ...), opened little-endian.
  explicit Machine(const char *core_type = "Corvel-B", std::initializer_list<const char *> lines = {},
                   std::initializer_list<std::pair<const char *, const char *>> config = {});
  ~Machine();

  bool opened() const { return opened_; }
  skivtest::Simulator &simulator() { return simulator_; }
  testkit::CapturingHostIF &host() { return simulator_.host(); }

  // Assembles the text at the origin (Qor, or Lisk with `lisk`), writes it
  // into memory, and points the PC at the origin in the matching state;
  // answers the assembler's errors (empty when it assembled).
  std::string load(const std::string &source, uint32_t origin = ProgramOrigin, bool lisk = false);

  void set_register(unsigned reg, uint32_t value);
  uint32_t get_register(unsigned reg);
  // A register as the given mode sees it.
  uint32_t get_register_in(unsigned mode, unsigned reg);
  void set_registers(const std::vector<RegisterValue> &values);
  void write_word(uint32_t address, uint32_t value);
  uint32_t read_word(uint32_t address);
  void write_bytes(uint32_t address, const std::vector<uint8_t> &bytes);

  void catch_vectors(uint32_t mask);
  // A watchpoint on data writes at the address; answers the set call's
  // error.  One on an address a program never touches sends every fetch and
  // data access through the core's full memory entries.
  int watch_writes(uint32_t address);
  int execute();
  int step();
  int info(unsigned code, void *argument1, void *argument2);
  uint64_t cycles();
  uint64_t instructions();
  RDI_PointHandle last_point() const { return last_point_; }

 private:
  skivtest::WorkingSetup setup_;
  skivtest::Simulator simulator_;
  bool opened_ = false;
  RDI_PointHandle last_point_ = 0;
};

std::string processor_section(const char *core_type, std::initializer_list<const char *> lines);

// One program run: registers and memory set, a run until the SWI that ends
// it, registers, memory and the core cycle count compared.
struct ProgramCase {
  const char *name;
  std::string source;  // Qor unless `lisk`
  std::vector<RegisterValue> registers_in;
  std::vector<MemoryWord> memory_in;
  std::vector<RegisterValue> registers_out;
  std::vector<MemoryWord> memory_out;
  uint64_t cycles;  // core cycles at the stop
  bool lisk = false;
  int stop = StopSoftwareInterrupt;  // the stop reason the run ends with
};

// Runs the case on a machine (a fresh one of the core type and lines when
// none is given); gtest failures name the case.
void run_program_case(const ProgramCase &test, const char *core_type = "Corvel-B",
                      std::initializer_list<const char *> lines = {});
void run_program_case_on(Machine &machine, const ProgramCase &test);

// A peripheral region on the external bus whose every access is answered
// from a script: a number of wait answers, then the final answer (1 done,
// -1 abort) with the data word for reads.  Reads and writes are recorded.
class ScriptedRegion {
 public:
  ScriptedRegion(Machine &machine, uint32_t low, uint32_t high);
  ~ScriptedRegion();
  void answer(int waits, int final_answer, uint32_t data = 0) {
    waits_ = waits;
    final_ = final_answer;
    data_ = data;
  }
  int accesses() const { return accesses_; }
  uint32_t last_written() const { return written_; }
  // Every access the region answered (wait answers not repeated), in order.
  struct Access {
    uint32_t address;
    uint32_t kind;
    uint32_t data = 0;  // the first data word of a write
    bool operator==(const Access &other) const { return address == other.address && kind == other.kind; }
  };
  const std::vector<Access> &log() const { return log_; }
  CoreBus *bus() const { return bus_; }

 private:
  static int handle(void *state, BusTransaction *transaction);
  CoreBus *bus_ = nullptr;
  std::vector<uint8_t> storage_;
  BusRegion *region_ = nullptr;
  int waits_ = 0, final_ = 1, pending_waits_ = -1, accesses_ = 0;
  uint32_t data_ = 0, written_ = 0;
  std::vector<Access> log_;
};

}  // namespace looptest

#endif
