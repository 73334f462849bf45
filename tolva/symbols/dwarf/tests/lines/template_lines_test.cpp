// The template program of the test kit read from its image: two units that
// instantiate the templates of one header for types of their own, each
// instance in a section and a line sequence of its own outside its unit's
// address range.  A line of the header has an address in every unit's
// instance, and each address is shown in its own instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dwarf_fixture.h"
#include "image_file.h"
#include "template_program.h"
#include "tolva/declarations.h"
#include "tolva/symbols.h"

namespace dwarf_test {
namespace {

// Hand-worked from the program's assembly (every instruction 4 bytes, _start
// at 0x8000 taking 0x1C bytes): main at 0x801C (its line 9 at 0x802C), stats
// at 0x804C (its line 8 at 0x8060); then Ring<int, 8>::push at 0x8078 (ring.h
// lines 5, 7 and 8 at 0x8078, 0x807C and 0x8084), largest<int> at 0x8094
// (line 15), Ring<short int, 4>::push at 0x80A0 (lines 5, 7 and 8 at 0x80A0,
// 0x80A4 and 0x80B0) and largest<short int> at 0x80C0 (line 15).

void note(void *arg, int error, uint32_t address) {
  EXPECT_EQ(0, error);
  static_cast<std::vector<uint32_t> *>(arg)->push_back(address);
}

class TemplateLines : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::sample::TemplateProgram program = testkit::sample::build_template_program();
    ASSERT_TRUE(program.ok()) << program.error;
    file_.reset(new testkit::ImageFile("template_lines.elf", program.elf));
    ASSERT_EQ(0, Dbg_ReadSymbols(toolbox_.state(), file_->path(), &table_));
    ASSERT_NE(nullptr, table_);
  }

  // Every address of the line's first statement, in ascending order.
  std::vector<uint32_t> addresses_of(const char *file, int32_t line) {
    Dbgcpp_FilePos position = {table_, file, line, 1, 0, 0};
    std::vector<uint32_t> found;
    EXPECT_EQ(0, Dbgcpp_FilePosToAddress(toolbox_.state(), &position, note, &found));
    std::sort(found.begin(), found.end());
    return found;
  }

  Toolbox toolbox_;
  std::unique_ptr<testkit::ImageFile> file_;
  Dbg_SymTable *table_ = nullptr;
};

TEST_F(TemplateLines, ALineOfTheHeaderHasAnAddressInTheInstanceOfEachUnit) {
  const struct {
    const char *file;
    int32_t line;
    std::vector<uint32_t> addresses;
  } cases[] = {
      {"ring.h", 5, {0x8078, 0x80A0}},                                    // push's first row in each instance
      {"ring.h", 7, {0x807C, 0x80A4}},                                    // a line of push's body
      {"ring.h", 8, {0x8084, 0x80B0}}, {"ring.h", 15, {0x8094, 0x80C0}},  // largest<int>, largest<short int>
      {"main.cpp", 9, {0x802C}},                                          // the units' own code: one place each
      {"stats.cpp", 8, {0x8060}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.file) + ":" + std::to_string(c.line));
    EXPECT_EQ(c.addresses, addresses_of(c.file, c.line));
  }
}

TEST_F(TemplateLines, EachAddressIsShownInItsOwnInstance) {
  const struct {
    uint32_t address;
    const char *procedure;
    const char *file;
    int32_t line;
  } cases[] = {
      {0x807C, "Ring<int, 8>::push", "ring.h", 7}, {0x80A4, "Ring<short int, 4>::push", "ring.h", 7},
      {0x8094, "largest<int>", "ring.h", 15},      {0x80C0, "largest<short int>", "ring.h", 15},
      {0x8060, "stats", "stats.cpp", 8},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.procedure);
    Dbg_ProcPos position = {};
    ASSERT_EQ(0, Dbg_AddressToProcPos(toolbox_.state(), c.address, &position));
    EXPECT_STREQ(c.procedure, position.procedure_name);
    EXPECT_STREQ(c.file, position.file_name);
    EXPECT_EQ(c.line, position.line);
  }
}

}  // namespace
}  // namespace dwarf_test
