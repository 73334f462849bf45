// The one-entry fast paths of the cached memory entries and what must drop
// them: a line read or written last is served without a translation or a
// permission check, so a change of processor mode, a replaced line or a
// debugger write must never let an old entry answer.  Also the XSTRAL fill
// buffers that hold the last two uncached instruction lines.
//
// Page tables (worked out by hand from the two-level format): first level at
// TableBase + (VA >> 20) * 4; a section descriptor is PA 31-20, AP 11-10,
// domain 8-5, C bit 3, B bit 2, bits 1-0 = 10.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_test_support.h"
#include "mmu_test_program.h"
#include "memory_interface.h"
#include "rdi.h"
#include "skiv_state.h"

namespace memory_fast_path_test {

using looptest::Machine;
using looptest::ScriptedRegion;
using memsystem_test::core_of;
using memsystem_test::mmu_program;
typedef ScriptedRegion::Access Access;

enum : uint32_t {
  TableBase = 0x10000,
  Data = 0x200000,   // the third megabyte
  Alias = 0x300000,  // the fourth megabyte: the third's memory, uncached
  Device = 0x40000000,
  DeviceWord = 0xA5A5A5A5,
  CachesOn = 0x1 | 0x4 | 0x1000 | 0x4000,  // M, C, I, round-robin
  Client0 = 1,
  Old = 0x11111111,
  New = 0x22222222,
  Newer = 0x33333333,
  SectionIdentityWB = 0x00000C0E,  // AP 3, cacheable write-back
  DataPrivilegedWB = 0x0020040E,   // AP 1: privileged access only
  DataUserReadsWB = 0x0020080E,    // AP 2: users read only
  DataFullWB = 0x00200C0E,         // AP 3
  AliasUncached = 0x00200C02,
  WordRead = 5,
  SequentialWordRead = 37
};

struct FaultRegisters {
  uint32_t status, address;
};

FaultRegisters fault_registers(Machine &machine) {
  uint32_t values[3] = {0, 0, 0};  // register 5, then the two words of register 6
  machine.simulator().processor_vector()->cp_read(machine.simulator().processor_handle(), 15, (1u << 5) | (1u << 6),
                                                  values);
  return {values[0], values[1]};
}

// A 2-way data cache of 2 sets; the first megabyte maps onto itself, the
// third as the case says and the fourth onto the third's memory uncached.
struct TableMachine {
  explicit TableMachine(uint32_t data_descriptor)
      : machine("Corvel-B", {"HASMMU=TRUE", "DCACHE_LINES=4", "DCACHE_ASSOCIATIVITY=2"}) {
    machine.write_word(TableBase, SectionIdentityWB);
    machine.write_word(TableBase + 8, data_descriptor);
    machine.write_word(TableBase + 12, AliasUncached);
    machine.write_word(Data, Old);
    machine.write_word(Data + 4, Old);
    machine.catch_vectors(looptest::CatchProgramExceptions);
  }
  int run(const std::string &body) {
    EXPECT_EQ(machine.load(mmu_program(body)), "");
    machine.set_registers({{3, Data}, {4, Client0}, {5, CachesOn}, {6, New}, {8, Alias}, {9, Newer}});
    return machine.execute();
  }
  Machine machine;
};

struct ModeCase {
  const char *name;
  uint32_t descriptor;
  const char *body;  // ends in User mode after privileged accesses to the line
  int stop;
  uint32_t status;   // after a data abort
  uint32_t address;  // after a data abort
  uint32_t r5;       // after a user read that completed (0: none made)
};

// The privileged accesses leave the line on the fast paths; the user access
// after the mode change must be checked against the page's permission.
// name, descriptor, body, stop, status, address, r5
// clang-format off
const ModeCase kModeCases[] = {
    {"PrivilegedLineReadInUserMode", DataPrivilegedWB, "ldr r2, [r3]\nmsr cpsr_c, #0xD0\nldr r5, [r3]", looptest::StopDataAbort, 0x0D, Data, 0},
    {"PrivilegedLineWrittenInUserMode", DataPrivilegedWB, "ldr r2, [r3]\nstr r6, [r3]\nmsr cpsr_c, #0xD0\nstr r9, [r3, #4]", looptest::StopDataAbort, 0x0D, Data + 4, 0},
    // Users may read the page but not write it: the read completes (and sees
    // the privileged store), the write aborts.
    {"UserReadsButMayNotWrite", DataUserReadsWB, "ldr r2, [r3]\nstr r6, [r3]\nmsr cpsr_c, #0xD0\nldr r5, [r3]\nstr r9, [r3, #4]", looptest::StopDataAbort, 0x0D, Data + 4, New},
    {"FullAccessGoesOnInUserMode", DataFullWB, "ldr r2, [r3]\nstr r6, [r3]\nmsr cpsr_c, #0xD0\nldr r5, [r3]\nstr r9, [r3, #4]", looptest::StopSoftwareInterrupt, 0, 0, New},
};
// clang-format on

class FastPathModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(FastPathModes, UserAccessIsCheckedAfterPrivilegedOnes) {
  const ModeCase &c = GetParam();
  TableMachine m(c.descriptor);
  ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
  ASSERT_EQ(m.run(c.body), c.stop) << m.machine.host().text();
  EXPECT_EQ(m.machine.get_register(2), uint32_t(Old));
  if (c.r5) {
    EXPECT_EQ(m.machine.get_register(5), c.r5);
  }
  if (c.stop == looptest::StopDataAbort) {
    const FaultRegisters fault = fault_registers(m.machine);
    EXPECT_EQ(fault.status, c.status);
    EXPECT_EQ(fault.address, c.address);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FastPathModes, ::testing::ValuesIn(kModeCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct LineCase {
  const char *name;
  const char *body;
  uint32_t r5;      // read back through the uncached alias (or the cache)
  uint32_t memory;  // the word at Data afterwards
};

// Set 0 of the 2-way cache takes Data, Data + 0x40 and Data + 0x80 in turn
// (round-robin ways 0, 1, 0), so the third load replaces the first line.
// name, body, r5, memory
// clang-format off
const LineCase kLineCases[] = {
    // The store made the line dirty and put it on the write fast path; the
    // replacement writes it back.  The next store misses (no write
    // allocation) and goes through the write buffer to memory, where the
    // uncached read (which drains the buffer first) finds it.
    {"WriteAfterTheLineWasReplaced", "ldr r2, [r3]\nldr r7, [r3, #0x40]\nstr r6, [r3]\nldr r7, [r3, #0x80]\nstr r9, [r3, #4]\nldr r5, [r8, #4]", Newer, New},
    // Without the replacement the second store stays in the cache: memory
    // still holds the old word.
    {"WriteToTheLineStillCached", "ldr r2, [r3]\nldr r7, [r3, #0x40]\nstr r6, [r3]\nstr r9, [r3, #4]\nldr r5, [r8, #4]", Old, Old},
    // Memory changed behind the cached line; the read fast path still names
    // the line until it is invalidated.
    {"ReadAfterTheLineWasInvalidated", "ldr r2, [r3]\nstr r6, [r8]\nmcr p15, 0, r3, c7, c6, 1\nldr r5, [r3]", New, New},
    {"ReadOfTheLineStillCached", "ldr r2, [r3]\nstr r6, [r8]\nldr r5, [r3]", Old, New},
    // The write fast path after a clean: the line is clean in memory, the
    // next store must make it dirty again so that the clean-and-invalidate
    // writes it out.
    {"WriteAfterACleanIsWrittenBackAgain", "ldr r2, [r3]\nstr r6, [r3]\nmcr p15, 0, r3, c7, c10, 1\nstr r9, [r3]\nmcr p15, 0, r3, c7, c14, 1\nldr r5, [r8]", Newer, Newer},
};
// clang-format on

class FastPathLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(FastPathLines, NoAccessUsesALineTheCacheNoLongerHolds) {
  const LineCase &c = GetParam();
  TableMachine m(DataFullWB);
  ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
  ASSERT_EQ(m.run(c.body), looptest::StopSoftwareInterrupt) << m.machine.host().text();
  EXPECT_EQ(m.machine.get_register(5), c.r5);
  // Read through the uncached alias so that the cache is not consulted.
  EXPECT_EQ(m.machine.read_word(Alias), c.memory);
}

INSTANTIATE_TEST_SUITE_P(Cases, FastPathLines, ::testing::ValuesIn(kLineCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The XSTRAL instruction side without a cache: every line comes through one
// of two fill buffers.  This build does not create XSTRAL instances, so a
// Corvel instance is made to act as one after its creation, and its fetch
// entry is called directly.
struct FillBufferMachine {
  FillBufferMachine() : machine("Corvel-B", {"HASMMU=TRUE"}), device(machine, Device, Device + 0xFFFF) {
    device.answer(0, 1, DeviceWord);
    state = core_of(machine);
    state->Variant = SkivVariant_XStral;
  }
  uint32_t fetch(uint32_t address) {
    MemoryInterface *memory = state->CachedMemory;
    uint32_t word = 0;
    uint64_t time = 0;
    memory->fetch(memory->state, address, &word, MemAccess_Word, &time);
    return word;
  }
  Machine machine;
  ScriptedRegion device;
  SkivState *state = nullptr;
};

TEST(FillBuffers, LineComesCriticalWordFirst) {
  FillBufferMachine m;
  ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
  EXPECT_EQ(m.fetch(Device + 0x14), uint32_t(DeviceWord));
  const uint32_t order[8] = {0x14, 0x18, 0x1C, 0x00, 0x04, 0x08, 0x0C, 0x10};
  ASSERT_EQ(m.device.log().size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(m.device.log()[i].address, Device + order[i]) << i;
    EXPECT_EQ(m.device.log()[i].kind, uint32_t(i ? SequentialWordRead : WordRead)) << i;
  }
}

// Each step: the fetch and the number of device reads made so far.  Two
// lines stay held; a third replaces the one used less recently.
TEST(FillBuffers, TwoLinesAreHeldAndTheOlderIsReplaced) {
  FillBufferMachine m;
  ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
  const struct {
    uint32_t offset;
    size_t reads;
  } steps[] = {{0x14, 8},  {0x18, 8},  {0x40, 16}, {0x00, 16}, {0x48, 16},
               {0x04, 16}, {0x80, 24}, {0x08, 24}, {0x44, 32}, {0x84, 40}};
  for (const auto &step : steps) {
    m.fetch(Device + step.offset);
    EXPECT_EQ(m.device.log().size(), step.reads) << "fetch at +" << std::hex << step.offset;
  }
}

TEST(FillBuffers, AbortedLineEmptiesBothBuffers) {
  FillBufferMachine m;
  ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
  m.fetch(Device);
  m.device.answer(0, -1);
  EXPECT_EQ(m.fetch(Device + 0x40), 0xEFFFFFFFu);
  EXPECT_EQ(m.state->AbortFlag, 1u);
  // An external abort on a line: status 0x406 with domain 0 of the flat entry.
  EXPECT_EQ(m.state->FaultStatus, 0x406u);
  EXPECT_EQ(m.state->FaultAddress, uint32_t(Device + 0x40));
  m.state->AbortFlag = 0;
  m.device.answer(0, 1, DeviceWord);
  const size_t before = m.device.log().size();
  EXPECT_EQ(m.fetch(Device + 4), uint32_t(DeviceWord));
  EXPECT_EQ(m.device.log().size(), before + 8);
}

// A debugger write through either of its paths (the generic access, or the
// core's own data entries with the load/store-unit flag) replaces a word the
// buffers hold.
TEST(FillBuffers, DebuggerWriteReplacesABufferedInstruction) {
  for (const unsigned access : {0u, unsigned(RDIAccess_LoadStoreBus)}) {
    FillBufferMachine m;
    ASSERT_TRUE(m.machine.opened()) << m.machine.host().text();
    m.machine.write_word(0x8000, 0xE3A01001);
    m.machine.write_word(0x8004, 0xE3A02002);
    EXPECT_EQ(m.fetch(0x8000), 0xE3A01001u);
    EXPECT_EQ(m.fetch(0x8004), 0xE3A02002u);
    const uint8_t replacement[4] = {0x07, 0x20, 0xA0, 0xE3};  // 0xE3A02007, little-endian
    uint32_t count = 4;
    ASSERT_EQ(m.machine.simulator().processor_vector()->write(m.machine.simulator().processor_handle(), replacement,
                                                              0x8004, &count, access),
              0);
    EXPECT_EQ(m.fetch(0x8004), 0xE3A02007u) << "access flags " << access;
    EXPECT_EQ(m.fetch(0x8000), 0xE3A01001u) << "access flags " << access;
  }
}

}  // namespace memory_fast_path_test
