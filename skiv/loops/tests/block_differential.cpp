// The differential runner of the fast loop's block form (see block_differential.h).
#include "block_differential.h"

#include <cstdio>

#include "assembler.h"
#include "bus.h"
#include "flat_memory_direct.h"
#include "rdi_info.h"
#include "skiv_state.h"

namespace blockcheck {

namespace {

enum : uint32_t {
  RegisterCPSR = 17,
  RegisterSPSR = 18,
  CpsrSupervisor = 0x13,
  CpsrLisk = 0x20,
  SignalIrq = 206,  // the core value that drives the IRQ line
  ModeFIQ = 0x11,
  ModeIRQ = 0x12,
  ModeSupervisor = 0x13,
  ModeAbort = 0x17,
  ModeUndefined = 0x1B
};

std::string hex(uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llX", (unsigned long long)value);
  return text;
}

// The checking mode's comparison after a block: the per-instruction side is
// stepped up to the block form's instruction count, then the two records
// are compared where the instructions leave their results.
struct Checker {
  Side *reference;
  const Program *program;
  uint64_t checks = 0;
  std::string difference;
};

std::string compare_states(const SkivState *blocks, const SkivState *single, const Program &program) {
  for (unsigned reg = 0; reg < 16; ++reg)
    if (blocks->R[reg] != single->R[reg])
      return "r" + std::to_string(reg) + " " + hex(blocks->R[reg]) + " against " + hex(single->R[reg]);
  const uint32_t flags[2][7] = {{blocks->N, blocks->Z, blocks->C, blocks->V, blocks->Q, blocks->Mode, blocks->LiskState},
                                {single->N, single->Z, single->C, single->V, single->Q, single->Mode, single->LiskState}};
  static const char *const kFlagNames[7] = {"N", "Z", "C", "V", "Q", "mode", "Lisk state"};
  for (unsigned i = 0; i < 7; ++i)
    if (flags[0][i] != flags[1][i])
      return std::string(kFlagNames[i]) + " " + hex(flags[0][i]) + " against " + hex(flags[1][i]);
  if (Skiv_CoreCycles(blocks) != Skiv_CoreCycles(single))
    return "core cycles " + std::to_string(Skiv_CoreCycles(blocks)) + " against " +
           std::to_string(Skiv_CoreCycles(single));
  if (blocks->InstructionCount != single->InstructionCount)
    return "instruction count " + std::to_string(blocks->InstructionCount) + " against " +
           std::to_string(single->InstructionCount);
  for (const auto &range : program.compared)
    for (uint32_t address = range.first; address < range.second; address += 4) {
      const uint32_t a = FlatMemory_WordAt(blocks->Memory, address), b = FlatMemory_WordAt(single->Memory, address);
      if (a != b) return "memory at " + hex(address) + " " + hex(a) + " against " + hex(b);
    }
  return "";
}

void check_block(SkivState *state, void *context) {
  Checker *checker = static_cast<Checker *>(context);
  if (!checker->difference.empty()) return;
  ++checker->checks;
  SkivState *single = checker->reference->state();
  // The step that runs the last of them; an interrupt taken on the way
  // counts no instruction, so a few more steps may be needed.
  const uint64_t target = state->InstructionCount;
  uint64_t steps = 0;
  while (single->InstructionCount < target) {
    const int stop = checker->reference->step();
    if (stop != RDIError_NoError || ++steps > target + 64) {
      checker->difference = "the per-instruction pass stopped with " + std::to_string(stop) + " at instruction " +
                            std::to_string(single->InstructionCount) + " on the way to " + std::to_string(target);
      return;
    }
  }
  const std::string difference = compare_states(state, single, *checker->program);
  if (!difference.empty())
    checker->difference = "after the block ending at instruction " + std::to_string(target) + " (next " +
                          hex(state->R[15] - 8) + "): " + difference;
}

// Everything a run leaves that the debugger sees.
struct EndState {
  std::vector<uint32_t> registers;
  std::vector<uint32_t> memory;
  uint64_t cycles = 0, instructions = 0;
};

EndState end_state(Side &side, const Program &program) {
  EndState state;
  for (unsigned reg = 0; reg < 16; ++reg) state.registers.push_back(side.read_register(RDIMode_Current, reg));
  state.registers.push_back(side.read_register(RDIMode_Current, RegisterCPSR));
  for (unsigned mode : {ModeFIQ, ModeIRQ, ModeSupervisor, ModeAbort, ModeUndefined})
    for (unsigned reg : {8u, 12u, 13u, 14u, unsigned(RegisterSPSR)})
      state.registers.push_back(side.read_register(mode, reg));
  for (const auto &range : program.compared)
    for (uint32_t address = range.first; address < range.second; address += 4)
      state.memory.push_back(side.read_word(address));
  state.cycles = Skiv_CoreCycles(side.state());
  state.instructions = side.state()->InstructionCount;
  return state;
}

std::string compare_ends(const EndState &blocks, const EndState &single, const Program &program) {
  for (size_t i = 0; i < blocks.registers.size(); ++i)
    if (blocks.registers[i] != single.registers[i])
      return "register " + std::to_string(i) + " of the read-out " + hex(blocks.registers[i]) + " against " +
             hex(single.registers[i]);
  size_t index = 0;
  for (const auto &range : program.compared)
    for (uint32_t address = range.first; address < range.second; address += 4, ++index)
      if (blocks.memory[index] != single.memory[index])
        return "memory at " + hex(address) + " " + hex(blocks.memory[index]) + " against " +
               hex(single.memory[index]);
  if (blocks.cycles != single.cycles)
    return "core cycles " + std::to_string(blocks.cycles) + " against " + std::to_string(single.cycles);
  if (blocks.instructions != single.instructions)
    return "instruction count " + std::to_string(blocks.instructions) + " against " +
           std::to_string(single.instructions);
  return "";
}

}  // namespace

Side::Side(const Program &program, bool per_instruction) {
  std::vector<const char *> lines = program.lines;
  std::string section;
  switch (lines.size()) {  // processor_file takes an initializer list
    case 0: section = skivtest::processor_file(program.core_type); break;
    case 1: section = skivtest::processor_file(program.core_type, {lines[0]}); break;
    default: section = skivtest::processor_file(program.core_type, {lines[0], lines[1]}); break;
  }
  setup_.reset(new skivtest::WorkingSetup(section, {{"ACCURACY", "49"}}));
  if (simulator_.open_agent(setup_->config.tree()) != RDIError_NoError || simulator_.open_processor(0) != 240) {
    error_ = "the simulator did not open: " + simulator_.host().text();
    return;
  }
  opened_ = true;
  state()->PerInstructionPass = per_instruction ? 1 : 0;
  // The peripheral.
  simulator_.info(RDIInfo_GetBus, const_cast<char *>("A"), &bus_);
  if (bus_ && bus_->request) {
    region_.assign(sizeof(BusRegion), 0);
    BusRegion *region = reinterpret_cast<BusRegion *>(region_.data());
    region->handler = peripheral;
    region->handler_state = this;
    region->bus = bus_;
    region->criteria_count = 1;
    region->criteria[0] = BusCriterion{0xFFFFFFFFu, Peripheral, Peripheral + 0xFFFF};
    bus_->request(BusRequest_Register, region);
    uint32_t enabled = 1;
    simulator_.info_value(RDIInfo_WriteCoreValue, RDIWriteCore_MemoryServices, &enabled);
  }
  testkit::asm_::Options options;
  options.origin = program.origin;
  const testkit::asm_::Result assembled =
      testkit::asm_::assemble((program.lisk ? ".lisk\n" : "") + program.source, options);
  if (!assembled.ok()) {
    error_ = program.name + ": " + std::to_string(assembled.errors[0].line) + ": " + assembled.errors[0].message;
    opened_ = false;
    return;
  }
  for (const auto &part : assembled.sections) {
    uint32_t count = uint32_t(part.bytes.size());
    simulator_.processor_vector()->write(simulator_.processor_handle(), part.bytes.data(), part.address, &count, 0);
  }
  for (const auto &word : program.memory) write_word(word.first, word.second);
  write_register(RegisterCPSR, CpsrSupervisor | (program.lisk ? CpsrLisk : 0u));
  write_register(15, program.origin);
  for (const auto &value : program.registers) write_register(value.first, value.second);
  uint32_t mask = program.catches;
  simulator_.info(RDIVector_Catch, &mask, nullptr);
}

Side::~Side() {
  if (!region_.empty() && bus_ && bus_->request) bus_->request(BusRequest_Remove, reinterpret_cast<BusRegion *>(region_.data()));
  if (opened_ || simulator_.agent()) simulator_.close_agent();
}

int Side::peripheral(void *context, BusTransaction *transaction) {
  Side *self = static_cast<Side *>(context);
  const uint32_t offset = transaction->address - Peripheral;
  if (transaction->kind & MemAccess_Write) {
    if (offset == 0 || offset == 4) {
      uint32_t level = offset == 0 ? 1u : 0u;
      self->simulator_.info_value(RDIInfo_WriteCoreValue, SignalIrq, &level);
    }
    return MemAccess_Done;
  }
  if (offset == PeripheralAborting - Peripheral) return MemAccess_Abort;
  transaction->data[0] = 0;
  return MemAccess_Done;
}

SkivState *Side::state() const { return static_cast<SkivState *>(simulator_.processor_handle()); }

int Side::execute() {
  RDI_ModuleHandle module = simulator_.processor_handle();
  RDI_PointHandle point = 0;
  return simulator_.processor_vector()->execute(simulator_.agent(), &module, 0, &point);
}

int Side::step() {
  RDI_ModuleHandle module = simulator_.processor_handle();
  RDI_PointHandle point = 0;
  return simulator_.processor_vector()->step(simulator_.agent(), &module, 0, 1, &point);
}

void Side::write_register(unsigned reg, uint32_t value) { simulator_.cpu_write(RDIMode_Current, 1u << reg, &value); }

uint32_t Side::read_word(uint32_t address) {
  uint32_t value = 0, count = 4;
  simulator_.processor_vector()->read(simulator_.processor_handle(), address, &value, &count, 0);
  return value;
}

void Side::write_word(uint32_t address, uint32_t value) {
  uint32_t count = 4;
  simulator_.processor_vector()->write(simulator_.processor_handle(), &value, address, &count, 0);
}

void Side::set_break(uint32_t address) {
  simulator_.processor_vector()->set_break(simulator_.processor_handle(), address, RDIPoint_Exact, 0, 0, &point_);
}

void Side::set_write_watch(uint32_t address) {
  simulator_.processor_vector()->set_watch(simulator_.processor_handle(), address, RDIPoint_Exact, RDIWatch_DataWrites,
                                           0, 0, &point_);
}

void Side::clear_point() { simulator_.processor_vector()->clear_break(simulator_.processor_handle(), point_); }

void Side::clear_watch() { simulator_.processor_vector()->clear_watch(simulator_.processor_handle(), point_); }

Outcome run(const Program &program, Mode mode) {
  Outcome outcome;
  Side blocks(program, false), single(program, true);
  for (Side *side : {&blocks, &single})
    if (!side->opened()) {
      outcome.report = program.name + ": " + side->error();
      return outcome;
    }
  if (program.prepare) {
    program.prepare(blocks);
    program.prepare(single);
  }
  Checker checker{&single, &program};
  if (mode == Mode::Checking) {
    blocks.state()->BlockCheck = check_block;
    blocks.state()->BlockCheckContext = &checker;
  }
  for (unsigned run = 0; run < program.runs; ++run) {
    if (run > 0 && program.between) {
      program.between(blocks);
      program.between(single);
    }
    const int stop = blocks.execute();
    const int reference = single.execute();
    outcome.stops.push_back(stop);
    if (!checker.difference.empty()) {
      outcome.report = program.name + ", run " + std::to_string(run + 1) + ": " + checker.difference;
      return outcome;
    }
    if (stop != reference) {
      outcome.report = program.name + ", run " + std::to_string(run + 1) + ": stopped with " + std::to_string(stop) +
                       " against " + std::to_string(reference);
      return outcome;
    }
    const std::string difference = compare_ends(end_state(blocks, program), end_state(single, program), program);
    if (!difference.empty()) {
      outcome.report = program.name + ", run " + std::to_string(run + 1) + ": " + difference;
      return outcome;
    }
  }
  blocks.state()->BlockCheck = nullptr;
  outcome.instructions = blocks.state()->InstructionCount;
  outcome.cycles = Skiv_CoreCycles(blocks.state());
  outcome.checks = checker.checks;
  for (unsigned reg = 0; reg < 16; ++reg) outcome.registers.push_back(blocks.read_register(RDIMode_Current, reg));
  outcome.ok = true;
  return outcome;
}

}  // namespace blockcheck
