// The pipeline executor: each instruction of a table is executed for the
// model through the issue function, and its packet is compared with what was
// worked out by hand from the instruction — the registers read and written
// with their values, status written, executed, conditional, PC changed, the
// next instruction, the shifted operand and the memory packets in order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bus.h"
#include "pipe_run.h"
#include "pipe_test_support.h"
#include "processor_state.h"
#include "rdi_info.h"
#include "run_control.h"

namespace pipe_executor_test {

using namespace pipetest;

typedef std::pair<unsigned, uint32_t> Reg;
typedef std::pair<uint32_t, uint32_t> Access;  // side, address

struct ExecutorCase {
  const char *name;
  const char *source;
  std::vector<Reg> registers_in;
  uint32_t flags;  // N, Z, C, V in the CPSR
  std::vector<std::pair<uint32_t, uint32_t>> memory_in;
  uint32_t source_mask, source_count;
  std::vector<Reg> sources;
  uint32_t dest_mask, dest_count;
  std::vector<Reg> dests;
  uint32_t status_written, executed, conditional, pc_changed, next_address;
  std::vector<Access> accesses;
  uint32_t shift_kind, shift_type, shift_amount;
};

// name, source, registers_in, flags, memory_in, source_mask, source_count, sources, dest_mask,
// dest_count, dests, status_written, executed, conditional, pc_changed, next_address, accesses,
// shift_kind, shift_type, shift_amount
// clang-format off
const ExecutorCase kCases[] = {
    {"ADDS reads two, writes one and the flags", "ADDS R0, R1, R2\n", {{1, 5}, {2, 7}}, 0, {}, 0x6, 2, {{1, 5}, {2, 7}}, 0x1, 1, {{0, 12}}, 1, 1, 0, 0, 0x8004, {{0, 0x8000}}, 2, 0, 0},
    {"ADD R0, R0, R0 counts R0 twice", "ADD R0, R0, R0\n", {{0, 3}}, 0, {}, 0x1, 2, {{0, 3}}, 0x1, 1, {{0, 6}}, 0, 1, 0, 0, 0x8004, {{0, 0x8000}}, 2, 0, 0},
    {"a skipped BNE records nothing", "BNE 0x8100\n", {}, CpsrZ, {}, 0, 0, {}, 0, 0, {}, 0, 0, 1, 0, 0x8004, {{0, 0x8000}}, 0, 0, 0},
    {"BL reads R15, writes R14 and R15", "BL 0x8100\n", {}, 0, {}, 0x8000, 1, {{15, 0x8008}}, 0xC000, 2, {{14, 0x8004}, {15, 0x8104}}, 0, 1, 0, 1, 0x8100, {{0, 0x8000}}, 0, 0, 0},
    {"post-indexed LDR writes the data and the base", "LDR R0, [R1], #4\n", {{1, 0x9000}}, 0, {{0x9000, 0x11223344}}, 0x2, 1, {{1, 0x9000}}, 0x3, 2, {{0, 0x11223344}, {1, 0x9004}}, 0, 1, 0, 0, 0x8004, {{0, 0x8000}, {1, 0x9000}}, 0, 0, 0},
    {"STR reads base and data", "STR R2, [R1, #8]\n", {{1, 0x9000}, {2, 0xAB}}, 0, {}, 0x6, 2, {{1, 0x9000}, {2, 0xAB}}, 0, 0, {}, 0, 1, 0, 0, 0x8004, {{0, 0x8000}, {1, 0x9008}}, 0, 0, 0},
    {"MOV reads no Rn and shows its shift", "MOV R3, R4, LSL #2\n", {{4, 1}}, 0, {}, 0x10, 1, {{4, 1}}, 0x8, 1, {{3, 4}}, 0, 1, 0, 0, 0x8004, {{0, 0x8000}}, 2, 0, 2},
    {"a shift by register takes its amount from Rs", "MOV R3, R4, LSR R5\n", {{4, 0x100}, {5, 0x104}}, 0, {}, 0x30, 2, {{4, 0x100}, {5, 0x104}}, 0x8, 1, {{3, 0x10}}, 0, 1, 0, 0, 0x8004, {{0, 0x8000}}, 2, 1, 4},
    {"a scaled register offset", "LDR R0, [R1, R2, LSL #2]\n", {{1, 0x9000}, {2, 1}}, 0, {{0x9004, 0x55}}, 0x6, 2, {{1, 0x9000}, {2, 1}}, 0x1, 1, {{0, 0x55}}, 0, 1, 0, 0, 0x8004, {{0, 0x8000}, {1, 0x9004}}, 1, 0, 2},
    {"CMP writes the flags only", "CMP R1, #5\n", {{1, 5}}, 0, {}, 0x2, 1, {{1, 5}}, 0, 0, {}, 1, 1, 0, 0, 0x8004, {{0, 0x8000}}, 0, 0, 0},
    {"STMIA with write-back", "STMIA R0!, {R1, R2}\n", {{0, 0x9000}, {1, 1}, {2, 2}}, 0, {}, 0x7, 3, {{0, 0x9000}, {1, 1}, {2, 2}}, 0x1, 1, {{0, 0x9008}}, 0, 1, 0, 0, 0x8004, {{0, 0x8000}, {1, 0x9000}, {1, 0x9004}}, 0, 0, 0},
    {"BX into the Lisk state", "BX R1\n", {{1, 0x9001}}, 0, {}, 0x2, 1, {{1, 0x9001}}, 0x8000, 1, {{15, 0x9002}}, 1, 1, 0, 1, 0x9000, {{0, 0x8000}}, 0, 0, 0},
    {"a conditional MOV that passes", "MOVEQ R0, #7\n", {}, CpsrZ, {}, 0, 0, {}, 0x1, 1, {{0, 7}}, 0, 1, 1, 0, 0x8004, {{0, 0x8000}}, 0, 0, 0},
};
// clang-format on

const MemoryPacket *packet_of_side(uint32_t *side) {
  return reinterpret_cast<const MemoryPacket *>(reinterpret_cast<const char *>(side) - offsetof(MemoryPacket, side));
}

TEST(PipeExecutor, RecordsEachInstructionOfTheTable) {
  for (const ExecutorCase &test : kCases) {
    SCOPED_TRACE(test.name);
    PipeInstance machine;
    ASSERT_NE(machine.state(), nullptr) << machine.host().text();
    ASSERT_EQ(machine.load(test.source), "");
    for (const Reg &reg : test.registers_in) machine.set_register(reg.first, reg.second);
    machine.set_register(RegisterCPSR, CpsrSupervisor | test.flags);
    for (const auto &word : test.memory_in) machine.write_word(word.first, word.second);
    machine.begin_run();
    InstructionPacket *packet = machine.issue();
    ASSERT_NE(packet, nullptr) << machine.host().text();

    EXPECT_EQ(id_of(packet), 0u);
    EXPECT_EQ(packet->address, 0x8000u);
    EXPECT_EQ(packet->r15, 0x8008u);
    EXPECT_EQ(packet->instruction_set, 0u);
    EXPECT_EQ(packet->size, 4u);
    EXPECT_EQ(packet->source_mask, test.source_mask);
    EXPECT_EQ(packet->source_count, test.source_count);
    for (const Reg &reg : test.sources)
      EXPECT_EQ(packet->source_values[reg.first], reg.second) << "read R" << reg.first;
    EXPECT_EQ(packet->dest_mask, test.dest_mask);
    EXPECT_EQ(packet->dest_count, test.dest_count);
    for (const Reg &reg : test.dests)
      EXPECT_EQ(packet->dest_values[reg.first], reg.second) << "wrote R" << reg.first;
    EXPECT_EQ(packet->status_written, test.status_written);
    EXPECT_EQ(packet->executed, test.executed);
    EXPECT_EQ(packet->conditional, test.conditional);
    EXPECT_EQ(packet->pc_changed, test.pc_changed);
    EXPECT_EQ(packet->exception, 0u);
    EXPECT_EQ(packet->next_address, test.next_address);
    EXPECT_EQ(id_of(packet) + 1, uint64_t(packet->next_id_high) << 32 | packet->next_id_low);
    EXPECT_EQ(packet->shift_kind, test.shift_kind);
    if (test.shift_kind) {
      EXPECT_EQ(packet->shift_type, test.shift_type);
      EXPECT_EQ(packet->shift_amount, test.shift_amount);
    }
    EXPECT_EQ(packet->cpsr_before & 0xF00000FFu, (CpsrSupervisor | test.flags));
    ASSERT_EQ(packet->memory_count, test.accesses.size());
    for (size_t i = 0; i < test.accesses.size(); ++i) {
      ASSERT_NE(packet->memory_packets[i], nullptr);
      const MemoryPacket *memory = packet_of_side(packet->memory_packets[i]);
      EXPECT_EQ(memory->side, test.accesses[i].first) << "access " << i;
      EXPECT_EQ(memory->address, test.accesses[i].second) << "access " << i;
      EXPECT_EQ(memory->owner, packet);
      EXPECT_EQ(memory->aborted, 0u);
    }
  }
}

// The next instruction's id and address follow from one packet to the next.
TEST(PipeExecutor, ConsecutivePacketsChainTheirIds) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  ASSERT_EQ(machine.load("MOV R0, #1\nB 0x8010\nMOV R0, #2\nMOV R0, #3\nMOV R1, #4\n"), "");
  machine.begin_run();
  InstructionPacket *first = machine.issue();
  ASSERT_NE(first, nullptr);
  const uint64_t first_id = id_of(first);
  const uint32_t first_next = first->next_address;
  InstructionPacket *branch = machine.issue();
  ASSERT_NE(branch, nullptr);
  EXPECT_EQ(id_of(branch), first_id + 1);
  EXPECT_EQ(branch->address, first_next);
  EXPECT_EQ(branch->pc_changed, 1u);
  EXPECT_EQ(branch->next_address, 0x8010u);
  InstructionPacket *target = machine.issue();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->address, 0x8010u);
  EXPECT_EQ(target->dest_values[1], 4u);
}

// An interrupt taken before any instruction: the packet says so and keeps
// what it held of an instruction.
TEST(PipeExecutor, InterruptLeavesTheStaleInstructionFields) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  ASSERT_EQ(machine.load("MOV R0, #1\n"), "");
  SkivState *state = machine.state();
  state->RunState = SkivRun_Running;
  Skiv_SetIRQLatch(state, 1);
  Skiv_UpdateCheckLevel(state);
  ASSERT_EQ(state->CheckLevel, uint32_t(SkivCheck_Interrupts));
  InstructionPacket packet = {};
  packet.id_low = 77;
  packet.address = 0x1234;
  packet.executed = 1;
  packet.r15 = 0x5555;
  EXPECT_EQ(SkivPipe_Run(state, &packet), 1);
  EXPECT_EQ(packet.exception, uint32_t(TraceModelException_Interrupt));
  EXPECT_EQ(packet.id_low, 77u);
  EXPECT_EQ(packet.address, 0x1234u);
  EXPECT_EQ(packet.executed, 1u);
  EXPECT_EQ(packet.pc_changed, 1u);
  EXPECT_EQ(packet.cpsr_before & 0x1Fu, uint32_t(CpsrSupervisor));
  EXPECT_EQ(packet.cpsr_after & 0x1Fu, uint32_t(CpsrIRQ));
  EXPECT_EQ(packet.next_address, 0x18u);  // the IRQ vector
  EXPECT_EQ(packet.source_count + packet.dest_count, 0u);
}

// A single step executes one instruction; the call after it finds the step done.
TEST(PipeExecutor, SingleStepGivesOnePacketThenStops) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  ASSERT_EQ(machine.load("MOV R0, #1\nMOV R0, #2\n"), "");
  SkivState *state = machine.state();
  state->RunState = SkivRun_Step;
  Skiv_UpdateCheckLevel(state);
  InstructionPacket first = {}, second = {};
  EXPECT_EQ(SkivPipe_Run(state, &first), 1);
  EXPECT_EQ(first.executed, 1u);
  EXPECT_EQ(first.dest_values[0], 1u);
  EXPECT_EQ(SkivPipe_Run(state, &second), 0);
  EXPECT_EQ(second.executed, 0u);
  EXPECT_EQ(second.next_address, 0x8004u);
  EXPECT_EQ(machine.get_register(0), 1u);
  EXPECT_EQ(state->FetchRecordLink, nullptr);
}

// A Lisk instruction: its own set and size, R15 four ahead, the next one two on.
TEST(PipeExecutor, LiskInstructionPacket) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  ASSERT_EQ(machine.load("MOV R0, #5\n", true), "");
  machine.begin_run();
  InstructionPacket *packet = machine.issue();
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(packet->instruction_set, 1u);
  EXPECT_EQ(packet->size, 2u);
  EXPECT_EQ(packet->r15, 0x8004u);
  EXPECT_EQ(packet->dest_mask, 0x1u);
  EXPECT_EQ(packet->dest_values[0], 5u);
  EXPECT_EQ(packet->status_written, 1u);  // the Lisk move sets the flags
  EXPECT_EQ(packet->next_address, 0x8002u);
  EXPECT_EQ(packet->next_instruction_set, 1u);
}

// The two halves of a Lisk BL: the first puts the PC-relative high part into
// R14, the second branches to R14 and leaves the return address with bit 0 set.
TEST(PipeExecutor, LiskLongBranchHalves) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  ASSERT_EQ(machine.load("BL 0x8100\n", true), "");
  machine.begin_run();
  InstructionPacket *prefix = machine.issue();
  ASSERT_NE(prefix, nullptr);
  EXPECT_EQ(prefix->source_mask, 0x8000u);
  EXPECT_EQ(prefix->source_values[15], 0x8004u);
  EXPECT_EQ(prefix->dest_mask, 0x4000u);
  EXPECT_EQ(prefix->dest_values[14], 0x8004u);  // the offset's high part is 0
  EXPECT_EQ(prefix->next_address, 0x8002u);
  InstructionPacket *suffix = machine.issue();
  ASSERT_NE(suffix, nullptr);
  EXPECT_EQ(suffix->address, 0x8002u);
  EXPECT_EQ(suffix->source_mask, 0x4000u);
  EXPECT_EQ(suffix->source_values[14], 0x8100u);  // the low part added
  EXPECT_EQ(suffix->dest_mask, 0xC000u);
  EXPECT_EQ(suffix->dest_values[14], 0x8005u);
  EXPECT_EQ(suffix->dest_values[15], 0x8102u);
  EXPECT_EQ(suffix->pc_changed, 1u);
  EXPECT_EQ(suffix->next_address, 0x8100u);
  EXPECT_EQ(suffix->next_instruction_set, 1u);
}

// A halfword load clears status bit 9, which counts as a status write; a
// move leaves the bit and writes no status.
TEST(PipeExecutor, ClearingStatusBit9IsAStatusWrite) {
  const struct {
    const char *source;
    uint32_t bit9_after, status_written;
  } kBit9Cases[] = {{"LDRH R0, [R1]\n", 0, 1}, {"MOV R0, #1\n", 1, 0}};
  for (const auto &test : kBit9Cases) {
    SCOPED_TRACE(test.source);
    PipeInstance machine;
    ASSERT_NE(machine.state(), nullptr) << machine.host().text();
    ASSERT_EQ(machine.load(test.source), "");
    machine.set_register(1, 0x9000);
    machine.state()->StatusBit9 = 1;
    machine.begin_run();
    InstructionPacket *packet = machine.issue();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(machine.state()->StatusBit9, test.bit9_after);
    EXPECT_EQ(packet->status_written, test.status_written);
  }
}

// A region of the external bus whose every access aborts.
class AbortingRegion {
 public:
  AbortingRegion(SkivState *state, uint32_t low, uint32_t high) {
    state->OwnModule.rdi->info(state, RDIInfo_GetBus, const_cast<char *>("A"), &bus_);
    if (!bus_ || !bus_->request) return;
    storage_.assign(sizeof(BusRegion), 0);
    region_ = reinterpret_cast<BusRegion *>(storage_.data());
    region_->handler = [](void *, BusTransaction *) { return int(MemAccess_Abort); };
    region_->bus = bus_;
    region_->criteria_count = 1;
    region_->criteria[0] = BusCriterion{0xFFFFFFFFu, low, high};
    bus_->request(BusRequest_Register, region_);
    uint32_t enabled = 1;
    state->OwnModule.rdi->info(state, RDIInfo_WriteCoreValue,
                               reinterpret_cast<void *>(uintptr_t(RDIWriteCore_MemoryServices)), &enabled);
  }
  ~AbortingRegion() {
    if (region_) bus_->request(BusRequest_Remove, region_);
  }
  bool registered() const { return region_ != nullptr; }

 private:
  CoreBus *bus_ = nullptr;
  std::vector<uint8_t> storage_;
  BusRegion *region_ = nullptr;
};

// A load that aborts: the data abort is taken inside the instruction, the
// packet says so, its memory packet is marked aborted and no register is
// written.
TEST(PipeExecutor, DataAbortDuringTheInstruction) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  AbortingRegion region(machine.state(), 0x20000000u, 0x2000FFFFu);
  ASSERT_TRUE(region.registered());
  ASSERT_EQ(machine.load("LDR R0, [R1]\n"), "");
  machine.set_register(0, 0x77);
  machine.set_register(1, 0x20000000u);
  machine.begin_run();
  InstructionPacket *packet = machine.issue();
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(packet->exception, uint32_t(TraceModelException_DataAbort));
  EXPECT_EQ(packet->executed, 1u);
  EXPECT_EQ(packet->source_mask, 0x2u);
  EXPECT_EQ(packet->dest_count, 0u);
  EXPECT_EQ(packet->cpsr_after & 0x1Fu, 0x17u);  // Abort mode
  EXPECT_EQ(packet->next_address, 0x10u);        // the data-abort vector
  ASSERT_EQ(packet->memory_count, 2u);
  EXPECT_EQ(packet_of_side(packet->memory_packets[0])->aborted, 0u);
  EXPECT_EQ(packet_of_side(packet->memory_packets[1])->aborted, 1u);
}

// An instruction fetched from aborting memory: the fetch aborted.
TEST(PipeExecutor, FetchAbort) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  AbortingRegion region(machine.state(), 0x20000000u, 0x2000FFFFu);
  ASSERT_TRUE(region.registered());
  ASSERT_EQ(machine.load("MOV R0, #1\n"), "");
  machine.set_register(15, 0x20000000u);
  machine.begin_run();
  InstructionPacket *packet = machine.issue();
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(packet->exception, uint32_t(TraceModelException_FetchAbort));
  EXPECT_EQ(packet->address, 0x20000000u);
  EXPECT_EQ(packet->cpsr_after & 0x1Fu, 0x17u);  // the prefetch abort, in Abort mode
  EXPECT_EQ(packet->next_address, 0x0Cu);        // the prefetch-abort vector
  ASSERT_EQ(packet->memory_count, 1u);
  EXPECT_EQ(packet_of_side(packet->memory_packets[0])->aborted, 1u);
}

}  // namespace pipe_executor_test
