// The loops' pass in the plain configuration leaves it where the general pass
// must take over: a fetch from the peripheral window goes to the device, and
// a memory-bus callback that the host's yield callback links in the middle of
// a run of contained instructions runs at the memory cycle it is due, and an
// instruction hook it links is called from the instruction of the yield on,
// as on the full path (a watchpoint on an address the program never touches
// sends every access there).  The page the pass fetches from follows the
// program across a page boundary, over instructions stored on it (from that
// page or from another) and to another page when the process ID changes.  All but the trace run on the
// timed and on the fast loop; only the timed loop traces.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "bus.h"
#include "core_bus.h"
#include "loop_test_support.h"
#include "rdi.h"
#include "skiv_state.h"
#include "sordi.h"

namespace plain_pass_test {
namespace {

using looptest::Machine;
using looptest::ScriptedRegion;

enum : uint32_t {
  DeviceLow = 0xC000,  // a device's registers: the peripheral window
  DeviceHigh = 0xC0FF,
  SoftwareInterruptZero = 0xEF000000u,
  Unwatched = 0x9F00,
  LinkedAfter = 10  // memory cycles from the yield to the linked callback
};

struct Loop {
  const char *name;
  const char *accuracy;  // 100 selects the timed loop, 49 the fast loop
};
const Loop kLoops[] = {{"Timed", "100"}, {"Fast", "49"}};

std::string loop_name(const ::testing::TestParamInfo<const Loop *> &info) { return info.param->name; }

SkivState *core_of(Machine &machine) { return static_cast<SkivState *>(machine.simulator().processor_handle()); }

// ---- a fetch from the peripheral window ----

class PeripheralFetch : public ::testing::TestWithParam<const Loop *> {};

// The branch is contained, so the pass that fetches at the device is still
// the plain one; the device answers SWI 0 where RAM holds MOV r7,#1.
TEST_P(PeripheralFetch, GoesToTheDevice) {
  Machine machine("Corvel-B", {}, {{"ACCURACY", GetParam()->accuracy}});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load("MOV r7,#0\nB device\n.space 0x3FF8\ndevice: MOV r7,#1\nSWI 0\n"), "");
  ScriptedRegion device(machine, DeviceLow, DeviceHigh);
  device.answer(0, 1, SoftwareInterruptZero);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine.get_register(7), 0u);
  EXPECT_EQ(machine.instructions(), 3u);  // MOV, B and the device's SWI
  ASSERT_FALSE(device.log().empty());
  EXPECT_EQ(device.log()[0].address, uint32_t(DeviceLow));
}

INSTANTIATE_TEST_SUITE_P(Loops, PeripheralFetch, ::testing::Values(&kLoops[0], &kLoops[1]), loop_name);

// ---- a run with a yield callback ----

// The counting loop of 1 + 2 x 1000 + 1 instructions, whose first yield comes
// at the 512th, in the loop, on a machine of the loop's ACCURACY; with
// `watched`, a watchpoint on an address it never touches sends it along the
// full path.
class YieldingRun {
 public:
  YieldingRun(const char *accuracy, bool watched) : machine_("Corvel-B", {}, {{"ACCURACY", accuracy}}) {
    EXPECT_TRUE(machine_.opened()) << machine_.host().text();
    if (!machine_.opened()) return;
    EXPECT_EQ(machine_.load("MOV r0,#1000\nloop: SUBS r0,r0,#1\nBNE loop\nSWI 0\n"), "");
    machine_.catch_vectors(looptest::CatchProgramExceptions);
    if (watched) {
      EXPECT_EQ(machine_.watch_writes(Unwatched), 0);
    }
  }
  bool ready() { return machine_.opened() && sordi() && sordi()->RegisterYieldCallback; }
  Machine &machine() { return machine_; }
  // Runs to the stop with the yield callback registered; answers the stop.
  int run(SORDI_YieldCallback *callback) {
    sordi()->RegisterYieldCallback(callback, nullptr);
    const int stop = machine_.execute();
    sordi()->RegisterYieldCallback(nullptr, nullptr);
    return stop;
  }

 private:
  const SORDIVector *sordi() { return machine_.simulator().sordi(); }
  Machine machine_;
};

// ---- a bus callback linked by the yield callback ----

struct Linked {
  SkivState *state = nullptr;
  bool linked = false;
  uint64_t due = 0;
  int calls = 0;
  uint64_t ran_at = 0;           // the memory bus's count when it ran
  uint64_t instructions_at = 0;  // the instruction count then
};
Linked linked;

void record_run(void *argument) {
  Linked *record = static_cast<Linked *>(argument);
  ++record->calls;
  record->ran_at = CoreBus_Cycles(record->state->Memory.MemoryBus);
  record->instructions_at = record->state->InstructionCount;
}

// At the first yield: one callback, LinkedAfter memory cycles on.
void link_at_first_yield(void *) {
  if (linked.linked || !linked.state) return;
  linked.linked = true;
  CoreBus *memory = linked.state->Memory.MemoryBus;
  BusCallback *node = static_cast<BusCallback *>(calloc(1, sizeof(BusCallback)));
  linked.due = CoreBus_Cycles(memory) + LinkedAfter;
  node->function = record_run;
  node->argument = &linked;
  node->due_low = uint32_t(linked.due);
  node->due_high = uint32_t(linked.due >> 32);
  node->next = memory->callbacks;
  memory->callbacks = node;
}

struct YieldOutcome {
  Linked record;
  int stop = 0;
  uint64_t cycles = 0, instructions = 0;
  uint32_t r0 = 0;
};

YieldOutcome run_with_linking_yield(const Loop &loop, bool watched) {
  YieldOutcome outcome;
  YieldingRun run(loop.accuracy, watched);
  EXPECT_TRUE(run.ready());
  if (!run.ready()) return outcome;
  linked = Linked();
  linked.state = core_of(run.machine());
  outcome.stop = run.run(link_at_first_yield);
  outcome.record = linked;
  linked = Linked();
  outcome.cycles = run.machine().cycles();
  outcome.instructions = run.machine().instructions();
  outcome.r0 = run.machine().get_register(0);
  return outcome;
}

class LinkingYield : public ::testing::TestWithParam<const Loop *> {};

TEST_P(LinkingYield, CallbackRunsWhenDue) {
  const YieldOutcome plain = run_with_linking_yield(*GetParam(), false);
  const YieldOutcome full = run_with_linking_yield(*GetParam(), true);
  EXPECT_EQ(plain.stop, looptest::StopSoftwareInterrupt);
  EXPECT_EQ(plain.r0, 0u);
  EXPECT_EQ(plain.instructions, 2002u);
  ASSERT_TRUE(plain.record.linked);
  EXPECT_EQ(plain.record.calls, 1);
  // Due a few memory cycles after the 512th instruction: it ran then, long
  // before the loop's end.
  EXPECT_GE(plain.record.ran_at, plain.record.due);
  EXPECT_LT(plain.record.instructions_at, 530u);
  EXPECT_EQ(plain.record.due, full.record.due);
  EXPECT_EQ(plain.record.ran_at, full.record.ran_at);
  EXPECT_EQ(plain.record.instructions_at, full.record.instructions_at);
  EXPECT_EQ(plain.cycles, full.cycles);
}

INSTANTIATE_TEST_SUITE_P(Loops, LinkingYield, ::testing::Values(&kLoops[0], &kLoops[1]), loop_name);

// ---- the page the pass fetches from ----

// Each program runs plain and with a watchpoint on an address it never
// touches (every fetch then takes the full path from the start), on both
// loops; both runs end with the registers worked out by hand and the
// instruction count, and with the same cycles.
struct PageCase {
  const char *name;
  std::string source;
  uint32_t origin;
  std::vector<looptest::RegisterValue> registers_in;
  std::vector<looptest::RegisterValue> registers_out;
  uint64_t instructions;
  std::string other_source = "";  // a second program there, when given
  uint32_t other_origin = 0;
};

enum : uint32_t { ProcessOne = 0x02000000u };  // process ID 1: the first 32 MB of its addresses

const PageCase kPageCases[] = {
    // Two passes over the last word of page 0 and the first of page 1.
    {"RunsAcrossAPageBoundary",
     "MOV r0,#0\nMOV r1,#3\nback: ADD r0,r0,#1\nSUBS r1,r1,#1\nBNE back\nSWI 0\n",
     0xFFF4,
     {},
     {{0, 3}, {1, 0}},
     2 + 3 * 3 + 1},
    // The first pass stores the two words at `patch` over the two ADDs:
    // 1 + 2, then 16 + 32.
    {"InstructionsStoredOverByABlockStore",
     "MOV r0,#0\nMOV r2,#2\nloop: ADD r0,r0,#1\nADD r0,r0,#2\nLDMIA r5,{r3,r6}\nSTMIA r4,{r3,r6}\n"
     "SUBS r2,r2,#1\nBNE loop\nSWI 0\npatch: ADD r0,r0,#16\nADD r0,r0,#32\n",
     looptest::ProgramOrigin,
     {{4, 0x8008}, {5, 0x8024}},
     {{0, 3 + 48}, {2, 0}},
     2 + 2 * 6 + 1},
    // The first pass stores ADD r0,r0,#16 over the ADD at `loop` from the
    // next page, where the branch took it: 1, then 16.
    {"InstructionStoredOverFromAnotherPage",
     "MOV r0,#0\nMOV r2,#2\nloop: ADD r0,r0,#1\nB far\nback: SUBS r2,r2,#1\nBNE loop\nSWI 0\nMOV r0,r0\n"
     "far: LDR r3,patch\nSTR r3,loop\nB back\npatch: ADD r0,r0,#16\n",
     0xFFE0,
     {},
     {{0, 17}, {2, 0}},
     2 + 2 * 7 + 1},
    // From the instruction after the MCR on, the fetches of process 1 come
    // from 32 MB up, where the other program has MOV r7,#3 in that place.
    {"ProcessIdMovesTheCode",
     "MOV r7,#1\nMCR p15,0,r2,c13,c0,0\nMOV r7,#2\nSWI 0\n",
     looptest::ProgramOrigin,
     {{2, ProcessOne}},
     {{7, 3}},
     4,
     "MOV r7,#4\nMOV r7,#5\nMOV r7,#3\nSWI 0\n",
     ProcessOne + looptest::ProgramOrigin},
};

struct PageOutcome {
  int stop = 0;
  std::vector<uint32_t> registers;
  uint64_t cycles = 0, instructions = 0;
};

PageOutcome run_page_case(const PageCase &test, const char *accuracy, bool watched) {
  PageOutcome outcome;
  Machine machine("Corvel-B", {"HASMMU=TRUE"}, {{"ACCURACY", accuracy}});
  EXPECT_TRUE(machine.opened()) << machine.host().text();
  if (!machine.opened()) return outcome;
  if (!test.other_source.empty()) {
    EXPECT_EQ(machine.load(test.other_source, test.other_origin), "");
  }
  EXPECT_EQ(machine.load(test.source, test.origin), "");
  machine.set_registers(test.registers_in);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  if (watched) {
    EXPECT_EQ(machine.watch_writes(Unwatched), 0);
  }
  outcome.stop = machine.execute();
  for (const looptest::RegisterValue &value : test.registers_out)
    outcome.registers.push_back(machine.get_register(value.first));
  outcome.cycles = machine.cycles();
  outcome.instructions = machine.instructions();
  return outcome;
}

class FetchedPage : public ::testing::TestWithParam<const PageCase *> {};

TEST_P(FetchedPage, EndsAsOnTheFullPath) {
  const PageCase &test = *GetParam();
  for (const Loop &loop : kLoops) {
    SCOPED_TRACE(loop.name);
    const PageOutcome plain = run_page_case(test, loop.accuracy, false);
    const PageOutcome full = run_page_case(test, loop.accuracy, true);
    for (const PageOutcome *outcome : {&plain, &full}) {
      SCOPED_TRACE(outcome == &plain ? "plain" : "full path");
      EXPECT_EQ(outcome->stop, looptest::StopSoftwareInterrupt);
      ASSERT_EQ(outcome->registers.size(), test.registers_out.size());
      for (size_t i = 0; i < test.registers_out.size(); ++i)
        EXPECT_EQ(outcome->registers[i], test.registers_out[i].second) << "r" << test.registers_out[i].first;
      EXPECT_EQ(outcome->instructions, test.instructions);
    }
    EXPECT_EQ(plain.cycles, full.cycles);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FetchedPage,
                         ::testing::Values(&kPageCases[0], &kPageCases[1], &kPageCases[2], &kPageCases[3]),
                         [](const ::testing::TestParamInfo<const PageCase *> &info) {
                           return std::string(info.param->name);
                         });

// ---- the trace turned on by the yield callback (the timed loop traces) ----

struct Traced {
  SkivState *state = nullptr;
  CoreHookRecord hook = {};
  bool on = false;
  int calls = 0;
  uint32_t first_address = 0, first_executed = 0;
  uint64_t first_count = 0;  // the instruction count at the first traced instruction
};
Traced traced;

int record_trace(CoreHookRecord *, uint32_t address, uint32_t *, uint32_t executed) {
  if (traced.calls++ == 0) {
    traced.first_address = address;
    traced.first_executed = executed;
    traced.first_count = traced.state->InstructionCount;
  }
  return 0;
}

// At the first yield: an instruction hook of our own at the head of the list.
void trace_from_first_yield(void *) {
  if (traced.on || !traced.state) return;
  traced.on = true;
  traced.hook.function = reinterpret_cast<void *>(record_trace);
  traced.hook.next = traced.state->TraceHook;
  traced.state->TraceHook = &traced.hook;
}

Traced run_with_tracing_yield(bool watched) {
  YieldingRun run("100", watched);
  EXPECT_TRUE(run.ready());
  if (!run.ready()) return Traced();
  traced = Traced();
  traced.state = core_of(run.machine());
  EXPECT_EQ(run.run(trace_from_first_yield), looptest::StopSoftwareInterrupt);
  // The record is ours: unlinked before the instance frees its lists.
  if (traced.on) traced.state->TraceHook = traced.hook.next;
  Traced outcome = traced;
  traced = Traced();
  return outcome;
}

// The hook is there from the instruction the yield came at: the 512th, the
// SUBS at 0x8004 of pass 256 (MOV, then SUBS and BNE 255 times), executed.
TEST(TracingYield, TracesTheInstructionOfTheYield) {
  const Traced plain = run_with_tracing_yield(false);
  const Traced full = run_with_tracing_yield(true);
  ASSERT_TRUE(plain.on);
  EXPECT_EQ(plain.first_count, 512u);
  EXPECT_EQ(plain.first_address, 0x8004u);
  EXPECT_EQ(plain.first_executed, 1u);
  // Every instruction from there on: 2002 - 511.
  EXPECT_EQ(plain.calls, 2002 - 511);
  EXPECT_EQ(plain.first_count, full.first_count);
  EXPECT_EQ(plain.first_address, full.first_address);
  EXPECT_EQ(plain.calls, full.calls);
}

}  // namespace
}  // namespace plain_pass_test
