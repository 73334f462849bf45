// The memory cache over the areas of the images on a processor: what the
// image loader makes cacheable, seen through the memory exports as the
// agent's reads that remain, across loads, reloads, deletions, writes and
// runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "memory_cache.h"
#include "rdi_layer.h"
#include "symtab.h"
#include "test_images.h"
#include "toolbox_records.h"
#include "tolva/symbols.h"
#include "tolva/target.h"

namespace image_cache_test {
namespace {

using namespace symbols_test;

// small_program lies at [0x8000, 0x8018) (code and constants, one piece) and
// [0x9000, 0x9010) (data and its zero-initialised part).
class ImageCache : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(memcache_init(records.state()), 0); }
  void TearDown() override { memcache_free(records.state()); }

  // Loads the image with the cache off, so that it holds nothing yet, then
  // turns reads from the cache on.
  Dbg_SymTable *load_uncached(const Bytes &image) {
    file.reset(new ScratchFile("cache.elf", image));
    Dbg_SymTable *table = nullptr;
    records.state()->cache.mode = 0;
    EXPECT_EQ(Dbg_LoadFile(records.state(), file->path(), &table), 0);
    records.state()->cache.mode = 1;
    records.agent().log().clear();
    return table;
  }

  Bytes read(uint32_t address, uint32_t count) {
    Bytes bytes(count);
    EXPECT_EQ(Dbg_ReadBytes(records.state(), bytes.data(), address, count, 1), 0) << std::hex << address;
    return bytes;
  }

  size_t agent_reads() { return records.agent().log().count_of("RDI_Read"); }

  ToolboxRecords records;
  std::unique_ptr<ScratchFile> file;  // kept for a reload
};

TEST_F(ImageCache, ImageBytesAreReadFromTheAgentOnceAndOtherBytesEveryTime) {
  struct Case {
    uint32_t address;
    uint32_t count;
    size_t reads_for_two;  // agent reads made by reading the range twice
  };
  const Case kCases[] = {
      {0x8000, 16, 1},  // code
      {0x8010, 8, 1},   // constants, in the same piece as the code
      {0x8014, 4, 1},   // the last word of that piece
      {0x900C, 4, 1},   // the zero-initialised end of the data area
      {0x8018, 4, 2},   // just past the first piece
      {0xA000, 8, 2},   // outside every image
      {0x7FFC, 4, 2},   // just below the image
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    ToolboxRecords target;
    ASSERT_EQ(memcache_init(target.state()), 0);
    ScratchFile file("cache.elf", elf_of(small_program(ByteOrder::little)));
    target.state()->cache.mode = 0;
    ASSERT_EQ(Dbg_LoadFile(target.state(), file.path(), nullptr), 0);
    target.state()->cache.mode = 1;
    target.agent().store_bytes(0x7FFC, Bytes{1, 2, 3, 4});
    target.agent().store_bytes(0x8018, Bytes{5, 6, 7, 8});
    target.agent().log().clear();
    Bytes first(c.count), second(c.count);
    ASSERT_EQ(Dbg_ReadBytes(target.state(), first.data(), c.address, c.count, 1), 0);
    ASSERT_EQ(Dbg_ReadBytes(target.state(), second.data(), c.address, c.count, 1), 0);
    EXPECT_EQ(target.agent().log().count_of("RDI_Read"), c.reads_for_two);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second, target.agent().load_bytes(c.address, c.count));
    memcache_free(target.state());
  }
}

TEST_F(ImageCache, LoadingEntersTheImageSoThatNothingIsReadBack) {
  ScratchFile file("entered.elf", elf_of(small_program(ByteOrder::little)));
  records.state()->cache.mode = 1;
  ASSERT_EQ(Dbg_LoadFile(records.state(), file.path(), nullptr), 0);
  records.agent().log().clear();
  EXPECT_EQ(read(0x8000, 16), text_bytes());
  EXPECT_EQ(read(0x9000, 8), data_bytes());
  EXPECT_EQ(agent_reads(), 0u);
}

TEST_F(ImageCache, AWriteIsKeptAndReadBackWithoutTheAgent) {
  load_uncached(elf_of(small_program(ByteOrder::little)));
  const Bytes written = {0xDE, 0xC0, 0xAD, 0x0B};
  ASSERT_EQ(Dbg_WriteBytes(records.state(), 0x8004, written.data(), 4, 1), 0);
  // The agent's copy changes behind the toolbox's back: what the toolbox
  // shows is what it wrote, and the agent is not asked.
  records.agent().store_bytes(0x8004, Bytes{0, 0, 0, 0});
  EXPECT_EQ(read(0x8004, 4), written);
  EXPECT_EQ(agent_reads(), 0u);
}

TEST_F(ImageCache, ARunForgetsWhatWasCached) {
  load_uncached(elf_of(small_program(ByteOrder::little)));
  const Bytes text = text_bytes();
  EXPECT_EQ(read(0x8000, 8), Bytes(text.begin(), text.begin() + 8));
  const Bytes changed = {9, 8, 7, 6, 5, 4, 3, 2};
  records.agent().store_bytes(0x8000, changed);  // the program writes its own code
  dbg_rdi_execute(records.state(), 0, 1);
  EXPECT_EQ(read(0x8000, 8), changed);
  EXPECT_EQ(read(0x8000, 8), changed);
  EXPECT_EQ(agent_reads(), 2u);  // once before the run, once after it
}

TEST_F(ImageCache, ADeletedImageIsNoLongerCached) {
  Dbg_SymTable *table = load_uncached(elf_of(small_program(ByteOrder::little)));
  read(0x8000, 4);
  ASSERT_EQ(Dbg_DeleteSymbols(records.state(), &table), 0);
  records.agent().log().clear();
  read(0x8000, 4);
  read(0x8000, 4);
  EXPECT_EQ(agent_reads(), 2u);
}

TEST_F(ImageCache, AReloadEntersTheImageAgain) {
  Dbg_SymTable *table = load_uncached(elf_of(small_program(ByteOrder::little)));
  read(0x8000, 16);
  records.agent().store_bytes(0x8000, Bytes(16, 0));
  records.state()->program_state = DbgState_Stopped;
  ASSERT_EQ(Dbg_Reload(records.state(), table), 0);
  records.agent().log().clear();
  EXPECT_EQ(read(0x8000, 16), text_bytes());
  EXPECT_EQ(agent_reads(), 0u);
}

// An image whose code section is linked for 0x20000 but loaded at 0x8000:
// its bytes are cacheable at both addresses, and a write at either shows at
// the other.
TEST_F(ImageCache, CodeThatExecutesAwayFromItsLoadAddressIsCachedAtBoth) {
  Bytes image = elf_of(small_program(ByteOrder::little));
  put32(image, elf_section_header(image, ".text", false) + 12, 0x20000, false);  // the section's address
  load_uncached(image);
  const Bytes written = {0x11, 0x22, 0x33, 0x44};
  ASSERT_EQ(Dbg_WriteBytes(records.state(), 0x20004, written.data(), 4, 1), 0);
  ASSERT_EQ(Dbg_WriteBytes(records.state(), 0x8008, written.data(), 4, 1), 0);
  EXPECT_EQ(read(0x8004, 4), written);
  EXPECT_EQ(read(0x20008, 4), written);
  EXPECT_EQ(agent_reads(), 0u);
  // Past the end of the section (16 bytes) the linked addresses are not the
  // image's.
  read(0x20010, 4);
  read(0x20010, 4);
  EXPECT_EQ(agent_reads(), 2u);
}

// The image loader's bytes go in at the execution address only.
TEST_F(ImageCache, LoadedCodeIsEnteredAtTheAddressItIsLinkedFor) {
  Bytes image = elf_of(small_program(ByteOrder::little));
  put32(image, elf_section_header(image, ".text", false) + 12, 0x20000, false);
  ScratchFile file("linked.elf", image);
  records.state()->cache.mode = 1;
  ASSERT_EQ(Dbg_LoadFile(records.state(), file.path(), nullptr), 0);
  records.agent().log().clear();
  EXPECT_EQ(read(0x20000, 16), text_bytes());
  EXPECT_EQ(agent_reads(), 0u);
}

}  // namespace
}  // namespace image_cache_test
