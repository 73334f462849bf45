// The watch list control: an owner-drawn report list whose items are rows.
// It keeps the column widths, the tree images, the list's display format and
// external display information and, in a global list, the unit group rows
// under which rows are filed by unit name; it draws each item itself, turns
// clicks and keys into row operations, and asks its host everything else
// through FireControlEvent.  It is its rows' host (IRowHost).  Abstract: the
// lists of watch_and_var_list.h derive from it and the host from those.
#ifndef TEV3LIST_LIST_WATCH_LIST_H
#define TEV3LIST_LIST_WATCH_LIST_H

#include "helpers.h"
#include "list_requests.h"
#include "list_rows.h"
#include "tev3list_api.h"

// WM_LIST_HEADER_CHANGE makes the list re-read a column's width: the window
// parameter is the header control, the long parameter the column.

class TEV3LIST_API CWatchList : public CListCtrl, public IRowHost {
  DECLARE_DYNAMIC(CWatchList)
 public:
  // The tree images: -1 until the first image list is built, then the index
  // of each icon in the list's image list.
  static int EXPAND_IMAGE;        // icon 130
  static int EXPANDLINE_IMAGE;    // icon 139
  static int EXPANDLAST_IMAGE;    // icon 140
  static int CONTRACT_IMAGE;      // icon 131
  static int CONTRACTLINE_IMAGE;  // icon 137
  static int CONTRACTLAST_IMAGE;  // icon 138
  static int NO_IMAGE;            // icon 132
  static int ITEMINSET_IMAGE;     // icon 133
  static int LASTITEM_IMAGE;      // icon 134
  static int LINEDOWN_IMAGE;      // icon 135
  static int LINEACROSS_IMAGE;    // icon 136

  // The unit map's hash table size and the capacity of one list.
  enum { kUnitMapBuckets = 6841, kUnitMapBlock = 10 };

  CWatchList();
  ~CWatchList() override;

  // ---------------------------------------------------------------- virtual operations
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  // The host hook: every request of the lists and rows (view_requests.h).
  // The answer is in the block; the status returned is not read by the library.
  unsigned long FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) override = 0;
  // Columns, mode and images: see the source.  Returns 28.
  virtual unsigned long Initialise(int columns, long hostWord, int global);
  // Draws the value column of one item.
  virtual void CallDisplayModule(CListItemData *row, RECT *cell, CDC *pDC, int selected) = 0;
  // A double click at point on the item; TRUE makes the list resize and redraw.
  virtual BOOL HandleDoubleClick(int index, POINT &point) = 0;
  // Computes the row's value.
  unsigned long CalculateValue(CListItemData *row) override = 0;
  // Re-expands the array above the item (nothing here).
  virtual void OnArrayExpansion(int index);

  // ---------------------------------------------------------------- columns and font
  // Sets a column's format, width and title as the LVCF_ mask says; a width
  // set is stored.  28, or 542 when the list view refused.
  unsigned long SetColumnInfo(int column, int format, int width, const char *text, unsigned mask);
  // Mode 0: the last column takes up the rest of the client width (not below
  // the minimum last column).  Other modes: every column scaled to the width.
  void ResizeListColumns(int mode);
  void SetFont(CFont *pFont, BOOL bRedraw = TRUE);
  // Builds the tree images for the font (one square per tree level).
  void SetImageList(CFont *pFont);
  void GetIconSizes(int &width, int &height) const override {
    width = m_nIconWidth;
    height = m_nIconHeight;
  }
  int GetTreeImage(UINT icon) const override;
  CImageList *GetImageList() const { return m_pImageList; }
  int GetStoredColumnWidth(int column) const;
  int GetStoredColumnCount() const { return m_aColumnWidths.GetSize(); }

  // ---------------------------------------------------------------- rows
  // Adds a row (under its unit's group row in a global list); the row's status.
  unsigned long AddItem(CListItemData *row, CUnit *unit, CString *unitName, int index, int calculate);
  // Deletes every item (the rows are kept) and empties the unit map; 28, or
  // 798 when the list view refused.
  unsigned long ClearWatchList();
  // Removes the unit map entry of a group row.  28.
  unsigned long DeleteMapEntry(CListItemData *row);
  // The item whose data is the row; -1 when absent.
  int FindItemIndex(CListItemData *row) const override;
  // The row of an item; null when there is none.
  CListItemData *GetRow(int index) const override;
  // The row host's items are the list view's items.
  int InsertRow(int index, CListItemData *row) override;
  void DeleteRow(int index) override { DeleteItem(index); }
  void RedrawRows(int first, int last) override { RedrawItems(first, last); }
  int GetRowCount() const override { return GetItemCount(); }
  void SetRowRedraw(BOOL redraw) override { SetRedraw(redraw); }
  void FocusList() override;
  void NotifyMainWindow(UINT message) override;
  // The group row of a unit name; null when there is none.
  CListUnitData *FindUnitGroup(const CString &unitName) const;
  int GetUnitMapCount() const { return m_mapUnits.GetCount(); }
  UINT GetUnitMapHashTableSize() const { return m_mapUnits.GetHashTableSize(); }

  // ---------------------------------------------------------------- requests to the host
  CDBE_Thread *GetThread(CUnit *unit);
  BOOL CommandAllowed(GUICommands command, CUnit *unit);
  // 0 no dialog needed, 1 the user chose, 2 cancelled.
  int DoArrayExpansionDialog(CDBE_Value *value) override;
  // Stores the format; unless noQuery, asks the host for its external name
  // and parameters (REQ_GetExternalFormat) and keeps them.
  void SetFormat(unsigned format, bool noQuery = false);
  unsigned GetFormat() const override { return m_nFormat; }

  // ---------------------------------------------------------------- flags and state
  void SetDirty(bool dirty) { m_bDirty = dirty; }
  bool IsDirty() const { return m_bDirty; }
  int GetRefresh() const override { return m_nRefresh; }
  void SetRefresh(int refresh) { m_nRefresh = refresh; }
  void GetExternalDisplayInfo(CString &name, CString &parameters) const override {
    name = m_strExternalName;
    parameters = m_strExternalParams;
  }
  void SetExternalDisplayInfo(const CString &name, const CString &parameters) {
    m_strExternalName = name;
    m_strExternalParams = parameters;
  }
  void SetNonStop(bool nonStop) { m_bNonStop = nonStop; }
  bool IsNonStop() const { return m_bNonStop; }
  int IsGlobal() const override { return m_nGlobal; }
  int IsInit() const { return m_nInit; }
  void SetMinLastCol(int width) { m_nMinLastCol = width; }
  int GetMinLastCol() const { return m_nMinLastCol; }
  long GetHostWord() const { return m_nHostWord; }

  void RecalculateValues() {}
  // Contracts and deletes every row, then empties the unit map.
  void OnFinalise();
  void RepaintSelectedItems();
  BOOL ProcessReturnKey();
  BOOL ProcessPlusMinusKey();
  // Deletes the selected rows that may be deleted; TRUE when any went.
  BOOL ProcessDeleteKey();
  // Gives the list view a tool tip control; answers the one it had before.
  CToolTipCtrl *SetToolTips(CToolTipCtrl *pTip);

 protected:
  BOOL PreTranslateMessage(MSG *pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnDeleteitem(NMHDR *pNMHDR, LRESULT *pResult);
  // The text of an item's name cell, for any client that reads the list's
  // items (LVM_GETITEMTEXT): the name the row draws.  The value cell, which
  // the host's display module draws, has no text.
  afx_msg void OnGetDispInfo(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnDblclk(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnClick(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnKeydown(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg LRESULT OnHandleHeaderChange(WPARAM wParam, LPARAM lParam);
  afx_msg void OnKillFocus(CWnd *pNewWnd);
  afx_msg void OnSetFocus(CWnd *pOldWnd);
  afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg void OnContextMenu(CWnd *pWnd, CPoint point);
  afx_msg UINT OnGetDlgCode();
  afx_msg void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg void OnSetFont(CFont *pFont, BOOL bRedraw);
  afx_msg void OnHeaderEndTrack(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnHeaderTrack(NMHDR *pNMHDR, LRESULT *pResult);
  DECLARE_MESSAGE_MAP()

  // Deletes a row at its index: contracts it, deletes its item, removes its
  // map entry and deletes the row.
  void DeleteRowAt(int index, CListItemData *row);
  // After a TRUE answer of a click or key handler.
  void ResizeAndRedraw();
  // The centre of a row's +/- box where it was drawn last.
  POINT PlusMinusCentre(CListItemData *row) const;
  // The value cell of a row where it was drawn last, as the in-place editor
  // takes it: the row's box from 2 below its top to 3 below its bottom, the
  // value column's span at the list's horizontal scroll.
  RECT ValueCellRect(const CListItemData *row) const;
  // The item under a point of the client area (the whole row counts); -1.
  int ItemAtPoint(POINT point) const;
  BOOL PreCreateWindow(CREATESTRUCTA &cs) override;

 private:
  int TextHeightOfFont(CFont *pFont) const;

  bool m_bDirty;
  int m_nRefresh;
  unsigned m_nFormat;
  CObject *m_pOwned;
  CString m_strExternalName;
  CString m_strExternalParams;
  CFont m_font;
  bool m_bNonStop;
  CDWordArray m_aColumnWidths;
  CImageList *m_pImageList;
  CMapStringToPtr m_mapUnits;
  long m_nHostWord;
  int m_nGlobal;
  int m_nInit;
  int m_nMinLastCol;
  int m_nIconWidth;
  int m_nIconHeight;
};

#endif
