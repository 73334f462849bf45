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
  const uint32_t flags[2][7] = {{blocks->N, blocks->Z, blocks->C, blocks->V, blocks->Q, blocks->Mode,
                                 blocks->LiskState},
                                {single->N, single->Z, single->C, single->V, single->Q, single->Mode,
                                 single->LiskState}};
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
  if (!region_.empty() && bus_ && bus_->request)
    bus_->request(BusRequest_Remove, reinterpret_cast<BusRegion *>(region_.data()));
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
  simulator_.processor_vector()->set_watch(simulator_.processor_handle(), address, RDIPoint_Exact,
                                           RDIWatch_DataWrites, 0, 0, &point_);
}

void Side::clear_point() { simulator_.processor_vector()->clear_break(simulator_.processor_handle(), point_); }

void Side::clear_watch() { simulator_.processor_vector()->clear_watch(simulator_.processor_handle(), point_); }

namespace {

enum : uint32_t {
  Data = 0x9000,
  CatchSoftwareInterrupt = 1u << 2,
  StopSoftwareInterrupt = 3,
  Breakpoint = 143,
  Watchpoint = 144,
  SoftwareInterruptVector = 0x8
};

Program program(const char *name, const char *source) {
  Program made;
  made.name = name;
  made.source = source;
  made.compared = kCompared;
  return made;
}

// A point set by the first `between` and cleared by the second, on each side.
void toggle_break_at_8010(Side &side) {
  if (side.state_flag()) {
    side.clear_point();
  } else {
    side.set_break(0x8010);
  }
  side.state_flag() = !side.state_flag();
}

void watch_data_8(Side &side) { side.set_write_watch(Data + 8); }
void clear_watch(Side &side) { side.clear_watch(); }

}  // namespace

const std::vector<std::pair<uint32_t, uint32_t>> kCompared = {{0, 0x100}, {0x8000, 0x8200}, {Data, Data + 0x200}};

std::vector<Program> special_programs() {
  std::vector<Program> programs;
  {
    // Every data-processing form the block form executes in line, with and
    // without S, in one block: rotated immediates (whose carry is bit 31 of
    // the operand), every shift by an immediate with its carry (LSR and ASR
    // #32, RRX), the carry-in forms, comparisons, and conditional
    // instructions on the flags each leaves; r12 collects the flags.
    Program p = program(
        "DataProcessingForms",
        "MOV r12,#0\nloop: MOVS r1,#0x80000000\nADC r12,r12,r12\nANDS r2,r0,#0xFF000000\nADCS r12,r12,r12\n"
        "MOVS r3,r0,LSR #32\nADC r12,r12,r12\nMOVS r4,r0,ASR #32\nADCMI r12,r12,#1\nMOVS r5,r0,RRX\n"
        "ADC r12,r12,r12\nEORS r6,r0,r0,ROR #7\nADDCS r12,r12,#3\nSUBS r7,r0,r0,LSL #1\nSBC r12,r12,r7\n"
        "RSCS r8,r0,#0x3F0\nADCVS r12,r12,#5\nCMP r0,#0x10000\nADDHI r12,r12,#7\nCMN r0,r0\nSUBLT r12,r12,#1\n"
        "TST r0,#0x80\nADDEQ r12,r12,#9\nTEQ r0,r0,LSL #3\nBICS r9,r0,#0xF0000000\nMVNS r10,r0,ASR #3\n"
        "ORRPL r12,r12,#0x100\nRSB r11,r0,#0\nADD r0,r0,r11,LSR #1\nADD r0,r0,#0x01100000\nSUBS r13,r13,#1\n"
        "BNE loop\nSWI 0\n");
    p.registers = {{0, 0x9ABCDEF1u}, {13, 40}};
    programs.push_back(p);
  }
  {
    // MUL and MLA in a block: Rd = Rm gives 0, a multiplier whose bits above
    // bit 15 all equal bit 31 takes one cycle less (0xFFFF8000 and 0x7FFF
    // do, 0x10000 does not), MULS sets N and Z for the conditional
    // instructions after it.
    Program p =
        program("Multiplies",
                "MOV r9,#0\nloop: MOV r2,#7\nMUL r2,r2,r3\nMUL r4,r3,r5\nMUL r6,r3,r7\nMLA r8,r3,r5,r8\n"
                "MULS r10,r5,r9\nADDEQ r11,r11,#1\nMULS r10,r7,r7\nADDMI r12,r12,#1\nADD r9,r9,#1\nCMP r9,#4\n"
                "BNE loop\nSWI 0\n");
    p.registers = {{3, 0x10000u}, {5, 0x7FFFu}, {7, 0xFFFF8000u}, {8, 0}, {11, 0}, {12, 0}};
    p.expected = {{2, 0}, {4, 0x7FFF0000u}, {6, 0x80000000u}, {8, 4 * 0x7FFF0000u}, {11, 1}, {12, 0}};
    programs.push_back(p);
  }
  {
    // Branch prediction on (CP15 control bit 11): taken and skipped branches,
    // forward and backward, B and BL, one to four cycles after the last PC
    // write, to targets with bit 2 set and clear, so that every row of the
    // taken-branch table and the skipped forward branch's stall are met.
    Program p =
        program("BranchPrediction",
                "MRC p15,0,r0,c1,c0,0\nORR r0,r0,#0x800\nMCR p15,0,r0,c1,c0,0\nMOV r1,#0\nMOV r2,#0\n"
                "loop: B t1\nt1: B t2\nMOV r0,r0\nt2: MOV r0,r0\nB t3\nMOV r0,r0\nt3: ADD r2,r2,#1\nMOV r0,r0\n"
                "B t4\nt4: TST r1,#1\nBEQ t5\nMOV r0,r0\nMOV r0,r0\nt5: BLNE sub\nTST r1,#2\nBNE t6\nADD r2,r2,#2\n"
                "MOV r0,r0\nMOV r0,r0\nt6: BL sub\nCMP r1,#3\nBLT t7\nMOV r0,r0\nt7: ADD r1,r1,#1\nCMP r1,#40\n"
                "BLT loop\nBGE t8\nt8: SWI 0\nsub: ADD r2,r2,r1\nMOV r0,r0\nMOV pc,lr\n");
    p.lines = {"HASMMU=TRUE"};
    programs.push_back(p);
  }
  {
    // Word and byte loads and stores in a block, two passes: immediate and
    // scaled register offsets, up and down, pre-indexed with and without
    // write-back and post-indexed, a load into its own base, a literal (PC
    // base), a word store to a page that has no chunk yet (the first pass
    // only), a byte store read back as a word, a word load whose base and
    // offset are unaligned though their sum is not (the second pass only;
    // the first skips it by its condition).  Memory is little-endian:
    // 0x9000 holds 0x11223344, 0x9004 0x55667788, 0x9008 0x99AABBCC,
    // 0x901C and 0x9020 zero.
    Program p = program("LoadsAndStores",
                        "MOV r13,#2\nloop: MOV r1,#0x9000\nMOV r9,#0x9000\nLDR r6,two\nLDR r2,[r1,#4]\n"
                        "LDRB r3,[r1,#1]\nLDR r4,[r1],#8\nLDRB r5,[r1,#-5]!\nLDR r8,[r9,r6,LSL #2]\n"
                        "STRB r3,[r9,#0x20]\nSTR r2,[r9,#0x24]!\nSTR r4,[r9],#-4\nLDR r10,[r9]\nLDR r11,[r9,#4]\n"
                        "LDRB r7,[r9,-r6]\nMOV r12,#0x9000\nLDR r12,[r12],#4\nMOV r14,#0x30000\n"
                        "STR r8,[r14,r13,LSL #2]\nLDR r0,[r14,#8]\nCMP r13,#1\nLDREQ r0,[r1,#-3]\nSUBS r13,r13,#1\n"
                        "BNE loop\nSWI 0\ntwo: .word 2\n");
    p.memory = {
        {Data, 0x11223344u}, {Data + 4, 0x55667788u}, {Data + 8, 0x99AABBCCu}, {Data + 0x1C, 0}, {Data + 0x20, 0}};
    p.compared.push_back({0x30000, 0x30010});
    p.expected = {{0, 0x11223344u}, {1, 0x9003}, {2, 0x55667788u}, {3, 0x33},   {4, 0x11223344u}, {5, 0x11},
                  {6, 2},           {7, 0},      {8, 0x99AABBCCu}, {9, 0x9020}, {10, 0x33},       {11, 0x11223344u},
                  {12, 0x11223344u}};
    programs.push_back(p);
  }
  {
    // The store rewrites the instruction right after it in the same block
    // (MOV r1,#1 becomes MOV r1,#42) before it runs, on every pass.
    Program p = program("StoreIntoItsOwnBlock",
                        "MOV r3,#0\nMOV r4,#0\nloop: STR r0,[r2]\ntarget: MOV r1,#1\nADD r4,r4,r1\nADD r3,r3,#1\n"
                        "CMP r3,#3\nBNE loop\nSWI 0\n");
    p.registers = {{0, 0xE3A0102Au}, {2, 0x800C}};
    p.expected = {{1, 42}, {3, 3}, {4, 126}};
    programs.push_back(p);
  }
  {
    // A block that an earlier block's store rewrites between two passes
    // (ADD r4,r4,#1 becomes ADD r4,r4,#16 after the first pass).
    Program p = program("StoreIntoAnotherBlock",
                        "MOV r3,#0\nMOV r4,#0\nloop: BL sub\nSTR r0,[r2]\nADD r3,r3,#1\nCMP r3,#3\nBNE loop\nSWI 0\n"
                        "sub: ADD r4,r4,#1\nMOV pc,lr\n");
    p.registers = {{0, 0xE2844010u}, {2, 0x8020}};
    p.expected = {{3, 3}, {4, 1 + 16 + 16}};
    programs.push_back(p);
  }
  {
    // Modes and page tables: FIQ and System mode with their banked registers,
    // then the MMU on over a section map (identity, section 1 mapped onto
    // 0x200000), a table entry rewritten and the TLB flushed, the MMU off.
    Program p = program("ModesAndPageTables",
                        "MOV r8,#1\nMSR CPSR_c,#0xD1\nMOV r8,#2\nADD r9,r8,#3\nMSR CPSR_c,#0xDF\nADD r8,r8,#4\n"
                        "MSR CPSR_c,#0xD3\n"
                        "MOV r0,#0x4000\nMCR p15,0,r0,c2,c0,0\nMOV r0,#3\nMCR p15,0,r0,c3,c0,0\n"
                        "MRC p15,0,r0,c1,c0,0\nORR r0,r0,#1\nMCR p15,0,r0,c1,c0,0\n"
                        "MOV r5,#0x100000\nMOV r6,#0\nloop: STR r6,[r5],#4\nADD r6,r6,#1\nCMP r6,#40\nBNE loop\n"
                        "LDR r1,entry\nMOV r2,#0x4000\nSTR r1,[r2,#4]\nMCR p15,0,r0,c8,c7,0\n"
                        "MOV r5,#0x100000\nLDR r7,[r5,#8]\n"
                        "BIC r0,r0,#1\nMCR p15,0,r0,c1,c0,0\n"
                        "MOV r5,#0x200000\nLDR r10,[r5,#12]\nMOV r5,#0x100000\nLDR r11,[r5,#16]\nSWI 0\n"
                        "entry: .word 0x00100C02\n");
    p.lines = {"HASMMU=TRUE"};
    p.memory = {{0x4000, 0x00000C02u},
                {0x4004, 0x00200C02u},
                {0x4000 + 4 * 0x400, 0x40000C02u},
                {0x100008, 0x1111u},
                {0x100010, 0x2222u}};
    p.compared.push_back({0x100000, 0x100100});
    p.compared.push_back({0x200000, 0x200100});
    // The stores went through section 1 to 0x200000; after the rewrite the
    // section maps onto 0x100000, which they never reached (r7, r11 read
    // the words written there before the run), and with the MMU off
    // 0x20000C holds the fourth value stored (r10).
    p.expected = {{7, 0x1111}, {8, 5}, {10, 3}, {11, 0x2222}};
    programs.push_back(p);
  }
  {
    // Each pass stores to the peripheral, which asserts the IRQ line: the
    // interrupt is taken right after the store, inside the block; the
    // handler deasserts it and counts in r10.
    Program p = program("InterruptInsideABlock",
                        "MOV r9,#0x40000000\nMOV r0,#0\nMOV r10,#0\nloop: ADD r0,r0,#1\nSTR r0,[r9]\nADD r1,r0,r0\n"
                        "EOR r2,r1,r0\nCMP r0,#20\nBNE loop\nSWI 0\n"
                        ".section irq, 0x18, x\nSTR r0,[r9,#4]\nADD r10,r10,#1\nSUBS pc,lr,#4\n");
    p.expected = {{0, 20}, {10, 20}};
    programs.push_back(p);
  }
  {
    // Each pass reads from the peripheral's aborting word: the data abort is
    // taken inside the block, the handler counts in r11 and goes on after
    // the load.
    Program p =
        program("AbortInsideABlock",
                "MOV r9,#0x40000000\nMOV r0,#0\nMOV r11,#0\nloop: ADD r0,r0,#1\nLDR r1,[r9,#8]\nADD r2,r0,r0\n"
                "CMP r0,#20\nBNE loop\nSWI 0\n"
                ".section abort, 0x10, x\nADD r11,r11,#1\nSUBS pc,lr,#4\n");
    p.catches = CatchSoftwareInterrupt;
    p.expected = {{0, 20}, {11, 20}};
    programs.push_back(p);
  }
  {
    // The first run stops on SWI 1 in the three-hundredth pass, after the
    // loop's block was built; a breakpoint then set inside the block stops
    // the second run there; once it is cleared the third runs to the end.
    Program p = program("BreakpointInsideABuiltBlock",
                        "MOV r0,#0\nMOV r1,#0\nloop: ADD r0,r0,#1\nADD r1,r1,r0\nEOR r2,r1,r0,LSL #3\nCMP r0,#300\n"
                        "SWIEQ 1\nCMP r0,#700\nBNE loop\nSWI 0\n");
    p.memory = {{SoftwareInterruptVector, 0xE1B0F00Eu}};
    p.runs = 3;
    p.between = toggle_break_at_8010;
    p.expected = {{0, 700}, {1, 700 * 701 / 2}};
    p.stops = {StopSoftwareInterrupt, Breakpoint, StopSoftwareInterrupt};
    programs.push_back(p);
  }
  {
    // A watchpoint on the third word the loop stores stops the run after
    // that store, inside the block; the second run goes on to the end.
    Program p = program("WatchpointInsideABlock",
                        "MOV r0,#0\nMOV r1,#0x9000\nloop: ADD r0,r0,#1\nSTR r0,[r1],#4\nADD r2,r0,r0\nCMP r0,#16\n"
                        "BNE loop\nSWI 0\n");
    p.prepare = watch_data_8;
    p.between = clear_watch;
    p.runs = 2;
    p.stops = {Watchpoint, StopSoftwareInterrupt};
    p.expected = {{0, 16}};
    programs.push_back(p);
  }
  return programs;
}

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
  Checker checker{&single, &program, 0, ""};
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
