// The recording implementations of the engine-side objects the router
// reaches at link time (site manager, units, processors, action points, the
// statistics table, the Set PC dialog, the splash window) and of the main
// frame's members the router's operations and handlers use: what each
// member was asked, and the answers a test sets.  GUI-thread members only,
// except where noted.
#ifndef VYX_ROUTER_TESTS_SEAMS_ENGINE_SEAMS_H
#define VYX_ROUTER_TESTS_SEAMS_ENGINE_SEAMS_H

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework.h"
#include "helpers.h"
#include "quillet.h"

class CActionPt;
class CActionPtList;
class CImage;
class CProcessor;
class CSiteMan;
class CUnit;

namespace seams {

// ------------------------------------------------------------------ site manager
struct OutputLine {
  int kind;
  std::string text;
};
struct Notification {
  CUnit *unit;  // null for NotifyAllUnits
  int code;
  CDBE_Param data;
};
struct RoutedRequest {
  std::string member;  // "RouteIORequest" or "RouteIOToConsole"
  int kind;
  std::string text;
  CDBE_Thread *originator;
  DWORD thread;
};
struct SiteManState {
  std::vector<OutputLine> output;
  std::vector<Notification> notifications;
  std::vector<CImage *> unloaded;
  struct Load {
    CDBE_Image *image;
    bool reload;
    BOOL symbols_only;
  };
  std::vector<Load> loads;
  std::vector<CDBE_Processor *> added_processors;
  std::vector<CProcessor *> selected_processors;
  std::vector<CDBE_Param> register_changes;
  std::vector<RoutedRequest> routed;
  std::vector<CDBE_Param> console_stops;
  std::vector<std::pair<int, LONG_PTR>> statistic_requests;  // code 107 to 110, first word
  unsigned long statistic_answer = 8;
  std::vector<CDBE_Value *> statistics_refreshed;
  CUnit *current_unit = nullptr;
  CProcessor *current_processor = nullptr;
  // Run inside a routing call (what the view does), when set.
  std::function<void(CTEV3IORequest *)> on_route_io;
  std::function<void(CTEV3IORequest *)> on_route_console;
  // Run inside LoadedImage, when set.
  std::function<void()> on_loaded_image;
};
SiteManState &site_man();
// The site manager object for the application's answer.
CSiteMan *site_man_object();
// The Output lines of a kind, in order.
std::vector<std::string> output_lines(int kind);
// Notifications of a code, in order.
std::vector<Notification> notifications(int code);

// ------------------------------------------------------------------ units and processors
struct UnitState {
  CDBE_Thread *thread = nullptr;
  bool running = false;
  bool reloading = false;
  bool state_changed = false;
  bool flash_download = false;
  int stack_position_cleared = 0;
  int step_mode_restored = 0;
};
// A unit of an engine thread (the thread's user word points to it); it lives
// until reset_engine_seams.
CUnit *make_unit(CDBE_Thread *thread);
UnitState &unit(CUnit *unit);

struct ProcessorState {
  CDBE_Processor *processor = nullptr;
  bool flash_download_pending = false;
  bool run_after_load = false;
  std::string pending_arguments;
};
CProcessor *make_processor(CDBE_Processor *processor);
ProcessorState &processor(CProcessor *processor);

// An image object for an engine image (its user word); never dereferenced.
CImage *attach_image_object(CDBE_Image *image);

// ------------------------------------------------------------------ action points
CActionPt *make_action_point(CDBE_Param engine_point, int action_code, const char *action_text);
struct ActionPtListState {
  int resumed = 0;
  int purged = 0;
  std::vector<CActionPt *> removed;
  struct Toggle {
    CDBE_Position *position;
    CUnit *unit;
  };
  std::vector<Toggle> toggled;
};
ActionPtListState &action_points();
CActionPtList *action_pt_list_object();

// ------------------------------------------------------------------ dialogs and splash
struct SetPCDialogState {
  std::vector<CDBEC_SetPCRequest *> shown;
  std::deque<INT_PTR> answers;  // IDCANCEL when none is left
};
SetPCDialogState &set_pc_dialog();
int &splash_hidden();

// ------------------------------------------------------------------ main frame (router's members)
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

// Everything of this file back to the defaults; the objects made are freed.
void reset_engine_seams();

}  // namespace seams

#endif
