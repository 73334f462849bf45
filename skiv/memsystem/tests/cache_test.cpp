// The caches seen by programs: a flat section map (the first megabyte onto
// itself, cacheable and write-back), the MMU and the caches turned on with
// MCR, and loads and stores whose bus traffic a recording peripheral shows:
// critical word first, the victim written after the fill, round-robin
// replacement with lockdown, clean and invalidate, and the process-ID remap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_test_support.h"
#include "mmu_test_program.h"
#include "skiv_state.h"

namespace cache_test {

using looptest::Machine;
using looptest::ScriptedRegion;
using memsystem_test::mmu_program;
typedef ScriptedRegion::Access Access;

enum : uint32_t {
  TableBase = 0x10000,
  Device = 0x40000000,
  DeviceWord = 0xA5A5A5A5,
  // Control: M, C, I and round-robin replacement.
  CachesOn = 0x1 | 0x4 | 0x1000 | 0x4000,
  Client0 = 1,
  WordRead = 5,
  SequentialWordRead = 37,
  DoubleWrite = 22,
  SequentialDoubleWrite = 54
};

// A machine with small data caches (2 sets of 2 ways unless said), the first
// megabyte mapped cacheable write-back, the third onto itself write-back and
// the device's megabyte cacheable write-back.
struct CachedMachine {
  explicit CachedMachine(const char *lines = "DCACHE_LINES=4", const char *ways = "DCACHE_ASSOCIATIVITY=2")
      : machine("Corvel-B", {"HASMMU=TRUE", lines, ways}), device(machine, Device, Device + 0xFFFF) {
    device.answer(0, 1, DeviceWord);
    machine.write_word(TableBase, 0x00000C0E);
    machine.write_word(TableBase + 8, 0x00200C0E);
    machine.write_word(TableBase + (Device >> 20) * 4, Device | 0xC0E);
    machine.catch_vectors(looptest::CatchProgramExceptions);
  }
  int run(const std::string &body, std::vector<looptest::RegisterValue> registers) {
    const std::string errors = machine.load(mmu_program(body));
    EXPECT_EQ(errors, "");
    registers.push_back({4, Client0});
    registers.push_back({5, CachesOn});
    machine.set_registers(registers);
    return machine.execute();
  }
  Machine machine;
  ScriptedRegion device;
};

TEST(CacheLineFill, CriticalWordFirstThenWrappingAndTheVictimAfterTheFill) {
  CachedMachine m;
  ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
  // Three lines of set 0 in a 2-way cache: the third replaces the first,
  // which a store made dirty.
  ASSERT_EQ(m.run("ldr r2, [r3]\nstr r6, [r3, #-4]\nldr r2, [r8]\nldr r2, [r9]",
                  {{3, Device + 0x14}, {6, 0x600DF00D}, {8, Device + 0x40}, {9, Device + 0x88}}),
            looptest::StopSoftwareInterrupt)
      << m.machine.host().text();
  std::vector<Access> expected;
  const uint32_t first[8] = {0x14, 0x18, 0x1C, 0x00, 0x04, 0x08, 0x0C, 0x10};
  for (int i = 0; i < 8; ++i) expected.push_back({Device + first[i], i ? SequentialWordRead : WordRead});
  for (int i = 0; i < 8; ++i) expected.push_back({Device + 0x40 + 4 * i, i ? SequentialWordRead : WordRead});
  const uint32_t third[8] = {0x88, 0x8C, 0x90, 0x94, 0x98, 0x9C, 0x80, 0x84};
  for (int i = 0; i < 8; ++i) expected.push_back({Device + third[i], i ? SequentialWordRead : WordRead});
  for (int i = 0; i < 4; ++i) expected.push_back({Device + 8 * i, i ? SequentialDoubleWrite : DoubleWrite});
  ASSERT_EQ(m.device.log().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(m.device.log()[i].address, expected[i].address) << "access " << i;
    EXPECT_EQ(m.device.log()[i].kind, expected[i].kind) << "access " << i;
  }
  // The third double word of the victim holds the stored word 4 of the line.
  EXPECT_EQ(m.device.log()[26].data, 0x600DF00Du);
  EXPECT_EQ(m.device.log()[24].data, uint32_t(DeviceWord));
}

struct MaintenanceCase {
  const char *name;
  const char *operation;  // between the store and the second load
  uint32_t reloaded;      // r5
};

// Memory holds 0x11111111; the store puts 0x22222222 into the cached line.
const MaintenanceCase kMaintenance[] = {
    {"InvalidateAllDiscardsDirtyData", "mcr p15, 0, r0, c7, c6, 0", 0x11111111},
    {"CleanThenInvalidateKeepsIt", "mcr p15, 0, r3, c7, c10, 1\nmcr p15, 0, r0, c7, c6, 0", 0x22222222},
    {"CleanAndInvalidateLineKeepsIt", "mcr p15, 0, r3, c7, c14, 1", 0x22222222},
    {"InvalidateLineDiscardsIt", "mcr p15, 0, r3, c7, c6, 1", 0x11111111},
    {"NoOperationReadsTheCache", "nop", 0x22222222},
};

class CacheMaintenance : public ::testing::TestWithParam<MaintenanceCase> {};

TEST_P(CacheMaintenance, SecondLoadSeesWhatTheOperationLeft) {
  const MaintenanceCase &c = GetParam();
  CachedMachine m;
  ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
  m.machine.write_word(0x200000, 0x11111111);
  ASSERT_EQ(m.run(std::string("ldr r2, [r3]\nstr r6, [r3]\n") + c.operation + "\nldr r5, [r3]",
                  {{3, 0x200000}, {6, 0x22222222}}),
            looptest::StopSoftwareInterrupt)
      << m.machine.host().text();
  EXPECT_EQ(m.machine.get_register(2), 0x11111111u);
  EXPECT_EQ(m.machine.get_register(5), c.reloaded);
}

INSTANTIATE_TEST_SUITE_P(Cases, CacheMaintenance, ::testing::ValuesIn(kMaintenance),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CacheDebugger, DebuggerReadsTheDirtyLine) {
  CachedMachine m;
  ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
  m.machine.write_word(0x200000, 0x11111111);
  ASSERT_EQ(m.run("ldr r2, [r3]\nstr r6, [r3]", {{3, 0x200000}, {6, 0x22222222}}), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(m.machine.read_word(0x200000), 0x22222222u);
}

TEST(CacheSetWay, CleanOfACleanEntryWritesNothingAndCostsNothing) {
  // The same program with the set/way clean and with a write to register 0
  // (which does nothing) takes the same time.
  uint64_t cycles[2] = {0, 0};
  const char *operations[2] = {"mcr p15, 0, r0, c7, c10, 2", "mcr p15, 0, r0, c0, c0, 0"};
  for (int i = 0; i < 2; ++i) {
    CachedMachine m;
    ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
    ASSERT_EQ(m.run(std::string("ldr r2, [r3]\nmov r0, #0\n") + operations[i], {{3, Device}}),
              looptest::StopSoftwareInterrupt);
    EXPECT_EQ(m.device.log().size(), 8u);
    cycles[i] = m.machine.cycles();
  }
  EXPECT_EQ(cycles[0], cycles[1]);
}

TEST(CacheSetWay, CleanOfADirtyEntryWritesTheLine) {
  CachedMachine m;
  ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
  // The line went to column 0 of set 0, which set/way operations call way 1.
  ASSERT_EQ(m.run("ldr r2, [r3]\nstr r2, [r3]\nmov r0, #0x80000000\nmcr p15, 0, r0, c7, c10, 2", {{3, Device}}),
            looptest::StopSoftwareInterrupt);
  ASSERT_EQ(m.device.log().size(), 12u);
  EXPECT_EQ(m.device.log()[8].address, uint32_t(Device));
  EXPECT_EQ(m.device.log()[8].kind, uint32_t(DoubleWrite));
}

struct ReplacementCase {
  const char *name;
  uint32_t lockdown;  // register 9 value (base in the top two bits of a 4-way cache)
  size_t reload_accesses;
};

// Four ways, round-robin down from the limit, where the lockdown write
// leaves every set's next victim: without lockdown lines A, B, C, D go to
// ways 3, 2, 1, 0 and A stays; with the top way locked (limit 2) they go to
// 2, 1, 0, 2 and D replaces A.
const ReplacementCase kReplacement[] = {
    {"AllWaysInUse", 0, 0},
    {"TopWayLockedDown", 0x40000000, 8},
};

class CacheReplacement : public ::testing::TestWithParam<ReplacementCase> {};

TEST_P(CacheReplacement, FifthLoadFindsOrMissesTheFirstLine) {
  const ReplacementCase &c = GetParam();
  CachedMachine m("DCACHE_LINES=8", "DCACHE_ASSOCIATIVITY=4");
  ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
  ASSERT_EQ(m.run("mcr p15, 0, r7, c9, c0, 0\n"
                  "ldr r2, [r3]\nldr r2, [r3, #0x40]\nldr r2, [r3, #0x80]\nldr r2, [r3, #0xC0]\n"
                  "ldr r2, [r3]",
                  {{3, Device}, {7, c.lockdown}}),
            looptest::StopSoftwareInterrupt);
  EXPECT_EQ(m.device.log().size(), 32 + c.reload_accesses);
}

INSTANTIATE_TEST_SUITE_P(Cases, CacheReplacement, ::testing::ValuesIn(kReplacement),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ProcessID, LowAddressesBelongToTheProcess) {
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  // The process's 32 MB slot (MB 0x20) maps onto PA 0x300000, where a copy
  // of the program lies, so the fetches go on after the remap.
  const std::string source = mmu_program(
      "mov r0, #0x02000000\n"
      "mcr p15, 0, r0, c13, c0, 0\n"
      "ldr r2, [r3]\n"
      "ldr r5, [r8]");
  ASSERT_EQ(machine.load(source, 0x308000), "");
  ASSERT_EQ(machine.load(source), "");
  machine.write_word(TableBase, 0x00000C02);
  machine.write_word(TableBase + 0x20 * 4, 0x00300C02);
  machine.write_word(0x300100, 0x600DF00D);
  machine.write_word(0x100, 0xBAD);
  machine.set_registers({{3, 0x100}, {8, 0x2000100}, {4, Client0}, {5, 1}});
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  EXPECT_EQ(machine.get_register(2), 0x600DF00Du);
  EXPECT_EQ(machine.get_register(5), 0x600DF00Du);
}

struct ByteOrderCase {
  const char *name;
  uint32_t big_end;  // control bit 7: the program runs big-endian on this little-endian instance
  size_t accesses_after_read;
};

// When the program's byte order is not the instance's, the debugger access
// switches to the instance's order, with the caches emptied into memory
// around the switch: the dirty line is written back and the read goes to
// the device.  Without a switch the debugger reads the cached line.  (Word
// fetches and word accesses do not depend on the byte order.)
const ByteOrderCase kByteOrderCases[] = {
    {"SameOrderReadsTheCache", 0, 8},
    {"SwitchedOrderFlushesTheCaches", 0x80, 8 + 4 + 1},
};

class DebuggerByteOrder : public ::testing::TestWithParam<ByteOrderCase> {};

TEST_P(DebuggerByteOrder, CachesAreFlushedAroundASwitch) {
  const ByteOrderCase &c = GetParam();
  CachedMachine m;
  ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
  ASSERT_EQ(m.machine.load(mmu_program("ldr r2, [r3]\nstr r2, [r3]")), "");
  m.machine.set_registers({{3, Device}, {4, Client0}, {5, CachesOn | c.big_end}});
  ASSERT_EQ(m.machine.execute(), looptest::StopSoftwareInterrupt);
  ASSERT_EQ(m.device.log().size(), 8u);
  uint8_t bytes[4] = {0, 0, 0, 0};
  uint32_t count = 4;
  const RDI_ProcVec *vector = m.machine.simulator().processor_vector();
  ASSERT_EQ(vector->read(m.machine.simulator().processor_handle(), Device, bytes, &count, 0), 0);
  EXPECT_EQ(m.device.log().size(), c.accesses_after_read);
  EXPECT_EQ(bytes[0], 0xA5);
}

INSTANTIATE_TEST_SUITE_P(Cases, DebuggerByteOrder, ::testing::ValuesIn(kByteOrderCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Every data access of the address hack falls into the first 4 KB; fetches
// do not.
TEST(CacheAddressHack, DataAccessesKeepTheLowTwelveBits) {
  Machine machine("Corvel-B", {"CACHE_ADDRESS_HACK=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load("ldr r2, [r3]\nldr r5, [r8]\nstr r9, [r10]\nswi 0\n"), "");
  machine.write_word(0x100, 0x600DF00D);
  machine.set_registers({{3, 0x1100}, {8, 0x2100}, {9, 0x5EED}, {10, 0x7104}});
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  EXPECT_EQ(machine.get_register(2), 0x600DF00Du);
  EXPECT_EQ(machine.get_register(5), 0x600DF00Du);
  EXPECT_EQ(machine.read_word(0x104), 0x5EEDu);
}

// The XSTRAL forms of registers 7 and 9 on an instance made to run as that
// variant after its creation (this build does not create XSTRAL instances):
// a line allocation takes the line without reading memory, so a load then
// hits and reads what the image held (the fill pattern), and the data-cache
// lock mode reads back.
TEST(XStralRows, AllocatedLineIsPresentWithoutAMemoryRead) {
  CachedMachine m;
  ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
  SkivState *state = static_cast<SkivState *>(m.machine.simulator().processor_handle());
  state->Variant = SkivVariant_XStral;
  ASSERT_EQ(m.run("mcr p15, 0, r3, c7, c2, 5\n"
                  "ldr r2, [r3]\n"
                  "mov r0, #1\n"
                  "mcr p15, 0, r0, c9, c2, 0\n"
                  "mrc p15, 0, r6, c9, c0, 0",
                  {{3, Device + 0x20}}),
            looptest::StopSoftwareInterrupt)
      << m.machine.host().text();
  EXPECT_TRUE(m.device.log().empty());
  EXPECT_EQ(m.machine.get_register(2), 0xE7FF0010u);
  EXPECT_EQ(m.machine.get_register(6), 1u);
}

}  // namespace cache_test
