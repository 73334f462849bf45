// Block transfers over the cached memory system: the words an LDM or STM
// moves on the line read last, on the dirty line written last, or into the
// write buffer through the page kept from the last translation must see
// every change made between two instructions (a TLB invalidation after a new
// descriptor, a domain change, a line invalidation), and a run of stores
// must leave the write buffer as single stores would.  Every case runs twice:
// once as it is, and once with a counting hook on data accesses, which sends
// every word through the memory entries one by one; both runs must give the
// values worked out by hand below, and the same cycle count.
//
// Page tables (worked out by hand from the two-level format): first level at
// TableBase + (VA >> 20) * 4; a section descriptor is PA 31-20, AP 11-10,
// domain 8-5, C bit 3, B bit 2, bits 1-0 = 10.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_requests.h"
#include "hook_lists.h"
#include "loop_test_support.h"
#include "mmu_test_program.h"
#include "skiv_state.h"

namespace memory_runs_test {

using looptest::Machine;
using looptest::ScriptedRegion;
using memsystem_test::core_of;
using memsystem_test::mmu_program;

enum : uint32_t {
  TableBase = 0x10000,
  Data = 0x200000,   // the third megabyte
  Alias = 0x300000,  // the fourth megabyte: the third's memory, uncached
  Other = 0x400000,  // the fifth megabyte onto itself, uncached
  Device = 0x40000000,
  CachesOn = 0x1 | 0x4 | 0x1000 | 0x4000,  // M, C, I, round-robin
  Client0 = 1,
  Client01 = 5,  // domains 0 and 1 client
  Old = 0x11111111,
  New = 0x22222222,
  Newer = 0x33333333,
  Third = 0x44444444,
  Fourth = 0x55555555,
  SectionIdentityWB = 0x00000C0E,  // AP 3, cacheable write-back
  DataFullWB = 0x00200C0E,
  DataBuffered = 0x00200C06,         // AP 3, bufferable, not cacheable
  DataBufferedDomain1 = 0x00200C26,  // the same in domain 1
  DataToOtherBuffered = 0x00400C06,  // the third megabyte onto the fifth's memory
  AliasUncached = 0x00200C02,
  OtherUncached = 0x00400C02,
  DeviceBuffered = 0x40000C06,
  DataAccessKind = 10,  // the counting-hook kind of every data access
  DoubleWordWrite = 22,
  WordWrite = 21
};

// A counting hook on data accesses for the length of a run.
class DataAccessHook {
 public:
  explicit DataAccessHook(SkivState *state) : state_(state) {
    Skiv_AddKindHook(state_, DataAccessKind, reinterpret_cast<CoreHookRecord *>(&hook_));
  }
  ~DataAccessHook() { Skiv_RemoveKindHook(state_, DataAccessKind, reinterpret_cast<CoreHookRecord *>(&hook_)); }
  DataAccessHook(const DataAccessHook &) = delete;
  DataAccessHook &operator=(const DataAccessHook &) = delete;

 private:
  SkivState *state_;
  CountingHook hook_{};
};

// A 2-way data cache of 2 sets; the first megabyte maps onto itself, the
// third as the case says, the fourth onto the third's memory uncached, the
// fifth onto itself uncached, and the device's megabyte onto itself
// bufferable.
struct RunMachine {
  RunMachine(uint32_t data_descriptor, bool counted)
      : machine("Corvel-B", {"HASMMU=TRUE", "DCACHE_LINES=4", "DCACHE_ASSOCIATIVITY=2"}),
        device(machine, Device, Device + 0xFFFF) {
    machine.write_word(TableBase, SectionIdentityWB);
    machine.write_word(TableBase + (Data >> 18), data_descriptor);
    machine.write_word(TableBase + (Alias >> 18), AliasUncached);
    machine.write_word(TableBase + (Other >> 18), OtherUncached);
    machine.write_word(TableBase + (Device >> 18), DeviceBuffered);
    for (uint32_t offset = 0; offset < 0x40; offset += 4) {
      machine.write_word(Data + offset, Old);
      machine.write_word(Other + offset, Old);
    }
    machine.catch_vectors(looptest::CatchProgramExceptions);
    if (counted) hook.reset(new DataAccessHook(core_of(machine)));
  }
  int run(const std::string &body, uint32_t domains) {
    EXPECT_EQ(machine.load(mmu_program(body)), "");
    machine.set_registers({{1, 0},
                           {2, 0},
                           {3, Data},
                           {4, domains},
                           {5, CachesOn},
                           {6, New},
                           {8, Alias},
                           {9, Newer},
                           {10, Third},
                           {11, Fourth},
                           {12, TableBase + (Data >> 18)},
                           {7, DataToOtherBuffered},
                           {13, Device}});
    return machine.execute();
  }
  Machine machine;
  ScriptedRegion device;
  std::unique_ptr<DataAccessHook> hook;
};

struct Word {
  uint32_t address, value;
};

struct RunCase {
  const char *name;
  uint32_t descriptor;  // of the third megabyte
  uint32_t domains;
  const char *body;
  int stop;
  uint32_t r1, r2, r5;      // after the run (r1 and r2 start at 0, r5 at the control value)
  uint32_t fault_status;    // after a data abort
  std::vector<Word> words;  // read by the debugger afterwards
};

// name, descriptor, domains, body, stop, r1, r2, r5, fault status, words
// clang-format off
const RunCase kRunCases[] = {
    // The first STM goes through the write buffer to the third megabyte's
    // memory; the new descriptor (itself buffered, drained before the walk)
    // and the TLB invalidation send the second to the fifth's.
    {"TlbInvalidationDropsTheKeptPage", DataBuffered, Client0,
     "stmia r3, {r6, r9}\nstr r7, [r12]\nmcr p15, 0, r0, c8, c7, 0\nstmia r3, {r10, r11}\nldr r5, [r8]",
     looptest::StopSoftwareInterrupt, 0, 0, New, 0,
     {{Alias, New}, {Alias + 4, Newer}, {Alias + 8, Old}, {Other, Third}, {Other + 4, Fourth}, {Other + 8, Old}}},
    // Without the invalidation the old translation stays in the TLB.
    {"NewDescriptorWaitsForTheInvalidation", DataBuffered, Client0,
     "stmia r3, {r6, r9}\nstr r7, [r12]\nstmia r3, {r10, r11}\nldr r5, [r8]",
     looptest::StopSoftwareInterrupt, 0, 0, Third, 0,
     {{Alias, Third}, {Alias + 4, Fourth}, {Other, Old}, {Other + 4, Old}}},
    // Domain 1 becomes no access: the second STM aborts on its first word
    // (a section domain fault, status 9 with domain 1) and writes nothing.
    {"DomainChangeDropsTheKeptPage", DataBufferedDomain1, Client01,
     "stmia r3, {r6, r9}\nmov r0, #1\nmcr p15, 0, r0, c3, c0, 0\nstmia r3, {r10, r11}",
     looptest::StopDataAbort, 0, 0, CachesOn, 0x19,
     {{Alias, New}, {Alias + 4, Newer}}},
    // Memory changes behind the cached line (through the uncached alias):
    // the second LDM reads the line as the cache holds it, unless the line
    // was invalidated in between, when it is filled again from memory.
    {"LineInvalidatedBetweenTwoLoads", DataFullWB, Client0,
     "ldmia r3, {r1, r2}\nstr r6, [r8]\nmcr p15, 0, r3, c7, c6, 1\nldmia r3, {r1, r2}",
     looptest::StopSoftwareInterrupt, New, Old, CachesOn, 0,
     {{Alias, New}, {Alias + 4, Old}}},
    {"LineStillCachedBetweenTwoLoads", DataFullWB, Client0,
     "ldmia r3, {r1, r2}\nstr r6, [r8]\nldmia r3, {r1, r2}",
     looptest::StopSoftwareInterrupt, Old, Old, CachesOn, 0,
     {{Alias, New}, {Alias + 4, Old}}},
    // The store makes line 0 dirty; the STM's first two words stay in that
    // line, its last two miss line 1 (no write allocation) and go through
    // the write buffer, which the uncached read drains first.
    {"StoresFromTheDirtyLineIntoAMissedOne", DataFullWB, Client0,
     "ldr r2, [r3]\nstr r6, [r3]\nadd r7, r3, #0x18\nstmia r7, {r6, r9, r10, r11}\nldr r5, [r8, #0x20]",
     looptest::StopSoftwareInterrupt, 0, Old, Third, 0,
     {{Data, New}, {Data + 0x18, New}, {Data + 0x1C, Newer}, {Alias, Old}, {Alias + 0x18, Old},
      {Alias + 0x1C, Old}, {Alias + 0x20, Third}, {Alias + 0x24, Fourth}}},
    // A clean between two stores to the line: the second STM must make the
    // line dirty again, so that the clean-and-invalidate writes it out.
    {"StoresAfterACleanAreWrittenBackAgain", DataFullWB, Client0,
     "ldr r2, [r3]\nstmia r3, {r6, r9}\nmcr p15, 0, r3, c7, c10, 1\nstmia r3, {r10, r11}\n"
     "mcr p15, 0, r3, c7, c14, 1\nldr r5, [r8, #4]",
     looptest::StopSoftwareInterrupt, 0, Old, Fourth, 0,
     {{Alias, Third}, {Alias + 4, Fourth}}},
};
// clang-format on

class BlockTransferRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(BlockTransferRuns, EveryChangeBetweenInstructionsIsSeen) {
  const RunCase &c = GetParam();
  uint64_t cycles[2] = {0, 0};
  for (const bool counted : {false, true}) {
    SCOPED_TRACE(counted ? "every word through the entries" : "as it runs");
    RunMachine m(c.descriptor, counted);
    ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
    ASSERT_EQ(m.run(c.body, c.domains), c.stop) << m.machine.host().text();
    EXPECT_EQ(m.machine.get_register(1), c.r1);
    EXPECT_EQ(m.machine.get_register(2), c.r2);
    EXPECT_EQ(m.machine.get_register(5), c.r5);
    if (c.stop == looptest::StopDataAbort) {
      EXPECT_EQ(core_of(m.machine)->FaultStatus, c.fault_status);
      EXPECT_EQ(core_of(m.machine)->FaultAddress, uint32_t(Data));
    }
    for (const Word &word : c.words)
      EXPECT_EQ(m.machine.read_word(word.address), word.value) << std::hex << "at 0x" << word.address;
    cycles[counted ? 1 : 0] = m.machine.cycles();
  }
  EXPECT_EQ(cycles[0], cycles[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockTransferRuns, ::testing::ValuesIn(kRunCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct Drained {
  uint32_t offset, kind, data;
};

struct MergeCase {
  const char *name;
  const char *body;  // stores to the device, then the drain operation
  std::vector<Drained> writes;
};

// The buffer holds 8-byte blocks and merges the stores of one block into its
// entry; a drain writes each entry in the largest aligned accesses its bytes
// allow, so a whole block goes out as one double word.
// name, body, writes (device offset, kind, first data word)
// clang-format off
const MergeCase kMergeCases[] = {
    {"FourWordsAreTwoDoubleWords", "stmia r13, {r6, r9, r10, r11}",
     {{0, DoubleWordWrite, New}, {8, DoubleWordWrite, Third}}},
    {"FourWordsFromTheSecondWordOfABlock", "add r7, r13, #4\nstmia r7, {r6, r9, r10, r11}",
     {{4, WordWrite, New}, {8, DoubleWordWrite, Newer}, {0x10, WordWrite, Fourth}}},
    // Twelve words make six entries; with two more blocks the FIFO of eight
    // is full and the first store of the next block drains the oldest entry.
    {"AFullBufferDrainsItsOldestBlock",
     "stmia r13, {r0-r11}\nadd r7, r13, #0x30\nstmia r7, {r0-r7}",
     {{0x00, DoubleWordWrite, 0}, {0x08, DoubleWordWrite, 0}, {0x10, DoubleWordWrite, 0},
      {0x18, DoubleWordWrite, 0}, {0x20, DoubleWordWrite, 0}, {0x28, DoubleWordWrite, 0},
      {0x30, DoubleWordWrite, 0}, {0x38, DoubleWordWrite, 0}, {0x40, DoubleWordWrite, 0},
      {0x48, DoubleWordWrite, 0}}},
};
// clang-format on

class StoreRunMerging : public ::testing::TestWithParam<MergeCase> {};

TEST_P(StoreRunMerging, AsSingleStoresWouldLeaveTheBuffer) {
  const MergeCase &c = GetParam();
  uint64_t cycles[2] = {0, 0};
  for (const bool counted : {false, true}) {
    SCOPED_TRACE(counted ? "every word through the entries" : "as it runs");
    RunMachine m(DataFullWB, counted);
    ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
    ASSERT_EQ(m.run(std::string(c.body) + "\nmcr p15, 0, r0, c7, c10, 4", Client0), looptest::StopSoftwareInterrupt)
        << m.machine.host().text();
    ASSERT_EQ(m.device.log().size(), c.writes.size());
    for (size_t i = 0; i < c.writes.size(); ++i) {
      EXPECT_EQ(m.device.log()[i].address, Device + c.writes[i].offset) << i;
      EXPECT_EQ(m.device.log()[i].kind, c.writes[i].kind) << i;
      if (c.writes[i].data) {
        EXPECT_EQ(m.device.log()[i].data, c.writes[i].data) << i;
      }
    }
    cycles[counted ? 1 : 0] = m.machine.cycles();
  }
  EXPECT_EQ(cycles[0], cycles[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreRunMerging, ::testing::ValuesIn(kMergeCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace memory_runs_test
