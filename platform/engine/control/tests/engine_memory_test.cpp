// Memory through the engine: a block written, dumped into a file and loaded
// back from it elsewhere, with the events that end the two file requests.
#include <gtest/gtest.h>

#include <stdio.h>

#include "engine_fixture.h"

namespace engine_control_test {
namespace {

// Pattern bytes go from a local buffer into target memory, from there into a file, and back into
// memory at a second address, where a new memory item reads them for the comparison. The file
// requests finish by event, so each test step waits for that event before it looks at the file or
// the memory. A refused request is judged by its returned error instead.
constexpr unsigned long kScratch = 0x20000;  // RAM the sample does not use

class EngineMemory : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before connecting.
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_NO_FATAL_FAILURE(load_sample());
  }
  // Reads a block through a memory item the engine makes.
  std::vector<unsigned char> read(unsigned long address, unsigned long size) {
    CDBE_Memory asked;
    asked.SetThread(thread());
    asked.AskForArea(address, size);
    CDBEC_Single single;
    accept(DBE_METHOD_CreateItem, &asked, &single);
    CDBE_Memory *made = single.GetValueOut();
    std::vector<unsigned char> bytes;
    if (!made) return bytes;
    // The bytes are copied out before the item that holds the buffer is handed back.
    bytes.assign(made->GetBuffer(), made->GetBuffer() + made->GetSize());
    hand_back(made);
    return bytes;
  }
};

TEST_F(EngineMemory, ABlockRoundTripsThroughAFile) {
  unsigned char bytes[256];
  // Runs from 255 down to 0 with no value twice, so shifted or cleared memory cannot compare
  // equal.
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<unsigned char>(255 - i);
  CDBE_Memory block;
  block.SetThread(thread());
  block.AskForArea(kScratch, sizeof bytes, bytes);
  block.SetMemOptions(DBE_MEM_Write);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetData, &block));

  CDBEC_FileRequest dump("engine_memory.bin");
  dump.AddProcessor(processor());
  dump.SetRange(kScratch, sizeof bytes);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_DumpMemory, &dump));
  ASSERT_TRUE(sink_.wait_for(EV_MemoryDumped));
  FILE *file = fopen("engine_memory.bin", "rb");
  ASSERT_NE(file, nullptr);
  // Larger than the 256 bytes expected, so a dump that is too long shows in the count.
  unsigned char written[300];
  size_t count = fread(written, 1, sizeof written, file);
  fclose(file);
  ASSERT_EQ(count, sizeof bytes);
  EXPECT_EQ(std::vector<unsigned char>(written, written + count), std::vector<unsigned char>(bytes, bytes + 256));

  CDBEC_FileRequest load("engine_memory.bin");
  load.AddProcessor(processor());
  // The dump covered 0x20000 to 0x200FF; loading at 0x21000 keeps the original bytes from
  // satisfying the final read.
  load.SetRange(kScratch + 0x1000, 0);  // the whole file
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_LoadMemory, &load));
  ASSERT_TRUE(sink_.wait_for(EV_MemoryLoaded));
  for (const RecordedEvent &event : sink_.events()) {
    if (event.kind == EV_MemoryLoaded || event.kind == EV_MemoryDumped) {
      EXPECT_EQ(event.originator, processor());
    }
  }
  EXPECT_EQ(read(kScratch + 0x1000, sizeof bytes), std::vector<unsigned char>(bytes, bytes + 256));
  remove("engine_memory.bin");
}

TEST_F(EngineMemory, AFileThatIsNotThereIsRefusedWithoutAnEvent) {
  // Drops the events of SetUp, so the empty list at the end speaks for this request alone.
  sink_.clear();
  CDBEC_FileRequest load("no_such_memory.bin");
  load.AddProcessor(processor());
  load.SetRange(kScratch, 0);
  ErrorFacts error = error_of(engine_.Call(DBE_METHOD_LoadMemory, &load));
  ASSERT_EQ(error.codes.size(), 1u);
  // Works out to 0x1100342.
  EXPECT_EQ(error.codes[0], ((0x10000ul + 0x1003) << 8) | 0x42) << "ErrMess_FileNotFound";
  EXPECT_FALSE(error.texts[0].empty());
  EXPECT_TRUE(sink_.events().empty());
}

}  // namespace
}  // namespace engine_control_test
