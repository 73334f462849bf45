// The Command Line Interface's plain logic against stand-in automation
// objects: each command's calls of the automation members and its output,
// and scripts that wait for the end of each request and go on after errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_model.h"
#include "fake_automation.h"
#include "scratch_file.h"

namespace cli_model_test {
namespace {

using namespace cli_fake;
using qor_views::CliInterpreter;

// ------------------------------------------------------------------ a stand-in debugger

// One image with the source file sample.c (40 lines, its range counted
// from 0: row r is line r + 1, as the engine counts it) and the procedures
// fill (starting at line 28) and main; a unit (id 2, engine thread handle
// 1001) stopped in fill at line 30, address 0x804C, called from main and
// _start; a register bank; memory whose bytes count up from 1; the
// expressions counter (7), pt (a structure {x 0, y 10}), p (a pointer to
// 0x9000), &table (0x9100); breakpoints kept in a list.
class FakeDebugger {
 public:
  FakeDebugger() : log(std::make_shared<CallLog>()) {
    root = Make("root");
    unit = Make("unit");
    image = Make("image");
    file = Make("file");
    fill = Make("fill");
    main_fn = Make("main");

    file->Answer("Name", Text("sample.c")).Answer("Handle", Num(5001));
    file->On("Lines", [this](const std::vector<AutoValue> &args) {
      long long first = args[0].AsNumber(), count = args[1].AsNumber();
      std::vector<FakeRef> lines;
      for (long long row = first < 0 ? 0 : first; row < first + count && row < 40; ++row)
        lines.push_back(SourceLine(row + 1));
      return Obj(Collection("lines", log, [lines] { return lines; }));
    });
    fill->Answer("Name", Text("fill")).Answer("Handle", Num(4001)).Answer("File", Obj(file));
    fill->Answer("SourceLine", Obj(SourceLine(28)));
    main_fn->Answer("Name", Text("main")).Answer("Handle", Num(4002));
    image->Answer("Handle", Num(3001));
    image->Answer("Functions", Obj(Collection("functions", log, [this] {
                    return std::vector<FakeRef>{fill, main_fn};
                  })));
    image->Answer("Files", Obj(Collection("files", log, [this] { return std::vector<FakeRef>{file}; })));
    image->On("AsmLines", [this](const std::vector<AutoValue> &args) {
      std::vector<FakeRef> lines;
      if (args[0].AsText() == "32768") lines.push_back(Make("asm8000")->Answer("Handle", Num(6001)).shared());
      return Obj(Collection("asmlines", log, [lines] { return lines; }));
    });

    root->Answer("Images", Obj(Collection("images", log, [this] { return std::vector<FakeRef>{image}; })));
    root->Answer("BreakPoints", Obj(Collection("breakpoints", log, [this] { return breakpoints; })));
    root->On("CreateBreakPoint", [this](const std::vector<AutoValue> &) {
      FakeRef point = Make("bp" + std::to_string(++made_points));
      point->Answer("SetPosFromObject", AutoValue()).Answer("SetPosFromSource", AutoValue());
      point->Answer("SetPosFromAsm", AutoValue()).Answer("InitThread", AutoValue());
      std::weak_ptr<FakeObject> weak = point;
      point->On("InitSet", [this, weak](const std::vector<AutoValue> &) {
        if (accept_breakpoints) breakpoints.push_back(weak.lock());
        return AutoValue();
      });
      return Obj(point);
    });
    root->On("DeleteBreakPoint", [this](const std::vector<AutoValue> &args) {
      long long n = args[0].AsNumber();
      if (n >= 0 && n < (long long)breakpoints.size()) breakpoints.erase(breakpoints.begin() + n);
      return AutoValue();
    });
    root->On("LoadImage", [](const std::vector<AutoValue> &args) { return Num(args[0].AsText() == "sample.elf"); });
    root->On("GetObjectFromID", [this](const std::vector<AutoValue> &args) {
      return Obj(args[0].AsNumber() == 2 && unit_alive ? unit : nullptr);
    });
    root->On("GetCurrentThread", [this](const std::vector<AutoValue> &) { return Obj(current_unit); });
    current_unit = unit;

    unit->Answer("ID", Num(2)).Answer("Handle", Num(1001));
    for (const char *member : {"Run", "Step", "StepIn", "StepOut", "Break"}) unit->Answer(member, AutoValue());
    FakeRef entry_fill = Entry("fill", "0x0000804C", 30);
    FakeRef entry_main = Entry("main", "0x000080A0", 52);
    FakeRef entry_start = Entry("_start", "0x00008000", 0);
    unit->Answer("CurrentStackEntry", Obj(entry_fill));
    unit->Answer("GetStackEntries", Obj(Collection("stack", log, [=] {
                   return std::vector<FakeRef>{entry_fill, entry_main, entry_start};
                 })));
    FakeRef bank = Make("bank");
    std::vector<FakeRef> registers = {Register("r0", "0"), Register("r1", "42"), Register("sp", "65536"),
                                      Register("lr", "-1"), Register("pc", "32844")};
    bank->Answer("Registers", Obj(Collection("registers", log, [registers] { return registers; })));
    unit->Answer("RegBanks", Obj(Collection("banks", log, [bank] { return std::vector<FakeRef>{bank}; })));
    unit->On("CreateMemory", [this](const std::vector<AutoValue> &args) {
      FakeRef memory = Make("memory");
      long long size = args[1].AsNumber();
      memory->Answer("GetFromTarget", AutoValue());
      memory->Answer("Bank", Obj(Make("membank")->Answer("IsBigEndian", Num(big_endian)).shared()));
      memory->On("GetFromBuffer", [size](const std::vector<AutoValue> &a) {
        long long offset = a[0].AsNumber();
        return Num(offset < size ? offset + 1 : 0);
      });
      return Obj(memory);
    });
    counter = Value("counter", 1, "7");
    counter->On("SetValue", [this](const std::vector<AutoValue> &args) {
      counter->Answer("GetValue", Text(args[0].AsText()));
      return AutoValue();
    });
    unit->On("CreateExpression", [this](const std::vector<AutoValue> &args) {
      std::string text = args[0].AsText();
      if (text == "counter") return Obj(counter);
      if (text == "pt") return Obj(Value("pt", 32, "0", {Value("pt.x", 1, "0"), Value("pt.y", 1, "10")}));
      if (text == "p") return Obj(Value("p", 16, "36864"));
      if (text == "&table") return Obj(Value("&table", 16, "37120"));
      if (text == "counter + 1") return Obj(Value("counter + 1", 1, "8"));
      return Obj(nullptr);
    });
  }

  FakeRef Make(const std::string &name) {
    objects.push_back(std::make_shared<FakeObject>(name, log));
    return objects.back();
  }
  FakeRef SourceLine(long long number) {
    FakeRef line = Make("line" + std::to_string(number));
    line->Answer("LineNumber", Num(number - 1)).Answer("Text", Text("text of line " + std::to_string(number)));
    line->Answer("Handle", Num(7000 + number));
    return line;
  }
  FakeRef Entry(const std::string &name, const std::string &address, long long line) {
    FakeRef entry = Make("entry_" + name);
    entry->Answer("Name", Text(name));
    entry->Answer("AsmLine", Obj(Make("asm_" + name)->Answer("FormatAddress", Text(address)).shared()));
    entry->Answer("File", Obj(line > 0 ? file : nullptr));
    entry->Answer("SourceLine", Obj(line > 0 ? SourceLine(line) : nullptr));
    return entry;
  }
  FakeRef Register(const std::string &name, const std::string &value) {
    FakeRef reg = Make("reg_" + name);
    reg->Answer("Name", Text(name)).Answer("GetValue", Text(value)).Answer("SizeInBytes", Num(4));
    return reg;
  }
  FakeRef Value(const std::string &name, long long type, const std::string &value,
                std::vector<FakeRef> members = {}) {
    FakeRef v = Make("expr(" + name + ")");
    v->Answer("GetName", Text(name)).Answer("GetType", Num(type)).Answer("GetValue", Text(value));
    v->Answer("IsValid", Num(1)).Answer("GetSize", Num(4));
    v->Answer("Dereference", Obj(Collection("members", log, [members] { return members; })));
    return v;
  }

  std::shared_ptr<CallLog> log;
  std::vector<FakeRef> objects;
  FakeRef root, unit, image, file, fill, main_fn, counter, current_unit;
  std::vector<FakeRef> breakpoints;
  int made_points = 0;
  bool accept_breakpoints = true;
  bool unit_alive = true;
  long long big_endian = 0;
};

// The interpreter over a stand-in debugger, with its output collected.
class CliFixture : public ::testing::Test {
 protected:
  CliFixture() : cli([this](const std::string &line) { output.push_back(line); }) {
    cli.SetRoot(debugger.root);
    EXPECT_TRUE(cli.SetUnit(debugger.unit));
    debugger.log->clear();
  }

  // The calls of the log that are not collection walks (Count, Item).
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (const std::string &call : *debugger.log)
      if (call.find(".Count(") == std::string::npos && call.find(".Item(") == std::string::npos)
        calls.push_back(call);
    return calls;
  }

  // Whether the calls hold `expected` in this order (other calls between).
  ::testing::AssertionResult MadeCalls(const std::vector<std::string> &expected) const {
    std::vector<std::string> calls = Calls();
    size_t at = 0;
    for (const std::string &call : calls)
      if (at < expected.size() && call == expected[at]) ++at;
    if (at == expected.size()) return ::testing::AssertionSuccess();
    std::string made;
    for (const std::string &call : calls) made += "\n  " + call;
    return ::testing::AssertionFailure() << "missing " << expected[at] << "; the calls were:" << made;
  }

  FakeDebugger debugger;
  std::vector<std::string> output;
  CliInterpreter cli;
};

// ------------------------------------------------------------------ commands

struct CommandCase {
  const char *line;
  std::vector<std::string> calls;   // in this order, others may come between
  std::vector<std::string> output;  // after the echoed line
  bool waits;                       // the command waits for the end of its request
};

TEST_F(CliFixture, EachCommandMakesItsAutomationCallsAndPrintsItsForm) {
  const CommandCase cases[] = {
      {"load sample.elf", {"root.LoadImage('sample.elf', 0)"}, {}, true},
      {"load missing.elf", {"root.LoadImage('missing.elf', 0)"}, {"load: cannot load 'missing.elf'"}, false},
      {"load", {}, {"load: name the image to load"}, false},
      {"break fill",
       {"root.CreateBreakPoint()", "bp1.SetPosFromObject(4001)", "unit.Handle()", "bp1.InitThread(1001)",
        "bp1.InitSet()"},
       {"Breakpoint set at fill"},
       false},
      {"b sample.c:30",
       {"file.Lines(29, 2)", "root.CreateBreakPoint()", "bp1.SetPosFromSource(3001, 5001, 7030)",
        "bp1.InitThread(1001)", "bp1.InitSet()"},
       {"Breakpoint set at sample.c:30"},
       false},
      {"break 0x8000",
       {"image.AsmLines('32768', 4, 2)", "root.CreateBreakPoint()", "bp1.SetPosFromAsm(3001, 6001)",
        "bp1.InitThread(1001)", "bp1.InitSet()"},
       {"Breakpoint set at 0x00008000"},
       false},
      {"break nosuch", {"image.Functions()"}, {"break: no procedure 'nosuch'"}, false},
      {"break other.c:3", {"image.Files()"}, {"break: no source file 'other.c'"}, false},
      {"break sample.c:41", {"file.Lines(40, 2)"}, {"break: no line 41 in 'sample.c'"}, false},
      {"break 0x10", {"image.AsmLines('16', 4, 2)"}, {"break: no code is known at 0x00000010"}, false},
      {"break", {}, {"break: no location given"}, false},
      {"go", {"root.GetObjectFromID(2)", "unit.Run(0)"}, {}, true},
      {"g now", {}, {"go: takes no arguments"}, false},
      {"step", {"unit.Step(1, 1)"}, {}, true},
      {"stepin", {"unit.StepIn(1, 1)"}, {}, true},
      {"stepout", {"unit.StepOut(1, 1)"}, {}, true},
      {"stop", {"unit.Break()"}, {}, false},
      {"print counter", {"unit.CreateExpression('counter')", "expr(counter).GetValue()"}, {"counter = 7"}, false},
      {"p pt", {"unit.CreateExpression('pt')", "expr(pt).Dereference()"}, {"pt = {x = 0, y = 10}"}, false},
      {"print p", {"unit.CreateExpression('p')"}, {"p = 0x00009000"}, false},
      {"print nosuch", {"unit.CreateExpression('nosuch')"}, {"print: cannot evaluate 'nosuch'"}, false},
      {"print", {}, {"print: name the expression to show"}, false},
      {"set counter = 0x10",
       {"unit.CreateExpression('counter')", "expr(counter).SetValue('16')", "expr(counter).GetValue()"},
       {"counter = 16"},
       false},
      {"set counter = counter + 1",
       {"unit.CreateExpression('counter + 1')", "unit.CreateExpression('counter')", "expr(counter).SetValue('8')"},
       {"counter = 8"},
       false},
      {"set counter =", {}, {"set: no value after '='"}, false},
      {"set counter", {}, {"set: give LVALUE = EXPRESSION"}, false},
      {"where",
       {"unit.GetStackEntries(0)"},
       {"#0   0x0000804c in fill at sample.c:30", "#1   0x000080a0 in main at sample.c:52",
        "#2   0x00008000 in _start"},
       false},
      {"registers",
       {"unit.RegBanks()", "bank.Registers()", "reg_r0.GetValue()", "reg_pc.GetValue()"},
       {"r0   0x00000000  r1   0x0000002a  sp   0x00010000  lr   0xffffffff", "pc   0x0000804c"},
       false},
      {"memory 0x9000 5",
       {"unit.CreateMemory('36864', 20)", "memory.GetFromTarget()", "memory.GetFromBuffer(19, 0)"},
       {"0x00009000: 04030201 08070605 0c0b0a09 100f0e0d", "0x00009010: 14131211"},
       false},
      {"x &table 1",
       {"unit.CreateExpression('&table')", "unit.CreateMemory('37120', 4)"},
       {"0x00009100: 04030201"},
       false},
      {"memory 0x9000 0", {}, {"memory: the count must be a number from 1 to 4096: '0'"}, false},
      {"list",
       {"unit.CurrentStackEntry()", "file.Lines(25, 11)"},
       {"    26  text of line 26", "    27  text of line 27", "    28  text of line 28", "    29  text of line 29",
        "=>  30  text of line 30", "    31  text of line 31", "    32  text of line 32", "    33  text of line 33",
        "    34  text of line 34", "    35  text of line 35"},
       false},
      {"list sample.c:2",
       {"file.Lines(0, 8)"},
       {"     1  text of line 1", "     2  text of line 2", "     3  text of line 3", "     4  text of line 4",
        "     5  text of line 5", "     6  text of line 6", "     7  text of line 7"},
       false},
      {"list fill",
       {"file.Lines(23, 11)"},
       {"    24  text of line 24", "    25  text of line 25", "    26  text of line 26", "    27  text of line 27",
        "    28  text of line 28", "    29  text of line 29", "=>  30  text of line 30", "    31  text of line 31",
        "    32  text of line 32", "    33  text of line 33"},
       false},
      {"frobnicate", {}, {"frobnicate: no such command (try 'help')"}, false},
      {"help stepin", {}, {"  stepin  step a source statement, into procedure calls (also si)"}, false},
      {"help nosuch", {}, {"help: no command 'nosuch'"}, false},
  };
  for (const CommandCase &c : cases) {
    SCOPED_TRACE(c.line);
    FakeDebugger fresh;
    std::vector<std::string> lines;
    CliInterpreter interpreter([&lines](const std::string &line) { lines.push_back(line); });
    interpreter.SetRoot(fresh.root);
    ASSERT_TRUE(interpreter.SetUnit(fresh.unit));
    fresh.log->clear();
    interpreter.Enter(c.line);
    std::vector<std::string> calls;
    for (const std::string &call : *fresh.log)
      if (call.find(".Count(") == std::string::npos && call.find(".Item(") == std::string::npos)
        calls.push_back(call);
    size_t at = 0;
    for (const std::string &call : calls)
      if (at < c.calls.size() && call == c.calls[at]) ++at;
    std::string made;
    for (const std::string &call : calls) made += "\n  " + call;
    EXPECT_EQ(at, c.calls.size()) << "calls made:" << made;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), std::string("> ") + c.line);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.output);
    EXPECT_EQ(interpreter.Waiting(), c.waits);
  }
}

TEST_F(CliFixture, HelpListsEveryCommandWithItsSynopsis) {
  cli.Enter("help");
  ASSERT_GE(output.size(), 3u);
  EXPECT_EQ(output[1], "Commands:");
  const char *names[] = {"load",  "break", "clear", "go",        "step",   "stepin", "stepout", "stop",
                         "print", "set",   "where", "registers", "memory", "list",   "help"};
  for (const char *name : names) {
    bool found = false;
    for (const std::string &line : output) found = found || line.rfind(std::string("  ") + name + " ", 0) == 0;
    EXPECT_TRUE(found) << name;
  }
}

TEST_F(CliFixture, ClearDeletesTheBreakpointsAtTheLocationByTheirNumbers) {
  // Three breakpoints: at sample.c:28 (where fill starts), at 0x8000, and
  // at sample.c:28 again; the breakpoints answer their places.
  auto point = [this](const std::string &name, long long line, const char *address) {
    FakeRef p = debugger.Make(name);
    p->Answer("Name", Text(""));
    p->Answer("AsmLine", Obj(debugger.Make(name + "_asm")->Answer("FormatAddress", Text(address)).shared()));
    p->Answer("File", Obj(line ? debugger.file : nullptr));
    p->Answer("SourceLine", Obj(line ? debugger.SourceLine(line) : nullptr));
    return p;
  };
  debugger.breakpoints = {point("a", 28, "0x00008040"), point("b", 0, "0x00008000"), point("c", 28, "0x00008040")};

  cli.Enter("clear fill");
  EXPECT_TRUE(MadeCalls({"root.DeleteBreakPoint(2)", "root.DeleteBreakPoint(0)"}));
  ASSERT_EQ(debugger.breakpoints.size(), 1u);
  EXPECT_EQ(debugger.breakpoints[0]->name(), "b");
  EXPECT_EQ(output.back(), "Breakpoint cleared at fill");

  cli.Enter("clear sample.c:28");
  EXPECT_EQ(output.back(), "clear: no breakpoint at sample.c:28");
  cli.Enter("clear 0x8000");
  EXPECT_TRUE(debugger.breakpoints.empty());
  EXPECT_EQ(output.back(), "Breakpoint cleared at 0x00008000");
}

TEST_F(CliFixture, ABreakpointTheDebuggerDidNotKeepIsReportedAsNotSet) {
  debugger.accept_breakpoints = false;
  cli.Enter("break fill");
  EXPECT_EQ(output.back(), "break: no breakpoint was set at fill");
}

TEST_F(CliFixture, AFailedMemberIsReportedInOneLineAndNothingWaits) {
  debugger.unit->Fail("Run", "The operation is not allowed now.");
  cli.Enter("go");
  EXPECT_EQ(output, (std::vector<std::string>{"> go", "go: The operation is not allowed now."}));
  EXPECT_FALSE(cli.Waiting());
}

TEST_F(CliFixture, BigEndianMemoryPutsTheFirstByteHighest) {
  debugger.big_endian = 1;
  cli.Enter("memory 0x9000 1");
  EXPECT_EQ(output.back(), "0x00009000: 01020304");
}

TEST_F(CliFixture, AGoneUnitGivesWayToTheCurrentUnit) {
  debugger.unit_alive = false;
  cli.Enter("stop");
  EXPECT_TRUE(MadeCalls({"root.GetObjectFromID(2)", "root.GetCurrentThread()", "unit.Break()"}));
  debugger.current_unit = nullptr;
  cli.Enter("stop");
  EXPECT_EQ(output.back(), "stop: no current unit");
}

TEST(CliWithoutDebuggerTest, CommandsSayThereIsNoAutomationObjectButHelpWorks) {
  std::vector<std::string> output;
  CliInterpreter cli([&output](const std::string &line) { output.push_back(line); });
  cli.Enter("go");
  EXPECT_EQ(output.back(), "go: the debugger gave this view no automation object");
  cli.Enter("help go");
  EXPECT_EQ(output.back(), "  go  run until the target stops (also g)");
}

// ------------------------------------------------------------------ requests and scripts

TEST_F(CliFixture, AnExecutionCommandReportsTheStopWhenItsRequestIsDone) {
  cli.Enter("go");
  EXPECT_TRUE(cli.Waiting());
  EXPECT_EQ(output.size(), 1u);
  cli.RequestDone();
  EXPECT_FALSE(cli.Waiting());
  EXPECT_EQ(output, (std::vector<std::string>{"> go", "Stopped", "  at 0x0000804c in fill at sample.c:30",
                                              "  30\ttext of line 30"}));
  // A request the view did not make (a Go of the main frame) reports nothing.
  cli.RequestDone();
  EXPECT_EQ(output.size(), 4u);
}

// A stop of a running program (started by the main frame or by go) is
// reported when the debugger says it has stopped, as a breakpoint's stop
// is: "Stopped" and its place; a stop with nothing running reports nothing.
TEST_F(CliFixture, AStopOfARunningProgramReportsTheStopAndItsPlace) {
  bool running = true;
  cli.SetProgramRunning([&running] { return running; });
  cli.Enter("stop");
  EXPECT_TRUE(MadeCalls({"unit.Break()"}));
  EXPECT_TRUE(cli.Waiting());
  running = false;
  cli.RequestDone();
  EXPECT_FALSE(cli.Waiting());
  EXPECT_EQ(output, (std::vector<std::string>{"> stop", "Stopped", "  at 0x0000804c in fill at sample.c:30",
                                              "  30\ttext of line 30"}));
  output.clear();
  cli.Enter("stop");
  EXPECT_FALSE(cli.Waiting());
  EXPECT_EQ(output, (std::vector<std::string>{"> stop"}));
}

// A run to the program's end says so, as the Output view does, in place of
// the stop's position.
TEST_F(CliFixture, ARunToTheProgramsEndSaysTheProgramTerminated) {
  bool ended = false;
  cli.SetProgramEnded([&ended] { return ended; });
  cli.Enter("go");
  ended = true;
  cli.RequestDone();
  EXPECT_EQ(output, (std::vector<std::string>{"> go", "Program terminated normally."}));
}

// The engine's stop positions name their source line by number only: the
// line object they hand out has no text, so the text shown is the file's.
TEST_F(CliFixture, AStopWhoseLineObjectHasNoTextShowsTheFilesTextOfTheLine) {
  struct Case {
    long long line;
    const char *shown;
  };
  const Case cases[] = {
      {30, "  30\ttext of line 30"},
      {1, "  1\ttext of line 1"},
      {45, "  45\t"},  // beyond the file's 40 lines: no text and no error
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    FakeRef bare = debugger.Make("bare");
    bare->Answer("LineNumber", Num(c.line - 1)).Answer("Text", Text(""));
    FakeRef entry = debugger.Entry("fill", "0x0000804C", c.line);
    entry->Answer("SourceLine", Obj(bare));
    debugger.unit->Answer("CurrentStackEntry", Obj(entry));
    output.clear();
    debugger.log->clear();
    cli.Enter("go");
    cli.RequestDone();
    EXPECT_EQ(output,
              (std::vector<std::string>{"> go", "Stopped",
                                        "  at 0x0000804c in fill at sample.c:" + std::to_string(c.line), c.shown}));
    EXPECT_TRUE(MadeCalls({"file.Lines(" + std::to_string(c.line - 1) + ", 2)"}));
  }
}

// A stop where no symbol lies, such as the software-interrupt vector where
// the program's exit call ends a run: the debugger names the stack entry by
// its address and says so, and the report gives the address alone, as the
// controller does.  Whether the name is kept follows what the debugger says,
// not how the name reads: a symbol of its own that looks like an address
// (a linker symbol may be named "0x8") is printed as a name.
TEST_F(CliFixture, AStopWithoutASymbolIsReportedByItsAddressAlone) {
  struct Case {
    const char *name;  // the stack entry's, as the debugger gives it
    const char *address;
    int name_is_address;  // the entry's NameIsAddress; -1: the entry has no such member
    const char *shown;
  };
  const Case cases[] = {
      {"0x8", "0x00000008", 1, "  at 0x00000008"},
      {"", "0x00000008", 0, "  at 0x00000008"},
      {"0x8", "0x00000008", 0, "  at 0x00000008 in 0x8"},   // a symbol named like its address
      {"0x8", "0x00000008", -1, "  at 0x00000008 in 0x8"},  // nothing says it stands in
      {"0x8", "0x0000000C", 0, "  at 0x0000000c in 0x8"},   // not this address's own name
      {"0x0000000c", "0x0000000C", 1, "  at 0x0000000c"},   // the stand-in's form is the debugger's
      {"_start+0x4c", "0x0000804C", 0, "  at 0x0000804c in _start+0x4c"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    FakeRef entry = debugger.Entry(c.name, c.address, 0);
    if (c.name_is_address >= 0) entry->Answer("NameIsAddress", Num(c.name_is_address));
    debugger.unit->Answer("CurrentStackEntry", Obj(entry));
    output.clear();
    cli.Enter("go");
    cli.RequestDone();
    EXPECT_EQ(output, (std::vector<std::string>{"> go", "Stopped", c.shown}));
  }
}

TEST_F(CliFixture, ALoadReportsTheImageWhenItsRequestIsDone) {
  cli.Enter("load sample.elf");
  cli.RequestDone();
  EXPECT_EQ(output[1], "Loaded sample.elf");
}

TEST_F(CliFixture, ALoadWithoutAUnitReportsTheImageAlone) {
  debugger.unit_alive = false;
  debugger.current_unit = nullptr;
  cli.Enter("load sample.elf");
  cli.RequestDone();
  EXPECT_EQ(output, (std::vector<std::string>{"> load sample.elf", "Loaded sample.elf"}));
}

TEST_F(CliFixture, ADoneThatComesWhileTheRequestIsMadeEndsTheWait) {
  debugger.unit->On("Run", [this](const std::vector<AutoValue> &) {
    cli.RequestDone();
    return AutoValue();
  });
  cli.Enter("go");
  EXPECT_FALSE(cli.Waiting());
  EXPECT_EQ(output[1], "Stopped");
}

TEST_F(CliFixture, AScriptWaitsForEachRequestAndGoesOnAfterErrors) {
  cli.RunScript("demo", {"# the demo", "load sample.elf", "break fill", "", "go", "frobnicate", "print nosuch",
                         "step", "print counter"});
  // The load waits: nothing after it has run.
  EXPECT_TRUE(cli.Waiting());
  EXPECT_TRUE(cli.ScriptActive());
  EXPECT_EQ(output, (std::vector<std::string>{"> load sample.elf"}));
  EXPECT_TRUE(MadeCalls({"root.LoadImage('sample.elf', 0)"}));
  EXPECT_FALSE(MadeCalls({"root.CreateBreakPoint()"}));

  cli.RequestDone();  // loaded: break and go run, go waits
  EXPECT_TRUE(MadeCalls({"root.CreateBreakPoint()", "unit.Run(0)"}));
  EXPECT_TRUE(cli.Waiting());
  EXPECT_FALSE(MadeCalls({"unit.Step(1, 1)"}));

  cli.RequestDone();  // stopped: the two errors print a line each, step waits
  EXPECT_TRUE(MadeCalls({"unit.Step(1, 1)"}));
  EXPECT_TRUE(cli.Waiting());

  cli.RequestDone();  // the last line runs and the script ends
  EXPECT_FALSE(cli.Waiting());
  EXPECT_FALSE(cli.ScriptActive());
  const std::vector<std::string> expected = {
      "> load sample.elf",
      "Loaded sample.elf",
      "  at 0x0000804c in fill at sample.c:30",
      "  30\ttext of line 30",
      "> break fill",
      "Breakpoint set at fill",
      "> go",
      "Stopped",
      "  at 0x0000804c in fill at sample.c:30",
      "  30\ttext of line 30",
      "> frobnicate",
      "frobnicate: no such command (try 'help')",
      "> print nosuch",
      "print: cannot evaluate 'nosuch'",
      "> step",
      "Stopped",
      "  at 0x0000804c in fill at sample.c:30",
      "  30\ttext of line 30",
      "> print counter",
      "counter = 7",
  };
  EXPECT_EQ(output, expected);
}

TEST_F(CliFixture, AScriptGoesOnWhenAnExecutionRequestIsRefused) {
  debugger.unit->Fail("Step", "The operation is not allowed now.");
  cli.RunScript("s", {"step", "print counter"});
  EXPECT_FALSE(cli.Waiting());
  EXPECT_FALSE(cli.ScriptActive());
  EXPECT_EQ(output, (std::vector<std::string>{"> step", "step: The operation is not allowed now.", "> print counter",
                                              "counter = 7"}));
}

TEST_F(CliFixture, ASecondScriptWhileOneWaitsIsRefused) {
  cli.RunScript("first", {"go", "print counter"});
  cli.RunScript("second", {"stop"});
  EXPECT_EQ(output.back(), "cannot run the script 'second': the script 'first' is still running");
  EXPECT_FALSE(MadeCalls({"unit.Break()"}));
  cli.RequestDone();
  EXPECT_EQ(output.back(), "counter = 7");
}

TEST_F(CliFixture, ScriptFilesAreReadLineByLine) {
  testkit::ScratchFile script("cli_script.txt", std::string("print counter\r\nprint p\n"));
  EXPECT_TRUE(cli.RunScriptFile(script.name()));
  EXPECT_EQ(output, (std::vector<std::string>{"> print counter", "counter = 7", "> print p", "p = 0x00009000"}));
  EXPECT_FALSE(cli.RunScriptFile(script.name() + ".missing"));
  EXPECT_EQ(output.back(), "cannot open the script '" + script.name() + ".missing'");
}

}  // namespace
}  // namespace cli_model_test

namespace cli_model_test {
namespace {

// ------------------------------------------------------------------ the view's lines

// Tabs as a terminal shows the controller's output: blanks out to the next
// multiple of 8 columns, counted from the start of the line.
TEST(CliLinesTest, TabsAreFilledOutToTheNextMultipleOfEight) {
  struct Case {
    const char *line;
    const char *shown;
  };
  const Case cases[] = {
      {"  30\ttext of line 30", "  30    text of line 30"},  // the stop report's source line
      {"\tx", "        x"},
      {"1234567\tx", "1234567 x"},
      {"12345678\tx", "12345678        x"},
      {"  12\t\treturn 0;", "  12            return 0;"},  // a tab in the source text too
      {"a\tb\tc", "a       b       c"},
      {"no tab", "no tab"},
      {"", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(qor_views::ExpandCliTabs(c.line), c.shown) << c.line;
}

// ------------------------------------------------------------------ history

TEST(CliHistoryTest, WalksBackAndForthAndKeepsTheTypedLine) {
  qor_views::CliHistory history;
  std::string out = "untouched";
  EXPECT_FALSE(history.Back("x", out));
  EXPECT_FALSE(history.Forward(out));
  EXPECT_EQ(out, "untouched");
  for (const char *line : {"go", "", "   ", "step", "step", "print counter"}) history.Add(line);
  EXPECT_EQ(history.size(), 3u);  // blank lines and a repeat of the newest are not kept

  struct Walk {
    bool back;  // Up, else Down
    bool moved;
    const char *shown;
  };
  const Walk walk[] = {
      {true, true, "print counter"},
      {true, true, "step"},
      {true, true, "go"},
      {true, true, "go"},  // stays at the oldest
      {false, true, "step"},
      {false, true, "print counter"},
      {false, true, "wh"},  // past the newest: the line being typed
      {false, false, "wh"},
  };
  out = "wh";
  for (const Walk &w : walk) {
    SCOPED_TRACE(w.shown);
    bool moved = w.back ? history.Back(out, out) : history.Forward(out);
    EXPECT_EQ(moved, w.moved);
    EXPECT_EQ(out, w.shown);
  }
  history.Add("where");
  EXPECT_TRUE(history.Back("", out));
  EXPECT_EQ(out, "where");
}

}  // namespace
}  // namespace cli_model_test
