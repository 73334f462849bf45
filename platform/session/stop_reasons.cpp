// The stop reasons of the toolbox and what a debug controller makes of them.
#include "stop_reasons.h"

namespace debug_session {

const StopReason kStopReasons[] = {
    {0, "loaded", StopOutcome::not_run, "the program is loaded and has not run"},
    {1, "breakpoint", StopOutcome::stopped, nullptr},
    {2, "watchpoint", StopOutcome::stopped, nullptr},
    {3, "step done", StopOutcome::stopped, nullptr},
    {4, "interrupted", StopOutcome::stopped, nullptr},
    {5, "stopped", StopOutcome::stopped, nullptr},
    {6, "waiting", StopOutcome::stopped, nullptr},
    {7, "unknown watchpoint", StopOutcome::stopped, nullptr},
    {8, "watch lost", StopOutcome::stopped, nullptr},
    {9, "branch through zero", StopOutcome::stopped, nullptr},
    {10, "undefined instruction", StopOutcome::stopped, nullptr},
    {11, "software interrupt", StopOutcome::stopped, nullptr},
    {12, "prefetch abort", StopOutcome::stopped, nullptr},
    {13, "data abort", StopOutcome::stopped, nullptr},
    {14, "address exception", StopOutcome::stopped, nullptr},
    {15, "interrupt", StopOutcome::stopped, nullptr},
    {16, "fast interrupt", StopOutcome::stopped, nullptr},
    {17, "target error", StopOutcome::stopped, nullptr},
    {18, "call failed", StopOutcome::stopped, nullptr},
    {19, "call returned", StopOutcome::stopped, nullptr},
    {20, "connection broken", StopOutcome::stopped, nullptr},
    {21, "unknown breakpoint", StopOutcome::stopped, nullptr},
    // The target's execute or step call answered with a result that is no
    // stop: one of its failures, which the request's result carries.
    {22, "target failure", StopOutcome::target_failure, "the target could not run the program"},
    {23, "deselected", StopOutcome::not_run, "the processor is deselected and takes no part in runs"},
};

const size_t kStopReasonCount = sizeof kStopReasons / sizeof kStopReasons[0];

const StopReason *find_stop_reason(int program_state) {
  for (size_t i = 0; i < kStopReasonCount; ++i)
    if (kStopReasons[i].program_state == program_state) return &kStopReasons[i];
  return nullptr;
}

}  // namespace debug_session
