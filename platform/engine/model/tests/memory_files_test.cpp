// Memory through the model: a block dumped into a file and loaded back,
// filled with a pattern, and a file that does not exist refused.
#include <gtest/gtest.h>

#include <stdio.h>

#include <fstream>
#include <vector>

#include "memory_files.h"
#include "model_session.h"

namespace engine_model_test {
namespace {

using SampleMemory = ModelSession;

constexpr uint32_t kScratch = 0x20000;  // RAM the sample does not use

TEST_F(SampleMemory, ABlockRoundTripsThroughAFile) {
  std::vector<uint8_t> bytes(256);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
  ASSERT_EQ(write_memory(session, state(), kScratch, 256, bytes.data()), 0);
  const char *path = "engine_model_memory.bin";
  ASSERT_EQ(dump_memory_file(session, state(), path, kScratch, 256), 0);
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, bytes);
  uint32_t loaded = 0;
  ASSERT_EQ(load_memory_file(session, state(), path, kScratch + 0x1000, 0, loaded), 0);
  EXPECT_EQ(loaded, 256u);
  std::vector<uint8_t> back(256);
  ASSERT_EQ(read_memory(session, state(), kScratch + 0x1000, 256, back.data()), 0);
  EXPECT_EQ(back, bytes);
  // Asking for more than the file holds loads what it has and says so.
  EXPECT_EQ(load_memory_file(session, state(), path, kScratch, 300, loaded), ErrMess_FileTooShort);
  EXPECT_EQ(loaded, 256u);
  file.close();
  remove(path);
}

TEST_F(SampleMemory, FillingRepeatsTheValueInTargetOrder) {
  ASSERT_EQ(fill_memory(session, state(), kScratch, 6, 0x1122, 2), 0);
  uint8_t back[6] = {};
  ASSERT_EQ(read_memory(session, state(), kScratch, 6, back), 0);
  const uint8_t kExpected[] = {0x22, 0x11, 0x22, 0x11, 0x22, 0x11};
  EXPECT_EQ(std::vector<uint8_t>(back, back + 6), std::vector<uint8_t>(kExpected, kExpected + 6));
  EXPECT_EQ(fill_memory(session, state(), kScratch, 6, 1, 3), ErrMess_BadCount);
}

TEST_F(SampleMemory, AMissingFileIsRefused) {
  uint32_t loaded = 7;
  EXPECT_EQ(load_memory_file(session, state(), "no_such_file.bin", kScratch, 0, loaded), ErrMess_FileNotFound);
  EXPECT_EQ(loaded, 0u);
}

}  // namespace
}  // namespace engine_model_test
