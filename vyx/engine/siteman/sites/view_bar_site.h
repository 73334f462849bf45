// IViewBar: what the engine asks of a docking view bar (CViewBar), the site
// of one view control of a site descriptor's kind.  The bar passes the
// program's requests and the site events to its control (a hidden bar only
// the forced ones), initialises the view, gives the Command Line Interface
// its unit and the view its caption, and keeps the unit of a processor view.
// The bar's window id is its control id (kind, processor-view flag and
// instance number, see CSiteDescriptor).
//
// The bars are made by the view host (IViewHost); deleting a bar sends
// VIEW_Closing while its control exists, takes it off its descriptor and
// ends its window.
#ifndef VYX_ENGINE_SITEMAN_SITES_VIEW_BAR_SITE_H
#define VYX_ENGINE_SITEMAN_SITES_VIEW_BAR_SITE_H

#include "framework.h"
#include "quillet.h"

class CSiteDescriptor;
class CTargetObj;
class CUnit;

class IViewBar {
 public:
  virtual ~IViewBar() = default;

  // Takes an instance from the descriptor and makes the bar window in the
  // frame with that control id: SITEMAN_Ok, or VIEWBAR_CreateFailed (after a
  // message box) when no instance is free or the window was not made.
  virtual int CreateViewWindow(CFrameWnd *pFrame, DWORD dwStyle, const RECT &rect, LPCSTR lpszTitle) = 0;

  // Sends the initialisation record (VIEW_Init) for the target object (a
  // unit, or none), the view number (processor kind 1-11 or system index
  // 0-8) and the scope (1 processor view, 3 system view); the control's
  // answer.
  virtual int InitView(CTargetObj *pTarget, int nViewNumber, int nScope) = 0;
  // VIEW_CommandLine with the command line record of the unit;
  // SITEMAN_NoUnit without one.
  virtual int InitCommandLineView(CUnit *pUnit) = 0;
  // VIEW_Title with the title text.
  virtual int SetViewTitle(LPCSTR lpszTitle) = 0;
  virtual int NotifyShown() = 0;   // VIEW_Shown
  virtual int NotifyHidden() = 0;  // VIEW_Hidden
  // Passes (code, data, argument) to the view control when the bar is
  // visible or force is 1 and answers the control's result; a hidden bar
  // answers SITEMAN_Ok without calling the control.
  virtual int SendRequest(int nCode, CDBE_Param data, CDBE_Param arg, int nForce) = 0;

  virtual CSiteDescriptor *GetSiteDescriptor() const = 0;
  // The control id the bar was made with (its window id); -1 before.
  virtual int GetControlId() const = 0;
  // The unit of a processor view, or null.
  virtual CUnit *GetUnit() const = 0;
  virtual void SetUnit(CUnit *pUnit) = 0;
  // Whether the bar's window is shown (its own visibility, whatever its
  // frame's).
  virtual BOOL IsBarVisible() const = 0;
  // Nonzero while a request of the bar's own view control is being served.
  virtual int GetRequestNesting() const = 0;
  // The bar's docked size (the docking bar's own).
  virtual void SetBarSize(CSize size) = 0;
  // Paints the bar's window now.
  virtual void UpdateBarWindow() = 0;
};

#endif
