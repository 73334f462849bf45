// The sample program with a start-up that builds a flat section map (every
// megabyte onto itself, cacheable and write-back) and turns on the MMU and
// the caches, debugged through the debug controller on the shipped cached
// processor: a breakpoint at a source line, locals printed from the stack
// (which lives in the data cache's dirty lines), and the call stack.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "processor_session.h"
#include "sample_image.h"
#include "sample_texts.h"
#include "scratch_file.h"

namespace cached_sample_test {

// Fifteen instructions (0x3C bytes) before the sample's own start-up, so
// every address of the sample moves up by 0x3C: the line-30 call in fill
// from 0x8088 to 0x80C4, main's return from fill from 0x80C8 to 0x8104 and
// _start's return from main from 0x8010 to 0x804C.
const char *const kStartUp =
    "        MOV     r0, #0x4000         ; the translation table\n"
    "        MOV     r1, #0              ; megabyte << 20\n"
    "        MOV     r2, #0xC00          ; AP 3, domain 0\n"
    "        ORR     r2, r2, #0xE        ; cacheable, bufferable, section\n"
    "map:    ORR     r3, r1, r2\n"
    "        STR     r3, [r0], #4\n"
    "        ADDS    r1, r1, #0x100000\n"
    "        BNE     map\n"
    "        MOV     r0, #0x4000\n"
    "        MCR     p15, 0, r0, c2, c0, 0\n"
    "        MOV     r0, #1              ; domain 0: client\n"
    "        MCR     p15, 0, r0, c3, c0, 0\n"
    "        MOV     r0, #0x1000         ; I\n"
    "        ORR     r0, r0, #0x5        ; C and M\n"
    "        MCR     p15, 0, r0, c1, c0, 0\n";

using testkit::ScratchFile;

TEST(CachedSample, BreakAtALinePrintALocalAndWalkTheStack) {
  std::string assembly = testkit::sample::sample_assembly();
  const std::string anchor = "        MOV     sp, #0x80000";
  const size_t at = assembly.find(anchor);
  ASSERT_NE(at, std::string::npos);
  assembly.insert(at, kStartUp);
  const testkit::sample::SampleImage sample = testkit::sample::build_sample_from(assembly);
  ASSERT_TRUE(sample.ok()) << sample.error;
  ScratchFile program("cached_sample.elf", sample.elf.data(), sample.elf.size());
  dbgctl::ProcessorSession target("CORVEL_A_CACHED", "cached_sample");
  std::string error;
  ASSERT_TRUE(target.start(error)) << error;
  for (const char *command : {"load cached_sample.elf", "break sample.c:30", "go"})
    ASSERT_EQ(dbgctl::CommandStatus::done, target.run(command)) << command << ": " << target.text();
  EXPECT_NE(target.text().find("  at 0x000080c4 in fill at sample.c:30\n"), std::string::npos) << target.text();
  // The call stack at the breakpoint, innermost first.
  const char *const stack =
      "#0   0x000080c4 in fill at sample.c:30\n"
      "#1   0x00008104 in main at sample.c:38\n"
      "#2   0x0000804c in _start+0x4c\n";
  const struct {
    const char *command, *expected;
  } checks[] = {
      {"print i", "i = 0x00000000\n"},
      {"print pt", "pt = {x = 0x00000000, y = 0x0000000a}\n"},
      {"print count", "count = 0x00000004\n"},
      {"where", stack},
  };
  for (const auto &check : checks) {
    ASSERT_EQ(dbgctl::CommandStatus::done, target.run(check.command)) << target.text();
    EXPECT_EQ(target.text(), check.expected) << check.command;
  }
  // Three more calls of add_point later the breakpoint is hit with i = 1.
  ASSERT_EQ(dbgctl::CommandStatus::done, target.run("go")) << target.text();
  ASSERT_EQ(dbgctl::CommandStatus::done, target.run("print table[0]")) << target.text();
  EXPECT_EQ(target.text(), "table[0] = 0x0000000a\n");
}

}  // namespace cached_sample_test
