// The noreturn program (noreturn.c of the test kit, as a standard compiler
// writes it for Qor and for Lisk code at -O0 and -O2) debugged on the
// simulator: check's last instruction is its call of fail, which never
// returns, so the call returns (if ever) to twice's first address.  Stopped
// in fail, `where` lists fail, check, twice and main down to the stack base,
// and the callers' parameters read from their frames.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "noreturn_program.h"
#include "sample_session.h"

// Hand-worked facts of the programs (from their assembly; the start-up ends
// at 0x801C, where fail starts; Qor instructions 4 bytes, Lisk ones 2 and
// BL 4): main calls twice(20), which returns 82, then twice(3), whose first
// call check(3) calls fail(3) as check's last instruction.  The frames from
// fail outward: fail at its endless branch, check at the return address of
// its call of fail (twice's first address; noreturn.c:14, the line of the
// call), twice at the return from its first call of check (line 19), main at
// the return from its second call of twice (line 25), _start at 0x8008.  A
// Lisk BL returns with bit 0 set, which the addresses below leave out.

namespace dbgctl {
namespace noreturn_session_test {
namespace {

using testkit::sample::CodeSet;
using testkit::sample::Optimisation;

struct Frame {
  uint32_t address;  // without the instruction-set bit
  const char *rest;  // what follows the address on the frame's line
};

struct Case {
  const char *name;
  CodeSet code;
  Optimisation level;
  std::vector<Frame> frames;             // innermost first
  std::vector<const char *> parameters;  // each 3 at the stop
};

// At -O2 fail's first address has two rows (its opening line 5 and the loop's
// line 7): frame #0 is checked up to the line.
// clang-format off
const Case kCases[] = {
    {"QorO0", CodeSet::qor, Optimisation::o0,
     {{0x802C, "in fail at noreturn.c:7"}, {0x8068, "in check at noreturn.c:14"},
      {0x8080, "in twice at noreturn.c:19"}, {0x80C0, "in main at noreturn.c:25"}, {0x8008, "in _start+0x8"}},
     {"fail:code", "check:v", "twice:v"}},
    {"QorO2", CodeSet::qor, Optimisation::o2,
     {{0x801C, "in fail at noreturn.c:"}, {0x8034, "in check at noreturn.c:14"},
      {0x8040, "in twice at noreturn.c:19"}, {0x8068, "in main at noreturn.c:25"}, {0x8008, "in _start+0x8"}},
     {"check:v", "twice:v"}},
    {"LiskO0", CodeSet::lisk, Optimisation::o0,
     {{0x8024, "in fail at noreturn.c:7"}, {0x8048, "in check at noreturn.c:14"},
      {0x8058, "in twice at noreturn.c:19"}, {0x8088, "in main at noreturn.c:25"}, {0x8008, "in _start+0x8"}},
     {"fail:code", "check:v", "twice:v"}},
    {"LiskO2", CodeSet::lisk, Optimisation::o2,
     {{0x801C, "in fail at noreturn.c:"}, {0x802C, "in check at noreturn.c:14"},
      {0x8034, "in twice at noreturn.c:19"}, {0x8054, "in main at noreturn.c:25"}, {0x8008, "in _start+0x8"}},
     {"check:v", "twice:v"}},
};
// clang-format on

std::string hex_address(uint32_t address) {
  char text[16];
  snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(address));
  return text;
}

class NoreturnSession : public BuiltProgramSession, public ::testing::WithParamInterface<Case> {
 protected:
  NoreturnSession()
      : BuiltProgramSession("noreturn.elf",
                            testkit::sample::build_noreturn_program(GetParam().code, GetParam().level)) {}
};

TEST_P(NoreturnSession, WhereListsEveryCallerOfTheFunctionThatNeverReturns) {
  const std::vector<Frame> &frames = GetParam().frames;
  const std::string fail_loop = hex_address(frames.front().address);
  // fail never returns: without the breakpoint `go` would not come back.
  std::string shown = run("break " + fail_loop);
  ASSERT_TRUE(contains(shown, "Breakpoint set at " + fail_loop)) << shown;
  shown = run("go");
  EXPECT_TRUE(contains(shown, "  at " + fail_loop + " in fail at noreturn.c:")) << shown;

  shown = run("where");
  EXPECT_EQ(last, CommandStatus::done);
  std::vector<std::string> lines = lines_of(shown);
  ASSERT_EQ(frames.size(), lines.size()) << shown;
  for (size_t level = 0; level < frames.size(); ++level) {
    SCOPED_TRACE(lines[level]);
    char head[8];
    snprintf(head, sizeof head, "#%-3d ", static_cast<int>(level));
    ASSERT_EQ(head, lines[level].substr(0, 5));
    // "0x" and eight digits, then a blank and the rest.
    ASSERT_GT(lines[level].size(), 16u);
    const uint32_t address = static_cast<uint32_t>(strtoul(lines[level].substr(5, 10).c_str(), nullptr, 16));
    EXPECT_EQ(frames[level].address, address & ~1u);
    const std::string rest = lines[level].substr(16);
    const std::string expected = frames[level].rest;
    if (expected.back() == ':') {
      EXPECT_EQ(expected, rest.substr(0, expected.size()));
    } else {
      EXPECT_EQ(expected, rest);
    }
  }

  // The parameters read in their frames: at -O0 from each frame's base
  // (fail's, check's and twice's frame pointers), at -O2 check's v from the
  // list's entry that holds inside its call of fail (the return address is
  // past the end of check), and twice's v from the register check saved.
  for (const char *name : GetParam().parameters) {
    EXPECT_EQ(run(std::string("print ") + name), std::string(name) + " = 0x00000003\n");
  }
}

INSTANTIATE_TEST_SUITE_P(BothCodeSetsBothLevels, NoreturnSession, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace noreturn_session_test
}  // namespace dbgctl
