// Controls: thin classes over the system's and the common controls.  Each is
// a CWnd made with its class name (Create) or bound to a dialog item
// (SubclassDlgItem, or DDX_Control in data exchange).
#ifndef FW_CTRL_H
#define FW_CTRL_H

#include "fw_wnd.h"

// Has to stand at the start of a class body: it ends in the public section, so the members that
// follow are public. The constructor and destructor are only declared.
#define FW_CONTROL_CLASS(name) \
  DECLARE_DYNAMIC(name)        \
 public:                       \
  name();                      \
  ~name() override;

// Like the other controls here, its inline methods just send a message to the window, so they have
// an effect only once the control has been created or bound.
class FW_API CStatic : public CWnd {
  FW_CONTROL_CLASS(CStatic)
  BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID = 0xFFFF);
  // The result is the icon shown before, or null. The control does not take over the handle: the
  // caller keeps the icon alive while it is shown and destroys it afterwards if it owns it.
  HICON SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
  }
  // The control displays it only with the SS_BITMAP style. The previous bitmap comes back to the
  // caller, who has to delete it if nobody else does.
  HBITMAP SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
  }
};

class FW_API CButton : public CWnd {
  FW_CONTROL_CLASS(CButton)
  BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
  // 0 is unchecked, 1 checked and 2 indeterminate, the last only for three-state buttons.
  int GetCheck() const { return int(SendMessage(BM_GETCHECK)); }
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, WPARAM(nCheck)); }
  // A set of bits and not a single value: the check state is in the low two bits, with BST_PUSHED
  // and BST_FOCUS above them, so test it with a mask.
  UINT GetState() const { return UINT(SendMessage(BM_GETSTATE)); }
  // Changes only the pressed look; the parent gets no click notification.
  void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, WPARAM(bHighlight)); }
  // The low byte holds more than the button type. An owner-drawn button with BS_BITMAP gives 0x8B,
  // so mask with BS_TYPEMASK before comparing with BS_OWNERDRAW (0x0B).
  UINT GetButtonStyle() const { return UINT(GetStyle() & 0xFF); }
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
  // Returns the previous bitmap; the button does not delete either one. SetIcon sends the same
  // message with IMAGE_ICON and follows the same rule.
  HBITMAP SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
  }
  HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
  HICON SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
  }
  // Owner-drawn buttons draw through this.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

 protected:
  DECLARE_MESSAGE_MAP()
};

// A button that shows a bitmap (loaded with the system's button colours mapped
// into it) and keeps it.
class FW_API CBitmapButton : public CButton {
  FW_CONTROL_CLASS(CBitmapButton)
  BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                   UINT nIDBitmapResourceDisabled = 0);
  // Separate from LoadBitmaps, so a caller that wants the button to fit its picture calls it after
  // loading.
  void SizeToContent();
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  // Held by value, so the bitmaps live as long as the button object; the default of 0 makes the
  // last three resources optional for the caller.
  CBitmap m_bitmap, m_bitmapSel, m_bitmapFocus, m_bitmapDisabled;
};

class FW_API CEdit : public CWnd {
  FW_CONTROL_CLASS(CEdit)
  BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
  // Sends the same message as LimitText. The limit applies to what the user types or pastes; text
  // already present or set by the program is not cut.
  void SetLimitText(UINT nMax) { SendMessage(EM_LIMITTEXT, nMax); }
  // The default of 0 asks for the largest limit the control supports and does not forbid input.
  void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, WPARAM(nChars)); }
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  void GetSel(int &nStartChar, int &nEndChar) const;
  // Without a selection the text goes in at the caret. With the default bCanUndo the user cannot
  // undo the replacement.
  void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE) {
    SendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
  }
  void SetReadOnly(BOOL bReadOnly = TRUE) { SendMessage(EM_SETREADONLY, bReadOnly); }
  // An empty control still counts one line, so the result is never 0.
  int GetLineCount() const { return int(SendMessage(EM_GETLINECOUNT)); }
  // The default of -1 asks for the line with the caret. The result is the index of the line's
  // first character counted from the start of the text, or -1 when nLine is past the last line.
  int LineIndex(int nLine = -1) const { return int(SendMessage(EM_LINEINDEX, WPARAM(nLine))); }
  // Deletes the selection without touching the clipboard, whereas Cut puts it there first.
  void Clear() { SendMessage(WM_CLEAR); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }
  BOOL Undo() { return BOOL(SendMessage(EM_UNDO)); }
  BOOL CanUndo() const { return BOOL(SendMessage(EM_CANUNDO)); }
};

class FW_API CListBox : public CWnd {
  FW_CONTROL_CLASS(CListBox)
  BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
  // Like most list box calls it gives LB_ERR (-1) on failure, so check for a negative result
  // before using it as a count or an index.
  int GetCount() const { return int(SendMessage(LB_GETCOUNT)); }
  // For single-selection lists, where -1 means that nothing is selected. In a multiple-selection
  // list it gives the item with the focus, so use GetSelCount and GetSelItems there.
  int GetCurSel() const { return int(SendMessage(LB_GETCURSEL)); }
  // For single-selection lists. An nSelect of -1 clears the selection and also returns LB_ERR,
  // which is then no error.
  int SetCurSel(int nSelect) { return int(SendMessage(LB_SETCURSEL, WPARAM(nSelect))); }
  int GetSel(int nIndex) const { return int(SendMessage(LB_GETSEL, WPARAM(nIndex))); }
  // For multiple-selection lists. The flag travels in the first parameter and the index in the
  // second, the reverse of the usual order here; an index of -1 applies the flag to all items.
  int SetSel(int nIndex, BOOL bSelect = TRUE) { return int(SendMessage(LB_SETSEL, bSelect, nIndex)); }
  int GetSelCount() const { return int(SendMessage(LB_GETSELCOUNT)); }
  // rgIndex needs room for nMaxItems integers; the result says how many were filled in. A
  // single-selection list answers LB_ERR.
  int GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return int(SendMessage(LB_GETSELITEMS, WPARAM(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
  }
  // With LBS_SORT the item lands at its sorted place, so take the index from the result and do not
  // assume the end of the list.
  int AddString(LPCSTR lpszItem) { return int(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem))); }
  // Puts the item exactly at nIndex without sorting, even with LBS_SORT; -1 appends it.
  int InsertString(int nIndex, LPCSTR lpszItem) {
    return int(SendMessage(LB_INSERTSTRING, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
  }
  // Returns the number of items left. Later items move down by one, so a loop that deletes several
  // should run from the highest index to the lowest.
  int DeleteString(UINT nIndex) { return int(SendMessage(LB_DELETESTRING, nIndex)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  // The buffer must hold GetTextLen(nIndex) + 1 characters; no size is passed, so the control
  // cannot limit the copy.
  int GetText(int nIndex, LPSTR lpszBuffer) const {
    return int(SendMessage(LB_GETTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
  }
  void GetText(int nIndex, CString &rString) const;
  int GetTextLen(int nIndex) const { return int(SendMessage(LB_GETTEXTLEN, WPARAM(nIndex))); }
  // An item whose data is -1 looks the same as LB_ERR.
  DWORD_PTR GetItemData(int nIndex) const { return DWORD_PTR(SendMessage(LB_GETITEMDATA, WPARAM(nIndex))); }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return int(SendMessage(LB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
  }
  // Matches the beginning of an item without regard to case: "ab" finds "Abc". The search starts
  // after nStartAfter and wraps round to the top; -1 searches from the first item.
  int FindString(int nStartAfter, LPCSTR lpszItem) const {
    return int(SendMessage(LB_FINDSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
  }
  // Compares the whole text, still without regard to case, and otherwise searches like FindString.
  int FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
    return int(SendMessage(LB_FINDSTRINGEXACT, WPARAM(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
  }
  int GetTopIndex() const { return int(SendMessage(LB_GETTOPINDEX)); }
  int SetTopIndex(int nIndex) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(nIndex))); }
  // The width is in pixels and has to be set by the caller, because the list box does not work it
  // out from its strings. Scrolling also needs the WS_HSCROLL style.
  void SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, WPARAM(cxExtent)); }
};

class FW_API CComboBox : public CWnd {
  FW_CONTROL_CLASS(CComboBox)
  BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
  int GetCount() const { return int(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return int(SendMessage(CB_GETCURSEL)); }
  // -1 clears the selection and the edit field. The parent gets no CBN_SELCHANGE for a change made
  // this way, so dependent updates have to be made by the caller.
  int SetCurSel(int nSelect) { return int(SendMessage(CB_SETCURSEL, WPARAM(nSelect))); }
  int AddString(LPCSTR lpszString) {
    return int(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
  }
  int InsertString(int nIndex, LPCSTR lpszString) {
    return int(SendMessage(CB_INSERTSTRING, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszString)));
  }
  int DeleteString(UINT nIndex) { return int(SendMessage(CB_DELETESTRING, nIndex)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  // The buffer must hold GetLBTextLen(nIndex) + 1 characters.
  int GetLBText(int nIndex, LPSTR lpszText) const {
    return int(SendMessage(CB_GETLBTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszText)));
  }
  void GetLBText(int nIndex, CString &rString) const;
  int GetLBTextLen(int nIndex) const { return int(SendMessage(CB_GETLBTEXTLEN, WPARAM(nIndex))); }
  DWORD_PTR GetItemData(int nIndex) const { return DWORD_PTR(SendMessage(CB_GETITEMDATA, WPARAM(nIndex))); }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return int(SendMessage(CB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
  }
  int FindString(int nStartAfter, LPCSTR lpszString) const {
    return int(SendMessage(CB_FINDSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
  }
  int FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
    return int(SendMessage(CB_FINDSTRINGEXACT, WPARAM(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
  }
  // Searches by prefix like FindString and also selects the item found, copying it to the edit
  // field. On a miss it returns CB_ERR and leaves the selection alone.
  int SelectString(int nStartAfter, LPCSTR lpszString) {
    return int(SendMessage(CB_SELECTSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
  }
  // Limits typing in the edit field only; 0 asks for the control's largest limit, and the result
  // is always TRUE.
  BOOL LimitText(int nMaxChars) { return BOOL(SendMessage(CB_LIMITTEXT, WPARAM(nMaxChars))); }
  void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
  BOOL GetDroppedState() const { return BOOL(SendMessage(CB_GETDROPPEDSTATE)); }
  int SetDroppedWidth(UINT nWidth) { return int(SendMessage(CB_SETDROPPEDWIDTH, nWidth)); }
  // The start is in the low word and the end in the high word: 0x00050002 means characters 2 up to
  // but not including 5. Each half has only 16 bits.
  DWORD GetEditSel() const { return DWORD(SendMessage(CB_GETEDITSEL)); }
  // Both positions are packed into 16 bits each. A start of -1 removes the selection, and an end
  // of -1 extends it to the end of the text.
  BOOL SetEditSel(int nStartChar, int nEndChar) {
    return BOOL(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)));
  }
};

// Calls the system's scroll functions with SB_CTL, which addresses the control itself and not the
// standard bars at the edge of a window.
class FW_API CScrollBar : public CWnd {
  FW_CONTROL_CLASS(CScrollBar)
  BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
  int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
  // Returns the previous position, as the system function does.
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
  void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) {
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
  }
  void ShowScrollBar(BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
  BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }
  BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
};

class FW_API CSpinButtonCtrl : public CWnd {
  FW_CONTROL_CLASS(CSpinButtonCtrl)
  BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
  // Uses the 32-bit message, so values beyond the range of a short work. An nUpper below nLower is
  // allowed and reverses the direction of the arrows.
  void SetRange(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, WPARAM(nLower), LPARAM(nUpper)); }
  void GetRange(int &lower, int &upper) const {
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  }
  // Returns the previous position and not the new one.
  int SetPos(int nPos) { return int(SendMessage(UDM_SETPOS32, 0, LPARAM(nPos))); }
  int GetPos() const { return int(SendMessage(UDM_GETPOS32)); }
  // The new buddy is dereferenced at once, so it must not be null. The result is the wrapper of
  // the previous buddy.
  CWnd *SetBuddy(CWnd *pWndBuddy) {
    return FromHandle(
        reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy->m_hWnd))));
  }
  CWnd *GetBuddy() const { return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
};

class FW_API CProgressCtrl : public CWnd {
  FW_CONTROL_CLASS(CProgressCtrl)
  BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
  // Packs both limits into one parameter of two 16-bit halves; SetRange32 is the one for larger
  // limits.
  void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
  void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, WPARAM(nLower), LPARAM(nUpper)); }
  // Returns the previous position. SetRange32 is worth using with large totals, for the position
  // is held within the range.
  int SetPos(int nPos) { return int(SendMessage(PBM_SETPOS, WPARAM(nPos))); }
  int GetPos() const { return int(SendMessage(PBM_GETPOS)); }
  // Moves by a relative amount and also returns the position from before the move.
  int OffsetPos(int nPos) { return int(SendMessage(PBM_DELTAPOS, WPARAM(nPos))); }
  int SetStep(int nStep) { return int(SendMessage(PBM_SETSTEP, WPARAM(nStep))); }
  // Advances by the step of SetStep, which is 10 until it is set. Going past the maximum starts
  // the bar again from the beginning, so a task with more steps than the range allows shows a
  // restart.
  int StepIt() { return int(SendMessage(PBM_STEPIT)); }
};

// An image list: images of one size, masked, from bitmaps or icons.
class FW_API CImageList : public CObject {
  // Not a window: the class wraps an image list handle, so its inline methods call the ImageList
  // functions directly and send no messages.
  DECLARE_DYNAMIC(CImageList)
 public:
  CImageList();
  ~CImageList() override;
  static CImageList *FromHandle(HIMAGELIST hImageList);
  BOOL Attach(HIMAGELIST hImageList);
  HIMAGELIST Detach();
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  operator HIMAGELIST() const { return m_hImageList; }
  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
  BOOL DeleteImageList();
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  int Add(CBitmap *pbmImage, CBitmap *pbmMask);
  int Add(CBitmap *pbmImage, COLORREF crMask);
  // The list copies the picture, so the caller still owns the icon and may destroy it afterwards.
  // The result is the index of the new image, or -1.
  int Add(HICON hIcon) { return ImageList_AddIcon(m_hImageList, hIcon); }
  // An icon resource of the list's image size, from this module (the
  // resource chain when null); -1 when it is not there.
  int AddIcon(UINT nIDIcon, HINSTANCE hModule = nullptr);
  // Images behind the removed one move down by one, so indices stored in items then point to the
  // wrong picture. An index of -1 removes all images.
  BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
  // An nImage of -1 appends instead of replacing; the result is the index used, or -1 on failure.
  int Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }
  // Creates a new icon on each call, and the caller has to release it with DestroyIcon.
  HICON ExtractIcon(int nImage) { return ImageList_ExtractIcon(nullptr, m_hImageList, nImage); }
  BOOL Draw(CDC *pDC, int nImage, POINT pt, UINT nStyle) {
    // The device context object is dereferenced here, so pDC must not be null.
    return ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
  }
  // Returns the previous colour. CLR_NONE makes images draw transparently through their mask.
  COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
  // The bitmap handles in the result belong to the image list and must not be deleted.
  BOOL GetImageInfo(int nImage, IMAGEINFO *pImageInfo) const {
    return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
  }
  // Lets go of the handle without destroying it, for the case where the image list belongs to or
  // was destroyed by someone else.
  void ForgetHandle() { m_hImageList = nullptr; }

  HIMAGELIST m_hImageList;
};

class FW_API CHeaderCtrl : public CWnd {
  FW_CONTROL_CLASS(CHeaderCtrl)
  BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
  int GetItemCount() const { return int(SendMessage(HDM_GETITEMCOUNT)); }
  // The caller sets the mask to say which fields are wanted, and supplies buffer and length when
  // it asks for the text.
  BOOL GetItem(int nPos, HDITEMA *pHeaderItem) const {
    return BOOL(SendMessage(HDM_GETITEMA, WPARAM(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
  }
  BOOL SetItem(int nPos, HDITEMA *pHeaderItem) {
    return BOOL(SendMessage(HDM_SETITEMA, WPARAM(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
  }
  // An nPos at or past the item count appends the item. The result is the new index, or -1.
  int InsertItem(int nPos, HDITEMA *phdi) {
    return int(SendMessage(HDM_INSERTITEMA, WPARAM(nPos), reinterpret_cast<LPARAM>(phdi)));
  }
  BOOL DeleteItem(int nPos) { return BOOL(SendMessage(HDM_DELETEITEM, WPARAM(nPos))); }
  // The rectangle is in the header's own client coordinates, so convert it before using it in the
  // parent list.
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const {
    return BOOL(SendMessage(HDM_GETITEMRECT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpRect)));
  }
};

class FW_API CToolTipCtrl : public CWnd {
  FW_CONTROL_CLASS(CToolTipCtrl)
  BOOL Create(CWnd *pParentWnd, DWORD dwStyle = 0);
  // A tool over a rectangle of pWnd (id nIDTool) or over a whole window
  // (TTF_IDISHWND); LPSTR_TEXTCALLBACKA asks the owner for the text.
  BOOL AddTool(CWnd *pWnd, LPCSTR lpszText = LPSTR_TEXTCALLBACKA, LPCRECT lpRectTool = nullptr,
               UINT_PTR nIDTool = 0);
  BOOL AddTool(CWnd *pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  // A tool is identified by window and id together, so pass the same pair that was given to
  // AddTool.
  void DelTool(CWnd *pWnd, UINT_PTR nIDTool = 0);
  void SetToolRect(CWnd *pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
  void UpdateTipText(LPCSTR lpszText, CWnd *pWnd, UINT_PTR nIDTool = 0);
  // Hands a mouse message of a tool's window to the tooltip.
  void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
  void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate); }
  // One value sets all three times: the tip appears after nDelay, stays for ten times that and
  // reappears after a fifth of it. With 500 ms these are 5000 and 100 ms.
  void SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, LPARAM(nDelay)); }
  // Setting a width also lets the tip break its text into several lines; -1, the initial state,
  // allows any width. Returns the previous width.
  int SetMaxTipWidth(int iWidth) { return int(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
  // Hides the tip now showing but keeps the tools, whereas Activate(FALSE) stops tips from
  // appearing at all.
  void Pop() { SendMessage(TTM_POP); }
  int GetToolCount() const { return int(SendMessage(TTM_GETTOOLCOUNT)); }
};

class FW_API CListCtrl : public CWnd {
  FW_CONTROL_CLASS(CListCtrl)
  BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
  int GetItemCount() const { return int(SendMessage(LVM_GETITEMCOUNT)); }
  int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1);
  BOOL DeleteColumn(int nCol) { return BOOL(SendMessage(LVM_DELETECOLUMN, WPARAM(nCol))); }
  int GetColumnWidth(int nCol) const { return int(SendMessage(LVM_GETCOLUMNWIDTH, WPARAM(nCol))); }
  // Only the low 16 bits of cx are sent, which is enough for pixel widths.
  BOOL SetColumnWidth(int nCol, int cx) {
    return BOOL(SendMessage(LVM_SETCOLUMNWIDTH, WPARAM(nCol), MAKELPARAM(cx, 0)));
  }
  BOOL GetColumn(int nCol, LVCOLUMNA *pColumn) const {
    return BOOL(SendMessage(LVM_GETCOLUMNA, WPARAM(nCol), reinterpret_cast<LPARAM>(pColumn)));
  }
  // Use the returned index for the calls that follow: in a sorted list it can differ from the
  // iItem asked for. -1 means failure.
  int InsertItem(const LVITEMA *pItem) {
    return int(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(pItem)));
  }
  int InsertItem(int nItem, LPCSTR lpszItem);
  int InsertItem(int nItem, LPCSTR lpszItem, int nImage);
  int InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
  // Items behind it move up by one, so delete several from the highest index down.
  BOOL DeleteItem(int nItem) { return BOOL(SendMessage(LVM_DELETEITEM, WPARAM(nItem))); }
  BOOL DeleteAllItems() { return BOOL(SendMessage(LVM_DELETEALLITEMS)); }
  // The caller fills in mask, iItem and iSubItem, and for text also pszText and cchTextMax; only
  // the fields named in the mask come back.
  BOOL GetItem(LVITEMA *pItem) const { return BOOL(SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(pItem))); }
  BOOL SetItem(const LVITEMA *pItem) { return BOOL(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(pItem))); }
  BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
  CString GetItemText(int nItem, int nSubItem) const;
  int GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const;
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  // Only the bits in nMask are answered, so a result of 0 means that none of those asked for is
  // set.
  UINT GetItemState(int nItem, UINT nMask) const {
    return UINT(SendMessage(LVM_GETITEMSTATE, WPARAM(nItem), LPARAM(nMask)));
  }
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  // The next item after nItem (-1: from the start) with these LVNI_ flags.
  int GetNextItem(int nItem, int nFlags) const {
    // nItem itself is left out of the search, so a loop over the selection starts at -1 with
    // LVNI_SELECTED, passes each result back in and ends at -1.
    return int(SendMessage(LVM_GETNEXTITEM, WPARAM(nItem), MAKELPARAM(nFlags, 0)));
  }
  UINT GetSelectedCount() const { return UINT(SendMessage(LVM_GETSELECTEDCOUNT)); }
  // The item's rectangle: LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL or LVIR_SELECTBOUNDS.
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
  BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect &ref) const;
  // Only marks the items for repainting; they are drawn at the next WM_PAINT, which UpdateWindow
  // can bring forward.
  BOOL RedrawItems(int nFirst, int nLast) {
    return BOOL(SendMessage(LVM_REDRAWITEMS, WPARAM(nFirst), LPARAM(nLast)));
  }
  BOOL Update(int nItem) { return BOOL(SendMessage(LVM_UPDATE, WPARAM(nItem))); }
  // With bPartialOK set, an item that is already partly visible is not scrolled.
  BOOL EnsureVisible(int nItem, BOOL bPartialOK) {
    return BOOL(SendMessage(LVM_ENSUREVISIBLE, WPARAM(nItem), bPartialOK));
  }
  int GetTopIndex() const { return int(SendMessage(LVM_GETTOPINDEX)); }
  // Counts only items that fit completely, in list and report view; in the icon views it gives the
  // total number of items.
  int GetCountPerPage() const { return int(SendMessage(LVM_GETCOUNTPERPAGE)); }
  // The caller sets pt in client coordinates; the control fills in the flags and the item, and
  // returns its index or -1 when no item is there.
  int HitTest(LVHITTESTINFO *pHitTestInfo) const {
    return int(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
  }
  int HitTest(CPoint pt, UINT *pFlags = nullptr) const;
  // Measures the bare text in the list's font, without the padding of a column, so a column needs
  // some pixels more to show it whole.
  int GetStringWidth(LPCSTR lpsz) const {
    return int(SendMessage(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(lpsz)));
  }
  CImageList *SetImageList(CImageList *pImageList, int nImageListType);
  CImageList *GetImageList(int nImageList) const;
  CHeaderCtrl *GetHeaderCtrl() const;
  COLORREF GetBkColor() const { return COLORREF(SendMessage(LVM_GETBKCOLOR)); }
  BOOL SetBkColor(COLORREF cr) { return BOOL(SendMessage(LVM_SETBKCOLOR, 0, LPARAM(cr))); }
  COLORREF GetTextColor() const { return COLORREF(SendMessage(LVM_GETTEXTCOLOR)); }
  BOOL SetTextColor(COLORREF cr) { return BOOL(SendMessage(LVM_SETTEXTCOLOR, 0, LPARAM(cr))); }
  COLORREF GetTextBkColor() const { return COLORREF(SendMessage(LVM_GETTEXTBKCOLOR)); }
  // CLR_NONE leaves the background behind the text transparent.
  BOOL SetTextBkColor(COLORREF cr) { return BOOL(SendMessage(LVM_SETTEXTBKCOLOR, 0, LPARAM(cr))); }
  DWORD GetExtendedStyle() const { return DWORD(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // The mask is sent as 0, which makes the new value replace all extended styles. To add one,
  // combine it with GetExtendedStyle() first. Returns the previous styles.
  DWORD SetExtendedStyle(DWORD dwNewStyle) {
    return DWORD(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(dwNewStyle)));
  }
  // Gives the list a tooltip control of the caller's; the old one is answered.
  CToolTipCtrl *SetToolTips(CToolTipCtrl *pTip);
  CToolTipCtrl *GetToolTips() const;
  // The amounts are relative to the current position and not a target; in report view they are
  // pixels, with the vertical one brought to whole lines.
  BOOL Scroll(CSize size) { return BOOL(SendMessage(LVM_SCROLL, WPARAM(size.cx), LPARAM(size.cy))); }
  // Owner-drawn (LVS_OWNERDRAWFIXED) lists draw through this.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

 protected:
  DECLARE_MESSAGE_MAP()
};

class FW_API CTreeCtrl : public CWnd {
  FW_CONTROL_CLASS(CTreeCtrl)
  BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
  // Returns the handle used for all later calls on the item, or null on failure.
  HTREEITEM InsertItem(LPTVINSERTSTRUCTA lpInsertStruct) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(lpInsertStruct)));
  }
  HTREEITEM InsertItem(LPCSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  // Takes the whole branch below the item with it, so handles of its children are dead as well.
  // The parent is notified with TVN_DELETEITEM for each item removed, which is the place to free
  // item data.
  BOOL DeleteItem(HTREEITEM hItem) { return BOOL(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem))); }
  // TVI_ROOT stands for the invisible root, so deleting it empties the tree.
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  // nCode is one of the TVE_ values. The parent gets the expanding notifications only the first
  // time an item is opened by this message, so filling children on demand cannot count on them
  // later.
  BOOL Expand(HTREEITEM hItem, UINT nCode) {
    return BOOL(SendMessage(TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem)));
  }
  // The one query behind the five navigation methods below; nCode picks the relation, and null
  // means that there is no such item. To visit all children, take GetChildItem and then repeat
  // GetNextSiblingItem until null.
  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
  }
  HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
  HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
  // Root and selection do not depend on a starting item, hence the null handle.
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  // A null item clears the selection. The parent receives the selection-change notifications here
  // too, so a handler that calls this can be entered again.
  BOOL SelectItem(HTREEITEM hItem) {
    return BOOL(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem)));
  }
  // The caller sets hItem and the mask, and supplies buffer and length when it asks for the text.
  BOOL GetItem(TVITEMA *pItem) const { return BOOL(SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(pItem))); }
  BOOL SetItem(TVITEMA *pItem) { return BOOL(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(pItem))); }
  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, LPCSTR lpszItem);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
  BOOL ItemHasChildren(HTREEITEM hItem) const;
  UINT GetCount() const { return UINT(SendMessage(TVM_GETCOUNT)); }
  CImageList *SetImageList(CImageList *pImageList, int nImageListType);
  // Expands closed parents where needed, besides scrolling, so it can change what the user had
  // folded.
  BOOL EnsureVisible(HTREEITEM hItem) {
    return BOOL(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem)));
  }
  BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
};

#undef FW_CONTROL_CLASS

#endif
