// Target memory: both byte orders, the memory cache, byte-order changes
// reported by the target, checked transfers, breakpoint lifting and the
// download of a new agent.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "memory_access.h"
#include "memory_cache.h"
#include "point_instances.h"
#include "rdi_layer.h"
#include "target_session.h"
#include "test_module_kinds.h"

namespace {

// Runs the target memory functions against a scripted agent and checks both the values handed back
// and the exact calls the agent logged. The base fixture opens a session; one derived fixture adds
// a mapped, cached area and the other two breakpoints, and both clear the log after setting up, so
// their tests count only their own calls. Failures and byte-order changes are provoked by refusing
// the next call or by marking address ranges.
class Memory : public ::testing::Test {
 protected:
  // Called by the tests or by a derived SetUp, not automatically, so that a test can choose the
  // byte order or build its own sessions. A failed ASSERT leaves only this function, and state
  // then stays null.
  void start(bool big_endian = false) {
    session.add_module();
    if (big_endian) {
      // Both settings are needed: the open result tells the debugger the order, and set_big_endian
      // makes the agent's memory follow it.
      session.agent.set_open_result(241);
      session.agent.set_big_endian(true);
    }
    ASSERT_EQ(0, session.start());
    state = session.state();
  }
  void TearDown() override {
    // The breakpoints linked here are members of a derived fixture and are destroyed before the
    // session, so the controller must not keep pointing at them. The state is null when a test
    // never called start.
    if (state) state->controller->points.breakpoints = nullptr;
  }
  // Counts attempts, so a read the agent refused and its repeat make two.
  size_t reads() const { return session.agent.log().count_of("RDI_Read"); }

  TargetSession session;
  DbgProcessorState *state = nullptr;
};

TEST_F(Memory, WordsAndHalfwordsAreInHostOrderForBothTargetOrders) {
  for (bool big_endian : {false, true}) {
    // Each order gets a fresh session that hides the fixture's own, which stays unstarted in this
    // test.
    TargetSession session;
    session.add_module();
    if (big_endian) {
      session.agent.set_open_result(241);
      session.agent.set_big_endian(true);
    }
    ASSERT_EQ(0, session.start());
    DbgProcessorState *state = session.state();
    session.agent.store_word(0x8000, 0x11223344);
    session.agent.store_word(0x8004, 0x55667788);
    uint32_t words[2] = {};
    ASSERT_EQ(0, Dbg_ReadWords(state, words, 0x8000, 2));
    EXPECT_EQ(0x11223344u, words[0]) << big_endian;
    EXPECT_EQ(0x55667788u, words[1]) << big_endian;
    uint16_t half = 0;
    ASSERT_EQ(0, Dbg_ReadHalf(state, 0x8002, &half));
    // The word 0x11223344 lies in memory as 11 22 33 44 on a big-endian target, so offset 2 gives
    // 0x3344. Little-endian it lies as 44 33 22 11, and the same offset gives 0x1122.
    EXPECT_EQ(big_endian ? 0x3344u : 0x1122u, half) << big_endian;

    uint32_t out[2] = {0xCAFEF00D, 0x01020304};
    ASSERT_EQ(0, Dbg_WriteWords(state, 0x8010, out, 2));
    EXPECT_EQ(0xCAFEF00Du, session.agent.load_word(0x8010)) << big_endian;
    EXPECT_EQ(0x01020304u, session.agent.load_word(0x8014)) << big_endian;
    EXPECT_EQ(0xCAFEF00Du, out[0]) << "the caller's words come back in host order";
    ASSERT_EQ(0, Dbg_WriteHalf(state, 0x8020, 0xBEEF));
    EXPECT_EQ(0xBEEFu, session.agent.load_half(0x8020)) << big_endian;
    // Raw bytes are compared as well, because load_word interprets memory in the agent's order and
    // could not show the layout by itself.
    const std::vector<uint8_t> expected_bytes =
        big_endian ? std::vector<uint8_t>{0xCA, 0xFE, 0xF0, 0x0D} : std::vector<uint8_t>{0x0D, 0xF0, 0xFE, 0xCA};
    EXPECT_EQ(expected_bytes, session.agent.load_bytes(0x8010, 4));
  }
}

// The cacheable area of the tests: [0x8000, 0x8100) executing, loaded at
// [0x18000, 0x18100).
void map_test_area(DbgProcessorState *, uint32_t address, DbgCacheMapping *out, void *) {
  // The two areas map onto each other, so 0x8040 gives 0x18040 and the reverse. Inside an area the
  // second field is its end. Outside, it is the start of the next area, or 0 when none follows:
  // 0x9000 gives 0x18000, and 0x18100 gives 0.
  const uint32_t start = 0x8000, end = 0x8100, offset = 0x10000;
  if (address >= start && address < end) {
    *out = {1, end, 1, address + offset, 0};
  } else if (address >= start + offset && address < end + offset) {
    *out = {1, end + offset, 1, address - offset, 1};
  } else {
    *out = {0, address < start ? start : address < start + offset ? start + offset : 0, 0, 0, 0};
  }
}

class CachedMemory : public Memory {
 protected:
  void SetUp() override {
    start();
    memcache_set_mapping(state, map_test_area, nullptr);
    state->cache.mode = 1;
    // Each word carries its own offset, so a wrong address shows in the value: 0x8008 holds
    // 0xA0000008. Only the execution addresses are filled.
    for (uint32_t i = 0; i < 0x100; i += 4) session.agent.store_word(0x8000 + i, 0xA0000000 + i);
    session.agent.log().clear();
  }
};

TEST_F(CachedMemory, ImageCodeReadTwiceIsReadFromTheTargetOnce) {
  uint32_t word = 0;
  ASSERT_EQ(0, Dbg_ReadWords(state, &word, 0x8008, 1));
  ASSERT_EQ(0, Dbg_ReadWords(state, &word, 0x8008, 1));
  EXPECT_EQ(0xA0000008u, word);
  EXPECT_EQ(1u, reads());
}

// The agent never gets a word stored at 0x18040, and no read is logged, so both values can come
// only from what the write entered in the cache.
TEST_F(CachedMemory, WritesAreEnteredAtExecutionAndLoadAddresses) {
  uint32_t value = 0x5A5A5A5A, word = 0;
  ASSERT_EQ(0, Dbg_WriteWords(state, 0x8040, &value, 1));
  ASSERT_EQ(0, Dbg_ReadWords(state, &word, 0x18040, 1));
  EXPECT_EQ(0x5A5A5A5Au, word);
  ASSERT_EQ(0, Dbg_ReadWords(state, &word, 0x8040, 1));
  EXPECT_EQ(0x5A5A5A5Au, word);
  EXPECT_EQ(0u, reads());
}

// The second read has its first 4 bytes cached and asks for the remaining 0x3c from 0x8004. The
// fourth covers 0x8070 to 0x8083, whose tail from 0x8080 is cached, and asks for 0x10.
TEST_F(CachedMemory, OnlyTheMissingPartOfARangeIsRead) {
  uint8_t bytes[0x40];
  ASSERT_EQ(0, Dbg_ReadBytes(state, bytes, 0x8000, 4, 3));
  ASSERT_EQ(0, Dbg_ReadBytes(state, bytes, 0x8000, 0x40, 3));
  ASSERT_EQ(0, Dbg_ReadBytes(state, bytes, 0x8080, 4, 3));
  ASSERT_EQ(0, Dbg_ReadBytes(state, bytes, 0x8070, 0x14, 3));
  EXPECT_EQ((std::vector<std::string>{"RDI_Read(m0, 0x8000, 0x4, 0x3) = 0", "RDI_Read(m0, 0x8004, 0x3c, 0x3) = 0",
                                      "RDI_Read(m0, 0x8080, 0x4, 0x3) = 0", "RDI_Read(m0, 0x8070, 0x10, 0x3) = 0"}),
            session.calls_of("RDI_Read"));
  // Offset 0x10 of the last read is address 0x8080, the part that came from the cache and had to
  // be joined to the bytes just read.
  uint32_t word = 0;
  memcpy(&word, bytes + 0x10, 4);
  EXPECT_EQ(0xA0000080u, word);
}

// 0x9000 lies between the two mapped areas, so both reads go to the target.
TEST_F(CachedMemory, AddressesOutsideTheImageAreasAreNotCached) {
  uint32_t word = 0;
  Dbg_ReadWords(state, &word, 0x9000, 1);
  Dbg_ReadWords(state, &word, 0x9000, 1);
  EXPECT_EQ(2u, reads());
}

// While stopped, both reads reach the target and leave nothing to be served later. While
// executing, the first read goes to the target and the second is answered from the cache, which
// makes three in all.
TEST_F(CachedMemory, ModeTwoServesReadsOnlyWhileExecuting) {
  state->cache.mode = 2;
  uint32_t word = 0;
  Dbg_ReadWords(state, &word, 0x8000, 1);
  Dbg_ReadWords(state, &word, 0x8000, 1);
  EXPECT_EQ(2u, reads());
  state->executing = 1;
  Dbg_ReadWords(state, &word, 0x8000, 1);
  Dbg_ReadWords(state, &word, 0x8000, 1);
  EXPECT_EQ(3u, reads());
  state->executing = 0;
}

// The third field is 0 here, so the area has no second address and each block read below is
// counted once.
void map_without_load_address(DbgProcessorState *, uint32_t address, DbgCacheMapping *out, void *) {
  *out = address >= 0x8000 && address < 0x8100 ? DbgCacheMapping{1, 0x8100, 0, 0, 0}
                                               : DbgCacheMapping{0, address < 0x8000 ? 0x8000u : 0u, 0, 0, 0};
}

// The addresses are 0x20 apart and fall into separate blocks. Three blocks fit three buckets; the
// fourth raises the buckets to nine.
TEST_F(CachedMemory, TheFourthBlockGrowsTheBucketsThreefold) {
  memcache_set_mapping(state, map_without_load_address, nullptr);
  uint8_t byte;
  const uint32_t blocks[] = {0x8000, 0x8020, 0x8040};
  for (uint32_t address : blocks) Dbg_ReadBytes(state, &byte, address, 1, 1);
  EXPECT_EQ(3u, state->cache.bucket_count);
  EXPECT_EQ(3u, state->cache.block_count);
  Dbg_ReadBytes(state, &byte, 0x8060, 1, 1);
  EXPECT_EQ(9u, state->cache.bucket_count);
  EXPECT_EQ(4u, state->cache.block_count);
  // Blocks entered before the growth must still be found after it: reading them again adds no
  // target read to the four already made.
  for (uint32_t address : blocks) Dbg_ReadBytes(state, &byte, address, 1, 1);
  EXPECT_EQ(4u, reads());
}

// store_word changes the agent's memory without the cache knowing, as a running program would.
// Both kinds of run must drop the cached word, or the old value would be shown after the stop.
TEST_F(CachedMemory, NothingCachedBeforeARunIsShownAfterIt) {
  uint32_t word = 0;
  ASSERT_EQ(0, Dbg_ReadWords(state, &word, 0x8000, 1));
  session.agent.store_word(0x8000, 0x12345678);
  EXPECT_EQ(0, dbg_rdi_execute(state, 0, 0));
  ASSERT_EQ(0, Dbg_ReadWords(state, &word, 0x8000, 1));
  EXPECT_EQ(0x12345678u, word);
  session.agent.store_word(0x8000, 0x9ABCDEF0);
  EXPECT_EQ(0, dbg_rdi_step(state, 0, 1));
  ASSERT_EQ(0, Dbg_ReadWords(state, &word, 0x8000, 1));
  EXPECT_EQ(0x9ABCDEF0u, word);
}

// The unwritable bytes 0x80F2 and 0x80F3 are the upper half of the word. After the failure it is
// unknown what the target holds, so the cached word is dropped and the next read is a second
// target read.
TEST_F(CachedMemory, AFailedWriteLeavesNoOlderBytesCached) {
  uint32_t word = 0, value = 1;
  ASSERT_EQ(0, Dbg_ReadWords(state, &word, 0x80F0, 1));
  session.agent.add_unwritable_range(0x80F2, 2);
  EXPECT_NE(0, Dbg_WriteWords(state, 0x80F0, &value, 1));
  ASSERT_EQ(0, Dbg_ReadWords(state, &word, 0x80F0, 1));
  EXPECT_EQ(2u, reads());
}

// A write must drop the bytes it covers even in mode 0. Otherwise the older 0xA0000010 would come
// back once the cache is on again.
TEST_F(CachedMemory, AWriteWhileTheCacheIsOffLeavesNoOlderBytesCached) {
  uint32_t word = 0, value = 0x600DF00D;
  ASSERT_EQ(0, Dbg_ReadWords(state, &word, 0x8010, 1));
  state->cache.mode = 0;
  ASSERT_EQ(0, Dbg_WriteWords(state, 0x8010, &value, 1));
  state->cache.mode = 1;
  ASSERT_EQ(0, Dbg_ReadWords(state, &word, 0x8010, 1));
  EXPECT_EQ(0x600DF00Du, word);
  EXPECT_EQ(2u, reads());
}

// One read is refused with 241 and made again, which gives the two reads counted; the later ones
// are served from the cache in the new order.
TEST_F(CachedMemory, ACachedReadFollowsAByteOrderChange) {
  session.agent.answer_info(0x303, 0);
  session.agent.refuse_next(RDIEntry_Read, 241);
  uint32_t word = 0;
  ASSERT_EQ(0, Dbg_ReadWords(state, &word, 0x8004, 1));
  // The agent's memory itself stays little-endian, so the bytes 04 00 00 A0 of 0xA0000004 now read
  // as 0x040000A0.
  EXPECT_EQ(0x040000A0u, word);
  ASSERT_EQ(0, Dbg_ReadWords(state, &word, 0x8004, 1));
  EXPECT_EQ(0x040000A0u, word);
  EXPECT_EQ(2u, reads());
  uint32_t value = 0x11223344;
  ASSERT_EQ(0, Dbg_WriteWords(state, 0x8008, &value, 1));
  // The write goes out in the new order, so the agent, still little-endian, sees the word
  // reversed, while the cached copy reads back as written.
  EXPECT_EQ(0x44332211u, session.agent.load_word(0x8008));
  ASSERT_EQ(0, Dbg_ReadWords(state, &word, 0x8008, 1));
  EXPECT_EQ(0x11223344u, word);
  EXPECT_EQ(2u, reads());
}

// Kept outside the fixture because the callback is a plain function; a test that uses it has to
// clear it first.
std::vector<int> order_changes;
void record_order(int order, void *) { order_changes.push_back(order); }

// Request 0x303 answered with 0 confirms the change. Each pass refuses one read with 241 or 240,
// after which the order is followed, the callback is told and the read is repeated, so the caller
// sees only success. The agent's memory never changes order, which is why 0x11223344 reads as
// 0x44332211 while the flag is 1.
TEST_F(Memory, AByteOrderChangeIsConfirmedFollowedAndTheReadMadeAgain) {
  start();
  state->controller->byte_order_proc = record_order;
  order_changes.clear();
  session.agent.answer_info(0x303, 0);
  session.agent.store_word(0x8000, 0x11223344);
  struct Change {
    int answer;
    int order;
    uint32_t host_word;
  };
  // The flag follows the order the target states, also when it states the
  // same order twice.
  const Change changes[] = {{241, 1, 0x44332211}, {241, 1, 0x44332211}, {240, 0, 0x11223344}};
  for (const Change &c : changes) {
    session.agent.refuse_next(RDIEntry_Read, c.answer);
    uint32_t word = 0;
    EXPECT_EQ(0, Dbg_ReadWords(state, &word, 0x8000, 1));
    EXPECT_EQ(c.order, state->controller->byte_order);
    EXPECT_EQ(c.host_word, Dbg_HostWord(state, 0x11223344));
    EXPECT_EQ(c.host_word, word);
  }
  EXPECT_EQ((std::vector<int>{1, 1, 0}), order_changes);
}

// No answer to request 0x303 is arranged here, so the caller gets the 241 itself, the flag stays 0
// and no second read is made.
TEST_F(Memory, AByteOrderChangeTheTargetDoesNotConfirmIsNotFollowed) {
  start();
  session.agent.refuse_next(RDIEntry_Read, 241);
  uint32_t word = 0;
  EXPECT_EQ(241, Dbg_ReadWords(state, &word, 0x8000, 1));
  EXPECT_EQ(0, state->controller->byte_order);
  EXPECT_EQ(1u, reads());
}

TEST_F(Memory, WordWritesAreMadeAgainInTheNewOrder) {
  start();
  session.agent.answer_info(0x303, 0);
  // The agent's memory really changes order here, so only a repeat with the word converted again
  // stores the right value.
  session.agent.set_big_endian(true);
  session.agent.refuse_next(RDIEntry_Write, 241);
  uint32_t value = 0xCAFEF00D;
  EXPECT_EQ(0, Dbg_WriteWords(state, 0x8000, &value, 1));
  EXPECT_EQ(0xCAFEF00Du, session.agent.load_word(0x8000));
  EXPECT_EQ(0xCAFEF00Du, value);
  // Bytes have no order to convert: the order flag follows the 240, but the byte write is not
  // repeated and the caller gets the 240.
  session.agent.refuse_next(RDIEntry_Write, 240);
  const uint8_t bytes[2] = {1, 2};
  EXPECT_EQ(240, Dbg_WriteBytes(state, 0x8010, bytes, 2, 1));
  EXPECT_EQ(0, state->controller->byte_order);
}

// One checked read, with the result, the byte count and the exact sequence of agent calls it must
// produce.
struct CheckedCase {
  const char *what;
  // Largest piece asked for at once; 0 asks for the whole range in one call.
  uint32_t block_size;
  uint32_t unreadable;  // start of an unreadable range of 0x100 bytes, 0 for none
  uint32_t address;
  uint32_t count;
  unsigned access;
  int result;
  // Bytes read, as left in the caller's count.
  uint32_t read;
  std::vector<std::string> calls;
};

// In the case with units, the block at 0x8010 fails because 0x8018 is unreadable. It is tried
// again in units of 4 for access 3: 0x8010 and 0x8014 succeed, 0x8018 fails, and 24 bytes count as
// success. With nothing read the error 5 is returned. A request of a single unit shows the same
// call twice, once as block and once as unit.
TEST_F(Memory, CheckedReadsGoByBlocksThenByUnitsAndFailOnlyWhenNothingWasRead) {
  // what, block_size, unreadable, address, count, access, result, read, calls
  // clang-format off
  const CheckedCase cases[] = {
      {"blocks", 16, 0, 0x8000, 40, 3, 0, 40, {"RDI_Read(m0, 0x8000, 0x10, 0x3) = 0", "RDI_Read(m0, 0x8010, 0x10, 0x3) = 0", "RDI_Read(m0, 0x8020, 0x8, 0x3) = 0"}},
      {"whole", 0, 0, 0x8000, 40, 3, 0, 40, {"RDI_Read(m0, 0x8000, 0x28, 0x3) = 0"}},
      {"units after a failure", 16, 0x8018, 0x8000, 40, 3, 0, 24, {"RDI_Read(m0, 0x8000, 0x10, 0x3) = 0", "RDI_Read(m0, 0x8010, 0x10, 0x3) = 5", "RDI_Read(m0, 0x8010, 0x4, 0x3) = 0", "RDI_Read(m0, 0x8014, 0x4, 0x3) = 0", "RDI_Read(m0, 0x8018, 0x4, 0x3) = 5"}},
      {"nothing readable", 16, 0x8000, 0x8000, 8, 1, 5, 0, {"RDI_Read(m0, 0x8000, 0x8, 0x1) = 5", "RDI_Read(m0, 0x8000, 0x1, 0x1) = 5"}},
      {"one word", 16, 0x8000, 0x8000, 4, 3, 5, 0, {"RDI_Read(m0, 0x8000, 0x4, 0x3) = 5", "RDI_Read(m0, 0x8000, 0x4, 0x3) = 5"}},
      {"one byte", 256, 0x8000, 0x8000, 1, 1, 5, 0, {"RDI_Read(m0, 0x8000, 0x1, 0x1) = 5", "RDI_Read(m0, 0x8000, 0x1, 0x1) = 5"}},
  };
  // clang-format on
  for (const CheckedCase &c : cases) {
    // A new session for each case keeps one case's unreadable range from affecting the next.
    TargetSession session;
    session.add_module();
    ASSERT_EQ(0, session.start());
    DbgProcessorState *state = session.state();
    state->task->download_block_size = c.block_size;
    if (c.unreadable) session.agent.add_unreadable_range(c.unreadable, 0x100);
    session.agent.log().clear();
    uint8_t bytes[64];
    uint32_t count = c.count;
    EXPECT_EQ(c.result, Dbg_ReadBytesCheck(state, bytes, c.address, &count, c.access)) << c.what;
    EXPECT_EQ(c.read, count) << c.what;
    EXPECT_EQ(c.calls, session.calls_of("RDI_Read")) << c.what;
  }
}

// Blocks of 8 at 0x8000 and 0x8008 go through and the one at 0x8010 fails, so count becomes 16.
// Unlike a checked read, the failed block is not tried again in units, and the error is returned
// although part was written.
TEST_F(Memory, CheckedWritesStopAtTheFirstFailure) {
  start();
  state->task->download_block_size = 8;
  session.agent.add_unwritable_range(0x8010, 4);
  uint8_t bytes[24] = {};
  uint32_t count = 24;
  EXPECT_EQ(5, Dbg_WriteBytesCheck(state, 0x8000, bytes, &count, 1));
  EXPECT_EQ(16u, count);
  EXPECT_EQ((std::vector<std::string>{"RDI_Write(m0, 0x8000, 0x8, 0x1) = 0", "RDI_Write(m0, 0x8008, 0x8, 0x1) = 0",
                                      "RDI_Write(m0, 0x8010, 0x8, 0x1) = 5"}),
            session.calls_of("RDI_Write"));
}

// Breakpoints carried by point instances, set at the agent.
class LiftedBreakpoints : public Memory {
 protected:
  void SetUp() override {
    start();
    add_breakpoint(1, 0x8004);
    add_breakpoint(2, 0x8100);
    session.agent.log().clear();
  }
  // Builds by hand the records of a breakpoint that is already set: the agent holds the point, the
  // instance its handle, and the controller's two lists lead to both. Numbers start at 1 and index
  // the array of two, so only 1 and 2 may be used.
  void add_breakpoint(int number, uint32_t address) {
    DbgBreakpoint &breakpoint = breakpoints[number - 1];
    breakpoint = {};
    breakpoint.number = number;
    breakpoint.position.kind = DbgBreak_Address;
    breakpoint.position.words[0] = address;
    DbgPointInstance *instance = static_cast<DbgPointInstance *>(calloc(1, sizeof(DbgPointInstance)));
    instance->address = address;
    instance->state = state;
    instance->owner = &breakpoint;
    ASSERT_EQ(0, dbg_rdi_set_break(state, address, 0, 0, &instance->handle));
    breakpoint.first_instance = instance;
    DbgController *controller = state->controller;
    // Instances are put in at the front, while breakpoints are appended below and so stay in
    // number order.
    instance->next = controller->points.instances;
    controller->points.instances = instance;
    DbgBreakpoint **link = &controller->points.breakpoints;
    while (*link) link = &(*link)->next;
    *link = &breakpoint;
  }
  // Asks the agent and not the debugger's lists, so it shows what is really set at the target.
  std::vector<uint32_t> points_set() const {
    std::vector<uint32_t> addresses;
    for (const testkit::AgentPoint &point : session.agent.points()) addresses.push_back(point.address);
    return addresses;
  }
  // Information requests are left out, so the expected lists hold just the reads and the point
  // calls in their order.
  std::vector<std::string> point_calls() const {
    std::vector<std::string> calls;
    for (const testkit::CallRecord &record : session.agent.log().records())
      if (record.entry != "RDI_Info") calls.push_back(record.text());
    return calls;
  }
  DbgBreakpoint breakpoints[2];
};

// Only the point at 0x8004 is cleared around the read and set again after it; the one at 0x8100 is
// not touched.
TEST_F(LiftedBreakpoints, AnAlignedWordReadLiftsOnlyThePointThere) {
  uint8_t bytes[4];
  ASSERT_EQ(0, Dbg_ReadBytes(state, bytes, 0x8004, 4, 3));
  EXPECT_EQ((std::vector<std::string>{"RDI_ClearBreak(m0, 0x1) = 0", "RDI_Read(m0, 0x8004, 0x4, 0x3) = 0",
                                      "RDI_SetBreak(m0, 0x8004, 0x0, 0x0, 0x0) = 0"}),
            point_calls());
}

// The bytes 0x8002 to 0x8004 reach the first point without being one aligned word, so every point
// is lifted, even the distant one at 0x8100.
TEST_F(LiftedBreakpoints, ARangeOverlappingAPointSuspendsThemAll) {
  uint8_t bytes[3];
  ASSERT_EQ(0, Dbg_ReadBytes(state, bytes, 0x8002, 3, 1));
  EXPECT_EQ((std::vector<std::string>{"RDI_ClearBreak(m0, 0x1) = 0", "RDI_ClearBreak(m0, 0x2) = 0",
                                      "RDI_Read(m0, 0x8002, 0x3, 0x1) = 0",
                                      "RDI_SetBreak(m0, 0x8004, 0x0, 0x0, 0x0) = 0",
                                      "RDI_SetBreak(m0, 0x8100, 0x0, 0x0, 0x0) = 0"}),
            point_calls());
}

// Both ranges end at 0x8003, the last byte before the first point, so they check the upper bound
// of the overlap test.
TEST_F(LiftedBreakpoints, ARangeBelowThePointsLeavesThemAlone) {
  uint8_t bytes[6];
  ASSERT_EQ(0, Dbg_ReadBytes(state, bytes, 0x8000, 4, 3));
  ASSERT_EQ(0, Dbg_ReadBytes(state, bytes, 0x7FFE, 6, 1));
  EXPECT_EQ((std::vector<std::string>{"RDI_Read(m0, 0x8000, 0x4, 0x3) = 0", "RDI_Read(m0, 0x7ffe, 0x6, 0x1) = 0"}),
            point_calls());
}

// The halfword at 0x8006 does not contain the point's address but shares its word, 0x8004 to
// 0x8007, so the point has to be lifted.
TEST_F(LiftedBreakpoints, AHalfwordInTheUpperHalfOfAPointsWordLiftsIt) {
  uint16_t half;
  ASSERT_EQ(0, Dbg_ReadHalf(state, 0x8006, &half));
  EXPECT_EQ((std::vector<std::string>{"RDI_ClearBreak(m0, 0x1) = 0", "RDI_Read(m0, 0x8006, 0x2, 0x2) = 0",
                                      "RDI_SetBreak(m0, 0x8004, 0x0, 0x0, 0x0) = 0"}),
            point_calls());
}

// Writes a plain agent image: its first word in the given order, then data.
std::string write_agent_file(const char *name, uint32_t first_word, bool big_endian) {
  FILE *file = fopen(name, "wb");
  uint8_t bytes[12] = {};
  // Little-endian puts the lowest byte first, so 0xE24F0008 becomes 08 00 4F E2; big-endian
  // reverses that.
  for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(first_word >> (big_endian ? 24 - 8 * i : 8 * i));
  for (int i = 4; i < 12; ++i) bytes[i] = uint8_t(i);
  fwrite(bytes, 1, sizeof bytes, file);
  fclose(file);
  // The length is given because the image contains zero bytes, which would otherwise end the
  // string early.
  return std::string(reinterpret_cast<char *>(bytes), sizeof bytes);
}

struct AgentCase {
  const char *what;
  uint32_t first_word;
  bool file_big_endian;
  bool target_says_big;
  int result;
};

// All cases share one session, so whatever a failed load left behind would disturb the next. That
// is why the points and byte_order_differs are checked after refusals too.
TEST_F(LiftedBreakpoints, ANewAgentIsDownloadedAndBreakpointsAreSetAgainOnEveryWayOut) {
  const AgentCase cases[] = {
      {"marker", 0xE24F0008, false, false, 0},
      {"marker with another register", 0xE24F7008, false, false, 0},
      {"bit 0 differs", 0xE24F0009, false, false, 0x1033},
      {"other order only", 0xE24F0008, true, false, 0x1031},
      {"big-endian target", 0xE24F0008, true, true, 0},
  };
  // Without this capability bit the load is refused with 0x106D, as the next test shows.
  state->capabilities.target |= 0x800;
  for (const AgentCase &c : cases) {
    std::string bytes = write_agent_file("agent_image.bin", c.first_word, c.file_big_endian);
    // This answer decides the order in which the first word is judged: the same big-endian file is
    // accepted after 241 and refused with 0x1031 after 254.
    session.agent.answer_info(22, c.target_says_big ? 241 : 254);
    EXPECT_EQ(c.result, Dbg_LoadAgent(state, "agent_image.bin")) << c.what;
    if (c.result == 0) {
      std::vector<uint8_t> loaded = session.agent.loaded_agent();
      EXPECT_EQ(bytes, std::string(loaded.begin(), loaded.end())) << c.what;
      // The log is not cleared between cases, so the latest download is the one to compare; 0xc is
      // the 12 bytes of the file.
      EXPECT_EQ("RDI_LoadAgent(agent, 0x8000, 0xc) = 0", session.calls_of("RDI_LoadAgent").back()) << c.what;
    }
    EXPECT_EQ((std::vector<uint32_t>{0x8004, 0x8100}), points_set()) << c.what;
    EXPECT_EQ(0, state->controller->byte_order_differs) << c.what;
  }
  remove("agent_image.bin");
}

// Each step removes one obstacle to expose the next: no name, no capability, no file. A failing
// discard is reported in place of the missing file's 0x1003, and no refusal may cost a breakpoint.
TEST_F(LiftedBreakpoints, LoadingAnAgentIsRefusedWithoutItsPrerequisites) {
  EXPECT_EQ(0x1003, Dbg_LoadAgent(state, nullptr));
  EXPECT_EQ(0x106D, Dbg_LoadAgent(state, "agent_image.bin"));
  state->capabilities.target |= 0x800;
  EXPECT_EQ(0x1003, Dbg_LoadAgent(state, "no_such_agent.bin"));
  test_core_discard_result = 0x1055;
  EXPECT_EQ(0x1055, Dbg_LoadAgent(state, "no_such_agent.bin"));
  // The variable outlives this test, so it is put back for the tests that follow.
  test_core_discard_result = 0;
  EXPECT_EQ((std::vector<uint32_t>{0x8004, 0x8100}), points_set());
}

}  // namespace
