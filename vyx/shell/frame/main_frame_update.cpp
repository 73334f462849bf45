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
#include "target_objects.h"
#include "view_bar_site.h"
#include "vyx_resources.h"

namespace {

// The action of an id that has no row.
const int kNoRowAction = 191;

// What an id adds before the final enable.
enum Extra {
  kPlain,
  kSystemViewCheck,  // value: the system view index
  kDisassemblyMode,  // value: the mode word
  kProfilingCheck,
  kTimedRefreshCheck,
  kStatusBarCheck,  // checked while the status bar is shown
  kTraceView,      // enabled only while action 190 is
  kTraceStateOne,  // enabled by the trace state alone: state 1
  kTraceStateAny,  // above 0
};

struct UpdateRow {
  UINT id;
  int action;
  Extra extra;
  unsigned long value;
};

const UpdateRow kRows[] = {
    // File
    {ID_FILE_LOAD_IMAGE, 0, kPlain, 0},
    {ID_FILE_LOAD_SYMBOLS, 1, kPlain, 0},
    {ID_FILE_RELOAD_IMAGE, 2, kPlain, 0},
    {ID_FILE_UNLOAD_IMAGE, 3, kPlain, 0},
    {ID_FILE_OPEN_SOURCE, 4, kPlain, 0},
    {ID_FILE_LOAD_MEMORY, 6, kPlain, 0},
    {ID_FILE_SAVE_MEMORY, 7, kPlain, 0},
    {ID_FILE_FLASH_DOWNLOAD, 8, kPlain, 0},
    {ID_FILE_LOAD_SESSION, 9, kPlain, 0},
    {ID_FILE_SAVE_SESSION, 10, kPlain, 0},
    {ID_FILE_IMPORT_FORMATS, 11, kPlain, 0},
    {ID_FILE_EXIT, 12, kPlain, 0},
    // Search
    {ID_SEARCH_SOURCE, 13, kPlain, 0},
    {ID_SEARCH_MEMORY, 14, kPlain, 0},
    // Processor Views
    {ID_PROCVIEW_REGISTERS, 15, kPlain, 0},
    {ID_PROCVIEW_WATCH, 16, kPlain, 0},
    {ID_PROCVIEW_VARIABLES, 17, kPlain, 0},
    {ID_PROCVIEW_BACKTRACE, 18, kPlain, 0},
    {ID_PROCVIEW_MEMORY, 20, kPlain, 0},
    {ID_PROCVIEW_LOCATE, 20, kPlain, 0},
    {ID_PROCVIEW_LOWLEVEL, 21, kPlain, 0},
    {ID_PROCVIEW_COMMS, 22, kPlain, 0},
    {ID_PROCVIEW_CONSOLE, 23, kPlain, 0},
    {ID_PROCVIEW_DISASSEMBLY, 24, kPlain, 0},
    {ID_PROCVIEW_SOURCE, 25, kPlain, 0},
    {ID_PROCVIEW_RTOS, 35, kPlain, 0},
    {ID_PROCVIEW_TRACE, 19, kTraceView, 0},
    // System Views
    {ID_SYSVIEW_CONTROL, 26, kSystemViewCheck, SYSVIEW_Control},
    {ID_SYSVIEW_REGISTERS, 27, kSystemViewCheck, SYSVIEW_Registers},
    {ID_SYSVIEW_WATCH, 28, kSystemViewCheck, SYSVIEW_Watch},
    {ID_SYSVIEW_OUTPUT, 29, kSystemViewCheck, SYSVIEW_Output},
    {ID_SYSVIEW_CLI, 30, kSystemViewCheck, SYSVIEW_CommandLine},
    {ID_SYSVIEW_WATCHPOINTS, 32, kSystemViewCheck, SYSVIEW_Watchpoints},
    {ID_SYSVIEW_BREAKPOINTS, 33, kSystemViewCheck, SYSVIEW_Breakpoints},
    {ID_SYSVIEW_INTERNALS, 34, kSystemViewCheck, SYSVIEW_Internals},
    // Execute
    {ID_EXECUTE_DELETE_BREAKS, 31, kPlain, 0},
    {ID_EXECUTE_GO, 37, kPlain, 0},
    {ID_EXECUTE_STOP, 38, kPlain, 0},
    {ID_EXECUTE_STEP_IN, 39, kPlain, 0},
    {ID_EXECUTE_STEP, 40, kPlain, 0},
    {ID_EXECUTE_STEP_OUT, 41, kPlain, 0},
    {ID_EXECUTE_SHOW_CONTEXT, 45, kPlain, 0},
    // Options
    {ID_OPTIONS_MODE_QOR, 48, kDisassemblyMode, CProcessor::kModeQor},
    {ID_OPTIONS_MODE_LISK, 49, kDisassemblyMode, CProcessor::kModeLisk},
    {ID_OPTIONS_MODE_BYTECODE, 49, kDisassemblyMode, CProcessor::kModeBytecode},
    {ID_OPTIONS_MODE_MIXED, 50, kDisassemblyMode, CProcessor::kModeAuto},
    {ID_OPTIONS_INTERFACE, 52, kPlain, 0},
    {ID_OPTIONS_TOOLBOX, 53, kPlain, 0},
    {ID_OPTIONS_TARGET, 54, kPlain, 0},
    {ID_OPTIONS_PROCESSOR, 55, kPlain, 0},
    {ID_PROFILING_BUTTON, 56, kPlain, 0},
    {ID_OPTIONS_SOURCE_PATH, 57, kPlain, 0},
    {ID_OPTIONS_STATUS_BAR, 36, kStatusBarCheck, 0},
    {ID_OPTIONS_PROFILING, 58, kProfilingCheck, 0},
    {ID_OPTIONS_PROFILE_CLEAR, 59, kPlain, 0},
    {ID_OPTIONS_PROFILE_WRITE, 60, kPlain, 0},
    // Window
    {ID_WINDOW_CASCADE, 61, kPlain, 0},
    {ID_WINDOW_TILE_HORZ, 62, kPlain, 0},
    {ID_WINDOW_TILE_VERT, 62, kPlain, 0},
    {ID_WINDOW_ARRANGE, 63, kPlain, 0},
    {ID_WINDOW_REFRESH_ALL, 186, kPlain, 0},
    {ID_WINDOW_TIMED_REFRESH, 186, kTimedRefreshCheck, 0},
    // Help
    {ID_HELP_FINDER, 64, kPlain, 0},
    {ID_HELP_INDEX, 65, kPlain, 0},
    {ID_HELP_USING, 66, kPlain, 0},
    {ID_APP_ABOUT, 67, kPlain, 0},
    // Trace
    {ID_TRACE_CONFIGURE_CAPTURE, 190, kPlain, 0},
    {ID_TRACE_CONFIGURE_PRIZM, 0, kTraceStateOne, 0},
    {ID_TRACE_PRIZM_STATE, 0, kTraceStateOne, 0},
    {ID_TRACE_HELP, 0, kTraceStateAny, 0},
};

const UpdateRow *FindRow(UINT id) {
  for (const UpdateRow &row : kRows)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace

bool CMainFrame::HasUpdateRow(UINT nID) { return FindRow(nID) != nullptr; }

BOOL CMainFrame::IsSystemViewShown(int nIndex) const {
  IViewBar *bar = SystemViewBar(nIndex);
  return bar && bar->IsBarVisible() ? TRUE : FALSE;
}

int CMainFrame::IsActionAllowed(int nAction) {
  ICommandAvailability *state = m_pApp ? m_pApp->GetCommandState() : nullptr;
  return state ? state->IsActionEnabled(nAction, CurrentUnit(), nullptr) : 0;
}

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
    case kTraceStateOne: pCmdUI->Enable(GetTraceState() == 1 ? TRUE : FALSE); return;
    case kTraceStateAny: pCmdUI->Enable(GetTraceState() > 0 ? TRUE : FALSE); return;
    case kSystemViewCheck: pCmdUI->SetCheck(IsSystemViewShown(static_cast<int>(row->value)) ? 1 : 0); break;
    case kDisassemblyMode: {
      CUnit *unit = CurrentUnit();
      if (unit && unit->GetMainView()) {
        pCmdUI->Enable(TRUE);
        if (CProcessor *processor = CurrentProcessor())
          pCmdUI->SetCheck(processor->GetDisassemblyMode() == row->value ? 1 : 0);
      } else {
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
      pCmdUI->SetCheck(GetStatusBar().m_hWnd && (GetStatusBar().GetStyle() & WS_VISIBLE) ? 1 : 0);
      break;
    case kTraceView: condition = IsActionAllowed(190) != 0; break;
    case kPlain: break;
  }
  pCmdUI->Enable(IsActionAllowed(action) && condition ? TRUE : FALSE);
}
