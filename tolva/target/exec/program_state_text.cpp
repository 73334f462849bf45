// Dbg_ProgramStateToChars: the message text of each stop reason, with the
// watchpoints hit at the last stop, the number of the breakpoint that was
// hit and the target's own error text.
#include "tolva/target.h"

#include <stdint.h>

#include <string>

#include "dbg_buf.h"
#include "memory_access.h"
#include "point_instances.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "target_records.h"
#include "watchpoints.h"

namespace {

enum { ErrorTextLimit = 255, FirstPrintable = 0x20 };

// The tag of each program state that is rendered by its tag alone; null for
// the states rendered otherwise (0, 1, 17, 22, 23).
const char *const kStateTags[] = {
    nullptr,                               // 0
    nullptr,                               // 1 breakpoint
    "PSMess_UnknownWatchPoint",            // 2
    "PSMess_StepDone",                     // 3
    "PSMess_Interrupted",                  // 4
    "PSMess_Stopped",                      // 5
    "PSMess_Waiting",                      // 6
    "PSMess_ExternalOrUnknownWatchPoint",  // 7
    "PSMess_LostWatch",                    // 8
    "PSMess_BranchThrough0",               // 9
    "PSMess_Undef",                        // 10
    "PSMess_CaughtSWI",                    // 11
    "PSMess_Prefetch",                     // 12
    "PSMess_Abort",                        // 13
    "PSMess_AddrExcept",                   // 14
    "PSMess_CaughtIRQ",                    // 15
    "PSMess_CaughtFIQ",                    // 16
    nullptr,                               // 17 target error
    "PSMess_CallFailed",                   // 18
    "PSMess_CallReturned",                 // 19
    "PSMess_Broken",                       // 20
    "PSMess_UnknownBreak",                 // 21
};

enum { BreakpointState = 1, WatchpointState = 2, ExternalWatchState = 7, TargetErrorState = 17 };

// The target's error text: Info 0x201 gives the address of its error block,
// a word (the error number) followed by the text up to a byte below 0x20.
std::string target_error_text(DbgProcessorState *state) {
  uint32_t address = 0;
  if (dbg_rdi_info(state, RDIError, &address, nullptr) != 0) address = 0;
  if (address == 0) return "Unknown cause!";
  std::string text;
  for (uint32_t at = address + 4; text.size() < ErrorTextLimit; ++at) {
    uint8_t byte = 0;
    if (dbg_read_byte(state, &byte, at) != 0 || byte < FirstPrintable) break;
    text.push_back(char(byte));
  }
  return text;
}

// The watchpoints hit at the last stop whose hit counts, a line each; the
// list is emptied.  Answers whether one was printed.
bool print_watch_hits(DbgProcessorState *state, int program_state, Dbg_Buf *buf) {
  DbgTask *task = state->task;
  if (!task) return false;
  bool printed = false;
  for (DbgWatchpoint *hit = task->points.watch_hits; hit; hit = dbg_next_hit(hit)) {
    DbgWatchpoint *watchpoint = dbg_watch_of_hit(hit);
    if (!watchpoint || watchpoint->ignored_hit) continue;
    if (printed) Dbg_CharToBuf(buf, '\n');
    Dbg_BufMsgPrintf(buf, "PSMess_WatchPoint", int(watchpoint->number),
                     watchpoint->expression ? watchpoint->expression : "");
    printed = true;
  }
  if (printed && program_state != WatchpointState) Dbg_CharToBuf(buf, '\n');
  task->points.watch_hits = nullptr;
  return printed;
}

}  // namespace

extern "C" int Dbg_ProgramStateToChars(DbgProcessorState *state, int program_state, Dbg_Buf *buf) {
  if (!state || !buf) return 0;
  bool watch_printed = print_watch_hits(state, program_state, buf);
  if ((program_state == WatchpointState || program_state == ExternalWatchState) && watch_printed) return 0;
  if (program_state == BreakpointState) {
    const DbgPointInstance *hit = state->task ? state->task->points.stop_instance : nullptr;
    if (hit && hit->owner)
      Dbg_BufMsgPrintf(buf, "PSMess_BreakpointNumbered", int(hit->owner->number));
    else
      Dbg_MsgToBuf(buf, "PSMess_Breakpoint");
  } else if (program_state == TargetErrorState) {
    std::string text = target_error_text(state);
    Dbg_BufMsgPrintf(buf, "PSMess_Error", text.c_str());
  } else if (program_state >= 0 && program_state < int(sizeof kStateTags / sizeof kStateTags[0]) &&
             kStateTags[program_state]) {
    Dbg_MsgToBuf(buf, kStateTags[program_state]);
  } else {
    Dbg_BufMsgPrintf(buf, "PSMess_Unknown", program_state);
  }
  return 0;
}
