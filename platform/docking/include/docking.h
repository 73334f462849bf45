// The docking library (docking.dll): an MDI frame that docks sizeable control
// bars, and the sizeable bar itself.  A bar docks at the side its docking
// style names (CBRS_ALIGN_* with the CBRS_BORDER_* side that carries its
// drag border: 5120 docks left with the border on its right, 33280 docks at the
// bottom with the border on its top), is resized by dragging that border, and
// can float in a small frame of its own.
//
// Sizes and open states are kept in the application's profile below the
// instance key, one section per bar control id ("<key>\SizeBars\<id>"):
// "Open" (0 or 1), "Floating" (0 or 1), "Side" (the CBRS_ALIGN_* bit), the
// width and height per view state of the frame ("Width0"/"Height0" for a
// restored frame, "Width1"/"Height1" for a maximised one), and, saved with
// the whole frame's, where a docked bar stood: "Line" (its line, 0 at the
// side's edge; -1 for none),
// "Place" (its place in the line, 0 first), "Length" (its length along the
// line in pixels) and "SideRank" (its side's place in the order of the
// sides, 0 laid out first).
#ifndef DOCKING_H
#define DOCKING_H

#include <vector>

#include "dock_layout.h"
#include "framework.h"

class CTEVSizeControlBar;

// An MDI frame whose sizeable bars keep their sizes and open states.
//
// Its layout: the framework's own bars (tool bars, the status bar) as the
// framework places them; then the sizeable bars as dock_layout.h lays them
// out: the sides in the order their first sizeable bar was made (the sides
// of a restored layout first, in its order), the bars at the left or right
// in columns, those at the top or bottom in rows, each bar keeping its row or
// column, its place in it and its share of it when the frame grows or
// shrinks (a bar laid out while the frame is minimised takes its line when
// the frame is restored).
// The MDI client takes the rest.  A bar's control id may be any 32-bit value
// (a view's id names its kind and instance).
//
// Every window the layout moves or sizes (a bar, the MDI client, a tool
// bar) is drawn again whole, its child windows with it, so no view keeps
// pixels of the place it stood before.
class DOCKING_API CTEVMDIFrameWndSizeDock : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CTEVMDIFrameWndSizeDock)
 public:
  CTEVMDIFrameWndSizeDock();
  ~CTEVMDIFrameWndSizeDock() override;

  void RecalcLayout(BOOL bNotify = TRUE) override;
  // The visible bars docked at one side (a CBRS_ALIGN_* bit), in the order
  // they were made.
  void GetDockedBars(DWORD dwSide, CPtrArray &bars) const;

  // Saves every sizeable bar of the frame below the instance key, and where
  // each stands (a bar's own SaveBarInfo saves its sizes and open state
  // only).
  void SaveSizeBarState(LPCSTR lpszInstanceKey);
  // Puts every docked and shown bar that was saved below the instance key
  // at that side back where it stood: its line, its place in the line, its
  // length along it and its side's rank; then lays the frame out.  Bars
  // saved in lines no bar of now fills close up.
  void RestoreSizeBarState(LPCSTR lpszInstanceKey);
  // The shown and docked bars of the line a bar stands in, in their order
  // (empty when it stands in none).
  void GetLineBars(const CTEVSizeControlBar *pBar, CPtrArray &bars) const;
  // The least size of a new bar: room for a view's controls and several
  // rows of its list.
  enum { kNewBarWidth = 280, kNewBarHeight = 200 };
  // A new bar's size in a client area of this size: a quarter of its width
  // and a sixth of its height, no less than kNewBarWidth x kNewBarHeight and
  // no more than half the client area either way.
  static CSize NewBarSize(CSize client);
  // The size saved for the bar of this control id and view state (0 restored,
  // 1 maximised); without one, a new bar's width (a bar docked left or right)
  // or height (top or bottom), the other dimension taken from the client
  // area.
  CSize GetBarSize(UINT nControlId, DWORD dwDockStyle, int nViewState, LPCSTR lpszInstanceKey);
  // Whether the bar of this control id was open when it was last saved.
  BOOL IsWindowOpen(UINT nControlId, LPCSTR lpszInstanceKey);
  // The frame's view state for sizes: 1 when maximised, else 0.
  int GetViewState() const;
};

// A sizeable control bar.
class DOCKING_API CTEVSizeControlBar : public CControlBar {
  DECLARE_DYNAMIC(CTEVSizeControlBar)
 public:
  // Command ids of the items OnAddContextMenuItems adds.
  enum { kIdAllowDocking = 0xE7F0, kIdHide = 0xE7F1, kIdFloat = 0xE7F2 };
  enum { kBorder = 5 };  // the drag border's thickness in pixels

  // nMinSize: the smallest width (docked left or right) or height (top or
  // bottom) the bar can be dragged to.
  explicit CTEVSizeControlBar(int nMinSize);
  ~CTEVSizeControlBar() override;

  // The CBRS_ bits of the style (low word) are the bar's docking style; the
  // rest are window styles.  The rectangle gives the bar's first size.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
              UINT nID, CCreateContext *pContext = nullptr) override;

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd *pTarget, BOOL bDisableIfNoHndler) override;

  // The docked size (width used at the left or right, height at the top or
  // bottom).
  CSize GetBarSize() const { return m_size; }
  void SetBarSize(CSize size);
  DWORD GetDockSide() const { return m_dwSide; }
  // The drag border in client coordinates (empty while floating).
  CRect GetBorderRect() const;
  BOOL IsBarFloating() const { return m_pFloatFrame != nullptr; }
  BOOL IsDockingAllowed() const { return m_bAllowDocking; }
  CWnd *GetFloatingFrame() const { return m_pFloatFrame; }
  CTEVMDIFrameWndSizeDock *GetMainFrame() const { return m_pMainFrame; }
  // The line of its side the bar stands in, 0 at the side's edge; -1 while
  // it stands in none (hidden, floating, not yet laid out).
  int GetDockLine() const { return m_nLine; }
  // Its place in that line, 0 first (left in a row, top in a column).
  int GetDockPlace() const { return m_nOrder; }
  // The rank of its side among the frame's sides, restored with the bar
  // (INT_MAX when none was).
  int GetSideRank() const { return m_nSideRank; }
  // The gap strip at its end towards the neighbour after it in its line
  // (right in a row, bottom in a column) or before it, in client
  // coordinates: dragging it moves the boundary between the two.  Empty
  // without a neighbour there.
  CRect GetSplitterRect(BOOL bAfter) const;

  // Docking operations.
  afx_msg void OnActivate(UINT nState, CWnd *pWndOther, BOOL bMinimized);
  // Adds "Allow Docking" (checked while allowed), "Hide" and "Float" at the
  // position (the first word; -1 appends); the other words are flags for the
  // items (MF_ bits or-ed into each) and two reserved words.  Answers the
  // number of items added, 0 without a menu.
  virtual int OnAddContextMenuItems(HMENU hMenu, DWORD dwPosition, DWORD dwFlags, DWORD dwReserved1,
                                    DWORD dwReserved2);
  virtual void OnHide();
  // Floats the bar in its small frame.
  virtual void OnFloatAsMDI();
  // Allowing docking docks a floating bar at its side again; refusing it
  // floats the bar.
  virtual void OnToggleAllowDocking();
  // Docks a floating bar at its side.
  void Dock();
  // Saves the bar's sizes, side and open state below the instance key.
  void SaveBarInfo(LPCSTR lpszInstanceKey);

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg void OnCommandAllowDocking() { OnToggleAllowDocking(); }
  afx_msg void OnCommandHide() { OnHide(); }
  afx_msg void OnCommandFloat() { OnFloatAsMDI(); }
  DECLARE_MESSAGE_MAP()

 private:
  void RelayoutParent();
  // The shown lengths of the bars of its line, in order, and its index.
  bool LineLengths(CPtrArray &bars, std::vector<int> &lengths, int &index) const;
  int m_nMinSize;
  CSize m_size;
  DWORD m_dwSide;
  BOOL m_bAllowDocking;
  BOOL m_bDragging;
  CPoint m_ptDragStart;
  CSize m_sizeDragStart;
  // Its line and the side the line belongs to, its place in the line and
  // the length it wants along it (0: an equal share), kept by the frame's
  // layout; the rank of its side when one was restored.
  int m_nLine;
  DWORD m_dwLineSide;
  int m_nOrder;
  int m_nLength;
  int m_nSideRank;
  // A drag of the gap to a neighbour: 1 the one after, -1 the one before,
  // 0 none; the lengths of the line's bars when it began.
  int m_nSplit;
  std::vector<int> m_splitStart;
  friend class CTEVMDIFrameWndSizeDock;
  CWnd *m_pFloatFrame;
  CTEVMDIFrameWndSizeDock *m_pMainFrame;
};

#endif
