// Controls.
#include "fw_internal.h"

// Wraps the Windows controls: a call becomes the control's message, with its structure filled in
// on the way, and handles in the answers are turned back into objects. Child controls are created
// through create_control, while the tooltip is a popup and creates itself. Owner drawing reaches a
// control's DrawItem through the reflected WM_DRAWITEM rows of the message maps. Image lists are
// not windows, so they keep temporary wrappers in a map per thread, which
// fw_delete_image_list_temps empties.
#define FW_CONTROL_BASICS(name) \
  IMPLEMENT_DYNAMIC(name, CWnd) \
  name::name() {}               \
  name::~name() {}

namespace {

BOOL create_control(CWnd *pWnd, LPCSTR lpszClass, LPCSTR lpszText, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
                    UINT nID, DWORD dwExStyle = 0) {
  // WS_CHILD is added here, so a caller need not pass it.
  return pWnd->CreateEx(dwExStyle, lpszClass, lpszText, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

}  // namespace

FW_CONTROL_BASICS(CStatic)
BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID) {
  return create_control(this, "STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

FW_CONTROL_BASICS(CButton)
BEGIN_MESSAGE_MAP(CButton, CWnd)
ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()
BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID) {
  return create_control(this, "BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
// Draws nothing, so an owner-drawn button stays blank unless a derived class overrides this.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)
CBitmapButton::CBitmapButton() {}
CBitmapButton::~CBitmapButton() {}
// The old bitmaps go first, so a button can be loaded again; if the main bitmap then fails, the
// button is left with none and the answer is FALSE. The other three are optional: zero skips one,
// and a failed load is not reported, since DrawItem falls back to the main bitmap.
BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel, UINT nIDBitmapResourceFocus,
                                UINT nIDBitmapResourceDisabled) {
  m_bitmap.DeleteObject();
  m_bitmapSel.DeleteObject();
  m_bitmapFocus.DeleteObject();
  m_bitmapDisabled.DeleteObject();
  if (!m_bitmap.LoadMappedBitmap(nIDBitmapResource)) return FALSE;
  if (nIDBitmapResourceSel) m_bitmapSel.LoadMappedBitmap(nIDBitmapResourceSel);
  if (nIDBitmapResourceFocus) m_bitmapFocus.LoadMappedBitmap(nIDBitmapResourceFocus);
  if (nIDBitmapResourceDisabled) m_bitmapDisabled.LoadMappedBitmap(nIDBitmapResourceDisabled);
  // An owner-drawn button takes its bitmap in DrawItem; other styles have to be handed it, and
  // only once the window exists.
  if (m_hWnd && (GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW) SetBitmap(m_bitmap);
  return TRUE;
}
void CBitmapButton::SizeToContent() {
  CSize size = m_bitmap.GetBitmapDimension();
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  // The order of the tests decides when states combine. A button both pressed and focused shows
  // m_bitmapSel; if that was not loaded the test falls through to m_bitmapFocus, and an enabled
  // button with neither keeps the main bitmap.
  CBitmap *pBitmap = &m_bitmap;
  if ((lpDIS->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject)
    pBitmap = &m_bitmapSel;
  else if ((lpDIS->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject)
    pBitmap = &m_bitmapFocus;
  else if ((lpDIS->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject)
    pBitmap = &m_bitmapDisabled;
  if (pBitmap->m_hObject == nullptr) return;
  HDC hMem = ::CreateCompatibleDC(lpDIS->hDC);
  // The DC's first object is kept and selected back before DeleteDC, so the button's bitmap is not
  // left selected into a DC.
  HGDIOBJ old = ::SelectObject(hMem, pBitmap->m_hObject);
  CSize size = pBitmap->GetBitmapDimension();
  // The bitmap is scaled to the item's rectangle, so it keeps its shape only when the button has
  // the bitmap's proportions, as after SizeToContent.
  const RECT &r = lpDIS->rcItem;
  ::StretchBlt(lpDIS->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, hMem, 0, 0, size.cx, size.cy, SRCCOPY);
  ::SelectObject(hMem, old);
  ::DeleteDC(hMem);
}

FW_CONTROL_BASICS(CEdit)
BOOL CEdit::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID) {
  return create_control(this, "EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  SendMessage(EM_SETSEL, WPARAM(nStartChar), LPARAM(nEndChar));
  // EM_SETSEL does not bring the caret into view, so that takes a message of its own.
  if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}
void CEdit::GetSel(int &nStartChar, int &nEndChar) const {
  // The positions are fetched through pointers because the message's return value packs each into
  // 16 bits, where a position such as 70000 does not fit.
  DWORD start = 0, end = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  nStartChar = int(start);
  nEndChar = int(end);
}

FW_CONTROL_BASICS(CListBox)
BOOL CListBox::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID) {
  return create_control(this, "LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CListBox::GetText(int nIndex, CString &rString) const {
  int n = GetTextLen(nIndex);
  // An invalid index gives a negative length. It must not go on: -1 would ask for a buffer of 0
  // characters below.
  if (n < 0) {
    rString.Empty();
    return;
  }
  // The control writes straight into the string's buffer, with one place more for the NUL, from
  // which ReleaseBuffer then takes the length.
  GetText(nIndex, rString.GetBuffer(n + 1));
  rString.ReleaseBuffer();
}

FW_CONTROL_BASICS(CComboBox)
BOOL CComboBox::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID) {
  return create_control(this, "COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CComboBox::GetLBText(int nIndex, CString &rString) const {
  int n = GetLBTextLen(nIndex);
  // The same guard as in CListBox::GetText: a bad index empties the string instead of sizing a
  // buffer with -1.
  if (n < 0) {
    rString.Empty();
    return;
  }
  GetLBText(nIndex, rString.GetBuffer(n + 1));
  rString.ReleaseBuffer();
}

FW_CONTROL_BASICS(CScrollBar)
BOOL CScrollBar::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID) {
  return create_control(this, "SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  // The size is filled in for the caller, but fMask stays the caller's to set, unlike in
  // GetScrollInfo.
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
  // ::SetScrollInfo answers with the thumb position, where 0 is a valid value, so its result does
  // not serve as a success flag.
  return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  // Overwrites the mask in the caller's structure; nMask alone chooses what is fetched.
  lpScrollInfo->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}

FW_CONTROL_BASICS(CSpinButtonCtrl)
BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID) {
  return create_control(this, UPDOWN_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}

FW_CONTROL_BASICS(CProgressCtrl)
BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID) {
  return create_control(this, PROGRESS_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---------------------------------------------------------------- image lists

IMPLEMENT_DYNAMIC(CImageList, CObject)
CImageList::CImageList() : m_hImageList(nullptr) {}
// The object owns its list and destroys it here, unless Detach has taken the handle away before.
CImageList::~CImageList() { DeleteImageList(); }

namespace {
// Image lists are not window handles; their temporary wrappers live in a map
// of their own per thread.
thread_local std::unordered_map<HIMAGELIST, CImageList *> *image_list_temps = nullptr;
}  // namespace

// Gives the same temporary wrapper for a handle until fw_delete_image_list_temps runs. A caller
// must neither delete it, as the map still points to it, nor keep the pointer beyond that call. A
// null handle gives null.
CImageList *CImageList::FromHandle(HIMAGELIST hImageList) {
  if (hImageList == nullptr) return nullptr;
  // Made at a thread's first use; later it is emptied but stays allocated.
  if (image_list_temps == nullptr) image_list_temps = new std::unordered_map<HIMAGELIST, CImageList *>;
  auto it = image_list_temps->find(hImageList);
  if (it != image_list_temps->end()) return it->second;
  CImageList *p = new CImageList;
  p->m_hImageList = hImageList;
  (*image_list_temps)[hImageList] = p;
  return p;
}
// A handle held before is overwritten, not destroyed, so an object that is used again needs Detach
// or DeleteImageList first.
BOOL CImageList::Attach(HIMAGELIST hImageList) {
  m_hImageList = hImageList;
  return hImageList != nullptr;
}
HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  m_hImageList = nullptr;
  return h;
}
BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  // A failed creation gives a null handle, which Attach turns into FALSE.
  return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}
BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  HINSTANCE h = AfxFindResourceHandle(MAKEINTRESOURCEA(nBitmapID), MAKEINTRESOURCEA(2));
  // cx is the width of one image: a bitmap 64 pixels wide with a cx of 16 makes 4 images. Without
  // a module holding the bitmap nothing is attached and the old handle stays.
  return h ? Attach(ImageList_LoadImageA(h, MAKEINTRESOURCEA(nBitmapID), cx, nGrow, crMask, IMAGE_BITMAP, 0))
           : FALSE;
}
BOOL CImageList::DeleteImageList() {
  if (m_hImageList == nullptr) return FALSE;
  // Detach clears the member before the list is destroyed, so a second call finds null and returns
  // FALSE.
  return ImageList_Destroy(Detach());
}
int CImageList::Add(CBitmap *pbmImage, CBitmap *pbmMask) {
  return ImageList_Add(m_hImageList, static_cast<HBITMAP>(pbmImage->m_hObject),
                       pbmMask ? static_cast<HBITMAP>(pbmMask->m_hObject) : nullptr);
}
int CImageList::Add(CBitmap *pbmImage, COLORREF crMask) {
  return ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(pbmImage->m_hObject), crMask);
}
int CImageList::AddIcon(UINT nIDIcon, HINSTANCE hModule) {
  // Without a module given, the one that holds the icon is looked up; -1 is the answer when there
  // is none, as for a failed add.
  if (hModule == nullptr) hModule = AfxFindResourceHandle(MAKEINTRESOURCEA(nIDIcon), MAKEINTRESOURCEA(14));
  if (hModule == nullptr) return -1;
  // Used when the size query leaves them alone; otherwise the icon is loaded at the size of the
  // list's images.
  int cx = 16, cy = 16;
  ImageList_GetIconSize(m_hImageList, &cx, &cy);
  HICON hIcon = static_cast<HICON>(::LoadImageA(hModule, MAKEINTRESOURCEA(nIDIcon), IMAGE_ICON, cx, cy, 0));
  if (hIcon == nullptr) return -1;
  // The list copies the icon's picture, so the loaded icon can and must be destroyed here.
  int n = ImageList_AddIcon(m_hImageList, hIcon);
  ::DestroyIcon(hIcon);
  return n;
}

void fw_delete_image_list_temps() {
  if (image_list_temps == nullptr) return;
  for (auto &entry : *image_list_temps) {
    // Has to come before delete: the destructor would otherwise destroy an image list that the
    // wrapper never owned.
    entry.second->ForgetHandle();
    delete entry.second;
  }
  image_list_temps->clear();
}

// ---------------------------------------------------------------- header, tooltips

FW_CONTROL_BASICS(CHeaderCtrl)
BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID) {
  return create_control(this, WC_HEADERA, nullptr, dwStyle, rect, pParentWnd, nID);
}

FW_CONTROL_BASICS(CToolTipCtrl)
BOOL CToolTipCtrl::Create(CWnd *pParentWnd, DWORD dwStyle) {
  // A popup rather than a child, so the handle passed as the parent acts as its owner and there is
  // no control id. It may be null.
  BOOL ok = CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                     CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr);
  if (ok) SetOwner(pParentWnd);
  return ok;
}

namespace {
// Describes a tool for the tooltip messages. With nIDTool 0 the tool is the whole window, named by
// its handle, and the tooltip subclasses it to see the mouse. Any other id is an area of the
// window, whose mouse messages must be relayed; without a rectangle it is the client area as it is
// now, so a later resize needs SetToolRect.
void fill_tool(TOOLINFOA &ti, CWnd *pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
  ti = {};
  // The size without the later members is taken by older common controls too, which refuse a
  // larger one.
  ti.cbSize = TTTOOLINFOA_V1_SIZE;
  ti.hwnd = pWnd->m_hWnd;
  ti.uFlags = nIDTool == 0 ? TTF_IDISHWND | TTF_SUBCLASS : 0;
  ti.uId = nIDTool == 0 ? reinterpret_cast<UINT_PTR>(pWnd->m_hWnd) : nIDTool;
  if (lpRect)
    ti.rect = *lpRect;
  else if (nIDTool != 0)
    ::GetClientRect(pWnd->m_hWnd, &ti.rect);
}
}  // namespace

BOOL CToolTipCtrl::AddTool(CWnd *pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  TOOLINFOA ti;
  fill_tool(ti, pWnd, nIDTool, lpRectTool);
  // The structure wants a writable pointer, but the control only reads the text.
  ti.lpszText = const_cast<LPSTR>(lpszText);
  return BOOL(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}
BOOL CToolTipCtrl::AddTool(CWnd *pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  CString text;
  // The string dies when this method returns, which works because the tooltip copies the text it
  // is given.
  text.LoadString(nIDText);
  return AddTool(pWnd, text, lpRectTool, nIDTool);
}
void CToolTipCtrl::DelTool(CWnd *pWnd, UINT_PTR nIDTool) {
  TOOLINFOA ti;
  // A tool is found by its window and id, so both must be those given to AddTool.
  fill_tool(ti, pWnd, nIDTool, nullptr);
  SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}
void CToolTipCtrl::SetToolRect(CWnd *pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
  TOOLINFOA ti;
  fill_tool(ti, pWnd, nIDTool, lpRect);
  SendMessage(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
}
void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd *pWnd, UINT_PTR nIDTool) {
  TOOLINFOA ti;
  fill_tool(ti, pWnd, nIDTool, nullptr);
  ti.lpszText = const_cast<LPSTR>(lpszText);
  SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

// ---------------------------------------------------------------- list control

FW_CONTROL_BASICS(CListCtrl)
BEGIN_MESSAGE_MAP(CListCtrl, CWnd)
ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

BOOL CListCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID) {
  return create_control(this, WC_LISTVIEWA, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMNA column = {};
  column.mask = LVCF_TEXT | LVCF_FMT;
  column.pszText = const_cast<LPSTR>(lpszColumnHeading);
  column.fmt = nFormat;
  // -1 means not given: the mask bit stays off and the control uses its default. A width of 0 is
  // therefore a real width.
  if (nWidth != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = nWidth;
  }
  if (nSubItem != -1) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = nSubItem;
  }
  return int(SendMessage(LVM_INSERTCOLUMNA, WPARAM(nCol), reinterpret_cast<LPARAM>(&column)));
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }
int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam) {
  LVITEMA item = {};
  // The mask decides which values count; the shorter overloads pass zeros for the rest and the
  // control ignores them.
  item.mask = nMask;
  item.iItem = nItem;
  item.pszText = const_cast<LPSTR>(lpszItem);
  item.state = nState;
  item.stateMask = nStateMask;
  item.iImage = nImage;
  item.lParam = lParam;
  return InsertItem(&item);
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText) {
  LVITEMA item = {};
  // The row travels in the message's wParam, so the structure carries only the column and the
  // text.
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPSTR>(lpszText);
  return BOOL(SendMessage(LVM_SETITEMTEXTA, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
}
int CListCtrl::GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const {
  LVITEMA item = {};
  item.iSubItem = nSubItem;
  item.pszText = lpszText;
  item.cchTextMax = nLen;
  return int(SendMessage(LVM_GETITEMTEXTA, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
}
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  CString text;
  // The buffer doubles for as long as the text fills it. With 300 characters the first pass
  // returns 256, which may be a cut text; the second has room for 512, returns 300 and ends the
  // loop. The size + 1 passed on counts the NUL.
  for (int size = 256;; size *= 2) {
    int n = GetItemText(nItem, nSubItem, text.GetBuffer(size), size + 1);
    text.ReleaseBuffer(n);
    if (n < size) break;
  }
  return text;
}
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  // The result is not looked at. The structure starts as zeros, so a row that cannot be read gives
  // 0, the same as a stored 0.
  GetItem(&item);
  return DWORD_PTR(item.lParam);
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  item.lParam = LPARAM(dwData);
  return SetItem(&item);
}
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEMA item = {};
  item.state = nState;
  item.stateMask = nMask;
  return BOOL(SendMessage(LVM_SETITEMSTATE, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
}
BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  // The message reads the wanted part of the item from left and then overwrites the rectangle with
  // the answer.
  lpRect->left = LONG(nCode);
  return BOOL(SendMessage(LVM_GETITEMRECT, WPARAM(nItem), reinterpret_cast<LPARAM>(lpRect)));
}
BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect &ref) const {
  // Both fields are input here: top carries the column and left the area, until the answer
  // replaces them.
  ref.top = iSubItem;
  ref.left = nArea;
  return BOOL(SendMessage(LVM_GETSUBITEMRECT, WPARAM(iItem), reinterpret_cast<LPARAM>(static_cast<RECT *>(&ref))));
}
int CListCtrl::HitTest(CPoint pt, UINT *pFlags) const {
  LVHITTESTINFO info = {};
  info.pt = pt;
  int n = HitTest(&info);
  // Pass null for pFlags when only the row matters.
  if (pFlags) *pFlags = info.flags;
  return n;
}
// Returns the list set before as a temporary wrapper, or null if there was none; a null pImageList
// takes the list off. The control gets the bare handle, so pImageList, which destroys its list
// when it goes, has to outlive that use.
CImageList *CListCtrl::SetImageList(CImageList *pImageList, int nImageListType) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
      SendMessage(LVM_SETIMAGELIST, WPARAM(nImageListType),
                  reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr))));
}
CImageList *CListCtrl::GetImageList(int nImageList) const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, WPARAM(nImageList))));
}
CHeaderCtrl *CListCtrl::GetHeaderCtrl() const {
  HWND h = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  CWnd *p = FromHandlePermanent(h);
  // The cast is unchecked, so an object the program attached to the header itself must be a
  // CHeaderCtrl.
  if (p) return static_cast<CHeaderCtrl *>(p);
  // A temporary wrapper of the control's class, freed at idle time.
  return static_cast<CHeaderCtrl *>(FromHandle(h));
}
CToolTipCtrl *CListCtrl::SetToolTips(CToolTipCtrl *pTip) {
  HWND hOld =
      reinterpret_cast<HWND>(SendMessage(LVM_SETTOOLTIPS, reinterpret_cast<WPARAM>(pTip ? pTip->m_hWnd : nullptr)));
  return static_cast<CToolTipCtrl *>(FromHandle(hOld));
}
CToolTipCtrl *CListCtrl::GetToolTips() const {
  return static_cast<CToolTipCtrl *>(FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETTOOLTIPS))));
}
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  // The plain drawing of a row: its colours by state, each column's text.
  CDC *pDC = CDC::FromHandle(lpDIS->hDC);
  BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
  COLORREF bk = bSelected ? ::GetSysColor(COLOR_HIGHLIGHT) : GetBkColor();
  COLORREF fg = bSelected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : GetTextColor();
  pDC->FillSolidRect(&lpDIS->rcItem, bk);
  COLORREF oldFg = pDC->SetTextColor(fg);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  CHeaderCtrl *pHeader = GetHeaderCtrl();
  // Without a header the row is drawn as a single column.
  int nCols = pHeader ? pHeader->GetItemCount() : 1;
  for (int col = 0; col < nCols; col++) {
    CRect rect;
    // The label area leaves out the icon, whereas the full bounds of column 0 would cover the
    // whole row. A column with no rectangle is passed over.
    if (!GetSubItemRect(int(lpDIS->itemID), col, LVIR_LABEL, rect)) continue;
    rect.DeflateRect(2, 0);
    pDC->DrawText(GetItemText(int(lpDIS->itemID), col), &rect,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // The DC belongs to whoever sent the message, so its mode and text colour go back as they were.
  pDC->SetBkMode(oldMode);
  pDC->SetTextColor(oldFg);
}

// ---------------------------------------------------------------- tree control

FW_CONTROL_BASICS(CTreeCtrl)
BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID) {
  return create_control(this, WC_TREEVIEWA, nullptr, dwStyle, rect, pParentWnd, nID);
}
HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCTA tvis = {};
  tvis.hParent = hParent;
  tvis.hInsertAfter = hInsertAfter;
  tvis.item.mask = TVIF_TEXT;
  tvis.item.pszText = const_cast<LPSTR>(lpszItem);
  return InsertItem(&tvis);
}
HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
  TVINSERTSTRUCTA tvis = {};
  tvis.hParent = hParent;
  tvis.hInsertAfter = hInsertAfter;
  tvis.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tvis.item.pszText = const_cast<LPSTR>(lpszItem);
  tvis.item.iImage = nImage;
  tvis.item.iSelectedImage = nSelectedImage;
  return InsertItem(&tvis);
}
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  // Holds 1023 characters and the NUL; a longer text comes back cut to that.
  char buf[1024];
  TVITEMA item = {};
  item.mask = TVIF_TEXT;
  item.hItem = hItem;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  return GetItem(&item) ? CString(buf) : CString();
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCSTR lpszItem) {
  TVITEMA item = {};
  item.mask = TVIF_TEXT;
  item.hItem = hItem;
  item.pszText = const_cast<LPSTR>(lpszItem);
  return SetItem(&item);
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  TVITEMA item = {};
  item.mask = TVIF_PARAM;
  item.hItem = hItem;
  // As with the list's rows, an item that cannot be read gives 0.
  GetItem(&item);
  return DWORD_PTR(item.lParam);
}
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  TVITEMA item = {};
  item.mask = TVIF_PARAM;
  item.hItem = hItem;
  item.lParam = LPARAM(dwData);
  return SetItem(&item);
}
// Reports the item's own flag, which can be set before any child has been inserted, so TRUE does
// not prove that a child item exists.
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  TVITEMA item = {};
  item.mask = TVIF_CHILDREN;
  item.hItem = hItem;
  GetItem(&item);
  return item.cChildren != 0;
}
// The same lifetime rule holds as for CListCtrl::SetImageList: the tree keeps the handle, not the
// object.
CImageList *CTreeCtrl::SetImageList(CImageList *pImageList, int nImageListType) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
      SendMessage(TVM_SETIMAGELIST, WPARAM(nImageListType),
                  reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr))));
}
// The item's handle is written over the first bytes of the rectangle, where the message looks for
// it, and the answer replaces it. An item that is not showing gives FALSE, and the rectangle then
// holds nothing usable.
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
  *reinterpret_cast<HTREEITEM *>(lpRect) = hItem;
  return BOOL(SendMessage(TVM_GETITEMRECT, bTextOnly, reinterpret_cast<LPARAM>(lpRect)));
}

#undef FW_CONTROL_BASICS
