// The write buffer of a simulator instance: writes queued directly, drained
// to a peripheral that records every bus access, so the merging, the drain
// sizes and the byte lanes show on the bus; the debugger's view of pending
// writes; aborts of buffered writes; the execute loop's end-of-pass service.
#include <gtest/gtest.h>

#include <vector>

#include "loop_test_support.h"
#include "processor_state.h"
#include "write_buffer.h"

namespace write_buffer_test {

using looptest::Machine;
using looptest::ScriptedRegion;
typedef ScriptedRegion::Access Access;

constexpr uint32_t kDevice = 0x40000000u;

// Kinds of the buffer's bus writes: 19 byte, 20 halfword, 21 word, 22 double word.
enum : uint32_t { Byte = 19, Half = 20, Word = 21, Double = 22 };
// Kinds of the writes handed to the buffer.
enum : uint32_t { PutByte = 0x113, PutHalf = 0x114, PutWord = 0x115 };

struct Put {
  uint32_t offset;  // from kDevice
  uint32_t kind;
  uint32_t value;
};

struct DrainCase {
  const char *name;
  bool coalesce;
  bool big_endian;
  uint32_t width;  // bytes per entry
  std::vector<Put> puts;
  std::vector<Access> expected;  // offsets from kDevice
};

// name, coalesce, big endian, width, puts, expected
// clang-format off
const DrainCase kDrainCases[] = {
    {"TwoBytesMergeIntoOneHalfword", true, false, 8, {{0, PutByte, 0x11}, {1, PutByte, 0x22}}, {{0, Half, 0x2211}}},
    {"BytesOneAndTwoGoAsTwoBytes", true, false, 8, {{1, PutByte, 0xAA}, {2, PutByte, 0xBB}}, {{1, Byte, 0xAA}, {2, Byte, 0xBB}}},
    {"WordAndByteOfOneBlock", true, false, 8, {{0x100, PutWord, 0x44332211}, {0x106, PutByte, 0x77}}, {{0x100, Word, 0x44332211}, {0x106, Byte, 0x77}}},
    {"FullBlockIsOneDoubleWord", true, false, 8, {{8, PutWord, 0x01020304}, {12, PutWord, 0x05060708}}, {{8, Double, 0x01020304}}},
    {"WithoutCoalescingEveryWriteIsAnEntry", false, false, 8, {{0, PutByte, 0x11}, {1, PutByte, 0x22}}, {{0, Byte, 0x11}, {1, Byte, 0x22}}},
    {"LaterBytesWinInAMergedEntry", true, false, 8, {{4, PutWord, 0xAAAAAAAA}, {5, PutByte, 0x5B}}, {{4, Word, 0xAAAA5BAA}}},
    // Big-endian bytes 0-3 hold the most significant byte first: one word.
    {"BigEndianBytesMakeAWord", true, true, 8, {{0, PutByte, 0x11}, {1, PutByte, 0x22}, {2, PutByte, 0x33}, {3, PutByte, 0x44}}, {{0, Word, 0x11223344}}},
    {"BigEndianHalfwordKeepsItsAddress", true, true, 8, {{2, PutHalf, 0xBEEF}}, {{2, Half, 0xBEEF}}},
    // A write merges into its block's entry wherever that block lies among the others.
    {"BlockBelowTheOthersStillMerges", true, false, 8, {{16, PutWord, 1}, {8, PutWord, 2}, {0, PutByte, 0x11}, {1, PutByte, 0x22}}, {{16, Word, 1}, {8, Word, 2}, {0, Half, 0x2211}}},
    {"BlockBetweenTheOthersStillMerges", true, false, 8, {{0, PutWord, 1}, {16, PutWord, 2}, {8, PutByte, 0x11}, {9, PutByte, 0x22}, {24, PutWord, 3}, {10, PutHalf, 0x4433}}, {{0, Word, 1}, {16, Word, 2}, {8, Word, 0x44332211}, {24, Word, 3}}},
    {"SixteenByteBlockDrainsAsTwoDoubleWords", true, false, 16, {{16, PutWord, 1}, {20, PutWord, 2}, {24, PutWord, 3}, {28, PutWord, 4}}, {{16, Double, 1}, {24, Double, 3}}},
};
// clang-format on

SkivState *core_of(Machine &machine) { return static_cast<SkivState *>(machine.simulator().processor_handle()); }

class WriteBufferDrain : public ::testing::TestWithParam<DrainCase> {};

TEST_P(WriteBufferDrain, BusSeesTheLargestAlignedAccesses) {
  const DrainCase &c = GetParam();
  Machine machine;
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ScriptedRegion device(machine, kDevice, kDevice + 0xFFFF);
  SkivState *state = core_of(machine);
  if (c.width != state->WriteBuffer->Width) {
    WriteBuffer_Free(state);
    state->WriteBuffer = WriteBufferFIFO_New(8, c.width);
    ASSERT_NE(state->WriteBuffer, nullptr);
  }
  if (c.big_endian) Skiv_SetBigEndian(state, 1);
  for (const Put &put : c.puts) {
    uint32_t value = put.value;
    EXPECT_EQ(WriteBuffer_Write(state, kDevice + put.offset, &value, put.kind, c.coalesce),
              Skiv_CoreCycles(state) + 1);
  }
  EXPECT_TRUE(device.log().empty());
  uint64_t time = 0;
  WriteBuffer_Drain(state, &time);
  ASSERT_EQ(device.log().size(), c.expected.size());
  for (size_t i = 0; i < c.expected.size(); ++i) {
    EXPECT_EQ(device.log()[i].address, kDevice + c.expected[i].address) << "access " << i;
    EXPECT_EQ(device.log()[i].kind, c.expected[i].kind) << "access " << i;
    EXPECT_EQ(device.log()[i].data, c.expected[i].data) << "access " << i;
  }
  EXPECT_TRUE(WriteBufferFIFO_IsEmpty(state->WriteBuffer));
  EXPECT_EQ(state->WriteBufferDue, ~uint64_t(0));
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteBufferDrain, ::testing::ValuesIn(kDrainCases),
                         [](const auto &info) { return std::string(info.param.name); });

class WriteBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(machine.opened()) << machine.host().text(); }
  uint64_t put_word(uint32_t address, uint32_t value, uint32_t coalesce = 1) {
    return WriteBuffer_Write(state, address, &value, PutWord, coalesce);
  }
  Machine machine;
  SkivState *state = core_of(machine);
};

TEST_F(WriteBufferTest, NinthEntryFirstDrainsTheOldest) {
  ScriptedRegion device(machine, kDevice, kDevice + 0xFFFF);
  for (uint32_t i = 0; i < 8; ++i) put_word(kDevice + 8 * i, i, 0);
  EXPECT_TRUE(device.log().empty());
  put_word(kDevice + 64, 8, 0);
  ASSERT_EQ(device.log().size(), 1u);
  EXPECT_EQ(device.log()[0].address, kDevice);
  EXPECT_EQ(state->WriteBuffer->Count, 8u);
  uint64_t time = 0;
  WriteBuffer_Drain(state, &time);
  ASSERT_EQ(device.log().size(), 9u);
  for (uint32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(device.log()[i].address, kDevice + 8 * i);
    EXPECT_EQ(device.log()[i].data, i);
  }
}

TEST_F(WriteBufferTest, DrainOfAnEmptyBufferLeavesTheTime) {
  uint64_t time = 12345;
  WriteBuffer_Drain(state, &time);
  EXPECT_EQ(time, 12345u);
}

TEST_F(WriteBufferTest, DrainReportsWhenTheLastEntryReachedMemory) {
  ScriptedRegion device(machine, kDevice, kDevice + 0xFFFF);
  // Two entries, each a word taking 1 + 2 wait cycles of the memory bus.
  device.answer(2, 1);
  put_word(kDevice, 1, 0);
  put_word(kDevice + 8, 2, 0);
  uint64_t time = 0;
  WriteBuffer_Drain(state, &time);
  // The memory bus catches up to core cycle 1; the first word is offered at
  // memory cycle 2 and taken at 4 after two wait cycles; the second is
  // offered at 5 and taken at 7.
  EXPECT_EQ(time, 7u);
}

TEST_F(WriteBufferTest, AbortOfABufferedWriteReachesNobody) {
  ScriptedRegion device(machine, kDevice, kDevice + 0xFFFF);
  device.answer(0, -1);
  put_word(kDevice, 1);
  state->WriteBufferRun(state);
  EXPECT_EQ(device.log().size(), 1u);
  EXPECT_EQ(state->AbortFlag, 0u);
  // A full drain leaves the flag as it found it, raised or not.
  put_word(kDevice, 2);
  state->AbortFlag = 1;
  WriteBuffer_Drain(state, nullptr);
  EXPECT_EQ(state->AbortFlag, 1u);
  state->AbortFlag = 0;
  put_word(kDevice, 3);
  WriteBuffer_Drain(state, nullptr);
  EXPECT_EQ(state->AbortFlag, 0u);
  EXPECT_EQ(device.log().size(), 3u);
}

TEST_F(WriteBufferTest, DebuggerReadSeesPendingBytesOverMemory) {
  machine.write_word(0x60000, 0x44332211u);
  uint32_t byte = 0x99;
  WriteBuffer_Write(state, 0x60002, &byte, PutByte, 1);
  EXPECT_EQ(machine.read_word(0x60000), 0x44992211u);
  // The read left the write waiting.
  EXPECT_EQ(state->WriteBuffer->Count, 1u);
  // A debugger write lets the buffer finish first, then writes over it.
  machine.write_bytes(0x60003, {0x55});
  EXPECT_EQ(state->WriteBuffer->Count, 0u);
  EXPECT_EQ(machine.read_word(0x60000), 0x55992211u);
}

TEST_F(WriteBufferTest, DebuggerReadOfAHalfwordSeesPendingByte) {
  machine.write_word(0x61000, 0xDDCCBBAAu);
  uint32_t byte = 0x77;
  WriteBuffer_Write(state, 0x61003, &byte, PutByte, 1);
  uint32_t data = 0;
  EXPECT_EQ(WriteBuffer_ReadLookup(state, 0x61002, &data, 0x184), 1);
  EXPECT_EQ(data, 0x77CCu);
  // Another block of memory is not the buffer's business.
  EXPECT_EQ(WriteBuffer_ReadLookup(state, 0x61008, &data, 0x185), 0);
}

TEST_F(WriteBufferTest, LoopServesTheBufferAtTheEndOfAPass) {
  ScriptedRegion device(machine, kDevice, kDevice + 0xFFFF);
  ASSERT_EQ(machine.load("mov r0, #1\nswi 0\n"), "");
  machine.catch_vectors(looptest::CatchSoftwareInterrupt);
  put_word(kDevice + 0x10, 0xFEEDu);
  EXPECT_EQ(machine.execute(), looptest::StopSoftwareInterrupt);
  ASSERT_EQ(device.log().size(), 1u);
  EXPECT_EQ(device.log()[0].address, kDevice + 0x10);
  EXPECT_EQ(device.log()[0].kind, uint32_t(Word));
  EXPECT_EQ(device.log()[0].data, 0xFEEDu);
  EXPECT_TRUE(WriteBufferFIFO_IsEmpty(state->WriteBuffer));
}

TEST_F(WriteBufferTest, ResetLosesPendingWrites) {
  ScriptedRegion device(machine, kDevice, kDevice + 0xFFFF);
  put_word(kDevice, 1);
  machine.simulator().open_processor(0);
  EXPECT_TRUE(WriteBufferFIFO_IsEmpty(state->WriteBuffer));
  EXPECT_EQ(state->WriteBufferDue, ~uint64_t(0));
  EXPECT_TRUE(device.log().empty());
}

TEST(WriteBufferFifo, PutAndPopKeepFirstInFirstOut) {
  WriteBufferFIFO *fifo = WriteBufferFIFO_New(2, 8);
  ASSERT_NE(fifo, nullptr);
  const uint32_t a = 0x11, b = 0x22, c = 0x33;
  EXPECT_EQ(WriteBufferFIFO_Put(fifo, 0x100, 0, &a, 1, 0, 0), 1u);
  EXPECT_EQ(WriteBufferFIFO_Put(fifo, 0x200, 0, &b, 1, 0, 0), 2u);
  EXPECT_EQ(WriteBufferFIFO_Put(fifo, 0x300, 0, &c, 1, 0, 0), 0u);
  uint32_t address_and_key[2];
  const uint32_t *data = nullptr;
  uint32_t mask = 0;
  EXPECT_EQ(WriteBufferFIFO_Pop(fifo, address_and_key, &data, &mask), 1u);
  EXPECT_EQ(address_and_key[0], 0x100u);
  EXPECT_EQ(mask, 1u);
  // The freed slot takes the next entry, after the one still waiting.
  EXPECT_EQ(WriteBufferFIFO_Put(fifo, 0x305, 0, &c, 1, 0, 0), 1u);
  EXPECT_EQ(WriteBufferFIFO_Pop(fifo, address_and_key, &data, &mask), 2u);
  EXPECT_EQ(address_and_key[0], 0x200u);
  EXPECT_EQ(WriteBufferFIFO_Pop(fifo, address_and_key, &data, &mask), 1u);
  EXPECT_EQ(address_and_key[0], 0x300u);
  EXPECT_EQ(mask, 0x20u);
  EXPECT_EQ(data[1], 0x3300u);
  EXPECT_EQ(WriteBufferFIFO_Pop(fifo, address_and_key, &data, &mask), 0u);
  WriteBufferFIFO_Free(fifo);
}

TEST(WriteBufferFifo, RefusesWidthsItCannotHold) {
  EXPECT_EQ(WriteBufferFIFO_New(8, 32), nullptr);
  EXPECT_EQ(WriteBufferFIFO_New(9, 8), nullptr);
}

}  // namespace write_buffer_test

namespace write_buffer_program_test {

using looptest::Machine;
using looptest::ScriptedRegion;

// A program makes the data side bufferable without the MMU (register 15,
// CRm 11, bit 2): the two words of one STM meet in one entry of the buffer
// and reach the device as one double word after the instruction.
TEST(WriteBufferProgram, BufferableStoresMergeInTheBuffer) {
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ScriptedRegion device(machine, 0x40000000, 0x4000FFFF);
  ASSERT_EQ(machine.load("mov r0, #4\n"
                         "mcr p15, 0, r0, c15, c11, 0\n"
                         "mrc p15, 0, r5, c15, c11, 0\n"
                         "stmia r3, {r1, r2}\n"
                         "nop\nnop\nnop\n"
                         "swi 0\n"),
            "");
  machine.set_registers({{1, 0x11111111}, {2, 0x22222222}, {3, 0x40000008}});
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  // The entry went out in the background while the NOPs ran.
  ASSERT_EQ(device.log().size(), 1u);
  EXPECT_EQ(device.log()[0].address, 0x40000008u);
  EXPECT_EQ(device.log()[0].kind, 22u);
  EXPECT_EQ(device.log()[0].data, 0x11111111u);
  // Read back: data side bufferable (bit 2), instruction side neither.
  EXPECT_EQ(machine.get_register(5), 4u);
}

// Without the bufferable attribute the same STM writes two words itself.
TEST(WriteBufferProgram, UnbufferedStoresGoStraightOut) {
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ScriptedRegion device(machine, 0x40000000, 0x4000FFFF);
  ASSERT_EQ(machine.load("stmia r3, {r1, r2}\nswi 0\n"), "");
  machine.set_registers({{1, 0x11111111}, {2, 0x22222222}, {3, 0x40000008}});
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  ASSERT_EQ(device.log().size(), 2u);
  EXPECT_EQ(device.log()[0].kind, 0x135u);
  EXPECT_EQ(device.log()[1].address, 0x4000000Cu);
}

}  // namespace write_buffer_program_test
