// ISearchSourceSetup: the Search Source dialog as the main frame sees it.
// The dialog reads the source and disassembly views, which sit above the
// frame, so the application makes it (IFrameHost::NewSearchSourceDlg) and
// the frame owns the window, shows it and prepares it through this
// interface before each showing.
#ifndef VYX_SHELL_FRAME_SEARCH_SOURCE_SETUP_H
#define VYX_SHELL_FRAME_SEARCH_SOURCE_SETUP_H

#include "framework.h"

class CUnit;
class IEngineRequests;

class ISearchSourceSetup {
 public:
  virtual ~ISearchSourceSetup() = default;
  // Prepares the dialog for a unit (or none), a text view (or none) and a
  // preset search text, with the tab size the views expand tabs with.
  virtual void Setup(IEngineRequests *pRouter, CUnit *pUnit, CView *pView, LPCSTR lpszText, int nTabSize) = 0;
  // The unit and the selected text (the characters of a one-line
  // selection; empty otherwise) of a view; false when it is no text view.
  virtual bool ReadView(CView *pView, CUnit *&pUnit, CString &text) = 0;
};

#endif
