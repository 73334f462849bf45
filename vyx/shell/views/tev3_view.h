// CTEV3View: the scrolling window of a source or disassembly document.
// Every row shows a margin cell (action point and execution marker icons,
// and the line number or address) and the line's text; the view keeps the
// two execution markers of its unit, the caret and the selection, answers
// the site manager's events (ITextView), the document's questions
// (IDocumentView), its commands and context menu, the keys and the mouse,
// and the value tooltip.  The window-free rules it applies are in
// view_rules.h and line_paint.h.
#ifndef VYX_SHELL_VIEWS_TEV3_VIEW_H
#define VYX_SHELL_VIEWS_TEV3_VIEW_H

#include <vector>

#include "framework.h"
#include "tev3_doc.h"
#include "text_view_host.h"
#include "text_view_site.h"
#include "view_rules.h"

class CSiteMan;
class CTEV3Split;

// The view's timer of the drag that moves past the page's edge.
enum { IDT_VIEW_DRAG = 7003 };
// The value tooltip's tool id.
enum { kTooltipToolId = 1 };

// An execution marker: the row and address it marks, and whether it is
// matched at all (source mode matches by row, the others by address).
struct CExecutionMarker {
  long row = -1;
  unsigned long address = 0xFFFFFFFF;
  bool absent = true;
};

class CTEV3View : public CScrollingView, public ITextView, public IDocumentView {
  DECLARE_DYNCREATE(CTEV3View)
 public:
  CTEV3View();
  ~CTEV3View() override;

  CTEV3Doc *GetDocument() const { return m_pDoc; }

  // ---- framework
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
              UINT nID, CCreateContext *pContext = nullptr) override;
  BOOL DestroyWindow() override;
  BOOL PreCreateWindow(CREATESTRUCTA &cs) override;
  BOOL PreTranslateMessage(MSG *pMsg) override;
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC *pDC) override;
  BOOL OnPreparePrinting(CPrintInfo *pInfo) override;
  void OnBeginPrinting(CDC *, CPrintInfo *) override {}
  void OnEndPrinting(CDC *, CPrintInfo *) override {}

  // ---- ITextView
  ITextDocument *GetTEV3Document() const override { return m_pDoc; }
  CUnit *GetUnit() const override { return m_pUnit; }
  void SetUnit(CUnit *pUnit) override { m_pUnit = pUnit; }
  int GetSlot() const override { return m_nSlot; }
  void SetSlot(int nSlot) override { m_nSlot = nSlot; }
  void SetTimeStampText(LPCSTR lpszText) override { m_strTimeStamp = lpszText ? lpszText : ""; }
  int GetMode() const override { return m_nMode; }
  void UpdateFrameTitle() override;
  void SetViewFont(const LOGFONTA *pFont) override;
  void SetTabSize(int nTabSize) override;
  void SetExecutionContext(CDBE_Param p, CDBE_Param q, int nRepaint) override;
  void OnRefresh() override;
  void OnImageRemoved(CDBE_Image *pImage) override;
  void OnImageUnloadedEvent() override;
  void OnImageReloadedEvent() override;
  void UpdateActionPoint(CActionPt *pPoint, int nChange, LPARAM lExtra) override;
  int ShowPosition(CDBE_Position *pPosition, int nScroll, int nSelect) override;
  int ShowAddress(unsigned long nAddress, int nScroll, int nSelect) override;
  void ClearExecutionMarkers() override;
  void ToggleInterleave() override { OnToggleInterleave(); }
  void SetReloadingImage(CImage *pImage) override;
  void ClearReloadingImage() override { m_bSuspendDrawing = false; }
  void OnImageReloaded() override;
  void ActivateViewFrame() override;
  void BringViewToFront() override;
  void InvalidateView() override { RepaintAll(); }

  // ---- IDocumentView
  ITextView *GetTextView() override { return this; }
  CUnit *GetViewUnit() const override { return m_pUnit; }
  void SetMode(int nMode) override;
  void RepaintAll() override;

  // ---- layout and markers
  void RecalcFontMetrics(int nClientHeight);
  void ScrollToLine(long nRow);
  void EnsureLineVisible(long nRow, long nMargin);
  int PrepareAddress(unsigned long nAddress);
  void ShowExecutionLine(long nRow, bool bRepaint, int nWhich);
  int ShowActionPointAddress(CDBE_WatchPoint *pWatch, int nScroll);
  void InvalidateLine(long nRow);
  void InvalidateMargin(long nRow);
  void InvalidateSelection(const CTextPos &a, const CTextPos &b);
  void InvalidateLinePair(long nFirst, long nSecond);
  void GetFrameTitle(CString &title) const;

  // ---- caret, selection, input
  void UpdateCaret();
  void HitTest(int x, int y);
  void SelectRange(int nColumn, unsigned long nRow, int nLength);
  void SelectWordAtCaret();
  bool IsCaretLineVisible() const;
  // The caret's column and its row (its line's address in disassembly).
  void GetCaretSourcePosition(int &nColumn, unsigned long &nRow);
  void GetSelectionRange(CTextPos &start, CTextPos &end) const {
    start = m_selStart;
    end = m_selEnd;
  }
  // The value tooltip's text for the range under the pointer (empty: none).
  CString GetTooltipValueText();

  // ---- commands called from outside
  void SetDisassemblyMode(unsigned long nMode) override;
  afx_msg void OnToggleInterleave();
  afx_msg void OnToggleMargin();
  afx_msg void OnToggleLineNumbers();

  // ---- state the tests and the dialogs read
  const CExecutionMarker &GetContextMarker() const { return m_context; }
  const CExecutionMarker &GetPCMarker() const { return m_pc; }
  bool IsMarginShown() const { return m_bMarginShown; }
  bool AreLabelsShown() const { return m_bLabelsShown; }
  int GetMarginWidth() const { return m_nMarginWidth; }
  int GetLineHeight() const { return m_nLineHeight; }
  int GetCharWidth() const { return m_nCharWidth; }
  int GetTabSize() const { return m_nTabSize; }
  long GetLinesPerPage() const { return m_nLinesPerPage; }
  long GetLineCount() const { return m_nLineCount; }
  CTextPos GetCaret() const { return {m_nCaretColumn, m_nCaretRow}; }
  bool IsWholeLineSelection() const { return m_bWholeLine; }
  bool IsDrawingSuspended() const { return m_bSuspendDrawing; }
  CToolTipCtrl &GetTooltip() { return m_tooltip; }
  const CTooltipRange &GetTooltipRange() const { return m_tipRange; }
  std::vector<CString> &GetGotoHistory() { return m_gotoHistory; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCTA lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnSetFocus(CWnd *pOldWnd);
  afx_msg void OnKillFocus(CWnd *pNewWnd);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnTooltipNeedText(UINT id, NMHDR *pNMHDR, LRESULT *pResult);

  // ---- commands
  afx_msg void OnGo();
  afx_msg void OnStop();
  afx_msg void OnStep();
  afx_msg void OnStepIn();
  afx_msg void OnStepOut();
  afx_msg void OnRunToCursor();
  afx_msg void OnSetNextStatement();
  afx_msg void OnSetPC();
  afx_msg void OnEvaluateExpression();
  afx_msg void OnAddToWatch();
  afx_msg void OnShowExecutionContext();
  afx_msg void OnShowContextInSource();
  afx_msg void OnShowContextInDisassembly();
  afx_msg void OnToggleBreakpoint();
  afx_msg void OnToggleWatchpoint();
  afx_msg void OnSetWatchpoint();
  afx_msg void OnEditCopy();
  afx_msg void OnEditFind();
  afx_msg void OnGoto();
  afx_msg void OnSetFont();
  afx_msg void OnProperties();
  afx_msg void OnRefreshCommand() { OnRefresh(); }
  afx_msg void OnDisassemblyModeMixed();
  afx_msg void OnDisassemblyModeQor();
  afx_msg void OnDisassemblyModeLisk();
  afx_msg void OnDisassemblyModeByteCode();
  afx_msg void OnStepModeDisassembly();
  afx_msg void OnStepModeStrongSource();
  afx_msg void OnStepModeWeakSource();
  afx_msg void OnPageBack();
  afx_msg void OnPageForward();
  afx_msg void OnUpdateCommandUI(CCmdUpdate *pCmdUI);
  afx_msg void OnUpdateGoto(CCmdUpdate *pCmdUI);

  DECLARE_MESSAGE_MAP()

 public:
  // The unit of the execution commands: the view's, else the current one.
  CUnit *ExecutionUnit() const;
  // Whether an action is allowed for the view's unit.
  bool Allowed(int nAction) const;
  // Fills a Set PC request for the caret row; false when it cannot be.
  bool FillSetPCRequest(CDBEC_SetPCRequest &request);
  // The context menu at a screen point (client point for the caret).
  void ShowContextMenu(CPoint screen, CPoint client);
  // The context menu as built, for a test to read (the caller destroys it).
  HMENU BuildContextMenu();
  // Caret and selection state for the window-free key rules.
  CCaretState CaretState() const;
  void ApplyCaretState(const CCaretState &state);
  // The expanded text of a one-row non-empty selection (blanks at its ends
  // trimmed unless bTrim is false), or empty.
  CString SelectionText(bool bTrim = true);
  // The Add Watch dialog over the selection: shown (Watch...), or adding it
  // for the view's unit unshown (Add to watch).
  void RunAddWatch(bool bShow);
  // The help topic of the view: 116 with a unit outside disassembly, 115
  // a disassembly view with a unit, 117 without a unit.
  UINT HelpContext() const;
  // The help key (F1 without Shift, Ctrl or Alt) opens the view's topic;
  // true when the message was that key.
  bool HandleHelpKey(const MSG *pMsg);
  // Whether a view object is alive (made and not yet destroyed).
  static bool IsLiveView(const CTEV3View *pView);

 private:
  CTEV3Split *ParentSplit() const;
  void ReadSettings();
  void SetScrollSizesFromMetrics();
  long FirstRow() const;
  void DrawRow(CDC &dc, CDC &marginDC, long nRow);
  void DrawMarginCell(CDC &dc, CTEV3Line &line, long nRow, int nTop, bool bIcon);
  void DrawIcon(CDC &dc, int nIcon, int nTop);
  void DrawLineText(CDC &dc, CTEV3Line &line, long nRow, int nTop);
  void PlaceCaretAtRow(long nRow);
  // Every action point marked again after an image was unloaded or
  // reloaded.
  void RemarkActionPoints();
  void TrackTooltip(CPoint point);
  void KeyMove(unsigned nKey);
  void UpdateSelectionAfterMove(const CTextPos &oldExtent, bool bShift, bool bCtrl);
  CSiteMan *SiteMan() const;

  bool m_bSuspendDrawing;
  CSiteMan *m_pSiteMan;
  CUnit *m_pUnit;
  int m_nSlot;
  int m_nCaretShown;
  int m_nMode;
  CTEV3Doc *m_pDoc;
  CToolTipCtrl m_tooltip;
  bool m_bInitialised;
  CString m_strTimeStamp;
  int m_nClientWidth;
  int m_nMarginWidth;
  int m_nLineHeight;
  int m_nTextOrigin;
  int m_nRowTop;
  bool m_bMarginShown;
  bool m_bLabelsShown;
  CExecutionMarker m_context;
  CExecutionMarker m_pc;
  bool m_bMarginHit;
  bool m_bWholeLine;
  CTextPos m_anchor, m_extent, m_selStart, m_selEnd;
  LOGFONTA m_logFont;
  CFont m_font;
  TEXTMETRICA m_metrics;
  int m_nExternalLeading;
  long m_nLineCount;
  long m_nLinesPerPage;
  int m_nCharWidth;
  int m_nCaretColumn;
  long m_nCaretRow;
  bool m_bShiftHeld;
  bool m_bCtrlHeld;
  UINT_PTR m_nDragTimer;
  CTooltipRange m_tipRange;
  bool m_bResizingMargin;
  bool m_bOverClient;
  int m_nResizeBarX;
  int m_nTabSize;
  bool m_bShowTooltips;
  std::vector<CString> m_gotoHistory;
};

#endif
