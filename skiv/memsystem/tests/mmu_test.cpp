// The MMU seen by programs: page tables written through the debugger, the
// MMU turned on with MCR, one access made, and the loaded value or the fault
// status and address compared with what the descriptors say.  The
// descriptors below are worked out by hand from the two-level table format:
// first level at TranslationBase + (VA >> 20) * 4, bits 1-0 00 fault, 10
// section (PA 31-20, AP 11-10, domain 8-5), 01 coarse table (base 31-10,
// index VA 19-12), 11 fine table (base 31-12, index VA 19-10); second level
// 01 large (64 KB), 10 small (4 KB), 11 tiny (1 KB), AP0-AP3 at bits 4-11.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_test_support.h"
#include "skiv_state.h"

namespace mmu_test {

using looptest::Machine;
using looptest::MemoryWord;
using looptest::ScriptedRegion;

enum : uint32_t {
  TableBase = 0x10000,
  CoarseTable = 0x14000,  // for the third megabyte (VA 0x200000)
  FineTable = 0x15000,    // for the fourth megabyte (VA 0x300000)
  CoarseDomain1 = 0x16000,
  ControlM = 1,
  ControlA = 2,
  ControlS = 0x100,
  ControlR = 0x200,
  Client0 = 1,            // domain 0 client, every other domain no access
  Client0Manager1 = 0xD,  // domain 0 client, domain 1 manager
  Supervisor = 0xD3,
  User = 0xD0,
  Marker = 0x600DF00D
};

// The first megabyte maps onto itself (AP 3, domain 0): the program, the
// vectors and the tables stay where they are once the MMU is on.
const MemoryWord kIdentity = {TableBase, 0x00000C02};

// Turns the MMU on with the table at TableBase, the domains in r4 and the
// extra control bits in r5, enters the mode in r6 and makes one access with
// r3 as the address.
std::string program(const char *access) {
  return std::string(
             "mov r0, #0x10000\n"
             "mcr p15, 0, r0, c2, c0, 0\n"
             "mcr p15, 0, r4, c3, c0, 0\n"
             "mrc p15, 0, r1, c1, c0, 0\n"
             "orr r1, r1, r5\n"
             "mcr p15, 0, r1, c1, c0, 0\n"
             "msr cpsr_c, r6\n") +
         access + "\nswi 0\n";
}

struct TranslationCase {
  const char *name;
  std::vector<MemoryWord> tables;  // descriptors besides the identity section
  uint32_t domains;
  uint32_t control;  // besides M
  uint32_t mode;
  const char *access;  // "ldr r2, [r3]" or a store of r7
  uint32_t address;    // r3
  uint32_t physical;   // where the marker lies (0: none)
  int stop;
  uint32_t loaded;  // r2 after a load that completed
  uint32_t status;  // fault status after an abort
};

// The accesses and stops the cases name.
const char *const kLoad = "ldr r2, [r3]";
const char *const kLoadHalf = "ldrh r2, [r3]";
const char *const kStore = "str r7, [r3]";
const int kSwi = looptest::StopSoftwareInterrupt;
const int kAbort = looptest::StopDataAbort;

// name, tables, domains, control, mode, access, address, physical, stop, loaded, status
// clang-format off
const TranslationCase kCases[] = {
    {"SectionMapsTheSecondMegabyte", {{TableBase + 4, 0x00300C02}}, Client0, 0, Supervisor, kLoad, 0x100010, 0x300010, kSwi, Marker, 0},
    {"LargePage", {{TableBase + 8, CoarseTable | 1}, {CoarseTable + 0x48, 0x00400FF1}}, Client0, 0, Supervisor, kLoad, 0x212344, 0x402344, kSwi, Marker, 0},
    {"SmallPage", {{TableBase + 8, CoarseTable | 1}, {CoarseTable + 4, 0x00500FF2}}, Client0, 0, Supervisor, kLoad, 0x201234, 0x500234, kSwi, Marker, 0},
    // AP0 3, AP1 0, AP2 3, AP3 3: each 1 KB subpage has its own permission.
    {"SubpageWithAccess", {{TableBase + 8, CoarseTable | 1}, {CoarseTable + 8, 0x00500F32}}, Client0, 0, Supervisor, kLoad, 0x202800, 0x500800, kSwi, Marker, 0},
    {"SubpageWithoutAccess", {{TableBase + 8, CoarseTable | 1}, {CoarseTable + 8, 0x00500F32}}, Client0, 0, Supervisor, kLoad, 0x202400, 0, kAbort, 0, 0x0F},
    {"TinyPageInAFineTable", {{TableBase + 12, FineTable | 3}, {FineTable + 4, 0x00600033}}, Client0, 0, Supervisor, kLoad, 0x300404, 0x600004, kSwi, Marker, 0},
    {"TinyPageInACoarseTableFaults", {{TableBase + 8, CoarseTable | 1}, {CoarseTable + 12, 0x00600033}}, Client0, 0, Supervisor, kLoad, 0x203000, 0, kAbort, 0, 0x07},
    // Memory never written reads 0xE7FF0010 / 0xE800E800: bits 1-0 are 00.
    {"UnmappedSection", {}, Client0, 0, Supervisor, kLoad, 0x500000, 0, kAbort, 0, 0x05},
    {"NoAccessDomainSection", {{TableBase + 24, 0x00600C22}}, Client0, 0, Supervisor, kLoad, 0x600000, 0, kAbort, 0, 0x19},
    {"NoAccessDomainPage", {{TableBase + 28, CoarseDomain1 | 0x21}, {CoarseDomain1, 0x00700FF2}}, Client0, 0, Supervisor, kLoad, 0x700000, 0, kAbort, 0, 0x1B},
    {"ManagerDomainIgnoresPermission", {{TableBase + 32, 0x00800022}}, Client0Manager1, 0, User, kLoad, 0x800010, 0x800010, kSwi, Marker, 0},
    {"ApZeroWithSReadsWhenPrivileged", {{TableBase + 36, 0x00900002}}, Client0, ControlS, Supervisor, kLoad, 0x900020, 0x900020, kSwi, Marker, 0},
    {"ApZeroWithSFaultsInUser", {{TableBase + 36, 0x00900002}}, Client0, ControlS, User, kLoad, 0x900020, 0, kAbort, 0, 0x0D},
    {"ApZeroWithRReadsInUser", {{TableBase + 36, 0x00900002}}, Client0, ControlR, User, kLoad, 0x900030, 0x900030, kSwi, Marker, 0},
    {"ApZeroWithRRefusesWrites", {{TableBase + 36, 0x00900002}}, Client0, ControlR, Supervisor, kStore, 0x900030, 0, kAbort, 0, 0x0D},
    {"ApZeroWithoutSOrRFaults", {{TableBase + 36, 0x00900002}}, Client0, 0, Supervisor, kLoad, 0x900030, 0, kAbort, 0, 0x0D},
    {"ApOneFaultsInUser", {{TableBase + 40, 0x00A00402}}, Client0, 0, User, kLoad, 0xA00000, 0, kAbort, 0, 0x0D},
    {"ApTwoReadsInUser", {{TableBase + 40, 0x00A00802}}, Client0, 0, User, kLoad, 0xA00040, 0xA00040, kSwi, Marker, 0},
    {"ApTwoRefusesUserWrites", {{TableBase + 40, 0x00A00802}}, Client0, 0, User, kStore, 0xA00040, 0, kAbort, 0, 0x0D},
    {"AlignmentFaultOnAWord", {{TableBase + 4, 0x00300C02}}, Client0, ControlA, Supervisor, kLoad, 0x100011, 0, kAbort, 0, 0x01},
    {"AlignmentFaultOnAHalfword", {{TableBase + 4, 0x00300C02}}, Client0, ControlA, Supervisor, kLoadHalf, 0x100011, 0, kAbort, 0, 0x01},
    {"AlignmentFaultOnAStore", {{TableBase + 4, 0x00300C02}}, Client0, ControlA, Supervisor, kStore, 0x100012, 0, kAbort, 0, 0x01},
    // Without alignment checking the aligned word is rotated by the offset.
    {"UnalignedWordRotatesWithoutChecking", {{TableBase + 4, 0x00300C02}}, Client0, 0, Supervisor, kLoad, 0x100011, 0x300010, kSwi, 0x0D600DF0, 0},
};
// clang-format on

struct FaultRegisters {
  uint32_t status, address;
};

FaultRegisters fault_registers(Machine &machine) {
  uint32_t values[3] = {0, 0, 0};  // register 5, then the two words of register 6
  machine.simulator().processor_vector()->cp_read(machine.simulator().processor_handle(), 15, (1u << 5) | (1u << 6),
                                                  values);
  return {values[0], values[1]};
}

class Translation : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(Translation, AccessFollowsTheTables) {
  const TranslationCase &c = GetParam();
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load(program(c.access)), "");
  machine.write_word(kIdentity.first, kIdentity.second);
  for (const MemoryWord &word : c.tables) machine.write_word(word.first, word.second);
  if (c.physical) machine.write_word(c.physical & ~3u, Marker);
  machine.set_registers({{3, c.address}, {4, c.domains}, {5, ControlM | c.control}, {6, c.mode}, {7, 0x5107E}});
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.execute(), c.stop) << machine.host().text();
  const FaultRegisters fault = fault_registers(machine);
  if (c.stop == looptest::StopDataAbort) {
    EXPECT_EQ(fault.status, c.status);
    EXPECT_EQ(fault.address, c.address);
  } else {
    EXPECT_EQ(fault.status, 0u);
    if (c.access[0] == 'l') {
      EXPECT_EQ(machine.get_register(2), c.loaded);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Translation, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A stale TLB entry keeps its old translation until register 8 invalidates
// it; a locked entry survives the invalidation.
struct InvalidationCase {
  const char *name;
  uint32_t lock;  // register 10 value written before the first access
  uint32_t expected_after_invalidate;
};

const InvalidationCase kInvalidationCases[] = {
    {"UnlockedEntryIsRenewed", 0, 0xB},
    {"LockedEntryIsKept", 1, 0xA},
};

class TLBInvalidation : public ::testing::TestWithParam<InvalidationCase> {};

TEST_P(TLBInvalidation, InvalidateAllKeepsOnlyLockedEntries) {
  const InvalidationCase &c = GetParam();
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  // After the first load the lockdown base 1 (Limit 62, Victim 62) keeps
  // replacement away from entry 63, where that load's translation went.
  const std::string source =
      "mcr p15, 0, r9, c10, c0, 0\n"
      "ldr r2, [r3]\n"
      "mov r0, #0x04100000\n"
      "mcr p15, 0, r0, c10, c0, 0\n"
      "str r8, [r10]\n"  // the first-level descriptor now names PA 0x400000
      "ldr r11, [r3]\n"  // the TLB still holds the old one
      "mcr p15, 0, r0, c8, c7, 0\n"
      "ldr r12, [r3]";
  ASSERT_EQ(machine.load(program(source.c_str())), "");
  machine.write_word(kIdentity.first, kIdentity.second);
  machine.write_word(TableBase + 4, 0x00300C02);
  machine.write_word(0x300000, 0xA);
  machine.write_word(0x400000, 0xB);
  machine.set_registers({{3, 0x100000},
                         {4, Client0},
                         {5, ControlM},
                         {6, Supervisor},
                         {8, 0x00400C02},
                         {9, c.lock},
                         {10, TableBase + 4}});
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  EXPECT_EQ(machine.get_register(2), 0xAu);
  EXPECT_EQ(machine.get_register(11), 0xAu);
  EXPECT_EQ(machine.get_register(12), c.expected_after_invalidate);
}

INSTANTIATE_TEST_SUITE_P(Cases, TLBInvalidation, ::testing::ValuesIn(kInvalidationCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TLBOverlap, TranslationsThatOverlapStopTheRun) {
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  // A 4 KB page of the third megabyte enters the TLB; then the megabyte
  // becomes a section, whose walk overlaps the page still held.
  ASSERT_EQ(machine.load(program("ldr r2, [r3]\nstr r8, [r10]\nldr r11, [r9]")), "");
  machine.write_word(kIdentity.first, kIdentity.second);
  machine.write_word(TableBase + 8, CoarseTable | 1);
  machine.write_word(CoarseTable + 4, 0x00500FF2);
  machine.set_registers({{3, 0x201000},
                         {4, Client0},
                         {5, ControlM},
                         {6, Supervisor},
                         {8, 0x00200C02},
                         {9, 0x200000},
                         {10, TableBase + 8}});
  machine.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), 162);
  EXPECT_NE(machine.host().text().find("SKIV: MMU broken by overlapped virtual memory addresses\n"),
            std::string::npos);
}

TEST(TLBPreload, PreloadMissDoesNotWalk) {
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  // The first-level table lies in a peripheral that counts its reads; every
  // descriptor it gives maps a section onto physical 0.
  ScriptedRegion table(machine, 0x40000000, 0x40003FFF);
  table.answer(0, 1, 0x00000C02);
  const std::string source =
      "mov r0, #0x40000000\n"
      "mcr p15, 0, r0, c2, c0, 0\n"
      "mcr p15, 0, r4, c3, c0, 0\n"
      "mov r1, #1\n"
      "mcr p15, 0, r1, c1, c0, 0\n"
      "nop\nnop\nnop\nnop\n"
      "pld [r3]\n"
      "swi 0\n";
  ASSERT_EQ(machine.load(source), "");
  machine.set_registers({{3, 0x123456}, {4, Client0}});
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  // Only the instruction side walked: once, for the first megabyte.
  EXPECT_EQ(table.accesses(), 1);
  EXPECT_EQ(fault_registers(machine).status, 0u);
}

TEST(MMUDebuggerAccess, UnmappedAddressIsAnAbortNotPhysicalZero) {
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load(program("nop")), "");
  machine.write_word(kIdentity.first, kIdentity.second);
  machine.write_word(TableBase + 4, 0x00300C02);
  machine.write_word(0x300000, Marker);
  machine.set_registers({{4, Client0}, {5, ControlM}, {6, Supervisor}});
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  // Mapped: the debugger reads through the translation.
  EXPECT_EQ(machine.read_word(0x100000), uint32_t(Marker));
  const RDI_ProcVec *vector = machine.simulator().processor_vector();
  uint8_t bytes[8] = {0};
  uint32_t count = 8;
  EXPECT_EQ(vector->read(machine.simulator().processor_handle(), 0x500000, bytes, &count, 0), RDIError_DataAbort);
  EXPECT_EQ(count, 0u);
  const uint8_t out[4] = {1, 2, 3, 4};
  count = 4;
  EXPECT_EQ(vector->write(machine.simulator().processor_handle(), out, 0x500000, &count, 0), RDIError_DataAbort);
  EXPECT_EQ(count, 0u);
  // Physical 0 still holds the word the program left there.
  EXPECT_NE(machine.read_word(0), 0x04030201u);
}

}  // namespace mmu_test
