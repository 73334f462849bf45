// The statistics and memstats variables: the counters the agent names (or
// the built-in names), read high word first and shown low word first, and
// the memory regions with the statistics the agent fills for each.
#include <gtest/gtest.h>

#include <string.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbg_errors.h"
#include "decl_api.h"
#include "memory_map.h"
#include "process_environment.h"
#include "rdi_info.h"
#include "value_ops.h"
#include "variables_session.h"

namespace variables_test {
namespace {

// A name slot of 32 bytes: a length byte, the characters, NULs.
void put_slot(uint8_t *slots, int index, const char *name) {
  uint8_t *slot = slots + 32 * index;
  // Clearing the whole slot first supplies the NULs after the name. The name may have at most 31
  // characters, since the length takes the first byte.
  memset(slot, 0, 32);
  slot[0] = uint8_t(strlen(name));
  memcpy(slot + 1, name, strlen(name));
}

// A 64-bit member of the statistics, as the client reads it.
int read_counter(VariablesSession &v, const std::string &member, uint64_t *counter) {
  // Naming the member only yields a value that refers to it; the dereference is what fetches the
  // two words. The first error is returned as it is, and the counter is then left untouched, so
  // callers can preset it to recognise that.
  Dbg_Value value;
  int result = v.value_of("$statistics." + member, &value);
  if (result != 0) return result;
  Dbg_ImmediateValue immediate;
  result = Dbg_DereferenceValue(v.state(), &value, &immediate);
  if (result == 0) *counter = immediate.contents[0] | uint64_t(immediate.contents[1]) << 32;
  return result;
}

// The agent's answers are prepared here, but the session is not started: each test adds its own
// answers first and then calls start, because the names and sizes are settled there.
class Statistics : public ::testing::Test {
 protected:
  void SetUp() override {
    v.answer({RDIInfo_Target});
    // The counters as the agent sends them: high word first.
    v.watch(RDIInfo_Cycles, 0, {0x00000001, 0x00000002, 0x00000000, 0x00000005, 0xFFFFFFFF, 0x00000000});
  }
  VariablesSession v;
};

// The count argument works in both directions: on entry it is the number of slots there is room
// for, and on return the number that was filled. Three names make three 64-bit fields, so the
// structure has 24 bytes.
TEST_F(Statistics, TheAgentsCounterNamesNameTheFields) {
  v.answer({RDIInfo_HasCycleDescs});
  v.agent().on_info(RDIInfo_RequestCyclesDesc, [](const testkit::InfoRequest &request) {
    EXPECT_EQ(*static_cast<uint32_t *>(request.arg1), 64u) << "the agent is told of 64 slots";
    uint8_t *slots = static_cast<uint8_t *>(request.arg2);
    put_slot(slots, 0, "Cycles");
    put_slot(slots, 1, "Stalls");
    put_slot(slots, 2, "Waits");
    *static_cast<uint32_t *>(request.arg1) = 3;
    return 0;
  });
  ASSERT_TRUE(v.start());
  EXPECT_EQ(Dbg_StatisticsSize(v.state()), 24);
  const struct {
    const char *name;
    uint64_t value;
  } expected[] = {{"Cycles", 0x0000000100000002ull}, {"Stalls", 5}, {"Waits", 0xFFFFFFFF00000000ull}};
  // The pairs of words sent in SetUp come back as whole numbers: 1 and 2 give 0x0000000100000002,
  // and 0 and 5 give 5.
  for (const auto &e : expected) {
    SCOPED_TRACE(e.name);
    uint64_t counter = 0;
    EXPECT_EQ(0, read_counter(v, e.name, &counter));
    EXPECT_EQ(counter, e.value);
  }
  uint64_t unused = 0;
  EXPECT_NE(0, read_counter(v, "Instructions", &unused)) << "the built-in names are not used";
  Dbg_Value whole;
  ASSERT_EQ(0, v.value_of("$statistics", &whole));
  uint32_t size = 0;
  EXPECT_EQ(0, Dbg_TypeSize(v.state(), &whole.type, &size));
  EXPECT_EQ(size, 24u);
}

// The request for names fails with 254, and the start still succeeds. Six fields of 8 bytes make
// 48.
TEST_F(Statistics, AnAgentThatNamesNoCountersGetsTheSixBuiltInNames) {
  v.answer({RDIInfo_HasCycleDescs});
  v.agent().answer_info(RDIInfo_RequestCyclesDesc, 254);
  ASSERT_TRUE(v.start());
  EXPECT_EQ(Dbg_StatisticsSize(v.state()), 48);
  const char *const names[] = {"Instructions", "S_Cycles", "N_Cycles", "I_Cycles", "C_Cycles", "F_Cycles"};
  // The agent supplies words for three counters only, and the other three fields read as 0.
  const uint64_t values[] = {0x0000000100000002ull, 5, 0xFFFFFFFF00000000ull, 0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(names[i]);
    // Preset to 1 so that a 0 in the result has really been read.
    uint64_t counter = 1;
    EXPECT_EQ(0, read_counter(v, names[i], &counter));
    EXPECT_EQ(counter, values[i]);
  }
}

// The request is set up to succeed and to be recorded, so an empty record means that it was not
// made. F_Cycles, the last built-in name, shows which names were used instead.
TEST_F(Statistics, WithoutTheProbeTheNamesAreNotAskedFor) {
  v.watch(RDIInfo_RequestCyclesDesc, 0);
  ASSERT_TRUE(v.start());
  EXPECT_TRUE(v.seen_of(RDIInfo_RequestCyclesDesc).empty());
  uint64_t counter = 1;
  EXPECT_EQ(0, read_counter(v, "F_Cycles", &counter));
}

TEST_F(Statistics, EveryReadAsksForTheCountersAfreshAndAWriteIsRefused) {
  ASSERT_TRUE(v.start());
  // Drops what was recorded during the start, so that the count below covers the two reads alone.
  v.clear();
  uint64_t counter = 0;
  EXPECT_EQ(0, read_counter(v, "S_Cycles", &counter));
  EXPECT_EQ(0, read_counter(v, "S_Cycles", &counter));
  EXPECT_EQ(v.seen_of(RDIInfo_Cycles).size(), 2u);
  EXPECT_EQ(ErrMess_VarReadOnly, v.store_through_accessor("$statistics", 1));
}

// A memory map of two regions (the region list holds them last line first).
const char kMemoryMap[] =
    "0 8000 ROM 4 R 100/50 120\n"
    "8000 10000 RAM_with_a_long_name 2 RW 30 40/35\n";

// Writes a map file for each test and points the session at it before the start, which is when the
// regions are loaded. The agent's side is a handler that also notes which regions it was asked
// about.
class Memstats : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time from sharing one file.
    map_file = (std::filesystem::temp_directory_path() /
                ("variables_map_" + std::to_string(testkit::process_id()) + ".txt"))
                   .string();
    // The stream is a temporary, so the file is written and closed by the end of this statement
    // and is complete when the session opens it.
    std::ofstream(map_file) << kMemoryMap;
    v.session.set("MEMCONFIGTOLOAD", map_file.c_str());
    v.answer({RDIInfo_HasMemoryMap, RDIInfo_SetMemoryRegion});
    // Each region's statistics: six words from its base address.
    v.agent().on_info(RDIInfo_MemoryStats, [this](const testkit::InfoRequest &request) {
      uint32_t base = static_cast<const DbgMemRegionDesc *>(request.arg2)->base;
      bases_asked.push_back(base);
      uint32_t *record = static_cast<uint32_t *>(request.arg1);
      // The words are made from the base address, so each value tells both its region and its
      // position: the first word for the region at 0x8000 is 0x8001 and the sixth 0x8006.
      for (uint32_t i = 0; i < 6; ++i) record[i] = base + i + 1;
      return 0;
    });
  }
  void TearDown() override { std::remove(map_file.c_str()); }

  // Reads one word and fails the test if that is not possible. The preset value then shows up in
  // the caller's comparison too, so a failed read is not taken for a 0.
  uint32_t field(const std::string &expression) {
    uint32_t word = 0xDEADDEAD;
    EXPECT_EQ(0, v.read(expression, &word)) << expression;
    return word;
  }

  VariablesSession v;
  std::string map_file;
  std::vector<uint32_t> bases_asked;
};

// Element 0 is the RAM, the last line of the map. Its addresses are hexadecimal, its width of 2
// bytes is stored as 1 and the ROM's 4 as 2, and access is 1 for R and 3 for RW. A time written as
// 40/35 gives the N value and then the S value, while a single number such as 30 serves for both.
TEST_F(Memstats, EachElementHoldsItsRegionAndTheAgentsStatistics) {
  ASSERT_TRUE(v.start());
  ASSERT_TRUE(v.exists("memstats"));
  const struct {
    const char *expression;
    uint32_t value;
  } expected[] = {
      {"$memstats[0].start", 0x8000},
      {"$memstats[0].limit", 0x10000},
      {"$memstats[0].width", 1},
      {"$memstats[0].access", 3},
      {"$memstats[0].Nread_ns", 30},
      {"$memstats[0].Nwrite_ns", 40},
      {"$memstats[0].Sread_ns", 30},
      {"$memstats[0].Swrite_ns", 35},
      {"$memstats[0].Nreads", 0x8001},
      {"$memstats[0].Nwrites", 0x8002},
      {"$memstats[0].Sreads", 0x8003},
      {"$memstats[0].Swrites", 0x8004},
      {"$memstats[0].ns", 0x8005},
      {"$memstats[0].s", 0x8006},
      {"$memstats[1].start", 0},
      {"$memstats[1].limit", 0x8000},
      {"$memstats[1].width", 2},
      {"$memstats[1].access", 1},
      {"$memstats[1].Nread_ns", 100},
      {"$memstats[1].Nwrite_ns", 120},
      {"$memstats[1].Sread_ns", 50},
      {"$memstats[1].Swrite_ns", 120},
      {"$memstats[1].Nreads", 1},
      {"$memstats[1].s", 6},
      // The name: at most 16 characters, the first element's not ended.
      {"$memstats[0].name[0]", 'R'},
      {"$memstats[0].name[15]", '_'},
      {"$memstats[1].name[2]", 'M'},
      {"$memstats[1].name[3]", 0},
  };
  // The index picks the region, and the words of the agent's record follow in the order Nreads,
  // Nwrites, Sreads, Swrites, ns and s.
  for (const auto &e : expected) EXPECT_EQ(field(e.expression), e.value) << e.expression;
}

// Even a read of one field in element 1 fetches the statistics of both regions, element 0 first.
// The list is emptied beforehand so that requests made during the start do not count.
TEST_F(Memstats, AReadAsksForEveryRegionInIndexOrder) {
  ASSERT_TRUE(v.start());
  bases_asked.clear();
  field("$memstats[1].Nreads");
  EXPECT_EQ(bases_asked, (std::vector<uint32_t>{0x8000, 0}));
}

TEST_F(Memstats, IsReadOnlyAndNeedsTheMemoryMapFeature) {
  ASSERT_TRUE(v.start());
  EXPECT_EQ(ErrMess_VarReadOnly, v.store_through_accessor("$memstats", 1));
  // The feature is taken away after the start, when the variable already exists. The read
  // therefore fails with ErrMess_NotAvailable, which shows that the feature is checked at each
  // access and not just when the variable is entered.
  v.state()->capabilities.features &= ~uint32_t(DbgFeature_MemoryMap);
  uint32_t word = 0;
  EXPECT_EQ(ErrMess_NotAvailable, v.read("$memstats[0].Nreads", &word));
}

// The agent has the memory map feature here, but no map file is named, so there are no regions to
// list. The fixture would supply one, which is why this test creates its own session.
TEST(MemstatsWithoutRegions, IsNotEntered) {
  VariablesSession v;
  v.answer({RDIInfo_HasMemoryMap});
  ASSERT_TRUE(v.start());
  EXPECT_FALSE(v.exists("memstats"));
}

}  // namespace
}  // namespace variables_test
