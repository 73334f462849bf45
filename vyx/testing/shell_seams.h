// The recording application object, command state, main frame, dialogs,
// splash window and automation root: what each member was asked, and the
// answers a test sets.  GUI thread only, except where noted.
#ifndef VYX_TESTING_SHELL_SEAMS_H
#define VYX_TESTING_SHELL_SEAMS_H

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework.h"
#include "quillet.h"

class CActionPtList;
class CCommandState;
class CImage;
class CMainFrame;
class CProcessor;
class CRouter;
class CSiteMan;
class CTargetObj;
class CTEV3Object;
class CUnit;

namespace seams {

// ------------------------------------------------------------------ application
// The application object's answers (null: none).
struct AppState {
  bool present = true;  // GetTEV3App answers an object
  CSiteMan *site_man = nullptr;
  CCommandState *command_state = nullptr;
  CRouter *router = nullptr;
  CActionPtList *action_pt_list = nullptr;
};
AppState &app();

// ------------------------------------------------------------------ main frame
// The main frame's settings, what the site manager and the router gave it,
// and the running broadcasts it was sent.
struct FrameMessage {
  UINT message;  // 0x2B6E or 0x2B6F
  WPARAM wparam;
  long sequence;  // shared with the bar requests (view_seams.h)
};
struct SearchMemoryCall {
  CUnit *unit;
  unsigned long start;
  unsigned long length;
  std::string text;
};
struct MainFrameState {
  int report_all_warnings = 0;
  int report_exceptions = 1;
  int array_threshold = 16;
  struct StatusMessage {
    std::string text;
    DWORD thread;
  };
  std::vector<StatusMessage> status_messages;
  // Site manager's services.
  std::vector<std::string> status_image_names;
  std::vector<std::string> status_unit_names;
  std::vector<std::string> recent_images;
  std::vector<std::string> recent_symbols;
  std::vector<CImage *> saved_sessions;
  std::vector<int> processor_view_commands;
  int interleave_setting = 0;
  long view_settings[2] = {0, 0};
  std::vector<SearchMemoryCall> search_memory;
  std::vector<FrameMessage> broadcasts;
  int broadcast_nesting = 0;
  // Run inside AddToRecentImages, after it is recorded, when set.
  std::function<void()> on_recent_image;
};
MainFrameState &main_frame();
// The main frame's members the router's operations and handlers use.
struct FrameRouterState {
  std::vector<UINT> progress_begun;
  int progress_ended = 0;
  int running_checked = 0;
  BOOL capability = FALSE;
  BOOL connect_warning = FALSE;
  BOOL tracing = FALSE;
  int tracing_started = 0;
  int tracing_stopped = 0;
  std::vector<BOOL> tracing_switched;
  int reprogram_count = 0;
  int reprogrammed = 0;
  std::vector<CDBE_Thread *> run_polling;
  std::vector<CImage *> sessions_restored;
  int source_paths_applied = 0;
  CDBE_Target *connected_target = nullptr;
};
FrameRouterState &frame_router();
// The main frame's list of source directories.
CStringArray &source_directories();
// A hidden docking MDI frame standing for the main frame (made on first use,
// on the calling thread).
CMainFrame *main_frame_window();
// Makes it the thread's main window too (AfxGetMainWnd), or none.
void install_main_window(bool installed);
// How many messages of this number wait in the main frame's queue; they are
// removed.
int take_main_frame_messages(UINT message);

// ------------------------------------------------------------------ command state
struct CommandCall {
  int action;
  CTargetObj *object;
  CDBE_Processor *processor;
};
struct CommandState {
  std::vector<CommandCall> calls;
  int answer = 1;
  int capability_answer = 0;
};
CommandState &command_state();

// ------------------------------------------------------------------ dialogs
// The unit the Add Watch dialog names.
CTargetObj *&add_watch_unit();
// A modal or hidden run of a dialog: which one and what it was given.
struct DialogRun {
  std::string dialog;  // the class name
  const void *object;  // the block, the engine processor or the object given
  const void *other;   // the site manager, the unit, or the words' address
  long word;           // the load-image flag, the list kind, the view flag
};
struct DialogState {
  std::vector<DialogRun> runs;
  std::deque<INT_PTR> answers;  // IDCANCEL when none is left
  // What the Open Source dialog answers after OK.
  std::vector<CTEV3Object *> chosen;
  CImage *chosen_image = nullptr;
  int add_watches_answer = 4;
};
DialogState &dialogs();
// The runs of one dialog class.
std::vector<DialogRun> dialog_runs(const std::string &dialog);

struct SetPCDialogState {
  std::vector<CDBEC_SetPCRequest *> shown;
  std::deque<INT_PTR> answers;  // IDCANCEL when none is left
};
SetPCDialogState &set_pc_dialog();
int &splash_hidden();
// Automation root objects made and deleted.
int &auto_proxies_made();
int &auto_proxies_deleted();

// Everything back to the defaults (the main frame window stays).
void reset_shell();

}  // namespace seams

#endif
