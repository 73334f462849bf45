// The recording action points, action point list and statistics table (see
// action_point_seams.h).
#include "action_point_seams.h"

#include <memory>

#include "engine/actionpoints/action_point_list.h"
#include "engine/automation/statistic_table.h"

namespace seams {
namespace {
// What a test gave one point, held outside the CActionPt object; the point's getters below look it
// up by their own address. has_position is separate from the address, so 0 can be a real position.
struct PointState {
  CDBE_Param engine;
  int code;
  std::string text;
  bool has_position = false;
  unsigned long address = 0;
};
// Looked up with operator[], so asking about an unknown point adds a default entry for it.
std::map<const CActionPt *, PointState> point_states;
// Owns the points. Each is allocated on its own, so the pointers handed out and the map's keys
// stay valid when the vector grows.
std::vector<std::unique_ptr<CActionPt>> points;
ActionPtListState list_state;
CActionPtList the_list;
StatisticsState statistics_state;

// Records the call first, then looks up the answer by the member's name, so a test sets
// answers["ToggleWatchPoint"] to change that result; without an entry it is 4.
int Call(const char *member, CDBE_Param a = 0, CDBE_Param b = 0, CDBE_Param c = 0, const char *text = "") {
  list_state.calls.push_back({member, a, b, c, text});
  auto answer = list_state.answers.find(member);
  return answer == list_state.answers.end() ? 4 : answer->second;
}
// Like Call, but an unset answer is 0, so the list counts as empty until a test says otherwise.
int Count(const char *member) {
  list_state.calls.push_back({member, 0, 0, 0, ""});
  auto answer = list_state.answers.find(member);
  return answer == list_state.answers.end() ? 0 : answer->second;
}
}  // namespace

// The new point has no position until set_action_point_address gives it one. action_text must not
// be null, as it goes into a std::string.
CActionPt *make_action_point(CDBE_Param engine_point, int action_code, const char *action_text) {
  points.emplace_back(new CActionPt);
  CActionPt *point = points.back().get();
  point_states[point] = {engine_point, action_code, action_text};
  return point;
}
void set_action_point_address(CActionPt *point, unsigned long address) {
  point_states[point].has_position = true;
  point_states[point].address = address;
}
// Gives the live state, not a copy: tests both set answers and read the records through it.
ActionPtListState &action_points() { return list_state; }
CActionPtList *action_pt_list_object() { return &the_list; }
StatisticsState &statistics() { return statistics_state; }

// Returns copies in call order, which stay usable after a reset.
std::vector<ListCall> list_calls(const std::string &member) {
  std::vector<ListCall> found;
  for (const ListCall &call : list_state.calls)
    if (call.member == member) found.push_back(call);
  return found;
}

// Destroys the points, so pointers from make_action_point must not be used afterwards. Replacing
// the list state also drops the pointers kept in removed and point_at_address, and puts the
// answers back to their defaults.
void reset_action_points() {
  point_states.clear();
  points.clear();
  list_state = ActionPtListState();
  statistics_state = StatisticsState();
}

}  // namespace seams

using seams::Call;
using seams::Count;

// ------------------------------------------------------------------ action points
int CActionPt::GetActionCode() const { return seams::point_states[this].code; }
CString CActionPt::GetActionText() const { return seams::point_states[this].text.c_str(); }
BOOL CActionPt::HasPosition() const { return seams::point_states[this].has_position; }
unsigned long CActionPt::GetAddress() const { return seams::point_states[this].address; }

// ------------------------------------------------------------------ the list
CActionPt *CActionPtList::FindByEngineObject(CDBE_Param engine_point) {
  // Goes through the points in the map's key order, not in order of creation, which matters if two
  // share an engine object. The keys are const because the const getters look up by this.
  for (auto &entry : seams::point_states)
    if (entry.second.engine == engine_point) return const_cast<CActionPt *>(entry.first);
  return nullptr;
}
// Only notes the request: the point stays alive and can still be found. The result is fixed at 4
// and does not come from the answers map.
int CActionPtList::Remove(CActionPt *point) {
  seams::list_state.removed.push_back(point);
  return 4;
}
void CActionPtList::ResumeAll() { seams::list_state.resumed++; }
void CActionPtList::PurgeInvalid() { seams::list_state.purged++; }
// Kept in its own record with typed pointers, so list_calls does not return it, and its result is
// fixed as well.
int CActionPtList::ToggleBreakPointAtPosition(CDBE_Position *position, CUnit *unit) {
  seams::list_state.toggled.push_back({position, unit});
  return 4;
}

// The pointer itself is recorded as the first argument; the unit is not touched.
void CActionPtList::RemoveAllOfUnit(CUnit *unit) { Call("RemoveAllOfUnit", static_cast<const void *>(unit)); }
void CActionPtList::SuspendAll() { Call("SuspendAll"); }
void CActionPtList::SuspendForImage(CImage *image) { Call("SuspendForImage", static_cast<const void *>(image)); }
void CActionPtList::ResumeForImage(CImage *image) { Call("ResumeForImage", static_cast<const void *>(image)); }
void CActionPtList::UnloadImagePoints(CImage *image) { Call("UnloadImagePoints", static_cast<const void *>(image)); }
CActionPt *CActionPtList::FindPointAtAddress(CUnit *unit, unsigned long address) {
  Call("FindPointAtAddress", static_cast<const void *>(unit), static_cast<long>(address));
  // The test chooses this point; unit and address are recorded but play no part in the result.
  return seams::list_state.point_at_address;
}
CActionPt *CActionPtList::AddBreakPointAtLine(CDBE_Param line, CUnit *unit, long size) {
  Call("AddBreakPointAtLine", line, static_cast<const void *>(unit), size);
  // The call is already recorded here, so a test can see the attempt even when no point is made.
  if (!seams::list_state.line_breakpoint_made) return nullptr;
  // The line becomes the new point's engine object, so FindByEngineObject finds the point by that
  // line.
  return seams::make_action_point(line, 0, "");
}
int CActionPtList::ToggleWatchPoint(CUnit *unit, unsigned long address, long size) {
  return Call("ToggleWatchPoint", static_cast<const void *>(unit), static_cast<long>(address), size);
}
int CActionPtList::AddBreakPointFromRequest(void *block) { return Call("AddBreakPointFromRequest", block); }
int CActionPtList::AddWatchPointFromRequest(void *block) { return Call("AddWatchPointFromRequest", block); }
// Passes its text on to the record; the other members leave that field empty.
int CActionPtList::ModifyFromRequest(void *block, const CString &text) {
  return Call("ModifyFromRequest", block, 0, 0, text);
}
int CActionPtList::CountBreakPoints() { return Count("CountBreakPoints"); }
int CActionPtList::CountWatchPoints() { return Count("CountWatchPoints"); }
int CActionPtList::ListBreakPoints(void *block) { return Call("ListBreakPoints", block); }
int CActionPtList::ListWatchPoints(void *block) { return Call("ListWatchPoints", block); }
int CActionPtList::RemoveFromRequest(CDBE_Param engine_point) { return Call("RemoveFromRequest", engine_point); }
int CActionPtList::RemoveAllBreakPoints() { return Call("RemoveAllBreakPoints"); }
int CActionPtList::RemoveAllWatchPoints() { return Call("RemoveAllWatchPoints"); }

// ------------------------------------------------------------------ statistics table
void CStatisticTable::Refresh(CDBE_Value *value) { seams::statistics_state.refreshed.push_back(value); }
// One state serves all tables, so calls on different tables end up in the same lists. A null name
// is recorded as an empty one.
int CStatisticTable::AddSnapshot(const char *name) {
  seams::statistics_state.added.push_back(name ? name : "");
  return seams::statistics_state.answer;
}
int CStatisticTable::DeleteSnapshot(const char *name) {
  seams::statistics_state.deleted.push_back(name ? name : "");
  return seams::statistics_state.answer;
}
int CStatisticTable::CopyTo(CStatisticTable *table) {
  seams::statistics_state.copied_to.push_back(table);
  return seams::statistics_state.answer;
}
// Leaves one entry in refreshed and one in copied_to, just as two separate calls would, and
// returns the answer of the copy.
int CStatisticTable::RefreshAndCopy(CDBE_Value *value, CStatisticTable *table) {
  Refresh(value);
  return CopyTo(table);
}
// Only counted; there is no answer to set.
void CStatisticTable::TrimToLive() { seams::statistics_state.trimmed++; }
