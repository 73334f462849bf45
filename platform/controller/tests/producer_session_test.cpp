// The producer program (prog.c of the test kit) debugged on the simulator as
// the maker's compiler and as a standard compiler write it: the same stack,
// stops and values whichever wrote it, and what only the standard compiler's
// image holds (names in .debug_str, a unit of a later DWARF version, Lisk code
// marked by untyped symbols, an entry point named by the ABI version).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "elf_writer.h"
#include "producer_program.h"
#include "sample_session.h"
#include "scratch_file.h"

// Hand-worked facts of the program (addresses from its assembly, every Qor
// instruction 4 bytes, Lisk ones 2): _start at 0x8000 calls main (BL at
// 0x8004, returning to 0x8008); twice at 0x801C (prog.c:14); down at 0x8024,
// its base case at 0x8030 (prog.c:23), its recursive call at 0x803C
// returning to 0x8040 (prog.c:24); main at 0x8048 calls down(5) at 0x8050
// (returning to 0x8054, prog.c:34), twice at 0x8054 (returning to 0x8058),
// lisk_sum at 0x8064 (returning to 0x8068, prog.c:35); lisk_sum is Lisk code
// at 0x8074 (prog.c:29) with its literal 0x100 at 0x807C; lib_clear in a
// section of its own at 0x9000 (the unit of version 3); m at 0xA000 (0, 1, 2,
// 10, 11, 12), w at 0xA018
// (0x80FF4142, whose bytes are 0x42 0x41 0xFF 0x80).  down(5) recurses five
// times: its six activations have their CFAs 8 bytes apart below main's.

namespace dbgctl {
namespace producer_session_test {
namespace {

using testkit::sample::Producer;

const char *image_name(Producer producer) {
  return producer == Producer::maker ? "producer_maker.elf" : "producer_standard.elf";
}

std::string image_bytes(Producer producer) {
  testkit::sample::ProducerProgram program = testkit::sample::build_producer_program(producer);
  EXPECT_TRUE(program.ok()) << program.error;
  return std::string(program.elf.begin(), program.elf.end());
}

class BothProducers : public ControllerSession, public ::testing::WithParamInterface<Producer> {
 protected:
  void SetUp() override {
    ControllerSession::SetUp();
    if (HasFatalFailure()) return;
    load_caught(image.name());
  }
  testkit::ScratchFile image{image_name(GetParam()), image_bytes(GetParam())};
};

TEST_P(BothProducers, TheFiveDeepRecursionIsWalkedAndFinished) {
  // Each producer's call-frame data reads as its producer wrote it (the
  // maker's CFA offsets factored, the other's in bytes): the same stack.
  EXPECT_EQ(run("break prog.c:23"), "Breakpoint set at 0x00008030 in down at prog.c:23\n");
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00008030 in down at prog.c:23\n")) << shown;
  EXPECT_EQ(run("print n"), "n = 0x00000000\n");
  EXPECT_EQ(run("where"),
            "#0   0x00008030 in down at prog.c:23\n"
            "#1   0x00008040 in down at prog.c:24\n"
            "#2   0x00008040 in down at prog.c:24\n"
            "#3   0x00008040 in down at prog.c:24\n"
            "#4   0x00008040 in down at prog.c:24\n"
            "#5   0x00008040 in down at prog.c:24\n"
            "#6   0x00008054 in main at prog.c:34\n"
            "#7   0x00008008 in _start+0x8\n");
  // finish runs to the return into down(1), one frame out.
  shown = run("finish");
  EXPECT_EQ(last, CommandStatus::done) << shown;
  EXPECT_TRUE(contains(shown, "  at 0x00008040 in down at prog.c:24\n")) << shown;
  EXPECT_EQ(run("print n"), "n = 0x00000001\n");
  EXPECT_EQ(run("where"),
            "#0   0x00008040 in down at prog.c:24\n"
            "#1   0x00008040 in down at prog.c:24\n"
            "#2   0x00008040 in down at prog.c:24\n"
            "#3   0x00008040 in down at prog.c:24\n"
            "#4   0x00008040 in down at prog.c:24\n"
            "#5   0x00008054 in main at prog.c:34\n"
            "#6   0x00008008 in _start+0x8\n");
}

TEST_P(BothProducers, TheOutOfLineCopyOfAnInlinedProcedureHasItsRealCaller) {
  EXPECT_EQ(run("break twice"), "Breakpoint set at 0x0000801c in twice at prog.c:14\n");
  run("go");
  EXPECT_EQ(run("where"),
            "#0   0x0000801c in twice at prog.c:14\n"
            "#1   0x00008058 in main at prog.c:34\n"
            "#2   0x00008008 in _start+0x8\n");
  EXPECT_EQ(run("print v"), "v = 0x00000005\n");
}

TEST_P(BothProducers, MatrixAndUnionValues) {
  EXPECT_EQ(run("print m[1][2]"), "m[1][2] = 0x0000000c\n");
  EXPECT_EQ(run("print m[0][1]"), "m[0][1] = 0x00000001\n");
  EXPECT_EQ(run("print m"), "m = {{0x00000000, 0x00000001, 0x00000002}, {0x0000000a, 0x0000000b, 0x0000000c}}\n");
  // The members of the union, which have no location, lie at its start:
  // printed whole or one by one, the same values.
  EXPECT_EQ(run("print w.whole"), "w.whole = 0x80ff4142\n");
  EXPECT_EQ(run("print w"), "w = {whole = 0x80ff4142, bytes = {B, A, \\xff, \\x80}}\n");
  // What the terminal gets of bytes at 0x80 and above is an escape.
  std::string shown = run("print w.bytes[3]");
  EXPECT_EQ(debug_session::terminal_text(shown.data(), shown.size()), "w.bytes[3] = \\x80\n");
}

INSTANTIATE_TEST_SUITE_P(Producers, BothProducers, ::testing::Values(Producer::maker, Producer::standard),
                         [](const ::testing::TestParamInfo<Producer> &info) {
                           return std::string(info.param == Producer::maker ? "Maker" : "Standard");
                         });

class StandardProducer : public ControllerSession {
 protected:
  testkit::ScratchFile image{"producer_standard.elf", image_bytes(Producer::standard)};
};

TEST_F(StandardProducer, TheUnreadableUnitIsPassedOverAndTheRestDebugged) {
  std::string shown = load_caught(image.name());
  EXPECT_TRUE(contains(shown, "WARNING: Compile unit 'lib.c' at 0x")) << shown;
  EXPECT_TRUE(
      contains(shown, " is of DWARF version 3, which this reader does not read (it reads version 2): passed over\n"))
      << shown;
  // The entry point stands though the flags word lacks the has-entry bit.
  EXPECT_TRUE(contains(shown, "Loaded producer_standard.elf\n  at 0x00008000 in _start\n")) << shown;
  EXPECT_EQ(run("break down"), "Breakpoint set at 0x00008028 in down at prog.c:22\n");
  std::string stopped = run("go");
  EXPECT_TRUE(contains(stopped, "  at 0x00008028 in down at prog.c:22\n")) << stopped;
  EXPECT_EQ(run("print m[1][2]"), "m[1][2] = 0x0000000c\n");
}

TEST_F(StandardProducer, LiskCodeIsListedAsLiskAndItsLiteralPoolAsData) {
  load_caught(image.name());
  std::vector<std::string> lines = lines_of(run("disassemble 0x8074 5"));
  ASSERT_EQ(lines.size(), 5u);
  const char *const addresses[] = {"   0x00008074 ", "   0x00008076 ", "   0x00008078 ", "   0x0000807a ",
                                   "   0x0000807c "};
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, 14), addresses[i]) << lines[i];
  EXPECT_TRUE(contains(lines[0], "add")) << lines[0];
  EXPECT_TRUE(contains(lines[1], "ldr")) << lines[1];
  EXPECT_TRUE(contains(lines[3], "bx")) << lines[3];
  EXPECT_TRUE(contains(lines[4], "dcd")) << lines[4];
  EXPECT_TRUE(contains(lines[4], "0x00000100")) << lines[4];

  // Stopped in the Lisk routine, the listing around the pc is Lisk, the
  // literal still data, and the stack walks back into the Qor caller.
  EXPECT_EQ(run("break lisk_sum"), "Breakpoint set at 0x00008074 in lisk_sum at prog.c:29\n");
  run("go");
  lines = lines_of(run("disassemble"));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2].substr(0, 14), "=> 0x00008074 ");
  EXPECT_EQ(lines[3].substr(0, 14), "   0x00008076 ");
  EXPECT_EQ(lines[6].substr(0, 14), "   0x0000807c ");
  EXPECT_TRUE(contains(lines[6], "dcd")) << lines[6];
  EXPECT_EQ(run("where"),
            "#0   0x00008074 in lisk_sum at prog.c:29\n"
            "#1   0x00008068 in main at prog.c:35\n"
            "#2   0x00008008 in _start+0x8\n");
}

TEST_F(StandardProducer, AnImageWithoutSymbolsLoadsEverySegment) {
  testkit::sample::ProducerProgram program = testkit::sample::build_producer_program(Producer::standard);
  ASSERT_TRUE(program.ok()) << program.error;
  testkit::image::ElfOptions options;
  options.symbols = false;
  options.flags = program.elf_flags;
  testkit::image::WriteResult stripped = testkit::image::write_elf(program.image, options);
  ASSERT_TRUE(stripped.ok()) << stripped.error;
  testkit::ScratchFile file("producer_stripped.elf", std::string(stripped.bytes.begin(), stripped.bytes.end()));
  load_caught(file.name());
  // The four segments are in memory: the start-up (MOV sp, #0x80000), the
  // library routine (MOV r0, #0; MOV pc, lr) and the data.
  EXPECT_EQ(run("memory 0x8000 1"), "0x00008000: e3a0d702\n");
  EXPECT_EQ(run("memory 0x9000 2"), "0x00009000: e3a00000 e1a0f00e\n");
  EXPECT_EQ(run("memory 0xa014 2"), "0x0000a014: 0000000c 80ff4142\n");
  // The program runs to its exit call.
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00000008\n")) << shown;
}

}  // namespace
}  // namespace producer_session_test
}  // namespace dbgctl
