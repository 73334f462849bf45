// The docking view bar as far as the site manager and the target objects use
// it: a sizeable bar of the main frame that hosts one view control of a site
// descriptor's kind, passes the program's requests and site events to that
// control (a hidden bar only the forced ones), initialises the view, gives
// the Command Line Interface its unit and the view its caption.
//
// The bar's window id is its control id (kind, processor-view flag and
// instance number, see CSiteDescriptor).
#ifndef VYX_SHELL_FRAME_VIEW_BAR_H
#define VYX_SHELL_FRAME_VIEW_BAR_H

#include "docking.h"
#include "framework.h"
#include "quillet.h"

class CSiteDescriptor;
class CTargetObj;
class CUnit;

class CViewBar : public CTEVSizeControlBar {
 public:
  // Request codes of the bar's own operations.
  enum {
    kRequestInit = 0,          // InitView: the initialisation record
    kRequestClosing = 1,       // the view is going away
    kRequestShown = 2,         // NotifyShown
    kRequestHidden = 3,        // NotifyHidden
    kRequestCommandLine = 12,  // InitCommandLineView: the command line record
    kRequestTitle = 13,        // SetViewTitle: the title text
  };
  // Status of CreateViewWindow when no bar window was made.
  enum { kCreateFailed = 8710 };

  // The style flags (the descriptor's bar style bits) are or-ed into the
  // bar's style word; the second word is not used.
  CViewBar(CSiteDescriptor *pDescriptor, int nUnused, DWORD dwStyleFlags);
  // Sends request 1 while the view control exists and takes the bar off its
  // descriptor.
  ~CViewBar() override;

  // Takes an instance from the descriptor and makes the bar window in the
  // frame with that control id: 4, or 8710 (with a message box) when no
  // instance is free or the window was not made.
  virtual int CreateViewWindow(CFrameWnd *pFrame, DWORD dwStyle, const RECT &rect, LPCSTR lpszTitle);
  // Sends the initialisation record (request 0) for the target object (a
  // unit, or none), the view number (processor kind 1-11 or system index
  // 0-8) and the scope (1 processor view, 3 system view); the control's
  // answer.
  virtual int InitView(CTargetObj *pTarget, int nViewNumber, int nScope);
  // Request 12 with the command line record of the unit; 2566 without one.
  int InitCommandLineView(CUnit *pUnit);
  // Request 13 with the title text.
  int SetViewTitle(LPCSTR lpszTitle);
  int NotifyShown();   // request 2
  int NotifyHidden();  // request 3
  // Passes (code, data, argument) to the view control when the bar is
  // visible or force is 1 and answers the control's result; a hidden bar
  // answers 4 without calling the control.
  int SendRequest(int nCode, CDBE_Param data, CDBE_Param arg, int nForce);

  CSiteDescriptor *GetSiteDescriptor() const { return m_pDescriptor; }
  // The control id the bar was made with (its window id); -1 before.
  int GetControlId() const { return m_nControlId; }
  // The unit of a processor view, or null.
  CUnit *GetUnit() const { return m_pUnit; }
  void SetUnit(CUnit *pUnit) { m_pUnit = pUnit; }
  // Whether the bar's window is shown (its own visibility, whatever its
  // frame's).
  BOOL IsBarVisible() const;
  // Nonzero while a request of the bar's own view control is being served.
  int GetRequestNesting() const { return m_nRequestNesting; }

 protected:
  CSiteDescriptor *m_pDescriptor;
  CUnit *m_pUnit = nullptr;
  int m_nControlId = -1;
  int m_nRequestNesting = 0;
  BOOL m_bHasControl = FALSE;  // the view control exists
};

#endif
