// The tables of the system views and the processor views: kind, bar style
// bits, multi-instance flag, docking style and the string ids of the caption
// and of the view control's CLSID text.
#include "site_tables.h"

#include "site_descriptor.h"
#include "vyx_strings.h"

namespace {
// Holds two constant tables, one row for each kind of docked view, with the values a
// CSiteDescriptor is constructed from. Rows are found by position, so their order has to follow
// the kind enumerators. The two local names only shorten the descriptor's docking styles.
constexpr uint32_t kLeft = CSiteDescriptor::kDockLeft;
constexpr uint32_t kBottom = CSiteDescriptor::kDockBottom;
}  // namespace

// No row sets the multi-instance flag, so a system view's bar uses instance 0. A row left out
// would still compile, leaving a zero-filled last entry.
const SiteKindEntry kSystemViewTable[SYSVIEW_Count] = {
    {SYSVIEW_Control, 0, 0, kLeft, IDS_SITE_CONTROL_TITLE, IDS_SITE_CONTROL_CLSID},
    {SYSVIEW_CommandLine, 1, 0, kBottom, IDS_SITE_CLI_TITLE, IDS_SITE_CLI_CLSID},
    {SYSVIEW_Watch, 1, 0, kLeft, IDS_SITE_WATCH_TITLE, IDS_SITE_WATCH_CLSID},
    {SYSVIEW_Registers, 1, 0, kLeft, IDS_SITE_REGISTERS_TITLE, IDS_SITE_REGISTERS_CLSID},
    {SYSVIEW_Output, 1, 0, kBottom, IDS_SITE_OUTPUT_TITLE, IDS_SITE_OUTPUT_CLSID},
    {SYSVIEW_Memory, 1, 0, kBottom, IDS_SITE_MEMORY_TITLE, IDS_SITE_MEMORY_CLSID},
    {SYSVIEW_Internals, 1, 0, kLeft, IDS_SITE_INTERNALS_TITLE, IDS_SITE_INTERNALS_CLSID},
    {SYSVIEW_Breakpoints, 1, 0, kBottom, IDS_SITE_BREAKPOINTS_TITLE, IDS_SITE_BREAKPOINTS_CLSID},
    {SYSVIEW_Watchpoints, 1, 0, kBottom, IDS_SITE_WATCHPOINTS_TITLE, IDS_SITE_WATCHPOINTS_CLSID},
};

// Kinds start at 1, so Memory (3) is row 2. Memory and RTOS alone are multi-instance, with style
// 33 (32 + 1) where the others have 1. MemoryLocate shares Memory's CLSID text, so that text alone
// does not identify a kind.
const SiteKindEntry kProcessorViewTable[PROCVIEW_Count] = {
    {PROCVIEW_Watch, 1, 0, kLeft, IDS_SITE_WATCH_TITLE, IDS_SITE_WATCH_CLSID},
    {PROCVIEW_Registers, 1, 0, kLeft, IDS_SITE_REGISTERS_TITLE, IDS_SITE_REGISTERS_CLSID},
    {PROCVIEW_Memory, 33, 1, kBottom, IDS_SITE_MEMORY_TITLE, IDS_SITE_MEMORY_CLSID},
    {PROCVIEW_Variables, 1, 0, kLeft, IDS_SITE_VARIABLES_TITLE, IDS_SITE_VARIABLES_CLSID},
    {PROCVIEW_Backtrace, 1, 0, kBottom, IDS_SITE_BACKTRACE_TITLE, IDS_SITE_BACKTRACE_CLSID},
    {PROCVIEW_LowLevel, 1, 0, kLeft, IDS_SITE_LOWLEVEL_TITLE, IDS_SITE_LOWLEVEL_CLSID},
    {PROCVIEW_Console, 1, 0, kBottom, IDS_SITE_CONSOLE_TITLE, IDS_SITE_CONSOLE_CLSID},
    {PROCVIEW_Comms, 1, 0, kBottom, IDS_SITE_COMMS_TITLE, IDS_SITE_COMMS_CLSID},
    {PROCVIEW_Trace, 1, 0, kBottom, IDS_SITE_TRACE_TITLE, IDS_SITE_TRACE_CLSID},
    {PROCVIEW_RTOS, 33, 1, kLeft, IDS_SITE_RTOS_TITLE, IDS_SITE_RTOS_CLSID},
    {PROCVIEW_MemoryLocate, 1, 0, kBottom, IDS_SITE_MEMLOCATE_TITLE, IDS_SITE_MEMORY_CLSID},
};
