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
#include "template_unit_program.h"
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

// The symbols of a program the test kit builds, read from its image.
class ProgramLines : public ::testing::Test {
 protected:
  template <class Program>
  void read(const Program &program, const char *name) {
    ASSERT_TRUE(program.ok()) << program.error;
    file_.reset(new testkit::ImageFile(name, program.elf));
    ASSERT_EQ(0, Dbg_ReadSymbols(toolbox_.state(), file_->path(), &table_));
    ASSERT_NE(nullptr, table_);
  }

  // Every address of the line's statement, in ascending order.
  std::vector<uint32_t> addresses_of(const char *file, int32_t line, uint16_t statement = 1) {
    Dbgcpp_FilePos position = {table_, file, line, statement, 0, 0};
    std::vector<uint32_t> found;
    EXPECT_EQ(0, Dbgcpp_FilePosToAddress(toolbox_.state(), &position, note, &found));
    std::sort(found.begin(), found.end());
    return found;
  }

  Toolbox toolbox_;
  std::unique_ptr<testkit::ImageFile> file_;
  Dbg_SymTable *table_ = nullptr;
};

class TemplateLines : public ProgramLines {
 protected:
  void SetUp() override { read(testkit::sample::build_template_program(), "template_lines.elf"); }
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

// The one-unit template program: templates.cpp at -O0, one line sequence
// holding main and every instance.  Hand-worked from its assembly (every
// instruction 4 bytes, _start at 0x8000 taking 0x1C bytes): main at 0x801C
// (line 55 at 0x8028; line 58 at 0x805C and again at 0x8078, after the
// call), Ring<int, 8>::push at 0x808C (its opening line 21 there; line 22's
// rows at 0x80A0, column 17, and 0x80A8, column 11; line 23 at 0x80B4),
// Ring<short int, 4>::push at 0x80E4 (line 22 at 0x80FC and 0x8104, line 23
// at 0x8114), largest<int> at 0x8144 (line 50 at 0x8158 and 0x8168) and
// largest<short int> at 0x8178 (line 50 at 0x8194 and 0x81A4).
class TemplateUnitLines : public ProgramLines {
 protected:
  void SetUp() override { read(testkit::sample::build_template_unit_program(), "template_unit_lines.elf"); }
};

TEST_F(TemplateUnitLines, ALineHasItsStatementInEveryFunctionWhereItHasCode) {
  const struct {
    int32_t line;
    uint16_t statement;
    std::vector<uint32_t> addresses;
  } cases[] = {
      {22, 1, {0x80A0, 0x80FC}},  // the first row in each instance of push, not the smallest column's
      {22, 2, {0x80A8, 0x8104}},  // the second row in each
      {23, 1, {0x80B4, 0x8114}}, {21, 1, {0x808C, 0x80E4}},  // the opening line, at each instance's low pc
      {50, 1, {0x8158, 0x8194}},                             // largest<int>, largest<short int>
      {58, 1, {0x805C}},                                     // two rows in one function: its first
      {55, 1, {0x8028}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + "." + std::to_string(c.statement));
    EXPECT_EQ(c.addresses, addresses_of("templates.cpp", c.line, c.statement));
  }
}

}  // namespace
}  // namespace dwarf_test
