// Configurations and settings files: configuration versions, the
// configuration data file, the memory-map file and the settings sent at
// start-up.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "memory_map.h"
#include "target_session.h"

namespace {

// Binary mode keeps "\r\n" and zero bytes as given, which the map and configuration cases depend
// on. A failed ASSERT leaves this helper only; the calling test goes on.
void write_file(const char *path, const std::string &bytes) {
  FILE *file = fopen(path, "wb");
  ASSERT_NE(nullptr, file);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

// Puts the lowest byte first whatever the host's order: 0x01234567 becomes 67 45 23 01. The braces
// build the string from four characters, so zero bytes are kept, as in 12, which becomes 0C 00 00
// 00.
std::string le_word(uint32_t value) {
  return std::string{char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

// The highest byte comes first here, so 12 becomes 00 00 00 0C.
std::string be_word(uint32_t value) {
  return std::string{char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The kind is 0 for "any", 1 for a bare number and 2 for a number followed by a plus. Kind and
// version are compared only when the expected result is 0.
struct VersionCase {
  const char *text;
  int result;
  unsigned kind;
  unsigned version;
};

// Numbers follow the C prefixes, so "0x10" is 16 and "010" is 8. Blanks may stand around a number
// and its plus, but "any" with a trailing blank is refused.
TEST(ConfigVersion, TextsParseToKindAndVersion) {
  const VersionCase cases[] = {
      {" 3 + ", 0, 2, 3},    {"0x10", 0, 1, 16},   {"010", 0, 1, 8},        {"7", 0, 1, 7},       {"12+", 0, 2, 12},
      {"any", 0, 0, 0},      {"AnY", 0, 0, 0},     {"any ", 0x1044, 0, 0},  {"3x", 0x1044, 0, 0}, {"", 0x1044, 0, 0},
      {"   ", 0x1044, 0, 0}, {"+3", 0x1044, 0, 0}, {"3 + x", 0x1044, 0, 0},
  };
  for (const VersionCase &c : cases) {
    // No case expects 99, so a parse that reports success without writing its outputs is caught.
    unsigned kind = 99, version = 99;
    EXPECT_EQ(c.result, Dbg_ParseConfigVersion(c.text, &kind, &version)) << '"' << c.text << '"';
    if (c.result == 0) {
      EXPECT_EQ(c.kind, kind) << c.text;
      EXPECT_EQ(c.version, version) << c.text;
    }
  }
}

// `declared` holds the length each block announces, and `data_sizes` the bytes the agent really
// received for it, the 8-byte header included. The two differ when a file ends inside a block.
struct ConfigFileCase {
  const char *what;
  std::string bytes;
  int result;
  std::vector<uint32_t> declared;
  std::vector<size_t> data_sizes;
};

// Info call 4 is answered before the start because start-up asks it then; the answer marks the
// target as one that takes configurations.
class ConfigData : public ::testing::Test {
 protected:
  void SetUp() override {
    session.add_module();
    session.agent.answer_info(4, 0);
    ASSERT_EQ(0, session.start());
  }
  TargetSession session;
};

// A block's length word counts its own 8-byte header, hence 12 for four data bytes and 300 for
// 292. In the "piece cut short" case 20 bytes are declared but the file holds 12: the header goes
// out, the 12 bytes still due are not there, and the agent is left with 8. Blocks sent before an
// error stay sent, as the "trailing partial header" case shows.
TEST_F(ConfigData, BlocksInEitherOrderAreSentInPieces) {
  const std::string data4 = "abcd";
  const std::string data292(292, 'x');
  // what, bytes, result, declared, data_sizes
  // clang-format off
  const ConfigFileCase cases[] = {
      {"little-endian block", le_word(0x01234567) + le_word(12) + data4, 0, {12}, {12}},
      {"big-endian block", be_word(0x01234567) + be_word(12) + data4, 0, {12}, {12}},
      {"two blocks", le_word(0x01234567) + le_word(12) + data4 + le_word(0x01234567) + le_word(300) + data292, 0, {12, 300}, {12, 300}},
      {"header only", le_word(0x01234567) + le_word(8), 0, {8}, {8}},
      {"empty", "", 0x1036, {}, {}},
      {"trailing partial header", le_word(0x01234567) + le_word(12) + data4 + "abc", 0x106A, {12}, {12}},
      {"bad magic", le_word(0x01234568) + le_word(12) + data4, 0x106A, {}, {}},
      {"length below the header", le_word(0x01234567) + le_word(4) + data4, 0x106A, {}, {}},
      {"piece cut short", le_word(0x01234567) + le_word(20) + data4, 0x106A, {20}, {8}},
  };
  // clang-format on
  for (const ConfigFileCase &c : cases) {
    // A new session for each case keeps the agent's record of blocks from running on into the
    // next. It hides the fixture's session of the same name.
    TargetSession session;
    session.add_module();
    session.agent.answer_info(4, 0);
    ASSERT_EQ(0, session.start());
    write_file("config_data.bin", c.bytes);
    EXPECT_EQ(c.result, Dbg_LoadConfigData(session.state(), "config_data.bin")) << c.what;
    // The blocks are compared after refused files too, since what was sent before the refusal is
    // part of the expected behaviour.
    std::vector<testkit::ConfigBlock> blocks = session.agent.config_blocks();
    std::vector<uint32_t> declared;
    std::vector<size_t> sizes;
    for (const testkit::ConfigBlock &block : blocks) {
      declared.push_back(block.declared_size);
      sizes.push_back(block.data.size());
    }
    EXPECT_EQ(c.declared, declared) << c.what;
    EXPECT_EQ(c.data_sizes, sizes) << c.what;
  }
  remove("config_data.bin");
}

// The header travels as a piece of its own, and the 292 bytes after it are split into 256 and 36.
TEST_F(ConfigData, PiecesAreAtMost256Bytes) {
  write_file("config_data.bin", le_word(0x01234567) + le_word(300) + std::string(292, 'y'));
  ASSERT_EQ(0, Dbg_LoadConfigData(session.state(), "config_data.bin"));
  std::vector<uint32_t> pieces;
  // The first argument recorded for RDI_LoadConfigData is the size of the piece.
  for (const testkit::CallRecord &record : session.agent.log().records_of("RDI_LoadConfigData"))
    pieces.push_back(record.args[0]);
  EXPECT_EQ((std::vector<uint32_t>{8, 256, 36}), pieces);
  remove("config_data.bin");
}

TEST_F(ConfigData, RefusalsAndMissingSupport) {
  write_file("config_data.bin", le_word(0x01234567) + le_word(12) + "abcd");
  // Each refusal is spent on one call. The second load therefore gets past RDIEntry_AddConfig and
  // meets the refusal of the data piece, and both end in the same 0x106B.
  session.agent.refuse_next(RDIEntry_AddConfig, 150);
  EXPECT_EQ(0x106B, Dbg_LoadConfigData(session.state(), "config_data.bin"));
  session.agent.refuse_next(RDIEntry_LoadConfigData, 150);
  EXPECT_EQ(0x106B, Dbg_LoadConfigData(session.state(), "config_data.bin"));
  EXPECT_EQ(0x1003, Dbg_LoadConfigData(session.state(), "no_such_config.bin"));
  // Clearing the feature bit in the live state stands for a target without configurations. The
  // file exists at this point, so 0x106D comes from the missing support and not from the file.
  session.state()->capabilities.features &= ~uint32_t(DbgFeature_Configs);
  EXPECT_EQ(0x106D, Dbg_LoadConfigData(session.state(), "config_data.bin"));
  EXPECT_EQ(0x106D, Dbg_EnumerateConfigs(session.state(), nullptr, nullptr));
  remove("config_data.bin");
}

TEST_F(ConfigData, EnumerationHandsEachDescriptorToTheProcedureUntilOneAnswers) {
  // Static storage lets the handler below use the array without capturing it.
  static int descriptors[3] = {10, 11, 12};
  // Info call 14 gives the number of descriptors, and call 15 writes the descriptor pointer for
  // the index in its first argument.
  session.agent.answer_info(14, 0, {3});
  session.agent.on_info(15, [](const testkit::InfoRequest &request) {
    uint32_t index = *static_cast<uint32_t *>(request.arg1);
    *static_cast<void **>(request.arg2) = &descriptors[index];
    return 0;
  });
  std::vector<int> seen;
  EXPECT_EQ(0, Dbg_EnumerateConfigs(
                   session.state(),
                   [](DbgProcessorState *, void *descriptor, void *arg) {
                     static_cast<std::vector<int> *>(arg)->push_back(*static_cast<int *>(descriptor));
                     return 0;
                   },
                   &seen));
  EXPECT_EQ((std::vector<int>{10, 11, 12}), seen);
  seen.clear();
  // A non-zero answer ends the enumeration and becomes its result: the procedure answers 9 at
  // descriptor 11, so 12 is never handed over.
  EXPECT_EQ(9, Dbg_EnumerateConfigs(
                   session.state(),
                   [](DbgProcessorState *, void *descriptor, void *arg) {
                     static_cast<std::vector<int> *>(arg)->push_back(*static_cast<int *>(descriptor));
                     return *static_cast<int *>(descriptor) == 11 ? 9 : 0;
                   },
                   &seen));
  EXPECT_EQ((std::vector<int>{10, 11}), seen);
}

// The fields after `result` are compared only for lines that parse; refused lines carry zeros and
// a null name as fillers.
struct MapLineCase {
  std::string line;
  int result;
  uint32_t base, size;
  // Width is the power of two of the bus width in bytes, so 1, 2 and 4 bytes give 0, 1 and 2.
  // Access adds 1 for R, 2 for W and 4 for the star: "RW*" is 7 and "*w" is 6.
  uint8_t width, access;
  uint32_t read, sequential_read, write, sequential_write;
  const char *name;
};

// Base and size are read as hexadecimal without a prefix. A time pair such as "3/2" gives the
// first access and then the sequential one, and a lone number serves for both: "9 7" becomes 9, 9,
// 7, 7.
TEST(MemoryMap, RegionLinesParseToRegions) {
  const MapLineCase cases[] = {
      {"0 8000 ROM 4 R 1/1 1", 0, 0, 0x8000, 2, 1, 1, 1, 1, 1, "ROM"},
      {"8000 100 RAM 2 rw 3/2 4/5", 0, 0x8000, 0x100, 1, 3, 3, 2, 4, 5, "RAM"},
      {"10000 10 IO 1 RW* 9 7", 0, 0x10000, 0x10, 0, 7, 9, 9, 7, 7, "IO"},
      {"0 10 A 4 none 1 1", 0, 0, 0x10, 2, 0, 1, 1, 1, 1, "A"},
      {"0 10 A 4 NONE 1 1", 0, 0, 0x10, 2, 0, 1, 1, 1, 1, "A"},
      {"0 10 A 4 - 1 1", 0, 0, 0x10, 2, 0, 1, 1, 1, 1, "A"},
      {"0 10 A 4 *w 1 1", 0, 0, 0x10, 2, 6, 1, 1, 1, 1, "A"},
      {"0 10 A 4 RR 1 1", 0x1081, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
      {"0 10 A 4 RX 1 1", 0x1081, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
      {"0 10 A 8 R 1 1", 0x1081, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
      {"0 10 A 3 R 1 1", 0x1081, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
      {"0 10 A 4 R", 0x1081, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
      {"0 10 A 4 R 1", 0x1081, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
      {"0 10 A 4 R 1/ ", 0x1081, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
      {"0 10 A", 0x1081, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
  };
  for (const MapLineCase &c : cases) {
    DbgMemRegionDesc desc;
    char name[256];
    EXPECT_EQ(c.result, dbg_parse_memmap_line(c.line.c_str(), &desc, name)) << c.line;
    // After a refusal neither the region nor the name is examined.
    if (c.result != 0) continue;
    EXPECT_EQ(c.base, desc.base) << c.line;
    EXPECT_EQ(c.size, desc.size) << c.line;
    EXPECT_EQ(c.width, desc.width) << c.line;
    EXPECT_EQ(c.access, desc.access) << c.line;
    EXPECT_EQ(c.read, desc.read_time) << c.line;
    EXPECT_EQ(c.sequential_read, desc.sequential_read_time) << c.line;
    EXPECT_EQ(c.write, desc.write_time) << c.line;
    EXPECT_EQ(c.sequential_write, desc.sequential_write_time) << c.line;
    EXPECT_STREQ(c.name, name) << c.line;
  }
}

// A refused file can still yield names, because the regions read before the bad line are handed
// back.
struct MapFileCase {
  const char *what;
  std::string text;
  int result;
  std::vector<std::string> names;  // in the order kept: the file's last first
};

// Dbg_VerifyMemMap and dbg_read_memmap must agree on the result of every file. The list from the
// second belongs to the caller, even after an error, and is freed here record by record.
TEST(MemoryMap, FilesAreReadLineByLine) {
  // what, text, result, names
  // clang-format off
  const MapFileCase cases[] = {
      {"empty", "", 0, {}},
      {"comments and regions", ";; the map\n  0 8000 ROM 4 R 1/1 1\n;;x\r\n8000 100 RAM 2 RW 1 1\r\n", 0, {"RAM", "ROM"}},
      {"last line without end", "0 8000 ROM 4 R 1 1", 0, {"ROM"}},
      {"bad width", "0 8000 ROM 4 R 1 1\n0 10 IO 8 R 1 1\n", 0x1081, {"ROM"}},
      {"a word longer than any field", "0 10 " + std::string(300, 'N') + " 4 R 1 1\n", 0x1081, {}},
  };
  // clang-format on
  for (const MapFileCase &c : cases) {
    write_file("memory_map.txt", c.text);
    EXPECT_EQ(c.result, Dbg_VerifyMemMap("memory_map.txt")) << c.what;
    DbgMemRegion *regions = nullptr;
    EXPECT_EQ(c.result, dbg_read_memmap("memory_map.txt", &regions)) << c.what;
    std::vector<std::string> names;
    while (regions) {
      names.push_back(regions->name);
      // This compares addresses, not text: the description's name must point at the name kept in
      // the record itself.
      EXPECT_EQ(regions->name, regions->desc.name);
      // The link has to be read before its record is freed.
      DbgMemRegion *next = regions->next;
      free(regions);
      regions = next;
    }
    EXPECT_EQ(c.names, names) << c.what;
  }
  remove("memory_map.txt");
  // A file that cannot be opened gives 0x1080, distinct from the 0x1081 for a line that cannot be
  // parsed.
  EXPECT_EQ(0x1080, Dbg_VerifyMemMap("no_such_map.txt"));
}

// What the agent saw in one region call, copied out during the call so that the test can compare
// it after the start.
struct SentRegion {
  uintptr_t handle;  // the region record's address, whole
  uint32_t base, size, count;
  std::string name;
};
// These lists outlive a session and gather from every handler that writes to them, so a test that
// checks them clears them first.
std::vector<SentRegion> sent_regions;
std::vector<uint32_t> sent_speeds;

// Scripts a target that has a memory map: call 13 says so, call 9 takes a region with a count, and
// call 10 takes the CPU speed. It must run before the session starts. The answer is captured by
// value because the handlers run after this function has returned.
void answer_settings(TargetSession &session, int region_answer) {
  session.agent.answer_info(13, 0);
  session.agent.on_info(9, [region_answer](const testkit::InfoRequest &request) {
    const DbgMemRegionDesc *desc = static_cast<const DbgMemRegionDesc *>(request.arg1);
    sent_regions.push_back(
        {desc->handle, desc->base, desc->size, *static_cast<uint32_t *>(request.arg2), desc->name});
    return region_answer;
  });
  session.agent.on_info(10, [](const testkit::InfoRequest &request) {
    sent_speeds.push_back(*static_cast<uint32_t *>(request.arg1));
    return 0;
  });
}

// The regions are sent in the order of the kept list, which has the file's last line first, so RAM
// comes before ROM. Each goes in a call of its own with a count of 1.
TEST(MemoryMap, TheMapAndCpuSpeedAreSentToATargetWithAMemoryMap) {
  write_file("start_map.txt", "0 8000 ROM 4 R 1 1\n8000 100 RAM 4 RW 1 1\n");
  sent_regions.clear();
  sent_speeds.clear();
  TargetSession session;
  session.add_module();
  answer_settings(session, 0);
  session.set("MEMCONFIGTOLOAD", "start_map.txt");
  session.set("CPUSPEED", "50");
  ASSERT_EQ(0, session.start());
  ASSERT_EQ(2u, sent_regions.size());
  EXPECT_EQ("RAM", sent_regions[0].name);
  EXPECT_EQ(0x8000u, sent_regions[0].base);
  EXPECT_EQ("ROM", sent_regions[1].name);
  for (const SentRegion &region : sent_regions) {
    EXPECT_EQ(1u, region.count);
    EXPECT_NE(0u, region.handle);
  }
  // Each handle is the whole address of the region's record.
  const DbgMemRegion *head = session.state()->controller->memory_regions;
  // The two records must exist before their addresses are compared below.
  ASSERT_TRUE(head && head->next);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(head), sent_regions[0].handle);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(head->next), sent_regions[1].handle);
  EXPECT_EQ((std::vector<uint32_t>{50}), sent_speeds);
  remove("start_map.txt");
}

// Three starts, each in its own scope so that one session is gone before the next opens. Without
// an answer to call 13 the settings are passed over and the start succeeds. A refused region ends
// the start with 0x106E, and a missing map file with 0x1080.
TEST(MemoryMap, SettingsAreIgnoredWithoutAMemoryMapAndRefusalsEndTheStart) {
  write_file("start_map.txt", "0 8000 ROM 4 R 1 1\n");
  {
    sent_regions.clear();
    sent_speeds.clear();
    TargetSession session;
    session.add_module();
    // Call 13 is left unanswered, but call 9 has a handler all the same, so a region sent by
    // mistake would show up in the list.
    session.agent.on_info(9, [](const testkit::InfoRequest &) {
      sent_regions.push_back({});
      return 0;
    });
    session.set("MEMCONFIGTOLOAD", "start_map.txt");
    session.set("CPUSPEED", "50");
    ASSERT_EQ(0, session.start());
    EXPECT_TRUE(sent_regions.empty());
  }
  {
    TargetSession session;
    session.add_module();
    answer_settings(session, 140);
    session.set("MEMCONFIGTOLOAD", "start_map.txt");
    EXPECT_EQ(0x106E, session.start());
    EXPECT_FALSE(session.agent.opened());
  }
  {
    TargetSession session;
    session.add_module();
    answer_settings(session, 0);
    session.set("MEMCONFIGTOLOAD", "no_such_map.txt");
    EXPECT_EQ(0x1080, session.start());
    EXPECT_FALSE(session.agent.module_opened(0));
  }
  remove("start_map.txt");
}

}  // namespace
