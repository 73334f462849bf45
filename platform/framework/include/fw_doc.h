// Documents and views: the document, the view, the scrolling view, the
// document template that makes documents with their frames and views, the
// splitter window and the recent-file list.
#ifndef FW_DOC_H
#define FW_DOC_H

#include "fw_frame.h"

class CView;
class CDocumentTemplate;
class CScrollBar;

class FW_API CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument();
  ~CDocument() override;

  const CString &GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCSTR lpszTitle);
  const CString &GetPathName() const { return m_strPathName; }
  virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
  CDocumentTemplate *GetDocTemplate() const { return m_pDocTemplate; }
  BOOL IsModified() const { return m_bModified; }
  void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  void AddView(CView *pView);
  void RemoveView(CView *pView);
  POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
  CView *GetNextView(POSITION &rPosition) const;
  // Tells every view but pSender to update (OnUpdate with the hint).
  void UpdateAllViews(CView *pSender, LPARAM lHint = 0, CObject *pHint = nullptr);

  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
  virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
  virtual void OnCloseDocument();
  virtual void DeleteContents();
  virtual BOOL CanCloseFrame(CFrameWnd *pFrame);
  virtual BOOL SaveModified();
  virtual void OnChangedViewList();
  virtual void PreCloseFrame(CFrameWnd *pFrame);
  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;

  afx_msg void OnFileClose();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();

  CString m_strTitle;
  CString m_strPathName;
  CDocumentTemplate *m_pDocTemplate;
  CPtrList m_viewList;
  BOOL m_bModified;
  BOOL m_bAutoDelete;

 protected:
  DECLARE_MESSAGE_MAP()
};

// What a printing run tells the view's print hooks.
struct CPrintInfo {
  BOOL m_bPreview;
  BOOL m_bDirect;
  UINT m_nCurPage;
  UINT m_nNumPreviewPages;
  CString m_strPageDesc;
  CRect m_rectDraw;
  LPVOID m_lpUserData;
};

class FW_API CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CView();
  ~CView() override;
  CDocument *GetDocument() const { return m_pDocument; }
  CFrameWnd *GetParentFrame() const { return CWnd::GetParentFrame(); }

  virtual void OnDraw(CDC *pDC) = 0;
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint);
  virtual void OnActivateView(BOOL bActivate, CView *pActivateView, CView *pDeactiveView);
  virtual void OnActivateFrame(UINT nState, CFrameWnd *pFrameWnd);
  virtual void OnPrepareDC(CDC *pDC, CPrintInfo *pInfo = nullptr);
  // Print hooks: no printer is installed, so a print run reports that none
  // is available after OnPreparePrinting; no preview window is made.
  virtual BOOL OnPreparePrinting(CPrintInfo *pInfo);
  virtual void OnBeginPrinting(CDC *pDC, CPrintInfo *pInfo);
  virtual void OnPrint(CDC *pDC, CPrintInfo *pInfo);
  virtual void OnEndPrinting(CDC *pDC, CPrintInfo *pInfo);
  BOOL DoPreparePrinting(CPrintInfo *pInfo);
  BOOL PreCreateWindow(CREATESTRUCTA &cs) override;
  void PostNcDestroy() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
  // In a splitter, the splitter's shared bars.
  CScrollBar *GetScrollBarCtrl(int nBar) const override;

  afx_msg int OnCreate(LPCREATESTRUCTA lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg int OnMouseActivate(CWnd *pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintPreview();

  CDocument *m_pDocument;
  // How many print runs reached the hooks (tests see them made).
  int m_nPrintRuns;

 protected:
  DECLARE_MESSAGE_MAP()
  friend class CDocument;
};

// A view that scrolls its drawing: logical sizes in the text mapping mode,
// scroll bars (its own or a splitter's), lines and pages, the wheel.
class FW_API CScrollingView : public CView {
  DECLARE_DYNAMIC(CScrollingView)
 public:
  CScrollingView();
  ~CScrollingView() override;
  static const SIZE sizeDefault;
  // The whole drawing's size, and the page and line steps (default: a tenth
  // and a hundredth of the size).
  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE &sizePage = sizeDefault,
                      const SIZE &sizeLine = sizeDefault);
  CPoint GetScrollPosition() const;
  CSize GetTotalSize() const { return m_totalLog; }
  void ScrollToPosition(POINT pt);
  void GetDeviceScrollSizes(int &nMapMode, SIZE &sizeTotal, SIZE &sizePage, SIZE &sizeLine) const;
  // Scrolls by a bar code (SB_ in the low byte horizontally, the high byte
  // vertically); the step is chosen by OnScrollBy's caller.  Overridable:
  // the text view scrolls by its own lines.
  virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
  void OnPrepareDC(CDC *pDC, CPrintInfo *pInfo = nullptr) override;
  void UpdateBars();

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

  int m_nMapMode;
  CSize m_totalLog, m_totalDev, m_pageDev, m_lineDev;
  BOOL m_bInsideUpdate;

 protected:
  DECLARE_MESSAGE_MAP()
};

// A document template: the document, frame and view classes of one kind of
// document, with its resources (menu, accelerators, icon, and the document
// strings "window title\ndoc name\nfile new name\nfilter name\nfilter
// extension\nfile type id\nfile type name").
class FW_API CDocumentTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocumentTemplate)
 public:
  ~CDocumentTemplate() override;
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  virtual BOOL GetDocString(CString &rString, DocStringIndex index) const;
  virtual void LoadTemplate();
  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument *GetNextDoc(POSITION &rPos) const = 0;
  virtual void AddDocument(CDocument *pDoc);
  virtual void RemoveDocument(CDocument *pDoc);
  virtual CDocument *CreateNewDocument();
  virtual CFrameWnd *CreateNewFrame(CDocument *pDoc, CFrameWnd *pOther);
  virtual void InitialUpdateFrame(CFrameWnd *pFrame, CDocument *pDoc, BOOL bMakeVisible = TRUE);
  virtual void SetDefaultTitle(CDocument *pDocument) = 0;
  virtual CDocument *OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual BOOL SaveAllModified();

  UINT m_nIDResource;
  CRuntimeClass *m_pDocClass;
  CRuntimeClass *m_pFrameClass;
  CRuntimeClass *m_pViewClass;
  CString m_strDocStrings;
  HMENU m_hMenuShared;
  HACCEL m_hAccelTable;

 protected:
  CDocumentTemplate(UINT nIDResource, CRuntimeClass *pDocClass, CRuntimeClass *pFrameClass,
                    CRuntimeClass *pViewClass);
};

// The template of a multiple-document program: each document in a frame of
// its own inside the MDI frame.
class FW_API CMultiDocumentTemplate : public CDocumentTemplate {
  DECLARE_DYNAMIC(CMultiDocumentTemplate)
 public:
  CMultiDocumentTemplate(UINT nIDResource, CRuntimeClass *pDocClass, CRuntimeClass *pFrameClass,
                         CRuntimeClass *pViewClass);
  ~CMultiDocumentTemplate() override;
  void LoadTemplate() override;
  POSITION GetFirstDocPosition() const override { return m_docList.GetHeadPosition(); }
  CDocument *GetNextDoc(POSITION &rPos) const override;
  void AddDocument(CDocument *pDoc) override;
  void RemoveDocument(CDocument *pDoc) override;
  void SetDefaultTitle(CDocument *pDocument) override;
  // A new document (null path) or the document of this file, in a new frame.
  CDocument *OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;

  CPtrList m_docList;
  UINT m_nUntitledCount;
};

// The splitter window: panes in rows and columns (here at most one row of two
// columns, made dynamically), splitter bars between them, and shared scroll
// bars that the panes scroll through.
class FW_API CSplitWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitWnd)
 public:
  CSplitWnd();
  ~CSplitWnd() override;
  // A dynamic splitter: panes are made from the context's view class as the
  // user splits; the first one now.
  BOOL Create(CWnd *pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext *pContext,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | 0x0001,
              UINT nID = AFX_IDW_PANE_FIRST);
  virtual BOOL CreateView(int row, int col, CRuntimeClass *pViewClass, SIZE sizeInit, CCreateContext *pContext);
  // Overridable: makes one shared scroll bar (style SBS_HORZ or SBS_VERT).
  virtual BOOL CreateScrollBarCtrl(DWORD dwStyle, UINT nID);
  // Overridable: places panes, bars and scroll bars in the client area.
  virtual void RecalcLayout();
  virtual BOOL SplitColumn(int cxBefore);
  virtual void DeleteColumn(int colDelete);
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  CWnd *GetPane(int row, int col) const;
  int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  void GetColumnInfo(int col, int &cxCur, int &cxMin) const;
  CWnd *GetActivePane(int *pRow = nullptr, int *pCol = nullptr);
  void SetActivePane(int row, int col, CWnd *pWnd = nullptr);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar);

  int m_nMaxRows, m_nMaxCols;
  int m_nRows, m_nCols;
  CSize m_sizeMin;
  int m_cxSplitter;   // width of the bar between panes
  int m_cxColumn[2];  // current widths of the columns
  CRuntimeClass *m_pDynamicViewClass;
  BOOL m_bTracking;
  int m_nTrackOffset;

 protected:
  DECLARE_MESSAGE_MAP()
};

// Scroll-bar ids of a splitter.
#define AFX_IDW_HSCROLL_FIRST 0xEA00
#define AFX_IDW_VSCROLL_FIRST 0xEA10
#define AFX_IDW_SIZE_BOX      0xEA20

// The recent-file list: names (an empty one for an unused slot), the menu
// items that show them, and their place in the profile.
class FW_API CRecentFileList {
 public:
  CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize, int nMaxDispLen = 30);
  virtual ~CRecentFileList();
  int GetSize() const { return m_nSize; }
  CString &operator[](int nIndex) { return m_arrNames[nIndex]; }
  // To the top; a name already there moves up; the last drops off.
  virtual void Add(LPCSTR lpszPathName);
  virtual void Remove(int nIndex);
  // The name for a menu: relative to lpszCurDir (its first nCurDir
  // characters) when it lies below it, shortened to the display length.
  virtual BOOL GetDisplayName(CString &strName, int nIndex, LPCSTR lpszCurDir, int nCurDir,
                              BOOL bAtLeastName = TRUE) const;
  virtual void UpdateMenu(CCmdUpdate *pCmdUI);
  virtual void ReadList();
  virtual void WriteList();

  int m_nSize;
  CString *m_arrNames;
  CString m_strSectionName;
  CString m_strEntryFormat;
  UINT m_nStart;
  int m_nMaxDisplayLength;
  CString m_strOriginal;
};

// A path shortened to nMaxLength characters by leaving out directories
// between the drive (or first component) and the file name ("C:\...\x.c").
FW_API CString AfxAbbreviateName(LPCSTR lpszCanon, int nMaxLength, BOOL bAtLeastName = TRUE);

#endif
