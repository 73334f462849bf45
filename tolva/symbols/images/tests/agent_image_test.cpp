// Downloading a new agent from an image file that the image readers
// recognise: one piece whose file size equals its memory size goes to its own
// address; any other recognised image is refused; a file they do not
// recognise is still a plain agent image.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "call_log.h"
#include "test_images.h"
#include "toolbox_records.h"
#include "tolva/target.h"

namespace agent_image_test {
namespace {

using namespace symbols_test;
using testkit::image::Section;

Bytes counting_bytes(size_t count, uint8_t first) {
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(first + i);
  return bytes;
}

ImageSpec agent_with(const std::vector<Section> &sections) {
  ImageSpec described;
  described.order = ByteOrder::little;
  described.entry = sections.front().address;
  described.sections = sections;
  return described;
}

struct AgentCase {
  const char *what;
  Bytes file;
  int result;
  uint32_t destination;  // for a download: where and what
  Bytes sent;
};

TEST(AgentImage, ARecognisedImageIsSentFromItsOnePieceToItsOwnAddress) {
  const Bytes code = counting_bytes(24, 0x40);
  // A plain agent image long enough to be offered to the image readers: the
  // marker word (little-endian) and 60 more bytes.
  Bytes plain = {0x08, 0x00, 0x4F, 0xE2};
  const Bytes rest = counting_bytes(60, 1);
  plain.insert(plain.end(), rest.begin(), rest.end());
  // what, file, result, destination, sent
  // clang-format off
  const AgentCase kCases[] = {
      {"one code piece", elf_of(agent_with({Section{".text", 0x20000, code, true, false, 0}})), 0, 0x20000, code},
      {"a piece with zero-initialised bytes", elf_of(agent_with({Section{".text", 0x20000, code, true, false, 8}})), RDIError_BadAgentImage, 0, {}},
      {"two pieces", elf_of(agent_with({Section{".text", 0x20000, code, true, false, 0}, Section{".data", 0x30000, Bytes(8, 7), false, true, 0}})), RDIError_BadAgentImage, 0, {}},
      {"plain agent image", plain, 0, 0x8000, plain},
  };
  // clang-format on
  for (const AgentCase &c : kCases) {
    SCOPED_TRACE(c.what);
    ToolboxRecords records;
    records.state()->capabilities.target |= 0x800;  // the module takes a new agent
    ScratchFile file("agent.img", c.file);
    EXPECT_EQ(Dbg_LoadAgent(records.state(), file.path()), c.result);
    std::vector<testkit::CallRecord> calls = records.agent().log().records_of("RDI_LoadAgent");
    if (c.result != 0) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], c.destination);
    EXPECT_EQ(calls[0].args[1], c.sent.size());
    EXPECT_EQ(records.agent().loaded_agent(), c.sent);
  }
}

}  // namespace
}  // namespace agent_image_test
