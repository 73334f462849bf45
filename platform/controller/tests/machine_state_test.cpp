// The sample program loaded onto the simulator: where it starts, the
// registers, memory and the disassembly, as the controller shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample_session.h"

// Addresses follow from sample.s: .text at 0x8000 (_start first, then scale,
// add_point, fill, main, each instruction 4 bytes), .data at 0xA000 (counter,
// then the four words of table).

namespace dbgctl {
namespace {

using LoadedSample = SampleSession;

TEST_F(ControllerSession, LoadingShowsTheEntryPoint) {
  // _start has no debug procedure of its own: the position is its symbol.
  EXPECT_EQ(run("load sample.elf"), "Loaded sample.elf\n  at 0x00008000 in _start\n");
  EXPECT_EQ(last, CommandStatus::done);
}

TEST_F(ControllerSession, RunningBeforeAnyLoadIsRefusedWithoutAStop) {
  // After the start-up the processor is "stopped" (5), from which the
  // toolbox starts no run (0x1030); nothing ran, so no stop is reported.
  if (!available_for("go", {Export::Dbg_Go})) return;
  EXPECT_EQ(run("go"), "go: " + session.error_text(0x1030) + "\n");
  EXPECT_EQ(last, CommandStatus::failed);
}

TEST_F(ControllerSession, LoadingAMissingImageFailsWithTheToolboxText) {
  std::string shown = run("load no_such_image.elf");
  EXPECT_EQ(last, CommandStatus::failed);
  EXPECT_EQ(shown, "load: " + session.error_text(0x1003) + "\n") << "the toolbox's \"file not found\"";
}

TEST_F(LoadedSample, RegistersOfTheSupervisorModeAtTheEntry) {
  // After the load: pc the entry point, cpsr 0xD3 (SVC with I and F set, the
  // condition flags clear), r11 cleared.  The rest is as the simulator's reset
  // left it: the registers 0 but for the reset exception's return address 4
  // in r14, and the supervisor's spsr the cpsr before it, 0x1D3.  Status
  // words show as "%", nzcvq, ift (a capital for a set bit), "_" and the mode.
  std::string shown = run("registers");
  ASSERT_EQ(last, CommandStatus::done) << shown;
  EXPECT_EQ(shown,
            "r0   0x00000000  r1   0x00000000  r2   0x00000000  r3   0x00000000\n"
            "r4   0x00000000  r5   0x00000000  r6   0x00000000  r7   0x00000000\n"
            "r8   0x00000000  r9   0x00000000  r10  0x00000000  r11  0x00000000\n"
            "r12  0x00000000  r13  0x00000000  r14  0x00000004  pc   0x00008000\n"
            "cpsr %nzcvqIFt_SVC\n"
            "spsr %nzcvqIFt_SVC\n");
}

TEST_F(LoadedSample, MemoryShowsTheDataWords) {
  // counter = 0 at 0xA000 and table[4] after it, all zero before the run;
  // the literal that add_point loads counter's address from lies at 0x805c.
  EXPECT_EQ(run("memory 0xa000 5"),
            "0x0000a000: 00000000 00000000 00000000 00000000\n"
            "0x0000a010: 00000000\n");
  EXPECT_EQ(run("memory 0x805c 1"), "0x0000805c: 0000a000\n");
  EXPECT_EQ(run("x 0x80b8 1"), "0x000080b8: 0000a004\n") << "fill's literal: the address of table";
}

TEST_F(LoadedSample, DisassemblyMarksThePc) {
  // The start-up: the stack, then main called through its procedure pointer.
  std::string shown = run("disassemble 0x8000 4");
  ASSERT_EQ(last, CommandStatus::done) << shown;
  std::vector<std::string> lines = lines_of(shown);
  ASSERT_EQ(lines.size(), 4u) << shown;
  EXPECT_EQ(lines[0].substr(0, 14), "=> 0x00008000 ");
  EXPECT_NE(lines[0].find("mov"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("r13,#0x80000"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].substr(0, 14), "   0x00008004 ");
  EXPECT_NE(lines[1].find("ldr"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2].substr(0, 14), "   0x00008008 ");
  EXPECT_EQ(lines[3].substr(0, 14), "   0x0000800c ");
  EXPECT_NE(lines[3].find("blx"), std::string::npos) << lines[3];
  // main's call of fill (sample.c:38) names its target.
  shown = run("disassemble 0x80c4 1");
  EXPECT_EQ(shown.substr(0, 14), "   0x000080c4 ") << shown;
  EXPECT_NE(shown.find("bl"), std::string::npos) << shown;
  EXPECT_NE(shown.find("fill"), std::string::npos) << "the call names its target: " << shown;
}

TEST_F(LoadedSample, DisassemblyAroundThePcStartsTwoInstructionsBefore) {
  std::string shown = run("disassemble");
  ASSERT_EQ(last, CommandStatus::done) << shown;
  std::vector<std::string> lines = lines_of(shown);
  ASSERT_EQ(lines.size(), 7u) << shown;
  EXPECT_EQ(lines[0].substr(0, 14), "   0x00007ff8 ");
  EXPECT_EQ(lines[2].substr(0, 14), "=> 0x00008000 ");
  EXPECT_EQ(lines[6].substr(0, 14), "   0x00008010 ");
}

TEST_F(LoadedSample, DisassemblyShowsDataAsData) {
  // The word after add_point is a literal (a data symbol): it is listed as a
  // word of data holding counter's address.
  std::string shown = run("disassemble 0x805c 1");
  ASSERT_EQ(last, CommandStatus::done) << shown;
  EXPECT_NE(shown.find("dcd"), std::string::npos) << shown;
  EXPECT_NE(shown.find("0x0000a000"), std::string::npos) << shown;
}

struct BadInputCase {
  const char *name;
  const char *line;
  const char *shown;  // the whole output
};

const BadInputCase kBadInputs[] = {
    {"UnknownCommand", "frobnicate now", "frobnicate: no such command (try 'help')\n"},
    {"LoadWithoutImage", "load", "load: name the image to load\n"},
    {"MemoryWithoutAddress", "memory", "memory: name the address to show\n"},
    {"MemoryCountZero", "memory 0xa000 0", "memory: the count must be a number from 1 to 4096: '0'\n"},
    {"MemoryCountTooLarge", "memory 0xa000 5000", "memory: the count '5000' is too large: the largest is 4096\n"},
    {"MemoryCountNotANumber", "memory 0xa000 many", "memory: the count must be a number from 1 to 4096: 'many'\n"},
    {"RegistersWithArguments", "registers r0", "registers: takes no arguments\n"},
    {"DisassembleCountZero", "disassemble 0x8000 0",
     "disassemble: the count must be a number from 1 to 1024: '0'\n"},
    {"HelpForNoCommand", "help frobnicate", "help: no command 'frobnicate'\n"},
};

class BadInput : public SampleSession, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInput, IsAnsweredPlainly) {
  const BadInputCase &c = GetParam();
  EXPECT_EQ(run(c.line), c.shown);
  EXPECT_EQ(last, CommandStatus::failed);
}

INSTANTIATE_TEST_SUITE_P(Lines, BadInput, ::testing::ValuesIn(kBadInputs),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LoadedSample, BlankLinesAndCommentsDoNothing) {
  EXPECT_EQ(run(""), "");
  EXPECT_EQ(run("   # break main"), "");
  EXPECT_EQ(last, CommandStatus::done);
}

}  // namespace
}  // namespace dbgctl
