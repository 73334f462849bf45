// The debugger's memory read and write through the processor vector: the
// fill pattern of unwritten memory, byte and word splitting, target byte order
// and the log lines.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <vector>

#include "test_support.h"

namespace {

using skivtest::processor_file;
using skivtest::Simulator;
using skivtest::WorkingSetup;

typedef std::vector<uint8_t> Bytes;

// Each test calls open once and then goes through read and write, which call the processor vector
// with the handle that open obtained.
class ProcessorMemory : public ::testing::Test {
 protected:
  // The type goes to open_processor unchanged, and bit 2 (value 4) makes the target big-endian.
  // The extra pairs are further configuration entries, as the log test uses to turn logging on. A
  // failed agent open returns from here before a processor is opened, with the host's text in the
  // failure message.
  void open(unsigned type, std::initializer_list<std::pair<const char *, const char *>> extra = {}) {
    setup.reset(new WorkingSetup(processor_file("Corvel-B"), extra));
    ASSERT_EQ(simulator.open_agent(setup->config.tree()), 0) << simulator.host().text();
    simulator.open_processor(type);
    // Text printed while opening is dropped, so a test that compares the host's text sees just
    // what its own accesses print.
    simulator.host().clear();
  }
  // The count passed to the vector is in and out: bytes wanted on entry, bytes moved on return.
  // The vector is cut to the moved count, so a short transfer shows up as a shorter vector when
  // the test compares contents.
  int read(uint32_t address, Bytes *bytes, uint32_t count, unsigned access = 0) {
    // 0xEE occurs in none of the expected results, so a byte reported as moved but never stored
    // makes the comparison fail.
    bytes->assign(count, 0xEE);
    uint32_t moved = count;
    int result =
        simulator.processor_vector()->read(simulator.processor_handle(), address, bytes->data(), &moved, access);
    bytes->resize(moved);
    return result;
  }
  // The vector's write takes the source before the address, the reverse of its read. The moved
  // count stays in the local variable, so callers judge a write by its result code and by reading
  // back.
  int write(uint32_t address, const Bytes &bytes, unsigned access = 0) {
    uint32_t count = uint32_t(bytes.size());
    return simulator.processor_vector()->write(simulator.processor_handle(), bytes.data(), address, &count, access);
  }

  // Declared before the simulator so that it is destroyed after it: members go in reverse order,
  // and the agent was opened on this setup's configuration tree.
  std::unique_ptr<WorkingSetup> setup;
  Simulator simulator;
};

struct ReadCase {
  const char *name;
  unsigned open_type;  // bit 2: big-endian
  uint32_t address;
  uint32_t count;
  Bytes expected;
};

// Unwritten memory repeats the words 0xE7FF0010, 0xE800E800.
const ReadCase kFillCases[] = {
    {"LittleWords", 0, 0x20000, 8, {0x10, 0x00, 0xFF, 0xE7, 0x00, 0xE8, 0x00, 0xE8}},
    {"BigWords", 4, 0x20000, 8, {0xE7, 0xFF, 0x00, 0x10, 0xE8, 0x00, 0xE8, 0x00}},
    {"LittleUnalignedStart", 0, 0x20002, 6, {0xFF, 0xE7, 0x00, 0xE8, 0x00, 0xE8}},
    {"BigUnalignedStart", 4, 0x20002, 6, {0x00, 0x10, 0xE8, 0x00, 0xE8, 0x00}},
    {"LittleShortTail", 0, 0x20004, 3, {0x00, 0xE8, 0x00}},
};

class FillPattern : public ProcessorMemory, public ::testing::WithParamInterface<ReadCase> {};

// An unaligned start enters the pattern in the middle of a word. At 0x20002 the word 0xE7FF0010
// contributes its last two bytes in target order: FF E7 on a little-endian target, 00 10 on a
// big-endian one.
TEST_P(FillPattern, UnwrittenMemoryReadsThePattern) {
  const ReadCase &c = GetParam();
  open(c.open_type);
  Bytes bytes;
  EXPECT_EQ(read(c.address, &bytes, c.count), 0);
  EXPECT_EQ(bytes, c.expected);
}

// The case name becomes part of the test name, so googletest needs it to be unique within the
// table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FillPattern, ::testing::ValuesIn(kFillCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct RoundTripCase {
  const char *name;
  unsigned open_type;
  uint32_t address;
  Bytes written;
};

// The addresses and lengths choose the splitting. Three bytes from 0x1001 cannot move as an
// aligned word, and four bytes from 0x1FFFE put two bytes below 0x20000 and two from it on.
const RoundTripCase kRoundTrips[] = {
    {"LittleWords", 0, 0x1000, {1, 2, 3, 4, 5, 6, 7, 8}},  {"BigWords", 4, 0x1000, {1, 2, 3, 4, 5, 6, 7, 8}},
    {"LittleBytes", 0, 0x1001, {0x11, 0x22, 0x33}},        {"BigBytes", 4, 0x1001, {0x11, 0x22, 0x33}},
    {"AcrossAPage", 0, 0x1FFFE, {0xA1, 0xA2, 0xA3, 0xA4}},
};

class MemoryRoundTrip : public ProcessorMemory, public ::testing::WithParamInterface<RoundTripCase> {};

// A round trip would also pass if both directions swapped bytes the same way, so it proves that no
// byte is lost or misplaced, while the absolute order is checked by the fill pattern and direct
// word tests.
TEST_P(MemoryRoundTrip, WhatIsWrittenReadsBack) {
  const RoundTripCase &c = GetParam();
  open(c.open_type);
  EXPECT_EQ(write(c.address, c.written), 0);
  Bytes bytes;
  EXPECT_EQ(read(c.address, &bytes, uint32_t(c.written.size())), 0);
  EXPECT_EQ(bytes, c.written);
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoryRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto &info) { return std::string(info.param.name); });

// Writing 0x99 at offset 1 turns the fill word 0xE7FF0010 into 0xE7FF9910, read back as 10 99 FF
// E7. The other three bytes of that word and the whole next word must still show the pattern.
TEST_F(ProcessorMemory, ByteWriteChangesOneByteOfTheFillPattern) {
  open(0);
  ASSERT_EQ(write(0x30001, Bytes{0x99}), 0);
  Bytes bytes;
  ASSERT_EQ(read(0x30000, &bytes, 8), 0);
  EXPECT_EQ(bytes, (Bytes{0x10, 0x99, 0xFF, 0xE7, 0x00, 0xE8, 0x00, 0xE8}));
}

// The four bytes are stored as the word 0x11223344 because the instance was opened big-endian,
// whatever order the core is currently using for data.
TEST_F(ProcessorMemory, BigEndianInstanceKeepsItsOrderWhileTheProgramRunsLittleEndian) {
  open(4);
  ASSERT_EQ(write(0x3000, Bytes{0x11, 0x22, 0x33, 0x44}), 0);
  Bytes bytes;
  // Keeping the current data order (little-endian after reset) shows the word
  // least significant byte first.
  ASSERT_EQ(read(0x3000, &bytes, 4, RDIAccess_KeepByteOrder), 0);
  EXPECT_EQ(bytes, (Bytes{0x44, 0x33, 0x22, 0x11}));
  // The same read without the flag returns to the instance's own order, so the flag affects a
  // single access and leaves no state behind.
  ASSERT_EQ(read(0x3000, &bytes, 4), 0);
  EXPECT_EQ(bytes, (Bytes{0x11, 0x22, 0x33, 0x44}));
}

// With the direct word flag the buffer is a host uint32_t rather than a run of target bytes, so
// the value survives on a host of either byte order. The plain read at the end shows how the word
// lies in big-endian memory: CA FE F0 0D.
TEST_F(ProcessorMemory, DirectWordInHostOrder) {
  open(4);
  uint32_t word = 0xCAFEF00Du;
  uint32_t count = 4;
  ASSERT_EQ(simulator.processor_vector()->write(simulator.processor_handle(), &word, 0x4000, &count,
                                                RDIAccess_DirectWord),
            0);
  uint32_t back = 0;
  // The count is set again because the write may have changed it through the pointer.
  count = 4;
  ASSERT_EQ(simulator.processor_vector()->read(simulator.processor_handle(), 0x4000, &back, &count,
                                               RDIAccess_DirectWord),
            0);
  EXPECT_EQ(back, 0xCAFEF00Du);
  EXPECT_EQ(count, 4u);
  Bytes bytes;
  ASSERT_EQ(read(0x4000, &bytes, 4), 0);
  EXPECT_EQ(bytes, (Bytes{0xCA, 0xFE, 0xF0, 0x0D}));
}

struct BusPathCase {
  const char *name;
  unsigned open_type;  // bit 2: big-endian
  unsigned write_access, read_access;
  uint32_t address;
};

// Bytes written through one path read back unchanged through the other, in
// either byte order: both paths present the bytes in target order.
const BusPathCase kBusPathCases[] = {
    {"LittleBusToFlat", 0, RDIAccess_LoadStoreBus, 0, 0x5000},
    {"LittleFlatToBus", 0, 0, RDIAccess_LoadStoreBus, 0x5000},
    {"BigBusToFlat", 4, RDIAccess_LoadStoreBus, 0, 0x5000},
    {"BigFlatToBus", 4, 0, RDIAccess_LoadStoreBus, 0x5000},
    {"BigUnalignedBusToBus", 4, RDIAccess_LoadStoreBus, RDIAccess_LoadStoreBus, 0x5003},
};

class LoadStoreBusPath : public ProcessorMemory, public ::testing::WithParamInterface<BusPathCase> {};

// The unaligned case covers 0x5003 to 0x500A: the last byte of one word, one whole word and three
// bytes of the next, so the bus path has to keep the order across different access sizes.
TEST_P(LoadStoreBusPath, BytesKeepTheirTargetOrder) {
  const BusPathCase &c = GetParam();
  open(c.open_type);
  const Bytes written = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  ASSERT_EQ(write(c.address, written, c.write_access), 0);
  Bytes bytes;
  ASSERT_EQ(read(c.address, &bytes, 8, c.read_access), 0);
  EXPECT_EQ(bytes, written);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadStoreBusPath, ::testing::ValuesIn(kBusPathCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The two flags are combined here: the value comes in as a host word and goes out over the
// load/store bus. Reading it as bytes over the same path must give A1 first.
TEST_F(ProcessorMemory, BigEndianWordThroughTheBusPathIsMostSignificantByteFirst) {
  open(4);
  uint32_t word = 0xA1B2C3D4u;
  uint32_t count = 4;
  ASSERT_EQ(simulator.processor_vector()->write(simulator.processor_handle(), &word, 0x6000, &count,
                                                RDIAccess_DirectWord | RDIAccess_LoadStoreBus),
            0);
  Bytes bytes;
  ASSERT_EQ(read(0x6000, &bytes, 4, RDIAccess_LoadStoreBus), 0);
  EXPECT_EQ(bytes, (Bytes{0xA1, 0xB2, 0xC3, 0xD4}));
}

TEST_F(ProcessorMemory, AccessesAreLogged) {
  open(0, {{"RDI_LOG", "1"}});
  uint8_t buffer[8] = {0};
  uint32_t count = 8;
  simulator.processor_vector()->read(simulator.processor_handle(), 0x1000, buffer, &count, 0);
  // The count serves both calls, so it is set to the write's own length, which the second log line
  // must show as 00000002.
  count = 2;
  simulator.processor_vector()->write(simulator.processor_handle(), buffer, 0x2002, &count, 0);
  char expected[256];
  // The buffer's address differs from run to run, so the expected text is built with the same %p
  // conversion instead of being a fixed string.
  snprintf(
      expected, sizeof expected,
      "RDI_Read: source=00001000 dest=%p nbytes=00000008\nCorvel_Write: source=%p dest=00002002 nbytes=00000002\n",
      static_cast<void *>(buffer), static_cast<void *>(buffer));
  EXPECT_EQ(simulator.host().text(), expected);
}

// The cycle count comes back as two words, and both must be the same before and after a 64-byte
// write and read, since no instruction runs in between.
TEST_F(ProcessorMemory, DebuggerAccessesTakeNoSimulatedTime) {
  open(0);
  uint32_t before[2] = {1, 1}, after[2] = {1, 1};
  simulator.info_value(RDIInfo_ReadCoreValue, RDIReadCore_CoreCycles, before);
  write(0x1000, Bytes(64, 0x5A));
  Bytes bytes;
  read(0x1000, &bytes, 64);
  simulator.info_value(RDIInfo_ReadCoreValue, RDIReadCore_CoreCycles, after);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
}

}  // namespace
