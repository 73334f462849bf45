// The CLSIDs of the view controls: one for each of the sixteen view kinds the
// debugger's site tables name.  The Memory system view, the Memory processor
// view and Memory Locate share the Memory control; Watch and Registers are
// the same controls as system and as processor views.
#ifndef QOR_VIEWS_BASE_VIEW_CLSIDS_H
#define QOR_VIEWS_BASE_VIEW_CLSIDS_H

namespace view_clsid {

// System views (site table index 0 to 8).
constexpr char kControl[] = "{B7916C56-EBDB-11D0-8018-00805F01D194}";
constexpr char kCommandLine[] = "{EE07768C-6B24-11D1-96F5-00805F01D194}";
constexpr char kWatch[] = "{A123B96F-6D50-11D1-96F5-00805F01D194}";
constexpr char kRegisters[] = "{B7916C73-EBDB-11D0-8018-00805F01D194}";
constexpr char kOutput[] = "{A123B958-6D50-11D1-96F5-00805F01D194}";
constexpr char kMemory[] = "{D271F6A5-F15D-11D0-8018-00805F01D194}";
constexpr char kInternals[] = "{732608FE-935C-11D2-BDA2-0060B0C2F8F1}";
constexpr char kBreakpoints[] = "{A490567B-9E63-11D3-BDF0-0060B0C2F8F1}";
constexpr char kWatchpoints[] = "{FEF66213-E470-11D3-BDF6-0060B0C2F8F1}";

// Processor views that are not also system views (kinds 4 to 10).
constexpr char kVariables[] = "{A123B9CB-6D50-11D1-96F5-00805F01D194}";
constexpr char kBacktrace[] = "{A123B99D-6D50-11D1-96F5-00805F01D194}";
constexpr char kLowLevelSymbols[] = "{A123B9B4-6D50-11D1-96F5-00805F01D194}";
constexpr char kConsole[] = "{7154BFFD-72FF-11D1-96F6-00805F01D194}";
constexpr char kCommsChannel[] = "{A123B986-6D50-11D1-96F5-00805F01D194}";
constexpr char kTrace[] = "{97C067BA-EA93-11D3-BDF6-0060B0C2F8F1}";
constexpr char kRtosSupport[] = "{97C067A4-EA93-11D3-BDF6-0060B0C2F8F1}";

}  // namespace view_clsid

#endif
