// The tables of the system views and the processor views: kind, bar style
// bits, multi-instance flag, docking style and the string ids of the caption
// and of the view control's CLSID text.
#include "site_tables.h"

#include "site_descriptor.h"
#include "vyx_strings.h"

namespace {
// Holds constant data that InitSiteTables turns into descriptors, one per row. Rows are found by
// position while the kind inside the row goes into the bar's control id, so the order of rows and
// their kind numbers have to stay in step. The array sizes likewise have to agree with
// SYSVIEW_Count and PROCVIEW_Count, the limits of the loops that read them.
constexpr uint32_t kLeft = CSiteDescriptor::kDockLeft;
constexpr uint32_t kBottom = CSiteDescriptor::kDockBottom;
}  // namespace

// The kind equals the row's index, so index 4 reads the row of kind 4.
const SiteKindEntry kSystemViewTable[9] = {
    {0, 0, 0, kLeft, IDS_SITE_CONTROL_TITLE, IDS_SITE_CONTROL_CLSID},
    {1, 1, 0, kBottom, IDS_SITE_CLI_TITLE, IDS_SITE_CLI_CLSID},
    {2, 1, 0, kLeft, IDS_SITE_WATCH_TITLE, IDS_SITE_WATCH_CLSID},
    {3, 1, 0, kLeft, IDS_SITE_REGISTERS_TITLE, IDS_SITE_REGISTERS_CLSID},
    {4, 1, 0, kBottom, IDS_SITE_OUTPUT_TITLE, IDS_SITE_OUTPUT_CLSID},
    {5, 1, 0, kBottom, IDS_SITE_MEMORY_TITLE, IDS_SITE_MEMORY_CLSID},
    {6, 1, 0, kLeft, IDS_SITE_INTERNALS_TITLE, IDS_SITE_INTERNALS_CLSID},
    {7, 1, 0, kBottom, IDS_SITE_BREAKPOINTS_TITLE, IDS_SITE_BREAKPOINTS_CLSID},
    {8, 1, 0, kBottom, IDS_SITE_WATCHPOINTS_TITLE, IDS_SITE_WATCHPOINTS_CLSID},
};

// Kinds 3 and 10 are the multi-instance ones. Kind 11 has its own caption but shares the Memory
// control's CLSID with kind 3.
const SiteKindEntry kProcessorViewTable[11] = {
    {1, 1, 0, kLeft, IDS_SITE_WATCH_TITLE, IDS_SITE_WATCH_CLSID},
    {2, 1, 0, kLeft, IDS_SITE_REGISTERS_TITLE, IDS_SITE_REGISTERS_CLSID},
    {3, 33, 1, kBottom, IDS_SITE_MEMORY_TITLE, IDS_SITE_MEMORY_CLSID},
    {4, 1, 0, kLeft, IDS_SITE_VARIABLES_TITLE, IDS_SITE_VARIABLES_CLSID},
    {5, 1, 0, kBottom, IDS_SITE_BACKTRACE_TITLE, IDS_SITE_BACKTRACE_CLSID},
    {6, 1, 0, kLeft, IDS_SITE_LOWLEVEL_TITLE, IDS_SITE_LOWLEVEL_CLSID},
    {7, 1, 0, kBottom, IDS_SITE_CONSOLE_TITLE, IDS_SITE_CONSOLE_CLSID},
    {8, 1, 0, kBottom, IDS_SITE_COMMS_TITLE, IDS_SITE_COMMS_CLSID},
    {9, 1, 0, kBottom, IDS_SITE_TRACE_TITLE, IDS_SITE_TRACE_CLSID},
    {10, 33, 1, kLeft, IDS_SITE_RTOS_TITLE, IDS_SITE_RTOS_CLSID},
    {11, 1, 0, kBottom, IDS_SITE_MEMLOCATE_TITLE, IDS_SITE_MEMORY_CLSID},
};
