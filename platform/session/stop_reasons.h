// The stop reasons (program states) the toolbox gives at the end of a request
// that runs the target, and what each says about the request: whether the
// target ran and stopped, or did not run at all.
#ifndef DEBUG_SESSION_STOP_REASONS_H
#define DEBUG_SESSION_STOP_REASONS_H

#include <stddef.h>

namespace debug_session {

enum class StopOutcome {
  // The target ran and stopped; the toolbox's text for the reason says why.
  stopped,
  // The target did not run; the session's words say why.
  not_run,
  // The target ended the request with a result of its own instead of a stop:
  // the request's result says why it could not run.
  target_failure
};

struct StopReason {
  int program_state;
  const char *name;  // what the reason is, in a word or two
  StopOutcome outcome;
  const char *words;  // not_run and target_failure: what the session says
};

// Every stop reason the toolbox gives, in the order of their numbers.
extern const StopReason kStopReasons[];
extern const size_t kStopReasonCount;

// The reason of that number; null for a number the toolbox does not give.
const StopReason *find_stop_reason(int program_state);

}  // namespace debug_session

#endif
