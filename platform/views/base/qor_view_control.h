// CQorViewControl: the base of every view control of the library.  A view
// control lives in a docking bar of the debugger and talks to it only
// through its one request entry (dispatch id 1: code, data, argument → an
// answer) and four events:
//   1 SiteRequest   (target 1, code, block, 0): a view request to the site manager;
//   2 RouterRequest (target 2, code, block, extra): a view request to the router;
//   3 DockOperation (0, operation, docking record, 0): docking and menu operations of the bar;
//   4 AskFocus      (0): the bar gives its floating frame the focus.
//
// The base checks every request before a view sees it: a record-carrying
// request with a null record, an initialisation or command line record
// whose size word is short, and any request after request 1 (the view is
// going away) answer VIEWCTL_BadRequest without reaching the view.  It reads
// the initialisation record into a ViewInit of its own (texts and fonts
// copied, so nothing of the record is kept), and calls the virtuals below.
// Exceptions thrown by a view's handler are caught and answered as
// VIEWCTL_BadRequest.
//
// The view's child windows live in its panel (Panel()): a child window that
// fills the control, passes its children's notifications (WM_COMMAND,
// WM_NOTIFY, WM_CONTEXTMENU, owner drawing, colours, scrolling) on to the
// control, fills the room between them with the bar's face colour, and is
// the window in which the bar's Tab key moves the focus from child to
// child.  A view makes its children in OnCreateView and
// places them in OnLayout; it leaves PreTranslateMessage alone (the bar
// sends it the keys as request 39).  GUI thread only.
#ifndef QOR_VIEWS_BASE_QOR_VIEW_CONTROL_H
#define QOR_VIEWS_BASE_QOR_VIEW_CONTROL_H

#include <string>
#include <vector>

#include "framework.h"
#include "view_control_events.h"
#include "view_records.h"

class CDBE_External;
class CTargetObj;
class CUnit;

// The initialisation record as the view keeps it.
struct ViewInit {
  CTargetObj *target = nullptr;  // the unit of a processor view (the current unit for Debugger Internals)
  long view_number = 0;          // processor view kind 1-11, or system view index 0-8
  long scope = 0;                // 1 processor view, 3 system view
  long instance = 0;             // the bar's instance number
  long naming_flag = 0;
  long capability_flag = 0;
  CDBE_External *engine = nullptr;      // the target object's engine object
  CCmdTarget *automation = nullptr;     // the command-line automation object
  CWnd *default_format_host = nullptr;  // the host of the default display-format control
  bool has_general_font = false;
  LOGFONTA general_font = {};
  bool has_fixed_font = false;
  LOGFONTA fixed_font = {};
  std::string start_directory;
  std::string registry_key;
  std::string profile_name;
  std::string instance_name;
  std::vector<void *> breakpoints;  // the breakpoint objects as handed in
  std::vector<void *> watchpoints;  // the engine objects of the watchpoints
  long tab_size = 0;

  bool IsProcessorView() const { return scope == 1; }
};

// The command line record as the view keeps it.
struct ViewCommandLine {
  CUnit *unit = nullptr;
  CDBE_External *engine = nullptr;
  std::string title;
};

// Reads an initialisation record: false (out untouched) for a null record
// or one whose size word is below the record's size.
bool ReadViewInitRecord(const void *record, ViewInit &out);
// Reads a command line record: false for a null or short record.
bool ReadViewCommandLineRecord(const void *record, ViewCommandLine &out);
// Whether a request's data word can be a record's address rather than a
// plain number (a state, a flag, -1): the lowest and highest 64 KB of the
// address space are never mapped.
bool MayBeRecordAddress(LONG_PTR data);

// The panel of a view: its children's notifications go to the control; the
// room between them shows the bar's face.
class CQorViewPanel : public CWnd {
 public:
  enum { kPanelId = 0x100 };
  BOOL Make(CWnd *control);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CQorViewControl : public COleControl {
  DECLARE_DYNAMIC(CQorViewControl)
 public:
  // The targets of the two request events (view_control_events.h).
  enum { kTargetSiteMan = 1, kTargetRouter = 2 };

  CQorViewControl();
  ~CQorViewControl() override;

  // Dispatch id 1: the request entry.
  long Request(long code, LONG_PTR data, long argument);

  // What the view knows of itself.
  bool IsInitialised() const { return m_bInitialised; }
  bool IsEnded() const { return m_bEnded; }
  bool IsShown() const { return m_bShown; }
  const ViewInit &Init() const { return m_init; }
  const ViewCommandLine &CommandLine() const { return m_commandLine; }
  const std::string &Title() const { return m_title; }

  // A request of one of the view's lists (the list library's request hook:
  // target 1 the site manager, 2 the router), passed on as a view request
  // (VIEWEVENT_SiteRequest or VIEWEVENT_RouterRequest; another target goes
  // nowhere).  After StopListRequests
  // nothing is passed on: the block's presets stand for the answer.
  void PassListRequest(long target, long code, LONG_PTR block, long reserved);
  // Whether a list's request is under way: a row may be in the middle of
  // its own request, so the view leaves the rows alone meanwhile.
  bool InListRequest() const { return m_nListRequestDepth > 0; }

 protected:
  // ---- the windows
  // The control's window was made: make the children in the panel; false
  // fails the creation.
  virtual bool OnCreateView(CWnd *panel);
  // The panel's client size: place the children (after creation and on
  // every size change).
  virtual void OnLayout(int cx, int cy);
  CWnd *Panel() { return &m_panel; }

  // ---- the requests, after the base's checks
  // 0: the record read; the answer (VIEWCTL_Ok: the view is ready).
  virtual long OnInit(const ViewInit &init);
  // 1: the view is going away; no request reaches it afterwards.
  virtual void OnClosing();
  // 2, 3.
  virtual void OnShown();
  virtual void OnHidden();
  // 12: the unit of the Command Line Interface.
  virtual long OnCommandLine(const ViewCommandLine &record);
  // 13: the title text (kept by the base before the call).
  virtual void OnTitle(const std::string &title);
  // 39: a key message inside the control; true only when the view used the
  // key (answered 1, and the bar keeps it from the window), else answered 0.
  virtual bool OnKey(const MSG &message);
  // 49: the point and the tool information to fill; answer the tool's id,
  // or -1 (the default) when the point has no tooltip.  The answer is also
  // written into the record's answer word.
  virtual long OnToolTip(POINT point, TOOLINFOA *info);
  // Every other code (the site events, and 37, 50, 51, 54, 57): answered 4
  // by default, as a site event the view does not use.
  virtual long OnSiteEvent(long code, LONG_PTR data, long argument);

  // ---- the events
  // A view request to the site manager (VIEWEVENT_SiteRequest); the answer
  // comes in the block.
  void SiteRequest(long code, void *block);
  // A view request to the router (VIEWEVENT_RouterRequest); the status comes
  // in the block.
  void RouterRequest(long code, void *block, long extra = 0);
  // The view lets its lists go (at its end): their requests are no longer
  // passed on.
  void StopListRequests() { m_bListRequestsStopped = true; }
  // A docking or menu operation of the bar (VIEWEVENT_ContextMenu, the
  // operations of tagVIEW_DOCKING_RECORD).
  void DockOperation(long operation, tagVIEW_DOCKING_RECORD *record);
  // The bar gives the focus to its floating frame (VIEWEVENT_Focus).
  void AskFocus();

  // The view's font: the fixed or the general font of the initialisation
  // record, or a stock font when none was handed in; kept by the base until
  // the control's end.  A later initialisation record's fonts replace them
  // in every child window that shows them.
  CFont *ViewFont(bool fixed);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCTA lpcs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSetFocus(CWnd *pOldWnd);
  DECLARE_MESSAGE_MAP()

 private:
  long Dispatch(long code, LONG_PTR data, long argument);
  void RenewFonts();

  ViewInit m_init;
  ViewCommandLine m_commandLine;
  std::string m_title;
  bool m_bInitialised = false;
  bool m_bEnded = false;
  bool m_bShown = false;
  int m_nListRequestDepth = 0;
  bool m_bListRequestsStopped = false;
  CFont m_fixedFont;
  CFont m_generalFont;
  CQorViewPanel m_panel;

  DECLARE_DISPATCH_MAP()
};

#endif
