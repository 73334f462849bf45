// The recording site manager, units, processors, action points, statistics
// table, Set PC dialog and splash window, and the main frame's members that
// the router's operations and handlers use.
#include "engine_seams.h"

#include <map>
#include <memory>
#include <mutex>

#include "engine/actionpoints/action_point_list.h"
#include "engine/automation/statistic_table.h"
#include "engine/objects/target_objects.h"
#include "engine/siteman/site_man.h"
#include "shell/app/splash_window.h"
#include "shell/dialogs/set_pc_dialog.h"
#include "shell/frame/main_frame.h"

namespace seams {
namespace {
// Routing may be asked from an engine thread in a faulty router: the log
// takes a lock.
std::mutex lock;
// WriteToOutput, output_lines, record_routing and reset_engine_seams take the lock around this
// state. The other members touch it without the lock, so they belong on the GUI thread.
SiteManState site_state;
CSiteMan the_site_man;
// State is keyed by the object's address and kept outside the object. Lookups use operator[], so a
// unit without an entry gets a default one (no thread, all flags false) instead of failing.
std::map<const CUnit *, UnitState> unit_states;
// The vector owns the units through pointers, so a unit's address, which is its key in
// unit_states, stays the same when the vector grows.
std::vector<std::unique_ptr<CUnit>> units;
std::map<const CProcessor *, ProcessorState> processor_states;
std::vector<std::unique_ptr<CProcessor>> processors;
struct PointState {
  CDBE_Param engine;
  int code;
  std::string text;
};
std::map<const CActionPt *, PointState> point_states;
std::vector<std::unique_ptr<CActionPt>> points;
ActionPtListState list_state;
CActionPtList the_list;
CStatisticTable the_table;
SetPCDialogState dialog_state;
int splash_count = 0;
FrameRouterState frame_state;
// Held apart from frame_state, so assigning a fresh FrameRouterState does not empty it;
// reset_engine_seams clears it by its own call.
CStringArray directory_array;
// One heap byte per image object: all that is needed from it is a distinct address that stays
// valid until the reset.
std::vector<std::unique_ptr<char>> image_objects;
}  // namespace

SiteManState &site_man() { return site_state; }
CSiteMan *site_man_object() { return &the_site_man; }

std::vector<std::string> output_lines(int kind) {
  // The lines are copied out under the lock, so the caller's vector is unaffected by output
  // written afterwards.
  std::lock_guard<std::mutex> hold(lock);
  std::vector<std::string> lines;
  for (const OutputLine &line : site_state.output)
    if (line.kind == kind) lines.push_back(line.text);
  return lines;
}

// Returns copies from the one list that Notify, NotifyAllUnits and NotifyRegisterViews share, so
// their relative order is kept. Notify(u, 5, d) followed by NotifyAllUnits(5, d) gives two entries
// for code 5, the second with a null unit.
std::vector<Notification> notifications(int code) {
  std::vector<Notification> found;
  for (const Notification &n : site_state.notifications)
    if (n.code == code) found.push_back(n);
  return found;
}

CUnit *make_unit(CDBE_Thread *thread) {
  units.emplace_back(new CUnit);
  CUnit *unit = units.back().get();
  unit_states[unit].thread = thread;
  // Links the engine thread back to its unit, so code holding just the thread can reach the unit.
  // A null thread is allowed and leaves a unit whose GetEngineThread answers null.
  if (thread) thread->SetGUIHandle(unit);
  return unit;
}
// The reference stays valid while other units are added, since map entries do not move;
// reset_engine_seams ends it.
UnitState &unit(CUnit *unit) { return unit_states[unit]; }

CProcessor *make_processor(CDBE_Processor *processor) {
  processors.emplace_back(new CProcessor);
  CProcessor *object = processors.back().get();
  processor_states[object].processor = processor;
  if (processor) processor->SetGUIHandle(object);
  return object;
}
ProcessorState &processor(CProcessor *processor) { return processor_states[processor]; }

// The image must not be null: unlike make_unit and make_processor, there is no check before the
// handle is set.
CImage *attach_image_object(CDBE_Image *image) {
  image_objects.emplace_back(new char(0));
  // The pointer addresses a single char, not a real CImage, so it can be compared and stored but
  // no member may be called through it.
  CImage *object = reinterpret_cast<CImage *>(image_objects.back().get());
  image->SetGUIHandle(object);
  return object;
}

CActionPt *make_action_point(CDBE_Param engine_point, int action_code, const char *action_text) {
  points.emplace_back(new CActionPt);
  CActionPt *point = points.back().get();
  // The new entry is what FindByEngineObject searches, so a point can be found as soon as it is
  // made. The text is copied into a std::string and therefore must not be null.
  point_states[point] = {engine_point, action_code, action_text};
  return point;
}
ActionPtListState &action_points() { return list_state; }
CActionPtList *action_pt_list_object() { return &the_list; }

SetPCDialogState &set_pc_dialog() { return dialog_state; }
int &splash_hidden() { return splash_count; }
FrameRouterState &frame_router() { return frame_state; }
CStringArray &source_directories() { return directory_array; }

void reset_engine_seams() {
  // std::mutex is not recursive, so this must not be called by a thread that already holds the
  // lock.
  std::lock_guard<std::mutex> hold(lock);
  // Assigning a fresh state also drops the hooks and puts statistic_answer back to 8.
  site_state = SiteManState();
  // The entries go together with their objects: a later unit may be allocated at a freed address
  // and would otherwise inherit the old unit's state.
  unit_states.clear();
  units.clear();
  processor_states.clear();
  processors.clear();
  point_states.clear();
  points.clear();
  list_state = ActionPtListState();
  dialog_state = SetPCDialogState();
  splash_count = 0;
  frame_state = FrameRouterState();
  directory_array.RemoveAll();
  image_objects.clear();
}

}  // namespace seams

using seams::lock;

// ------------------------------------------------------------------ site manager
int CSiteMan::WriteToOutput(int kind, const char *text, int) {
  std::lock_guard<std::mutex> hold(lock);
  // A null text is stored as an empty string, because a std::string cannot be built from a null
  // pointer.
  seams::site_state.output.push_back({kind, text ? text : ""});
  // The int members of the site manager here return this same value whatever they are given, so a
  // test cannot make them report anything else through the state.
  return 4;
}
int CSiteMan::Notify(CUnit *unit, int code, CDBE_Param data, long, int) {
  seams::site_state.notifications.push_back({unit, code, data});
  return 4;
}
int CSiteMan::NotifyAllUnits(int code, CDBE_Param data, long, int) {
  seams::site_state.notifications.push_back({nullptr, code, data});
  return 4;
}
int CSiteMan::NotifyRegisterViews(CUnit *unit, int code, CDBE_Param data) {
  seams::site_state.notifications.push_back({unit, code, data});
  return 4;
}
int CSiteMan::UnloadImage(CImage *image) {
  seams::site_state.unloaded.push_back(image);
  return 4;
}
int CSiteMan::LoadedImage(CDBE_Image *image, CDBEC_Event *, BOOL symbols_only) {
  // Recorded before the hook runs, so the hook already finds this load at the end of the list.
  seams::site_state.loads.push_back({image, false, symbols_only});
  if (seams::site_state.on_loaded_image) seams::site_state.on_loaded_image();
  return 4;
}
int CSiteMan::ReloadedImage(CDBE_Image *image, CDBEC_Event *) {
  // ReloadedImage has no symbols_only argument, so the entry always carries FALSE; on_loaded_image
  // is not run for a reload.
  seams::site_state.loads.push_back({image, true, FALSE});
  return 4;
}
int CSiteMan::AddProcessorObject(CDBE_Processor *processor) {
  seams::site_state.added_processors.push_back(processor);
  return 4;
}
int CSiteMan::SelectProcessor(CProcessor *processor) {
  seams::site_state.selected_processors.push_back(processor);
  return 4;
}
int CSiteMan::GetCurrentUnit(CUnit *&unit) {
  // Null unless the test has set a current unit; the return value is the same in both cases.
  unit = seams::site_state.current_unit;
  return 4;
}
int CSiteMan::GetCurrentProcessor(CProcessor *&processor) {
  processor = seams::site_state.current_processor;
  return 4;
}
int CSiteMan::OnRegisterChanged(CDBE_Param item) {
  seams::site_state.register_changes.push_back(item);
  return 4;
}

namespace {
// Copies what the test needs out of the request at the time of the call, so the log does not
// depend on how long the request lives.
void record_routing(const char *member, CTEV3IORequest *request) {
  CDBEC_IORequest *io = request ? request->GetRequest() : nullptr;
  // A null request, or one without an engine request, is logged with kind -1, empty text and no
  // originator. The text is taken by length, not up to a terminator: a buffer of "ab", a zero byte
  // and "c" with length 4 gives four characters. The thread id is the caller's, which lets a test
  // check where the routing ran.
  seams::RoutedRequest routed{member, io ? io->GetKind() : -1,
                              io && io->GetBuffer() ? std::string(io->GetBuffer(), io->GetLength()) : std::string(),
                              io ? io->GetThread() : nullptr, ::GetCurrentThreadId()};
  // The lock is released when this function returns, before the routing members run their hooks. A
  // hook can therefore write output or route again without deadlocking on it.
  std::lock_guard<std::mutex> hold(lock);
  seams::site_state.routed.push_back(routed);
}
}  // namespace

int CSiteMan::RouteIORequest(CTEV3IORequest *request) {
  record_routing("RouteIORequest", request);
  // The hook runs on the calling thread, after the request is logged and before the router gets
  // its answer.
  if (seams::site_state.on_route_io) seams::site_state.on_route_io(request);
  return 4;
}
int CSiteMan::RouteIOToConsole(CTEV3IORequest *request) {
  record_routing("RouteIOToConsole", request);
  if (seams::site_state.on_route_console) seams::site_state.on_route_console(request);
  return 4;
}
int CSiteMan::NotifyConsoleStop(CDBE_Param object) {
  seams::site_state.console_stops.push_back(object);
  return 4;
}
unsigned long CSiteMan::AddStatistic(LONG_PTR word1) {
  // The four statistic members log into one list, told apart by the code in the first word, and
  // share one answer. AddStatistic(5) logs {107, 5} and returns 8 unless the test has set another
  // answer.
  seams::site_state.statistic_requests.push_back({107, word1});
  return seams::site_state.statistic_answer;
}
unsigned long CSiteMan::DeleteStatistic(LONG_PTR word1) {
  seams::site_state.statistic_requests.push_back({108, word1});
  return seams::site_state.statistic_answer;
}
unsigned long CSiteMan::CopyStatistics(LONG_PTR word1) {
  seams::site_state.statistic_requests.push_back({109, word1});
  return seams::site_state.statistic_answer;
}
unsigned long CSiteMan::RefreshStatistics(LONG_PTR word1, LONG_PTR) {
  // The second argument is not recorded.
  seams::site_state.statistic_requests.push_back({110, word1});
  return seams::site_state.statistic_answer;
}
CStatisticTable *CSiteMan::GetStatisticTable() { return &seams::the_table; }

// Logs into the site manager's state, not into the table, so the value shows up in
// statistics_refreshed whichever table is used.
void CStatisticTable::Refresh(CDBE_Value *value) { seams::site_state.statistics_refreshed.push_back(value); }

// ------------------------------------------------------------------ units and processors
CDBE_Thread *CUnit::GetEngineThread() const { return seams::unit_states[this].thread; }
bool CUnit::IsRunning() const { return seams::unit_states[this].running; }
void CUnit::SetRunning(bool on) { seams::unit_states[this].running = on; }
bool CUnit::IsReloading() const { return seams::unit_states[this].reloading; }
void CUnit::SetReloading(bool on) { seams::unit_states[this].reloading = on; }
void CUnit::SetStateChanged(bool on) { seams::unit_states[this].state_changed = on; }
// Counted rather than flagged, so a test can tell one call from several.
void CUnit::ClearSelectedStackPosition() { seams::unit_states[this].stack_position_cleared++; }
bool CUnit::IsFlashDownload() const { return seams::unit_states[this].flash_download; }
void CUnit::SetFlashDownload(bool on) { seams::unit_states[this].flash_download = on; }
void CUnit::RestoreStepMode() { seams::unit_states[this].step_mode_restored++; }

CDBE_Processor *CProcessor::GetEngineProcessor() const { return seams::processor_states[this].processor; }
CString CProcessor::GetName() const {
  CDBE_Processor *processor = seams::processor_states[this].processor;
  // Without an engine processor the name is empty.
  return processor ? processor->GetName() : CString();
}
bool CProcessor::IsFlashDownloadPending() const { return seams::processor_states[this].flash_download_pending; }
void CProcessor::SetFlashDownloadPending(bool on) { seams::processor_states[this].flash_download_pending = on; }
bool CProcessor::IsRunAfterLoad() const { return seams::processor_states[this].run_after_load; }
void CProcessor::SetRunAfterLoad(bool on) { seams::processor_states[this].run_after_load = on; }
CString CProcessor::GetPendingArguments() const { return seams::processor_states[this].pending_arguments.c_str(); }
// The text must not be null, since it is assigned to a std::string.
void CProcessor::SetPendingArguments(const char *text) { seams::processor_states[this].pending_arguments = text; }

// ------------------------------------------------------------------ action points
int CActionPt::GetActionCode() const { return seams::point_states[this].code; }
CString CActionPt::GetActionText() const { return seams::point_states[this].text.c_str(); }

// A linear search in order of the points' addresses, not of their creation; if several points
// share an engine object, the lowest address wins. No match gives null.
CActionPt *CActionPtList::FindByEngineObject(CDBE_Param engine_point) {
  for (auto &entry : seams::point_states)
    if (entry.second.engine == engine_point) return const_cast<CActionPt *>(entry.first);
  return nullptr;
}
int CActionPtList::Remove(CActionPt *point) {
  // Only logs the request: the point stays in point_states and can still be found until the reset.
  seams::list_state.removed.push_back(point);
  return 4;
}
void CActionPtList::ResumeAll() { seams::list_state.resumed++; }
void CActionPtList::PurgeInvalid() { seams::list_state.purged++; }
int CActionPtList::ToggleBreakPointAtPosition(CDBE_Position *position, CUnit *unit) {
  seams::list_state.toggled.push_back({position, unit});
  return 4;
}

// ------------------------------------------------------------------ dialogs and splash
CSetPCDlg::CSetPCDlg(CWnd *) {}
CSetPCDlg::~CSetPCDlg() {}
void CSetPCDlg::SetRequest(CDBEC_SetPCRequest *request) { request_ = request; }
INT_PTR CSetPCDlg::DoModal() {
  // Opens no window. The request recorded is the one last given to SetRequest, so that call must
  // come first.
  seams::dialog_state.shown.push_back(request_);
  // Answers are used up from the front: with just IDOK queued, the first dialog returns IDOK and
  // the next IDCANCEL.
  if (seams::dialog_state.answers.empty()) return IDCANCEL;
  INT_PTR answer = seams::dialog_state.answers.front();
  seams::dialog_state.answers.pop_front();
  return answer;
}

void CSplashWnd::HideSplash() { seams::splash_count++; }

// ------------------------------------------------------------------ main frame
void CMainFrame::BeginProgress(UINT nTextId) { seams::frame_state.progress_begun.push_back(nTextId); }
void CMainFrame::EndProgress() { seams::frame_state.progress_ended++; }
void CMainFrame::CheckRunningProcessors(int) { seams::frame_state.running_checked++; }
BOOL CMainFrame::GetCapabilityFlag() const { return seams::frame_state.capability; }
// Writes the field that GetCapabilityFlag reads, so a test may preset the flag and the router sees
// its own changes.
void CMainFrame::SetCapabilityFlag(BOOL bOn) { seams::frame_state.capability = bOn; }
void CMainFrame::SetConnectWarning(BOOL bOn) { seams::frame_state.connect_warning = bOn; }
BOOL CMainFrame::IsTracingEnabled() const { return seams::frame_state.tracing; }
void CMainFrame::EnableTracing(BOOL bOn) {
  // The list keeps repeated switches that the flag alone would hide: TRUE, TRUE, FALSE leaves
  // three entries and tracing FALSE.
  seams::frame_state.tracing_switched.push_back(bOn);
  seams::frame_state.tracing = bOn;
}
// Starting and stopping are counted apart from the tracing flag, which they leave unchanged.
void CMainFrame::StartTracing() { seams::frame_state.tracing_started++; }
void CMainFrame::StopTracing() { seams::frame_state.tracing_stopped++; }
int CMainFrame::GetReprogramCount() const { return seams::frame_state.reprogram_count; }
// Counts in reprogrammed; reprogram_count is the test's answer and does not move.
void CMainFrame::ReprogramPrizm() { seams::frame_state.reprogrammed++; }
void CMainFrame::StartRunPolling(CDBE_Thread *pThread) { seams::frame_state.run_polling.push_back(pThread); }
void CMainFrame::RestoreImageSession(CImage *pImage, int) { seams::frame_state.sessions_restored.push_back(pImage); }
// Hands out the same array as source_directories(), so changes made on either side are seen by the
// other.
CStringArray &CMainFrame::GetSourceDirectories() { return seams::directory_array; }
void CMainFrame::ApplySourcePaths() { seams::frame_state.source_paths_applied++; }
CDBE_Target *CMainFrame::GetConnectedEngineTarget() const { return seams::frame_state.connected_target; }
