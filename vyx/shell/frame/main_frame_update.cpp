// The main frame's one update handler for its menus and toolbars: each
// command id becomes an action of the command availability, with the check
// marks the frame itself knows (the system views' bars, the disassembly
// modes, profiling, timed refresh, the status bar) and the conditions of the trace commands.
#include <algorithm>

#include "command_availability.h"
#include "dump_log.h"
#include "frame_host.h"
#include "image.h"
#include "main_frame.h"
#include "site_man.h"
#include "site_tables.h"
#include "status_words.h"
#include "target_objects.h"
#include "tev3err.h"
#include "view_bar_site.h"
#include "vyx_resources.h"

namespace {

// The action of an id that has no row.
const int kNoRowAction = GUI_ActionCount;

// What an id adds before the final enable.
enum Extra {
  kPlain,
  kSystemViewCheck,  // value: the system view index
  kDisassemblyMode,  // value: the mode word
  kProfilingCheck,
  kTimedRefreshCheck,
  kStatusBarCheck,  // checked while the status bar is shown
  kTraceView,       // enabled only while GUI_Tracing is
  kTraceStateOne,   // enabled by the trace state alone: state 1
  kTraceStateAny,   // above 0
};

// One command's rule. The value is read for kSystemViewCheck and kDisassemblyMode; rows with
// another extra carry 0 there.
struct UpdateRow {
  UINT id;
  int action;
  Extra extra;
  unsigned long value;
};

// FindRow takes the first match, so an id belongs here once, while actions may repeat: both tile
// commands ask for GUI_Tile. A row with kNoRowAction needs an extra that settles the enable state
// by itself, as the two trace state extras do, because the common enable at the end of
// OnUpdateCommandUI would otherwise ask the command availability about that placeholder.
const UpdateRow kRows[] = {
    // File
    {ID_FILE_LOAD_IMAGE, GUI_LoadImage, kPlain, 0},
    {ID_FILE_LOAD_SYMBOLS, GUI_LoadSymbols, kPlain, 0},
    {ID_FILE_RELOAD_IMAGE, GUI_ReloadImage, kPlain, 0},
    {ID_FILE_UNLOAD_IMAGE, GUI_UnloadImage, kPlain, 0},
    {ID_FILE_OPEN_SOURCE, GUI_OpenFile, kPlain, 0},
    {ID_FILE_LOAD_MEMORY, GUI_LoadMemory, kPlain, 0},
    {ID_FILE_SAVE_MEMORY, GUI_SaveMemory, kPlain, 0},
    {ID_FILE_FLASH_DOWNLOAD, GUI_FlashDownload, kPlain, 0},
    {ID_FILE_LOAD_SESSION, GUI_LoadSession, kPlain, 0},
    {ID_FILE_SAVE_SESSION, GUI_SaveSession, kPlain, 0},
    {ID_FILE_IMPORT_FORMATS, GUI_ImportFormats, kPlain, 0},
    {ID_FILE_EXIT, GUI_Exit, kPlain, 0},
    // Search
    {ID_SEARCH_SOURCE, GUI_SearchSource, kPlain, 0},
    {ID_SEARCH_MEMORY, GUI_SearchMemory, kPlain, 0},
    // Processor Views
    {ID_PROCVIEW_REGISTERS, GUI_RegistersView, kPlain, 0},
    {ID_PROCVIEW_WATCH, GUI_WatchView, kPlain, 0},
    {ID_PROCVIEW_VARIABLES, GUI_VariablesView, kPlain, 0},
    {ID_PROCVIEW_BACKTRACE, GUI_BacktraceView, kPlain, 0},
    {ID_PROCVIEW_MEMORY, GUI_MemoryView, kPlain, 0},
    {ID_PROCVIEW_LOCATE, GUI_MemoryView, kPlain, 0},
    {ID_PROCVIEW_LOWLEVEL, GUI_LowLevelView, kPlain, 0},
    {ID_PROCVIEW_COMMS, GUI_CommsView, kPlain, 0},
    {ID_PROCVIEW_CONSOLE, GUI_ConsoleView, kPlain, 0},
    {ID_PROCVIEW_DISASSEMBLY, GUI_DisassemblyView, kPlain, 0},
    {ID_PROCVIEW_SOURCE, GUI_OpenSource, kPlain, 0},
    {ID_PROCVIEW_RTOS, GUI_RtosView, kPlain, 0},
    {ID_PROCVIEW_TRACE, GUI_TraceView, kTraceView, 0},
    // System Views
    {ID_SYSVIEW_CONTROL, GUI_ControlMonitorView, kSystemViewCheck, SYSVIEW_Control},
    {ID_SYSVIEW_REGISTERS, GUI_SystemRegistersView, kSystemViewCheck, SYSVIEW_Registers},
    {ID_SYSVIEW_WATCH, GUI_SystemWatchView, kSystemViewCheck, SYSVIEW_Watch},
    {ID_SYSVIEW_OUTPUT, GUI_OutputView, kSystemViewCheck, SYSVIEW_Output},
    {ID_SYSVIEW_CLI, GUI_CommandLineView, kSystemViewCheck, SYSVIEW_CommandLine},
    {ID_SYSVIEW_WATCHPOINTS, GUI_WatchpointsView, kSystemViewCheck, SYSVIEW_Watchpoints},
    {ID_SYSVIEW_BREAKPOINTS, GUI_BreakpointsView, kSystemViewCheck, SYSVIEW_Breakpoints},
    {ID_SYSVIEW_INTERNALS, GUI_InternalsView, kSystemViewCheck, SYSVIEW_Internals},
    // Execute
    {ID_EXECUTE_DELETE_BREAKS, GUI_DeleteAllBreakpoints, kPlain, 0},
    {ID_EXECUTE_GO, GUI_Go, kPlain, 0},
    {ID_EXECUTE_STOP, GUI_Stop, kPlain, 0},
    {ID_EXECUTE_STEP_IN, GUI_StepIn, kPlain, 0},
    {ID_EXECUTE_STEP, GUI_Step, kPlain, 0},
    {ID_EXECUTE_STEP_OUT, GUI_StepOut, kPlain, 0},
    {ID_EXECUTE_SHOW_CONTEXT, GUI_ShowExecutionContext, kPlain, 0},
    // Options
    {ID_OPTIONS_MODE_QOR, GUI_ModeQor, kDisassemblyMode, CProcessor::kModeQor},
    {ID_OPTIONS_MODE_LISK, GUI_ModeLisk, kDisassemblyMode, CProcessor::kModeLisk},
    {ID_OPTIONS_MODE_BYTECODE, GUI_ModeLisk, kDisassemblyMode, CProcessor::kModeBytecode},
    {ID_OPTIONS_MODE_MIXED, GUI_ModeMixed, kDisassemblyMode, CProcessor::kModeAuto},
    {ID_OPTIONS_INTERFACE, GUI_ConfigureInterface, kPlain, 0},
    {ID_OPTIONS_TOOLBOX, GUI_ConfigureToolbox, kPlain, 0},
    {ID_OPTIONS_TARGET, GUI_ConfigureTarget, kPlain, 0},
    {ID_OPTIONS_PROCESSOR, GUI_ConfigureProcessor, kPlain, 0},
    {ID_PROFILING_BUTTON, GUI_ProfilingButton, kPlain, 0},
    {ID_OPTIONS_SOURCE_PATH, GUI_SourcePath, kPlain, 0},
    {ID_OPTIONS_STATUS_BAR, GUI_StatusBar, kStatusBarCheck, 0},
    {ID_OPTIONS_PROFILING, GUI_ToggleProfiling, kProfilingCheck, 0},
    {ID_OPTIONS_PROFILE_CLEAR, GUI_ClearProfile, kPlain, 0},
    {ID_OPTIONS_PROFILE_WRITE, GUI_WriteProfile, kPlain, 0},
    // Window
    {ID_WINDOW_CASCADE, GUI_Cascade, kPlain, 0},
    {ID_WINDOW_TILE_HORZ, GUI_Tile, kPlain, 0},
    {ID_WINDOW_TILE_VERT, GUI_Tile, kPlain, 0},
    {ID_WINDOW_ARRANGE, GUI_ArrangeIcons, kPlain, 0},
    {ID_WINDOW_REFRESH_ALL, GUI_Refresh, kPlain, 0},
    {ID_WINDOW_TIMED_REFRESH, GUI_Refresh, kTimedRefreshCheck, 0},
    // Help
    {ID_HELP_FINDER, GUI_HelpContents, kPlain, 0},
    {ID_HELP_INDEX, GUI_HelpTopics, kPlain, 0},
    {ID_HELP_USING, GUI_UsingHelp, kPlain, 0},
    {ID_APP_ABOUT, GUI_About, kPlain, 0},
    // Trace
    {ID_TRACE_CONFIGURE_CAPTURE, GUI_Tracing, kPlain, 0},
    // (no action: the trace state alone decides)
    {ID_TRACE_CONFIGURE_PRIZM, kNoRowAction, kTraceStateOne, 0},
    {ID_TRACE_PRIZM_STATE, kNoRowAction, kTraceStateOne, 0},
    {ID_TRACE_HELP, kNoRowAction, kTraceStateAny, 0},
};

// Searches the table from the top and returns a pointer into it, which stays valid for the whole
// run; null means that the id has no row.
const UpdateRow *FindRow(UINT id) {
  for (const UpdateRow &row : kRows)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace

// Tells whether an id is known without the side effects of OnUpdateCommandUI, which remembers an
// unknown id and may log it.
bool CMainFrame::HasUpdateRow(UINT nID) { return FindRow(nID) != nullptr; }

BOOL CMainFrame::IsSystemViewShown(int nIndex) const {
  IViewBar *bar = SystemViewBar(nIndex);
  return bar && bar->IsBarVisible() ? TRUE : FALSE;
}

// Asks the command availability about the action for the current unit. Without an application host
// or a command state the answer is 0, so a command that depends on it ends up disabled.
int CMainFrame::IsActionAllowed(int nAction) {
  ICommandAvailability *state = m_pApp ? m_pApp->GetCommandState() : nullptr;
  return state ? state->IsActionEnabled(nAction, CurrentUnit(), nullptr) : 0;
}

// Walks the units from position 0 until GetNextUnit stops answering SITEMAN_Ok and, at the first
// one whose engine thread is running, shows the target-running message. The command id plays no
// part. When no unit is running, the message text stays as it was.
void CMainFrame::OnCommandRefused(UINT) {
  if (!m_pSiteMan) return;
  int position = 0;
  CUnit *unit = nullptr;
  while (m_pSiteMan->GetNextUnit(position, unit) == SITEMAN_Ok) {
    CDBE_Thread *thread = unit->GetEngineThread();
    // A unit may have no engine thread, so the pointer is tested first. The status is a set of
    // bits, hence the mask instead of a comparison.
    if (thread && (thread->GetStatus() & kStateRunning)) {
      SetMessageText(CTEVError::TextOf(AUTO_TargetRunning));
      return;
    }
  }
}

// Looks up the row, lets its extra set the check mark or narrow the condition, then enables the
// command from action and condition together. ID_WINDOW_TIMED_REFRESH, for example, takes its
// check from m_bTimedRefresh and its enable state from GUI_Refresh, so it can be checked and
// disabled at once.
void CMainFrame::OnUpdateCommandUI(CCmdUpdate *pCmdUI) {
  const UpdateRow *row = FindRow(pCmdUI->m_nID);
  if (!row) {
    // A programming fault: the command is disabled and its id written to
    // the dump log once; the idle update would otherwise report it after
    // every pass.
    if (m_unknownUpdateIds.insert(pCmdUI->m_nID).second && m_pApp)
      if (CDumpLog *log = m_pApp->GetDumpLog())
        log->Printf("Unknown command %u in the command update\n", pCmdUI->m_nID);
    pCmdUI->Enable(IsActionAllowed(kNoRowAction) ? TRUE : FALSE);
    return;
  }
  int action = row->action;
  bool condition = true;
  switch (row->extra) {
    // These two cases return at once: their rows have no action of their own, and the enable at
    // the end would overwrite the answer given here. Trace state 1 enables both kinds; state 2
    // enables only the kTraceStateAny command.
    case kTraceStateOne: pCmdUI->Enable(GetTraceState() == 1 ? TRUE : FALSE); return;
    case kTraceStateAny: pCmdUI->Enable(GetTraceState() > 0 ? TRUE : FALSE); return;
    case kSystemViewCheck: pCmdUI->SetCheck(IsSystemViewShown(static_cast<int>(row->value)) ? 1 : 0); break;
    case kDisassemblyMode: {
      CUnit *unit = CurrentUnit();
      // A mode command needs a current unit with a main view. The check mark goes to the row whose
      // mode word equals the processor's mode, and is left untouched when there is no current
      // processor.
      if (unit && unit->GetMainView()) {
        pCmdUI->Enable(TRUE);
        if (CProcessor *processor = CurrentProcessor())
          pCmdUI->SetCheck(processor->GetDisassemblyMode() == row->value ? 1 : 0);
      } else {
        // Without a main view the mode's own action is not asked; the command gets the same answer
        // as an id without a row.
        action = kNoRowAction;
      }
      break;
    }
    case kProfilingCheck: {
      CImage *image = CurrentImage();
      pCmdUI->SetCheck(image && image->IsProfiling() ? 1 : 0);
      break;
    }
    case kTimedRefreshCheck: pCmdUI->SetCheck(m_settings.m_bTimedRefresh ? 1 : 0); break;
    case kStatusBarCheck:
      // The window handle is tested first because a style can be read only from an existing
      // window; until the bar is created the command is unchecked.
      pCmdUI->SetCheck(GetStatusBar().m_hWnd && (GetStatusBar().GetStyle() & WS_VISIBLE) ? 1 : 0);
      break;
    // The trace view needs two permissions: GUI_TraceView through the row's action and GUI_Tracing
    // through this condition.
    case kTraceView: condition = IsActionAllowed(GUI_Tracing) != 0; break;
    case kPlain: break;
  }
  // This last call decides: it also overrides the Enable made in the disassembly case, so that
  // command still needs its action to be allowed.
  pCmdUI->Enable(IsActionAllowed(action) && condition ? TRUE : FALSE);
}
