// What a toolbox result says beyond success or failure: the results that
// report a problem with work that was still done (warnings).
#ifndef DEBUG_SESSION_TOOLBOX_RESULTS_H
#define DEBUG_SESSION_TOOLBOX_RESULTS_H

namespace debug_session {

// Whether a toolbox result is one of its warnings: corrupt debug tables and
// file information, type and bound warnings, forward references, empty
// statements, no entry point, mixed images.
bool is_warning(int code);

}  // namespace debug_session

#endif
