// The ids of the windowed debugger's main frame that the demo and the
// journeys use from another process (the program's resources): the menu
// commands they pick, the source view's Watch... command (its context
// menu's, which opens the Add Watch dialog) and the windows they read by
// their ids.
#ifndef QOR_GUIDEMO_FRAME_COMMANDS_H
#define QOR_GUIDEMO_FRAME_COMMANDS_H

namespace guidemo {

enum : unsigned {
  kLoadImageCommand = 32772,
  kExitCommand = 32779,
  kWatchCommand = 32783,
  kSourceCommand = 32784,
  kOutputCommand = 32792,
  kCommandLineCommand = 32795,
  kRegistersCommand = 32810,
  kBacktraceCommand = 32812,
  kMemoryCommand = 32813,
  kDisassemblyCommand = 32814,
  kGoCommand = 32840,
  kStopCommand = 32841,
  kStepCommand = 32842,
  kConfigureInterfaceCommand = 32860,
  kVariablesCommand = 32880,
  kSourceViewWatchCommand = 32910,
  kBreakpointsCommand = 32926,
  kDeleteAllBreakpointsCommand = 32936,
  kRefreshAllCommand = 32939,
  kFirstRecentImageCommand = 32941,
  kOpenFileCommand = 33012,
  kCopyCommand = 57634,
  kExecuteToolbarId = 177,
  kStatusBarId = 59393,
};

}  // namespace guidemo

#endif
