// The Lisk program (ring.c of the test kit, its procedures compiled to Lisk
// code at -O2 by a standard compiler) debugged on the simulator: a caller
// running Lisk code is shown at the line of its call, though its return
// address carries the instruction-set bit and belongs to another statement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lisk_program.h"
#include "sample_session.h"

// Hand-worked facts of the program (addresses from its assembly; Lisk
// instructions 2 bytes, BL 4, Qor ones 4): _start at 0x8000 calls main (BL
// at 0x8004, returning to 0x8008); push at 0x801C (ring.c:9), count at
// 0x802E (ring.c:15); fill's loop calls push by the BL at 0x8044 (line 27),
// returning to 0x8048, the loop's increment on the `for` line 26; its BL at
// 0x8050 calls count as the last code of line 28, returning to 0x8054, the
// code of twice inlined from line 20; main calls fill by the BLX at 0x8068
// (line 36), returning to 0x806C (line 37).  A Lisk BL sets bit 0 of the
// return address, which a position shows without it: fill's frame stands at
// 0x8048 or 0x8054.  fill's i is in
// r4, 0 in the loop's first round and 1 in its second.

namespace dbgctl {
namespace lisk_session_test {
namespace {

class LiskSession : public BuiltProgramSession {
 protected:
  LiskSession() : BuiltProgramSession("ring.elf", testkit::sample::build_lisk_program()) {}
};

TEST_F(LiskSession, ACallInALoopsBodyShowsItsCallerOnTheBodysLine) {
  EXPECT_EQ(run("break push"), "Breakpoint set at 0x0000801c in push at ring.c:9\n");
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x0000801c in push at ring.c:9\n")) << shown;
  EXPECT_EQ(run("where"),
            "#0   0x0000801c in push at ring.c:9\n"
            "#1   0x00008048 in fill at ring.c:27\n"
            "#2   0x0000806c in main at ring.c:36\n"
            "#3   0x00008008 in _start+0x8\n");
  EXPECT_EQ(run("print fill:i"), "fill:i = 0x00000000\n");
  shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x0000801c in push at ring.c:9\n")) << shown;
  EXPECT_EQ(run("print fill:i"), "fill:i = 0x00000001\n");
}

TEST_F(LiskSession, ACallFollowedByInlinedCodeShowsItsCallerAsItself) {
  EXPECT_EQ(run("break count"), "Breakpoint set at 0x0000802e in count at ring.c:15\n");
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x0000802e in count at ring.c:15\n")) << shown;
  EXPECT_EQ(run("where"),
            "#0   0x0000802e in count at ring.c:15\n"
            "#1   0x00008054 in fill at ring.c:28\n"
            "#2   0x0000806c in main at ring.c:36\n"
            "#3   0x00008008 in _start+0x8\n");
}

}  // namespace
}  // namespace lisk_session_test
}  // namespace dbgctl
