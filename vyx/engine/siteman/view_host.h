// IViewHost: the main frame (CMainFrame) as the host of the view bars and of
// the source and disassembly documents.  It makes the bars (CViewBar) in its
// window and shows and hides them, activates the MDI frame a bar floats in,
// keeps the docking library's record of each bar's size and open state by
// control id and instance key, locks the redraw of its MDI client while the
// docked views are restored, and opens documents through a document
// template.
#ifndef VYX_ENGINE_SITEMAN_VIEW_HOST_H
#define VYX_ENGINE_SITEMAN_VIEW_HOST_H

#include "framework.h"

class CSiteDescriptor;
class ITextDocument;
class IViewBar;

class IViewHost {
 public:
  virtual ~IViewHost() = default;

  // ---- bars
  // A new bar for the descriptor with the style flags or-ed into its style
  // word; its window is not made yet (IViewBar::CreateViewWindow).
  virtual IViewBar *NewViewBar(CSiteDescriptor *descriptor, DWORD dwStyleFlags) = 0;
  // The frame the bars are made in (null when it has no window), and its
  // window's rectangle.
  virtual CFrameWnd *GetFrameWnd() = 0;
  virtual void GetFrameRect(RECT &rect) const = 0;
  // Shows or hides a bar (the frame's ShowControlBar).
  virtual void ShowViewBar(IViewBar *bar, BOOL bShow) = 0;
  // When the bar floats in an MDI frame that is not the active one, that
  // frame is activated.
  virtual void ActivateFloatingFrame(IViewBar *bar) = 0;
  // The docking library's records: a bar's saved size and whether it was
  // open, by control id and instance key; the frame's view state.
  virtual CSize GetBarSize(UINT nControlId, DWORD dwDockStyle, int nViewState, LPCSTR lpszInstanceKey) = 0;
  virtual BOOL IsWindowOpen(UINT nControlId, LPCSTR lpszInstanceKey) = 0;
  virtual int GetViewState() const = 0;
  // While the docked views are restored the MDI client does not redraw;
  // at the end it is repainted, and so is the frame, which becomes the
  // active window.
  virtual void BeginViewRestore() = 0;
  virtual void EndViewRestore() = 0;

  // ---- documents
  // The application's first document template, or null.
  virtual CDocumentTemplate *GetFirstDocTemplate() = 0;
  // A new document of the template with its one view, or null.
  virtual ITextDocument *OpenTextDocument(CDocumentTemplate *doc_template) = 0;
};

#endif
