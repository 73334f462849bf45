// The recording action points, action point list and statistics table: what
// each member was asked, and the answers a test sets.  GUI thread only.
#ifndef VYX_TESTING_ACTION_POINT_SEAMS_H
#define VYX_TESTING_ACTION_POINT_SEAMS_H

#include <map>
#include <string>
#include <vector>

#include "framework.h"
#include "quillet.h"

class CActionPt;
class CActionPtList;
class CImage;
class CStatisticTable;
class CUnit;

namespace seams {

// A point with its engine object and action; it lives until
// reset_action_points.  A position (address) makes HasPosition true.
CActionPt *make_action_point(CDBE_Param engine_point, int action_code, const char *action_text);
void set_action_point_address(CActionPt *point, unsigned long address);

// A call of the list's site-manager members: its name and arguments.
struct ListCall {
  std::string member;
  CDBE_Param a;
  CDBE_Param b;
  CDBE_Param c;
  std::string text;  // ModifyFromRequest: the text
};
struct ActionPtListState {
  int resumed = 0;
  int purged = 0;
  std::vector<CActionPt *> removed;
  struct Toggle {
    CDBE_Position *position;
    CUnit *unit;
  };
  std::vector<Toggle> toggled;
  std::vector<ListCall> calls;            // the other members, in order
  std::map<std::string, int> answers;     // by member; 4 otherwise (counts: 0)
  CActionPt *point_at_address = nullptr;  // FindPointAtAddress
  bool line_breakpoint_made = true;       // AddBreakPointAtLine makes a point
};
ActionPtListState &action_points();
CActionPtList *action_pt_list_object();
// The calls of one member.
std::vector<ListCall> list_calls(const std::string &member);

// The statistics table's calls.
struct StatisticsState {
  std::vector<CDBE_Value *> refreshed;
  std::vector<std::string> added;
  std::vector<std::string> deleted;
  std::vector<CStatisticTable *> copied_to;
  int trimmed = 0;
  int answer = 1;
};
StatisticsState &statistics();

void reset_action_points();

}  // namespace seams

#endif
