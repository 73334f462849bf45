// What the memory system tells the rest of the simulator: the counting-hook
// events it raises (with counts worked out by hand from the accesses a
// program makes), and the cycles a page-table walk adds to a data access for
// every page size.
//
// Timing used below (MCCFG 1: every bus at the core clock; flat memory
// without wait states): an access through the bus lets the memory bus catch
// up with the requester's bus and then takes one memory cycle per answer, so
// it completes one cycle after the later of the two.  A walk reads its
// descriptors on the load/store-unit bus one after another, and the data
// access follows the last descriptor.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bus.h"
#include "core_requests.h"
#include "hook_lists.h"
#include "loop_test_support.h"
#include "memory_interface.h"
#include "mmu.h"
#include "skiv_state.h"

namespace memory_events_test {

using looptest::Machine;
using looptest::ScriptedRegion;

enum : uint32_t {
  TableBase = 0x10000,
  CoarseTable = 0x14000,  // for the third megabyte
  FineTable = 0x15000,    // for the fourth megabyte
  Data = 0x200000,
  Device = 0x40000000,
  CachesOn = 0x1 | 0x4 | 0x1000 | 0x4000,  // M, C, I, round-robin
  Client0 = 1,
  Marker = 0x600DF00D
};

SkivState *core_of(Machine &machine) { return static_cast<SkivState *>(machine.simulator().processor_handle()); }

// Counting hooks on the kinds the memory system raises, removed again before
// the instance goes.
class HookSet {
 public:
  HookSet(SkivState *state, std::vector<uint32_t> kinds) : state_(state), kinds_(std::move(kinds)) {
    hooks_.resize(kinds_.size());
    for (size_t i = 0; i < kinds_.size(); ++i)
      Skiv_AddKindHook(state_, kinds_[i], reinterpret_cast<CoreHookRecord *>(&hooks_[i]));
  }
  ~HookSet() {
    for (size_t i = 0; i < kinds_.size(); ++i)
      Skiv_RemoveKindHook(state_, kinds_[i], reinterpret_cast<CoreHookRecord *>(&hooks_[i]));
  }
  uint32_t count(uint32_t kind) const {
    for (size_t i = 0; i < kinds_.size(); ++i)
      if (kinds_[i] == kind) return hooks_[i].count;
    return 0xFFFFFFFFu;
  }

 private:
  SkivState *state_;
  std::vector<uint32_t> kinds_;
  std::vector<CountingHook> hooks_;
};

TEST(MemoryEvents, DataSideEventsOfAProgram) {
  Machine machine("Corvel-B", {"HASMMU=TRUE", "DCACHE_LINES=4", "DCACHE_ASSOCIATIVITY=2"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  machine.write_word(TableBase, 0x00000C0E);      // the first megabyte onto itself, write-back
  machine.write_word(TableBase + 8, 0x00200C0E);  // the third likewise
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.load("mov r0, #0x10000\n"
                         "mcr p15, 0, r0, c2, c0, 0\n"
                         "mcr p15, 0, r4, c3, c0, 0\n"
                         "mcr p15, 0, r5, c1, c0, 0\n"
                         "b go\n"
                         "go:\n"
                         "ldr r2, [r3]\n"         // miss: way 0 of set 0
                         "str r6, [r3]\n"         // hit: the line is dirty
                         "ldr r7, [r3, #0x40]\n"  // miss: way 1 of set 0
                         "ldr r7, [r3, #0x80]\n"  // miss: way 0, the dirty line written back
                         "ldr r5, [r3, #4]\n"     // miss: way 1, a clean line dropped
                         "swi 0\n"),
            "");
  machine.set_registers({{3, Data}, {4, Client0}, {5, CachesOn}, {6, 0x5EED}});
  HookSet hooks(core_of(machine), {3, 4, 10, 11, 12});
  ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  // One walk per side: the code and the vectors lie in the first megabyte,
  // the data in the third.
  EXPECT_EQ(hooks.count(3), 1u);
  EXPECT_EQ(hooks.count(4), 1u);
  EXPECT_EQ(hooks.count(10), 5u);
  EXPECT_EQ(hooks.count(11), 4u);
  EXPECT_EQ(hooks.count(12), 1u);
}

// A device answering every access after two wait answers: three memory
// cycles an access.
struct FetchMachine {
  FetchMachine() : machine("Corvel-B", {"HASMMU=TRUE"}), device(machine, Device, Device + 0xFFFF) {
    device.answer(2, 1, 0xE1A00000);
    state = core_of(machine);
  }
  void fetch(uint32_t address) {
    MemoryInterface *memory = state->CachedMemory;
    uint32_t word = 0;
    uint64_t time = 0;
    memory->fetch(memory->state, address, &word, MemAccess_Word, &time);
  }
  Machine machine;
  ScriptedRegion device;
  SkivState *state = nullptr;
};

TEST(MemoryEvents, InstructionMissesAndTheirStallCycles) {
  FetchMachine m;
  ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
  CoreBus *prefetch = &m.state->Buses.PrefetchBus;
  CoreBus *memory = m.state->Memory.MemoryBus;
  ASSERT_LE(prefetch->clock_ratio, 1u);
  ASSERT_LE(memory->clock_ratio, 1u);
  ASSERT_LE(CoreBus_Cycles(memory), CoreBus_Cycles(prefetch));
  // The instruction cache on without the MMU: the off-MMU attributes make
  // the instruction side cacheable, then control bit I.
  m.state->FlatIEntry->Cacheable = 1;
  uint32_t control = 0x1000;
  ASSERT_EQ(m.machine.simulator().processor_vector()->cp_write(m.machine.simulator().processor_handle(), 15, 1u << 1,
                                                               &control),
            0);
  HookSet hooks(m.state, {0, 1});
  // Prefetch bus at P, memory bus not past it.  The first line: the requested word
  // arrives at P + 3 (stall 3); the line ends with the memory bus at P + 24
  // and the prefetch bus at P + 2.  The second line's first word arrives at
  // P + 27, 25 cycles after the prefetch bus.  The third fetch hits.
  m.fetch(Device + 0x14);
  m.fetch(Device + 0x44);
  m.fetch(Device + 0x18);
  EXPECT_EQ(hooks.count(0), 2u);
  EXPECT_EQ(hooks.count(1), 3u + 25u);
  EXPECT_EQ(m.device.log().size(), 16u);
}

// Page tables for every page size, each mapping one address onto a marked
// word: descriptors worked out by hand (section PA 31-20, AP 11-10; coarse
// table base 31-10, index VA 19-12; fine table base 31-12, index VA 19-10;
// large 01, small 10, tiny 11 with AP0-AP3 at bits 4-11), all uncached.
struct WalkCase {
  const char *name;
  uint32_t address;
  uint32_t physical;
  uint64_t walk_and_access;  // cycles from the request to the data
};

const WalkCase kWalkCases[] = {
    {"Section", 0x100010, 0x300010, 3},      {"LargePage", 0x212344, 0x402344, 4},
    {"LargeSubpage", 0x228010, 0x608010, 4}, {"SmallPage", 0x201234, 0x500234, 4},
    {"SmallSubpage", 0x202810, 0x500810, 4}, {"TinyPage", 0x300410, 0x700010, 4},
};

struct WalkMachine {
  WalkMachine() : machine("Corvel-B", {"HASMMU=TRUE"}) {
    state = core_of(machine);
    machine.write_word(TableBase, 0x00000C02);           // the first megabyte onto itself
    machine.write_word(TableBase + 4, 0x00300C02);       // section: MB 1 onto MB 3
    machine.write_word(TableBase + 8, CoarseTable | 1);  // MB 2: coarse table
    machine.write_word(TableBase + 12, FineTable | 3);   // MB 3: fine table
    machine.write_word(CoarseTable + 0x48, 0x00400FF1);  // large page at 0x210000, one AP
    machine.write_word(CoarseTable + 0xA0, 0x00600F31);  // large page at 0x220000 (entry of 0x228000), AP1 differs
    machine.write_word(CoarseTable + 4, 0x00500FF2);     // small page at 0x201000, one AP
    machine.write_word(CoarseTable + 8, 0x00500F32);     // small page at 0x202000, AP1 differs
    machine.write_word(FineTable + 4, 0x00700033);       // tiny page at 0x300400
    uint32_t registers[2] = {TableBase, Client0};
    vector = machine.simulator().processor_vector();
    vector->cp_write(machine.simulator().processor_handle(), 15, (1u << 2) | (1u << 3), registers);
  }
  void control(uint32_t value) { vector->cp_write(machine.simulator().processor_handle(), 15, 1u << 1, &value); }
  // A start time past every bus, so that each access starts from it.
  uint64_t quiet_time() {
    const uint64_t counts[] = {CoreBus_Cycles(&state->Buses.PrefetchBus), CoreBus_Cycles(&state->Buses.LoadStoreBus),
                               CoreBus_Cycles(state->Memory.MemoryBus)};
    return *std::max_element(counts, counts + 3) + 100;
  }
  uint64_t read(uint32_t address, uint32_t *word, uint64_t start) {
    MemoryInterface *memory = state->CachedMemory;
    uint64_t time = start;
    memory->data_read(memory->state, address, word, MemAccess_Word | MemAccess_DataSide, &time);
    return time - start;
  }
  uint64_t write(uint32_t address, uint32_t word, uint64_t start) {
    MemoryInterface *memory = state->CachedMemory;
    uint64_t time = start;
    memory->data_write(memory->state, address, &word, MemAccess_Word | MemAccess_DataSide | MemAccess_Write, &time);
    return time - start;
  }
  // Runs a program that invalidates both TLBs (the first megabyte is mapped
  // onto itself, so it runs with the MMU on).
  void invalidate_tlbs() {
    ASSERT_EQ(machine.load("mcr p15, 0, r0, c8, c7, 0\nswi 0\n"), "");
    machine.catch_vectors(looptest::CatchProgramExceptions);
    ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  }
  Machine machine;
  SkivState *state = nullptr;
  const RDI_ProcVec *vector = nullptr;
};

class WalkCycles : public ::testing::TestWithParam<WalkCase> {};

// A section takes one descriptor read, every page size two; once the TLB
// holds the translation the access takes its one memory cycle alone.
TEST_P(WalkCycles, WalkThenAccessThenTLBHit) {
  const WalkCase &c = GetParam();
  WalkMachine m;
  ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
  ASSERT_LE(m.state->Buses.LoadStoreBus.clock_ratio, 1u);
  ASSERT_LE(m.state->Memory.MemoryBus->clock_ratio, 1u);
  m.machine.write_word(c.physical, Marker);
  m.control(1);
  uint32_t word = 0;
  EXPECT_EQ(m.read(c.address, &word, m.quiet_time()), c.walk_and_access);
  EXPECT_EQ(word, uint32_t(Marker));
  word = 0;
  EXPECT_EQ(m.read(c.address, &word, m.quiet_time()), 1u);
  EXPECT_EQ(word, uint32_t(Marker));
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkCycles, ::testing::ValuesIn(kWalkCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A cached line whose translation has left the TLB: the hit waits for the
// walk (one descriptor for a section, two for a small page), where a hit
// with the translation in the TLB costs one cycle.
TEST(WalkCycles, CacheHitWaitsForTheWalk) {
  const struct {
    const char *name;
    uint32_t address;
    uint32_t descriptor_address, descriptor;
    uint64_t walked_hit;
  } cases[] = {
      {"Section", 0x100010, TableBase + 4, 0x00300C0E, 2},
      {"SmallPage", 0x201234, CoarseTable + 4, 0x00500FFE, 3},
  };
  for (const auto &c : cases) {
    WalkMachine m;
    ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
    m.machine.write_word(c.descriptor_address, c.descriptor);  // cacheable write-back
    m.control(0x5);                                            // M and C
    uint32_t word = 0;
    m.read(c.address, &word, m.quiet_time());  // walk and line fill
    EXPECT_EQ(m.read(c.address, &word, m.quiet_time()), 1u) << c.name;
    m.invalidate_tlbs();
    EXPECT_EQ(m.read(c.address, &word, m.quiet_time()), c.walked_hit) << c.name;
    m.invalidate_tlbs();
    EXPECT_EQ(m.write(c.address, 0x5EED, m.quiet_time()), c.walked_hit) << c.name;
  }
}

}  // namespace memory_events_test
