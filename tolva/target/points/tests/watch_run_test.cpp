// Runs over the scripted agent that stop at a hardware watchpoint's access:
// the toolbox looks at the watched item and stops only when it changed,
// or when the agent names no watchpoint of its own.
#include <gtest/gtest.h>

#include <string>

#include "dbg_buf.h"
#include "target_records.h"
#include "tolva/execution.h"
#include "points_session.h"
#include "rdi_info.h"
#include "tolva/target.h"
#include "type_records.h"

namespace {

enum { WatchAccessed = 144, StopsAtNothing = 0, StepDone = 3 };

struct AccessCase {
  const char *what;
  bool changed;         // the watched word changed before the access is reported
  bool agent_names_it;  // the stop carries the watchpoint's handle (else -1)
  int program_state;
  const char *text;
};

TEST(HardwareWatchRun, AnAccessStopsTheProgramOnlyWhenTheItemChanged) {
  const AccessCase cases[] = {
      {"changed", true, true, 2, "Watchpoint #1 changed: g"},
      {"unchanged: the program goes on", false, true, 5, "Stopped"},
      {"unchanged, no handle", false, false, 7, "Stopped by an unknown watchpoint"},
  };
  for (const AccessCase &c : cases) {
    SCOPED_TRACE(c.what);
    PointsSession points;
    points.start(0xE0 | 0x100);
    DbgProcessorState *state = points.state();
    ASSERT_NE(nullptr, state);
    Dbg_Value item = points.memory_value(0x9000, DbgPrim_Int);
    ASSERT_EQ(0, Dbg_SetWatchPoint_V(state, "g", &item, nullptr, nullptr, 1, nullptr, nullptr, nullptr));
    ASSERT_EQ(1, state->controller->points.hardware_watchpoints);
    RDI_PointHandle handle = state->controller->points.watchpoints->hardware_handle;
    if (c.changed) points.agent().store_word(0x9000, 1);
    points.agent().script_stop(
        testkit::ScriptedStop::with(WatchAccessed, 0x8004u, c.agent_names_it ? handle : RDI_NoPointHandle));
    points.agent().script_stop(testkit::ScriptedStop::with(StopsAtNothing, 0x8008u));
    state->program_state = StepDone;  // a processor that may run (not stopped for good)
    int32_t program_state = -1;
    EXPECT_EQ(0, Dbg_Go(state, &program_state));
    EXPECT_EQ(c.program_state, program_state);
    Dbg_Buf *buffer = nullptr;
    ASSERT_EQ(0, Dbg_NewBuf(&buffer, 128));
    Dbg_ProgramStateToChars(state, program_state, buffer);
    EXPECT_EQ(c.text, std::string(buffer->data, size_t(buffer->length)));
    Dbg_FreeBuf(buffer);
  }
}

}  // namespace
