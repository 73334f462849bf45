// Support for the execute-path tests (see loop_test_support.h).
#include "loop_test_support.h"

#include <gtest/gtest.h>

#include "assembler.h"
#include "block_differential.h"

namespace looptest {

// Drives a simulator through its debug vectors so a test can state a program and its expected end
// state. A Machine opens a configured processor, takes assembled code and registers, runs to a
// caught exception and is read back. Each ProgramCase is run that way first and then handed to the
// block check. A ScriptedRegion puts a scripted device on the same machine's external bus, and has
// to be destroyed before that machine because its destructor calls into the bus.
std::string processor_section(const char *core_type, std::initializer_list<const char *> lines) {
  return skivtest::processor_file(core_type, lines);
}

Machine::Machine(const char *core_type, std::initializer_list<const char *> lines,
                 std::initializer_list<std::pair<const char *, const char *>> config)
    : setup_(processor_section(core_type, lines), config) {
  // A failed open only leaves opened_ false, so callers must test opened() before using the
  // machine.
  if (simulator_.open_agent(setup_.config.tree()) != RDIError_NoError) return;
  opened_ = simulator_.open_processor(0) == 240;
  simulator_.host().clear();
}

Machine::~Machine() { simulator_.close_agent(); }

std::string Machine::load(const std::string &source, uint32_t origin, bool lisk) {
  testkit::asm_::Options options;
  options.origin = origin;
  const testkit::asm_::Result result = testkit::asm_::assemble((lisk ? ".lisk\n" : "") + source, options);
  std::string errors;
  for (const auto &error : result.errors) errors += std::to_string(error.line) + ": " + error.message + "\n";
  // With errors nothing is written, and PC and CPSR keep their values.
  if (!errors.empty()) return errors;
  for (const auto &section : result.sections) write_bytes(section.address, section.bytes);
  // Replaces the whole CPSR: 0x13 for Qor, 0x33 for Lisk, flags clear. A test that wants another
  // mode or flags must set CPSR after load().
  set_register(RegisterCPSR, CpsrSupervisor | (lisk ? CpsrLisk : 0u));
  set_register(RegisterPC, origin);
  return errors;
}

void Machine::set_register(unsigned reg, uint32_t value) {
  // The mask has one bit per register, so PC is 0x8000 and CPSR 0x20000, and a single bit means a
  // single value is passed.
  simulator_.cpu_write(RDIMode_Current, 1u << reg, &value);
}

uint32_t Machine::get_register(unsigned reg) { return simulator_.read_register(RDIMode_Current, reg); }

uint32_t Machine::get_register_in(unsigned mode, unsigned reg) { return simulator_.read_register(mode, reg); }

void Machine::set_registers(const std::vector<RegisterValue> &values) {
  // List order matters: after a CPSR entry that changes mode, later entries go to the registers of
  // the new mode.
  for (const RegisterValue &value : values) set_register(value.first, value.second);
}

void Machine::write_bytes(uint32_t address, const std::vector<uint8_t> &bytes) {
  uint32_t count = uint32_t(bytes.size());
  if (count == 0) return;
  simulator_.processor_vector()->write(simulator_.processor_handle(), bytes.data(), address, &count, 0);
}

void Machine::write_word(uint32_t address, uint32_t value) {
  // Lowest byte first, so 0x11223344 is stored as 44 33 22 11.
  write_bytes(address, {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
}

uint32_t Machine::read_word(uint32_t address) {
  uint8_t bytes[4] = {0, 0, 0, 0};
  uint32_t count = 4;
  simulator_.processor_vector()->read(simulator_.processor_handle(), address, bytes, &count, 0);
  // Widening before the shift keeps a top byte of 0x80 or more out of the sign bit of an int.
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void Machine::catch_vectors(uint32_t mask) { info(RDIVector_Catch, &mask, nullptr); }

int Machine::watch_writes(uint32_t address) {
  RDI_PointHandle point = 0;
  return simulator_.processor_vector()->set_watch(simulator_.processor_handle(), address, RDIPoint_Exact,
                                                  RDIWatch_DataWrites, 0, 0, &point);
}

int Machine::execute() {
  RDI_ModuleHandle module = simulator_.processor_handle();
  return simulator_.processor_vector()->execute(simulator_.agent(), &module, 0, &last_point_);
}

int Machine::step() {
  RDI_ModuleHandle module = simulator_.processor_handle();
  return simulator_.processor_vector()->step(simulator_.agent(), &module, 0, 1, &last_point_);
}

int Machine::info(unsigned code, void *argument1, void *argument2) {
  return simulator_.info(code, argument1, argument2);
}

uint64_t Machine::cycles() {
  uint32_t out[2] = {0, 0};
  simulator_.info_value(RDIInfo_ReadCoreValue, RDIReadCore_CoreCycles, out);
  // Low word first, the reverse of instructions(): out = {5, 1} gives 0x100000005.
  return uint64_t(out[1]) << 32 | out[0];
}

uint64_t Machine::instructions() {
  uint32_t counters[16] = {0};
  uint32_t next = 0;
  info(RDIInfo_Cycles, counters, &next);
  // The first counter is the instruction count, high word first.
  return uint64_t(counters[0]) << 32 | counters[1];
}

void run_program_case(const ProgramCase &test, const char *core_type, std::initializer_list<const char *> lines) {
  Machine machine(core_type, lines);
  // A failed ASSERT in there returns only from that function, so the block check below still runs.
  run_program_case_on(machine, test);
  // The same program on the fast loop: its block form against its
  // per-instruction pass, compared after every block.
  blockcheck::Program program;
  program.name = test.name;
  program.source = test.source;
  program.lisk = test.lisk;
  program.core_type = core_type;
  program.lines.assign(lines.begin(), lines.end());
  for (const RegisterValue &value : test.registers_in) program.registers.push_back(value);
  program.memory = test.memory_in;
  // Ranges are start and end, the end excluded: the low 0x40 bytes, 0x8000 up to 0x8200, and each
  // expected word.
  program.compared = {{0, 0x40}, {ProgramOrigin, ProgramOrigin + 0x200}};
  for (const MemoryWord &word : test.memory_out) program.compared.push_back({word.first, word.first + 4});
  // Expected registers, cycles and stop reason are not passed on; they are checked only by the run
  // above.
  const blockcheck::Outcome outcome = blockcheck::run(program, blockcheck::Mode::Checking);
  EXPECT_TRUE(outcome.ok) << outcome.report;
}

void run_program_case_on(Machine &machine, const ProgramCase &test) {
  SCOPED_TRACE(test.name);
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  const std::string errors = machine.load(test.source, ProgramOrigin, test.lisk);
  ASSERT_EQ(errors, "");
  // Comes after load(), so memory_in may replace words of the program itself.
  for (const MemoryWord &word : test.memory_in) machine.write_word(word.first, word.second);
  machine.set_registers(test.registers_in);
  // Must precede execute(), as the closing SWI ends the run only when its vector is caught.
  machine.catch_vectors(CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), test.stop) << machine.host().text();
  for (const RegisterValue &value : test.registers_out)
    EXPECT_EQ(machine.get_register(value.first), value.second) << "register " << value.first;
  for (const MemoryWord &word : test.memory_out)
    EXPECT_EQ(machine.read_word(word.first), word.second) << "memory at 0x" << std::hex << word.first;
  // Compared as it stands, with no reading taken before the run.
  EXPECT_EQ(machine.cycles(), test.cycles);
}

}  // namespace looptest

namespace looptest {

ScriptedRegion::ScriptedRegion(Machine &machine, uint32_t low, uint32_t high) {
  machine.info(RDIInfo_GetBus, const_cast<char *>("A"), &bus_);
  // Leaves region_ null, which makes the destructor do nothing.
  if (!bus_ || !bus_->request) return;
  // Zeroes the fields not set below. The bus is given pointers into this storage and to this
  // object, so neither may move while registered.
  storage_.assign(sizeof(BusRegion), 0);
  region_ = reinterpret_cast<BusRegion *>(storage_.data());
  region_->handler = handle;
  region_->handler_state = this;
  region_->bus = bus_;
  region_->criteria_count = 1;
  region_->criteria[0] = BusCriterion{0xFFFFFFFFu, low, high};
  bus_->request(BusRequest_Register, region_);
  // The peripheral window in front of the flat memory is taken anew.
  uint32_t enabled = 1;
  machine.simulator().info_value(RDIInfo_WriteCoreValue, RDIWriteCore_MemoryServices, &enabled);
}

ScriptedRegion::~ScriptedRegion() {
  if (region_ && bus_ && bus_->request) bus_->request(BusRequest_Remove, region_);
}

int ScriptedRegion::handle(void *state, BusTransaction *transaction) {
  ScriptedRegion *self = static_cast<ScriptedRegion *>(state);
  // -1 means no access is under way. With waits_ = 2 the calls answer wait, wait, then final_. The
  // wait count is fixed at the first call, while final_ and data_ are read at the last.
  if (self->pending_waits_ < 0) self->pending_waits_ = self->waits_;
  if (self->pending_waits_ > 0) {
    --self->pending_waits_;
    return MemAccess_Wait;
  }
  self->pending_waits_ = -1;
  ++self->accesses_;
  // Logged once per access, aborted ones included; a read is logged with data 0.
  self->log_.push_back(Access{transaction->address, transaction->kind,
                              (transaction->kind & MemAccess_Write) ? transaction->data[0] : 0u});
  if (transaction->kind & MemAccess_Write)
    self->written_ = transaction->data[0];
  else
    transaction->data[0] = self->data_;
  return self->final_;
}

}  // namespace looptest
