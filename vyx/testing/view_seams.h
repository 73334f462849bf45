// The recording view bars, text views and documents: every request that
// reaches a bar's view control (a hidden bar passes on only the forced
// ones), with a copy of the record it carried taken at the time, and every
// action asked of a text view or a document.  GUI thread only.
#ifndef VYX_TESTING_VIEW_SEAMS_H
#define VYX_TESTING_VIEW_SEAMS_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework.h"
#include "quillet.h"

class CDocumentTemplate;
class CTEV3Doc;
class CTEV3View;
class CUnit;
class CViewBar;

namespace seams {

// The Output view's line record as far as the recording reads it: the kind
// and the text (the value that follows is not read).
struct OutputRecordHead {
  int kind;
  const char *text;
};

// One request that reached a view control (or, in withheld, one a hidden bar
// kept back).
struct BarRequest {
  CViewBar *bar;
  bool processor_view;  // the bar's descriptor is a processor view
  int view;             // the descriptor's kind index
  CUnit *unit;          // the bar's unit (processor views)
  int code;
  CDBE_Param data;
  CDBE_Param arg;
  int force;
  int scope;                          // request 0: the scope given to InitView
  std::vector<unsigned char> record;  // a sized record (its first word is its size), copied
  std::string text;                   // request 13: the title; Output 17: the line; console: the IO text
  int kind;                           // Output 17: the line's kind; console and comms: the IO event's kind; else -1
  long sequence;                      // order among bar requests and frame messages
  DWORD thread;                       // the thread the request reached the control on
};

struct ViewBarState {
  std::vector<BarRequest> requests;  // reached the control, in order
  std::vector<BarRequest> withheld;  // not passed on by a hidden bar
  std::map<int, int> answers;        // the control's answer by code; 4 otherwise
  bool fail_create = false;          // CreateViewWindow makes no window (8710)
  int created = 0;                   // bar windows made
  int deleted = 0;                   // bars deleted
  // Run for every request that reaches a control, after it is recorded.
  std::function<void(const BarRequest &)> on_request;
};
ViewBarState &view_bars();

// The requests that reached the bars of a system view index (0-8), or the
// bars of a unit's processor view kind (1-11), optionally of one code (-1
// any), in order.
std::vector<BarRequest> system_requests(int index, int code = -1);
std::vector<BarRequest> unit_requests(CUnit *unit, int kind, int code = -1);
// The lines of a kind that reached the Output view, in order.
std::vector<std::string> output_lines(int kind);
// Shows or hides a bar's window (as the main frame's ShowControlBar does).
void show_bar(CViewBar *bar, bool shown);
// Sets a bar's request nesting count (a request of its own control being
// served).
void set_request_nesting(CViewBar *bar, int count);
// The next sequence number (bar requests and frame messages share it).
long next_sequence();

// ------------------------------------------------------------------ text views
struct ViewAction {
  CTEV3View *view;
  std::string action;  // the member's name
  CDBE_Param p;        // its first argument (an engine object, image, address or number)
  CDBE_Param q;        // its second argument
  int flag;            // its last flag (repaint, select)
  long sequence;
};
struct TextViewState {
  std::vector<ViewAction> actions;     // every action, in order
  std::map<std::string, int> answers;  // ShowPosition and ShowAddress answers by name; 0 otherwise
};
TextViewState &text_views();
// The actions of one view (or of every view, null) named so (empty: any).
std::vector<ViewAction> view_actions(CTEV3View *view, const std::string &action = std::string());
// A document template of the recording documents and views in MDI child
// frames (made on first use, owned by the recording).
CDocumentTemplate *text_view_template();
// Makes it the application's first document template (once).
void install_text_view_template();

// Bars, views and their records back to the defaults (the objects
// themselves belong to whoever made them).
void reset_view_seams();

}  // namespace seams

#endif
