// The debugger's memory read and write through the load/store bus path: a
// peripheral on the external bus records the accesses it sees, so the tests
// tell the bus path (timed data-side accesses, byte by byte, of the core's
// data entries) from the flat path (untimed debugger kinds, words where they
// fit).
#include <gtest/gtest.h>

#include <vector>

#include "loop_test_support.h"

namespace bus_path_test {

using looptest::Machine;
using looptest::ScriptedRegion;
typedef ScriptedRegion::Access Access;
typedef std::vector<uint8_t> Bytes;

constexpr uint32_t kDevice = 0x40000000u;

// Access kinds as the peripheral sees them: width 3 byte, 5 word; 0x10
// write; 0x20 sequential; 0x80 untimed; 0x100 data side.
enum : uint32_t {
  BusByteRead = 0x103,
  BusWordRead = 0x105,
  BusByteWrite = 0x133,  // the core's data write marks its accesses sequential
  BusWordWrite = 0x135,
  FlatWordRead = 0x185,
  FlatWordWrite = 0x195
};

struct PathCase {
  const char *name;
  bool write;
  unsigned access;  // RDI access flags
  uint32_t count;
  std::vector<Access> expected;
};

// name, write, access, count, expected
// clang-format off
const PathCase kPathCases[] = {
    {"FlatReadTakesAWord", false, 0, 4, {{kDevice, FlatWordRead}}},
    {"BusReadTakesEveryByte", false, RDIAccess_LoadStoreBus, 4, {{kDevice, BusByteRead}, {kDevice + 1, BusByteRead}, {kDevice + 2, BusByteRead}, {kDevice + 3, BusByteRead}}},
    {"FlatWriteTakesAWord", true, 0, 4, {{kDevice, FlatWordWrite}}},
    {"BusWriteTakesEveryByte", true, RDIAccess_LoadStoreBus, 4, {{kDevice, BusByteWrite}, {kDevice + 1, BusByteWrite}, {kDevice + 2, BusByteWrite}, {kDevice + 3, BusByteWrite}}},
    {"DirectWordReadOnTheBus", false, RDIAccess_LoadStoreBus | RDIAccess_DirectWord, 4, {{kDevice, BusWordRead}}},
    {"DirectWordWriteOnTheBus", true, RDIAccess_LoadStoreBus | RDIAccess_DirectWord, 4, {{kDevice, BusWordWrite}}},
    {"DirectWordReadFlat", false, RDIAccess_DirectWord, 4, {{kDevice, FlatWordRead}}},
};
// clang-format on

class DebuggerBusPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(DebuggerBusPath, PeripheralSeesTheAccessesOfThePath) {
  const PathCase &c = GetParam();
  Machine machine;
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ScriptedRegion device(machine, kDevice, kDevice + 0xFFFF);
  device.answer(0, 1, 0xA5);
  uint8_t buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint32_t count = c.count;
  const RDI_ProcVec *vector = machine.simulator().processor_vector();
  const int result = c.write
                         ? vector->write(machine.simulator().processor_handle(), buffer, kDevice, &count, c.access)
                         : vector->read(machine.simulator().processor_handle(), kDevice, buffer, &count, c.access);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(count, c.count);
  ASSERT_EQ(device.log().size(), c.expected.size());
  for (size_t i = 0; i < c.expected.size(); ++i) {
    EXPECT_EQ(device.log()[i].address, c.expected[i].address) << "access " << i;
    EXPECT_EQ(device.log()[i].kind, c.expected[i].kind) << "access " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DebuggerBusPath, ::testing::ValuesIn(kPathCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DebuggerBusPathAbort, StopsAtTheFirstAbortingByteAndCountsTheBytesMoved) {
  Machine machine;
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  // Bytes 0 and 1 are plain memory, 2 and 3 a peripheral that aborts.
  ScriptedRegion device(machine, 0x50002, 0x50003);
  device.answer(0, -1);
  machine.write_word(0x50000, 0x44332211u);
  uint8_t buffer[4] = {0, 0, 0, 0};
  uint32_t count = 4;
  const RDI_ProcVec *vector = machine.simulator().processor_vector();
  EXPECT_EQ(vector->read(machine.simulator().processor_handle(), 0x50000, buffer, &count, RDIAccess_LoadStoreBus),
            RDIError_DataAbort);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(buffer[0], 0x11);
  EXPECT_EQ(buffer[1], 0x22);
  count = 4;
  const uint8_t out[4] = {9, 9, 9, 9};
  EXPECT_EQ(vector->write(machine.simulator().processor_handle(), out, 0x50000, &count, RDIAccess_LoadStoreBus),
            RDIError_DataAbort);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(machine.read_word(0x50000) & 0xFFFFu, 0x0909u);
}

TEST(DebuggerBusPathTime, WaitStatesOfTheBusPathTakeNoSimulatedTime) {
  Machine machine;
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ScriptedRegion device(machine, kDevice, kDevice + 0xFFFF);
  device.answer(3, 1, 0x5A);
  ASSERT_NE(device.bus(), nullptr);
  const uint64_t core = machine.cycles();
  const uint64_t memory = CoreBus_Cycles(device.bus());
  uint8_t buffer[2] = {0, 0};
  uint32_t count = 2;
  const RDI_ProcVec *vector = machine.simulator().processor_vector();
  ASSERT_EQ(vector->read(machine.simulator().processor_handle(), kDevice, buffer, &count, RDIAccess_LoadStoreBus),
            0);
  EXPECT_EQ(buffer[0], 0x5A);
  EXPECT_EQ(buffer[1], 0x5A);
  ASSERT_EQ(vector->write(machine.simulator().processor_handle(), buffer, kDevice, &count, RDIAccess_LoadStoreBus),
            0);
  EXPECT_EQ(device.log().size(), 4u);
  EXPECT_EQ(machine.cycles(), core);
  EXPECT_EQ(CoreBus_Cycles(device.bus()), memory);
}

}  // namespace bus_path_test
