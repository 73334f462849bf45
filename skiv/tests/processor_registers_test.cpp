// The processor's registers through RDI_CPURead and RDI_CPUWrite: the reset
// state, banked registers by mode, the status register's masks and the
// program counter, and the register log lines.
#include <gtest/gtest.h>

#include "test_support.h"

namespace processor_registers_test {
namespace {

using skivtest::processor_file;
using skivtest::Simulator;
using skivtest::WorkingSetup;

enum : unsigned { Current = 255, User = 0x10, FIQ = 0x11, IRQ = 0x12, Supervisor = 0x13 };
enum : unsigned { BitR8 = 8, BitR13 = 13, BitR15 = 15, BitPC = 16, BitCPSR = 17, BitSPSR = 18 };

class ProcessorRegisters : public ::testing::Test {
 protected:
  void open(const char *type = "Corvel-B", std::initializer_list<std::pair<const char *, const char *>> extra = {}) {
    setup.reset(new WorkingSetup(processor_file(type), extra));
    ASSERT_EQ(simulator.open_agent(setup->config.tree()), 0) << simulator.host().text();
    ASSERT_EQ(simulator.open_processor(0), 240);
    simulator.host().clear();
  }
  void write(unsigned mode, unsigned bit, uint32_t value) { simulator.cpu_write(mode, 1u << bit, &value); }
  uint32_t read(unsigned mode, unsigned bit) { return simulator.read_register(mode, bit); }

  std::unique_ptr<WorkingSetup> setup;
  Simulator simulator;
};

TEST_F(ProcessorRegisters, ResetLeavesSupervisorModeAtAddressZero) {
  open();
  uint32_t values[3] = {1, 1, 1};
  EXPECT_EQ(simulator.cpu_read(Current, RDIReg_R15 | RDIReg_PC | RDIReg_CPSR, values), 0);
  EXPECT_EQ(values[0], 0u);
  EXPECT_EQ(values[1], 0u);
  // The reset entry sets A, I and F, but the write mask lets no write set A
  // (bits 8-10 are outside it): the status register reads 0xD3.
  EXPECT_EQ(values[2], 0xD3u);
  // The supervisor's SPSR holds the register reset's 0x1D3 through the same mask.
  EXPECT_EQ(read(Supervisor, BitSPSR), 0xD3u);
}

TEST_F(ProcessorRegisters, ZeroStatusWordSelectsUserModeThroughTheFixedBit) {
  open();
  write(Current, BitCPSR, 0);
  EXPECT_EQ(read(Current, BitCPSR), 0x10u);
}

struct MaskCase {
  const char *name;
  const char *type;
  uint32_t written;
  uint32_t read_back;
};

const MaskCase kMaskCases[] = {
    {"CorvelBKeepsQ", "Corvel-B", 0xF80000D3u, 0xF80000D3u},
    {"CorvelADropsQ", "Corvel-A", 0xF80000D3u, 0xF00000D3u},
    {"JNeverWithoutBrisa", "Corvel-B", 0x010000D3u, 0x000000D3u},
    {"Bits16To23Dropped", "Corvel-B", 0x00FF00D3u, 0x000000D3u},
    {"Bits8To15Dropped", "Corvel-B", 0x0000FFD3u, 0x000000D3u},
    {"LiskAndMasks", "Corvel-B", 0x000000F3u, 0x000000F3u},
    {"Bits25And26NotDecoded", "Corvel-B", 0x060000D3u, 0x000000D3u},
};

class StatusRegisterMask : public ProcessorRegisters, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(StatusRegisterMask, WriteMaskOfTheVariant) {
  const MaskCase &c = GetParam();
  open(c.type);
  write(Current, BitCPSR, c.written);
  EXPECT_EQ(read(Current, BitCPSR), c.read_back);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusRegisterMask, ::testing::ValuesIn(kMaskCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProcessorRegisters, BankedRegistersOfOtherModes) {
  open();
  write(Current, BitR13, 0x5555u);  // the supervisor's own stack pointer
  write(Current, BitR8, 0x8888u);   // shared by every mode but FIQ
  write(IRQ, BitR13, 0xAAAAu);      // IRQ's bank, not the current register
  write(FIQ, BitR8, 0xF8F8u);       // FIQ's own R8
  EXPECT_EQ(read(IRQ, BitR13), 0xAAAAu);
  EXPECT_EQ(read(Current, BitR13), 0x5555u);
  EXPECT_EQ(read(IRQ, BitR8), 0x8888u);
  EXPECT_EQ(read(FIQ, BitR8), 0xF8F8u);
  EXPECT_EQ(read(User, BitR13), 0u);

  // A mode change through the status register switches the banks.
  write(Current, BitCPSR, 0x1D2u);
  EXPECT_EQ(read(Current, BitR13), 0xAAAAu);
  EXPECT_EQ(read(Supervisor, BitR13), 0x5555u);
  write(Current, BitCPSR, 0x1D1u);
  EXPECT_EQ(read(Current, BitR8), 0xF8F8u);
  EXPECT_EQ(read(User, BitR8), 0x8888u);
  write(Current, BitCPSR, 0x1D3u);
  EXPECT_EQ(read(Current, BitR8), 0x8888u);
  EXPECT_EQ(read(Current, BitR13), 0x5555u);
}

TEST_F(ProcessorRegisters, SavedStatusRegisters) {
  open();
  write(IRQ, BitSPSR, 0xFFFFFFFFu);
  EXPECT_EQ(read(IRQ, BitSPSR), 0xFEF0F8FFu);  // masked, bit 4 fixed
  write(Current, BitCPSR, 0x10u);
  write(User, BitSPSR, 0x12345678u);      // User has no SPSR: nothing is stored
  EXPECT_EQ(read(User, BitSPSR), 0x10u);  // and reading it gives the CPSR
  EXPECT_EQ(read(IRQ, BitSPSR), 0xFEF0F8FFu);
}

TEST_F(ProcessorRegisters, ProgramCounterInBothForms) {
  open();
  write(Current, BitPC, 0x8003u);
  EXPECT_EQ(read(Current, BitPC), 0x8000u);
  EXPECT_EQ(read(Current, BitR15), 0x8000u);
  write(Current, BitCPSR, 0x1F3u);  // the Lisk state
  write(Current, BitR15, 0x9003u);
  EXPECT_EQ(read(Current, BitPC), 0x9002u);
}

TEST_F(ProcessorRegisters, ValuesArePackedInMaskOrder) {
  open();
  uint32_t in[4] = {0x11, 0x22, 0x33, 0x44};
  EXPECT_EQ(simulator.cpu_write(Current, (1u << 0) | (1u << 3) | (1u << 7) | (1u << 12), in), 0);
  uint32_t out[5] = {0, 0, 0, 0, 0xEEEEEEEEu};
  EXPECT_EQ(simulator.cpu_read(Current, (1u << 0) | (1u << 3) | (1u << 7) | (1u << 12), out), 0);
  EXPECT_EQ(out[0], 0x11u);
  EXPECT_EQ(out[1], 0x22u);
  EXPECT_EQ(out[2], 0x33u);
  EXPECT_EQ(out[3], 0x44u);
  EXPECT_EQ(out[4], 0xEEEEEEEEu);
}

TEST_F(ProcessorRegisters, LogShowsFourValuesToALine) {
  open("Corvel-B", {{"RDI_LOG", "1"}});
  uint32_t in[5] = {1, 2, 3, 4, 5};
  simulator.cpu_write(Current, 0x1F, in);
  EXPECT_EQ(simulator.host().text(),
            "Corvel_CPUWrite: mode=000000ff mask=0000001f\n00000001 00000002 00000003 00000004\n00000005\n");
  simulator.host().clear();
  uint32_t out[2];
  simulator.cpu_read(Supervisor, 0x3, out);
  EXPECT_EQ(simulator.host().text(), "Corvel_CPURead: mode=00000013 mask=00000003\n00000001 00000002\n");
}

TEST_F(ProcessorRegisters, NullHandleIsRefused) {
  open();
  uint32_t value = 0;
  EXPECT_EQ(simulator.processor_vector()->cpu_read(nullptr, Current, 1, &value), 128);
  EXPECT_EQ(simulator.processor_vector()->cpu_write(nullptr, Current, 1, &value), 128);
}

}  // namespace
}  // namespace processor_registers_test
