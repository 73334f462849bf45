// The stop reasons of the toolbox and what the controller makes of them.
#include "stop_reasons.h"

namespace dbgctl {

const StopReason kStopReasons[] = {
    {0, "loaded", StopOutcome::NotRun, "the program is loaded and has not run"},
    {1, "breakpoint", StopOutcome::Stopped, nullptr},
    {2, "watchpoint", StopOutcome::Stopped, nullptr},
    {3, "step done", StopOutcome::Stopped, nullptr},
    {4, "interrupted", StopOutcome::Stopped, nullptr},
    {5, "stopped", StopOutcome::Stopped, nullptr},
    {6, "waiting", StopOutcome::Stopped, nullptr},
    {7, "unknown watchpoint", StopOutcome::Stopped, nullptr},
    {8, "watch lost", StopOutcome::Stopped, nullptr},
    {9, "branch through zero", StopOutcome::Stopped, nullptr},
    {10, "undefined instruction", StopOutcome::Stopped, nullptr},
    {11, "software interrupt", StopOutcome::Stopped, nullptr},
    {12, "prefetch abort", StopOutcome::Stopped, nullptr},
    {13, "data abort", StopOutcome::Stopped, nullptr},
    {14, "address exception", StopOutcome::Stopped, nullptr},
    {15, "interrupt", StopOutcome::Stopped, nullptr},
    {16, "fast interrupt", StopOutcome::Stopped, nullptr},
    {17, "target error", StopOutcome::Stopped, nullptr},
    {18, "call failed", StopOutcome::Stopped, nullptr},
    {19, "call returned", StopOutcome::Stopped, nullptr},
    {20, "connection broken", StopOutcome::Stopped, nullptr},
    {21, "unknown breakpoint", StopOutcome::Stopped, nullptr},
    // The target's execute or step call answered with a result that is no
    // stop: one of its failures, which the request's result carries.
    {22, "target failure", StopOutcome::TargetFailure, "the target could not run the program"},
    {23, "deselected", StopOutcome::NotRun, "the processor is deselected and takes no part in runs"},
};

const size_t kStopReasonCount = sizeof kStopReasons / sizeof kStopReasons[0];

const StopReason *find_stop_reason(int program_state) {
  for (size_t i = 0; i < kStopReasonCount; ++i)
    if (kStopReasons[i].program_state == program_state) return &kStopReasons[i];
  return nullptr;
}

}  // namespace dbgctl
