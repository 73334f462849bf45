// ITextViewHost: what the source and disassembly views ask of the program
// around them beyond the action points' host (the site manager, the
// engine calls, the command availability and the action point list come
// from there): the view settings, the main frame's caret position pane and
// connection, the value evaluation of the tooltips, the Search Source
// dialog, the router the Add Watch dialog works with, the Set PC dialog
// and the main frame's trace menu.
// The application installs it; a test installs one of its own.
#ifndef VYX_SHELL_VIEWS_TEXT_VIEW_HOST_H
#define VYX_SHELL_VIEWS_TEXT_VIEW_HOST_H

#include "framework.h"
#include "quillet.h"

class CRouter;
class CUnit;
class CTEV3View;

// The settings a view starts with (section Interface\Views).
struct CTextViewSettings {
  LOGFONTA font = {};
  bool show_margin = true;
  bool show_line_numbers = true;
  int tab_size = 4;
  bool show_tooltips = true;
};

class ITextViewHost {
 public:
  virtual ~ITextViewHost() = default;
  virtual CTextViewSettings GetViewSettings() = 0;
  // The status bar's caret position pane.
  virtual void SetStatusPosition(int nColumn, int nLine) = 0;
  virtual void ClearStatusPosition() = 0;
  // Whether the main frame is connected to a target.
  virtual bool IsConnected() = 0;
  // An expression evaluated into a single value (the router's status; the
  // evaluation reports no error of its own).
  virtual unsigned long Evaluate(CDBE_Param expression, CDBE_Param single) = 0;
  // The Search Source dialog prepared for a view and shown.
  virtual void ShowSearchSource(CUnit *pUnit, CTEV3View *pView, const CString &text) = 0;
  // The router the Add Watch dialog evaluates through (null: none).
  virtual CRouter *GetRouter() = 0;
  // The Set PC dialog shown modally on a filled request; IDOK to send it.
  virtual INT_PTR RunSetPCDlg(CDBEC_SetPCRequest *pRequest) = 0;
  // A document's contents were set (after the document's menu became the
  // menu bar): the main frame's trace menu is rebuilt on the bar.
  virtual void UpdateTraceMenu() = 0;
};

void SetTextViewHost(ITextViewHost *host);
ITextViewHost *GetTextViewHost();

#endif
