// The recording implementations of the application object, the command
// state, the main frame, the registry key object and the Add Watch dialog
// that the router's tests link: what each member was asked, and the answers
// a test sets.
#ifndef VYX_ROUTER_TESTS_SEAMS_SHELL_SEAMS_H
#define VYX_ROUTER_TESTS_SEAMS_SHELL_SEAMS_H

#include <string>
#include <vector>

#include "framework.h"
#include "quillet.h"

class CActionPtList;
class CCommandState;
class CMainFrame;
class CRouter;
class CSiteMan;
class CTargetObj;

namespace seams {

// The application object's answers (null: none).
struct AppState {
  bool present = true;  // GetTEV3App answers an object
  CSiteMan *site_man = nullptr;
  CCommandState *command_state = nullptr;
  CRouter *router = nullptr;
  CActionPtList *action_pt_list = nullptr;
};
AppState &app();

// The main frame's settings and the status messages it was given.
struct MainFrameState {
  int report_all_warnings = 0;
  int report_exceptions = 1;
  int array_threshold = 16;
  struct StatusMessage {
    std::string text;
    DWORD thread;
  };
  std::vector<StatusMessage> status_messages;
};
MainFrameState &main_frame();
// A hidden top-level window standing for the main frame (made on first use,
// on the calling thread).
CMainFrame *main_frame_window();
// How many messages of this number wait in the main frame's queue; they are
// removed.
int take_main_frame_messages(UINT message);

// The command state's calls and its answer.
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

// The registry below which CTEV3Reg's product key lies in the tests:
// HKEY_CURRENT_USER\<path> stands for the product key of both roots.
std::string &registry_product_path();

// The unit the Add Watch dialog names.
CTargetObj *&add_watch_unit();

// Everything back to the defaults (the main frame window stays).
void reset_shell();

}  // namespace seams

#endif
