// The names of the shared debug session (platform/session) that the
// controller's code uses as its own.
#ifndef DBGCTL_SESSION_NAMES_H
#define DBGCTL_SESSION_NAMES_H

#include "console.h"
#include "session.h"
#include "stop_reasons.h"
#include "toolbox_entries.h"
#include "toolbox_results.h"
#include "toolbox_text.h"
#include "value_text.h"

namespace dbgctl {

using debug_session::AnyProc;
using debug_session::Console;
using debug_session::Export;
using debug_session::export_name;
using debug_session::find_stop_reason;
using debug_session::is_warning;
using debug_session::kExportCount;
using debug_session::kStopReasonCount;
using debug_session::kStopReasons;
using debug_session::Questions;
using debug_session::Session;
using debug_session::SessionOptions;
using debug_session::StopOutcome;
using debug_session::StopReason;
using debug_session::StringConsole;
using debug_session::TerminalConsole;
using debug_session::ToolboxEntries;
using debug_session::ToolboxText;
using debug_session::value_text;

}  // namespace dbgctl

#endif
