// The watch list control: columns, tree images, drawing, rows and their unit
// groups, clicks and keys, and the requests the list itself sends its host.
#include "watch_list.h"

#include <algorithm>

#include "list_dialogs.h"
#include "list_rows.h"
#include "tev3list_res.h"

// These indexes are static, so one set serves every list object. SetImageList fills them each time
// it builds a new image list, and since it adds the same icons in the same order, a rebuild for
// one list leaves the numbers right for the others. They stay -1 until the first image list
// exists.
int CWatchList::EXPAND_IMAGE = -1;
int CWatchList::EXPANDLINE_IMAGE = -1;
int CWatchList::EXPANDLAST_IMAGE = -1;
int CWatchList::CONTRACT_IMAGE = -1;
int CWatchList::CONTRACTLINE_IMAGE = -1;
int CWatchList::CONTRACTLAST_IMAGE = -1;
int CWatchList::NO_IMAGE = -1;
int CWatchList::ITEMINSET_IMAGE = -1;
int CWatchList::LASTITEM_IMAGE = -1;
int CWatchList::LINEDOWN_IMAGE = -1;
int CWatchList::LINEACROSS_IMAGE = -1;

namespace {

// The styles every list is created with: child, visible, border, both
// scroll bars and the selection shown without the focus; the list is an
// owner-drawn report.
const DWORD kCreationStyles = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LVS_SHOWSELALWAYS;
// The hexadecimal sum of the flags above: 0x40000000 child, 0x10000000 visible, 0x00800000 border,
// 0x00200000 and 0x00100000 for the scroll bars, and 0x0008 for the selection style. Changing a
// flag stops the build here.
static_assert(kCreationStyles == 0x50B00008, "creation styles");

// Flags of the WM_WINDOWPOSCHANGED that makes the list view measure its items.
const UINT kRemeasureFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
// 2 + 4 + 16 + 512 = 534. SWP_NOSIZE is left out on purpose of the message: the list view has to
// take it as a size change.
static_assert(kRemeasureFlags == 534, "re-measure flags");

// The icons in the order the image list holds them, with their index slots.
struct TreeImage {
  UINT icon;
  int *slot;
};
// SetImageList adds the icons by walking this table and writes each index through the slot
// pointer; GetTreeImage walks the same table to read it back. A new icon needs a row here and a
// static slot, and the image list's initial size of 11 matches the number of rows.
const TreeImage kTreeImages[] = {
    {IDI_EXPAND, &CWatchList::EXPAND_IMAGE},
    {IDI_EXPAND_LINE, &CWatchList::EXPANDLINE_IMAGE},
    {IDI_EXPAND_LAST, &CWatchList::EXPANDLAST_IMAGE},
    {IDI_CONTRACT, &CWatchList::CONTRACT_IMAGE},
    {IDI_CONTRACT_LINE, &CWatchList::CONTRACTLINE_IMAGE},
    {IDI_CONTRACT_LAST, &CWatchList::CONTRACTLAST_IMAGE},
    {IDI_NO_IMAGE, &CWatchList::NO_IMAGE},
    {IDI_ITEM_IN_SET, &CWatchList::ITEMINSET_IMAGE},
    {IDI_LAST_ITEM, &CWatchList::LASTITEM_IMAGE},
    {IDI_LINE_DOWN, &CWatchList::LINEDOWN_IMAGE},
    {IDI_LINE_ACROSS, &CWatchList::LINEACROSS_IMAGE},
};

}  // namespace

IMPLEMENT_DYNAMIC(CWatchList, CListCtrl)

BEGIN_MESSAGE_MAP(CWatchList, CListCtrl)
ON_NOTIFY_REFLECT(LVN_DELETEITEM, OnDeleteitem)
ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDispInfo)
ON_NOTIFY_REFLECT(LVN_GETDISPINFOW, OnGetDispInfo)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblclk)
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_NOTIFY_REFLECT(LVN_KEYDOWN, OnKeydown)
ON_MESSAGE(WM_LIST_HEADER_CHANGE, OnHandleHeaderChange)
ON_WM_KILLFOCUS()
ON_WM_SETFOCUS()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_CONTEXTMENU()
ON_WM_GETDLGCODE()
ON_WM_MEASUREITEM_REFLECT()
ON_WM_SETFONT()
ON_NOTIFY_ANY(HDN_ENDTRACKA, OnHeaderEndTrack)
ON_NOTIFY_ANY(HDN_ENDTRACKW, OnHeaderEndTrack)
ON_NOTIFY_ANY(HDN_TRACKA, OnHeaderTrack)
ON_NOTIFY_ANY(HDN_TRACKW, OnHeaderTrack)
END_MESSAGE_MAP()

CWatchList::CWatchList()
    : m_bDirty(true),
      m_nRefresh(1),
      m_nFormat(0xFFFFFFFFu),
      m_pOwned(nullptr),
      m_bNonStop(false),
      m_pImageList(nullptr),
      m_mapUnits(kUnitMapBlock),
      m_nHostWord(0),
      m_nGlobal(0),
      m_nInit(0),
      m_nMinLastCol(0),
      m_nIconWidth(16),
      m_nIconHeight(16) {
  // The bucket count must be set while the map is still empty. FALSE delays the allocation of the
  // table until the first unit group is stored.
  m_mapUnits.InitHashTable(kUnitMapBuckets, FALSE);
}

CWatchList::~CWatchList() {
  delete m_pImageList;
  delete m_pOwned;
  m_mapUnits.RemoveAll();
  m_font.DeleteObject();
}

BOOL CWatchList::PreTranslateMessage(MSG *pMsg) { return CListCtrl::PreTranslateMessage(pMsg); }
LRESULT CWatchList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CListCtrl::WindowProc(message, wParam, lParam);
}

// ------------------------------------------------------------------ set-up

unsigned long CWatchList::Initialise(int columns, long hostWord, int global) {
  if (columns < 0) columns = 0;
  m_aColumnWidths.SetSize(columns);
  for (int i = 0; i < columns; i++) m_aColumnWidths[i] = 0;
  m_nGlobal = global;
  CRect window;
  GetWindowRect(&window);
  for (int i = 0; i < columns; i++) InsertColumn(i, "", LVCFMT_LEFT, (window.Width() - 2) / columns);
  SetImageList(GetFont());
  m_nHostWord = hostWord;
  m_nInit = 1;
  ResizeListColumns(0);
  return LIST_Success;
}

// Changes one column and keeps the stored width in step with it. The stored width moves only after
// the control accepts the change and only when mask contains LVCF_WIDTH; a negative width is
// stored as 0. The other columns are not adjusted here.
unsigned long CWatchList::SetColumnInfo(int column, int format, int width, const char *text, unsigned mask) {
  LVCOLUMNA col = {};
  col.mask = mask;
  col.fmt = format;
  col.cx = width;
  col.pszText = const_cast<char *>(text ? text : "");
  if (!SendMessage(LVM_SETCOLUMNA, WPARAM(column), reinterpret_cast<LPARAM>(&col))) return LIST_ColumnRefused;
  if ((mask & LVCF_WIDTH) && column >= 0 && column < m_aColumnWidths.GetSize())
    m_aColumnWidths[column] = DWORD(std::max(width, 0));
  return LIST_Success;
}

int CWatchList::GetStoredColumnWidth(int column) const {
  if (column < 0 || column >= m_aColumnWidths.GetSize()) return 0;
  return int(m_aColumnWidths[column]);
}

// Fits the stored widths to the client area. Mode 0 changes only the last column, which takes up
// the slack; any other mode scales all columns in proportion. The stored widths, not the
// control's, are the input, so each path that changes a width must record it in m_aColumnWidths.
void CWatchList::ResizeListColumns(int mode) {
  int columns = m_aColumnWidths.GetSize();
  if (!m_nInit || columns == 0) return;
  CRect client;
  GetClientRect(&client);
  int width = client.Width();
  long long sum = 0;
  for (int i = 0; i < columns; i++) sum += m_aColumnWidths[i];
  int last = columns - 1;
  if (mode == 0) {
    // With a client width of 300 and stored widths 100 and 50, the last column becomes 50 + 300 -
    // 150 = 200.
    long long grown = static_cast<long long>(m_aColumnWidths[last]) + width - sum;
    // When the other columns already overfill the window the result can go negative. The floor of
    // at least 0 matters because SetColumnWidth reads -1 and -2 as autosize requests, not as
    // widths.
    int newWidth = int(std::max<long long>(grown, std::max(m_nMinLastCol, 0)));
    m_aColumnWidths[last] = DWORD(newWidth);
    SetColumnWidth(last, newWidth);
    return;
  }
  // Scaling needs widths to scale and room to scale them into.  Each column but
  // the last gets its share of the width rounded down, in integers: a
  // floating-point ratio can land just below a whole share (58 / 200 * 100 is
  // 28.99...) and rounds differently in x87 and SSE arithmetic.
  if (sum <= 0 || width <= 0) return;
  int used = 0;
  for (int i = 0; i < last; i++) {
    int scaled = int(static_cast<long long>(m_aColumnWidths[i]) * width / sum);
    m_aColumnWidths[i] = DWORD(scaled);
    SetColumnWidth(i, scaled);
    used += scaled;
  }
  // The last column takes what rounding left over, so the widths add up to the client width.
  // Stored widths 10, 10 and 10 in a client of 100 become 33, 33 and 34.
  int rest = std::max(width - used, 0);
  m_aColumnWidths[last] = DWORD(rest);
  SetColumnWidth(last, rest);
}

// WM_SETFONT goes first, so that OnSetFont has the items measured with the new font; the icons are
// then rebuilt to match its height.
void CWatchList::SetFont(CFont *pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->GetSafeHandle() : nullptr), bRedraw);
  SetImageList(pFont);
  if (CHeaderCtrl *header = GetHeaderCtrl()) header->Invalidate();
}

// Measures one line of text: the character height plus the external leading. With a null font it
// measures whatever font the device context starts with. The earlier font is selected back before
// the context is released.
int CWatchList::TextHeightOfFont(CFont *pFont) const {
  CClientDC dc(const_cast<CWatchList *>(this));
  CFont *before = pFont ? dc.SelectObject(pFont) : nullptr;
  TEXTMETRICA tm = {};
  dc.GetTextMetrics(&tm);
  if (before) dc.SelectObject(before);
  return tm.tmHeight + tm.tmExternalLeading;
}

// Rebuilds the icons as squares one pixel taller than a text line. MeasureItem makes rows two
// pixels taller than the text, so a text height of 13 gives icons of 14 in rows of 15 and the
// icons fit.
void CWatchList::SetImageList(CFont *pFont) {
  int size = TextHeightOfFont(pFont) + 1;
  m_nIconWidth = m_nIconHeight = size;
  CImageList *images = new CImageList;
  images->Create(size, size, ILC_MASK | ILC_COLOR32, 11, 0);
  HINSTANCE module = TEV3ListModuleHandle();
  for (const TreeImage &image : kTreeImages) *image.slot = images->AddIcon(image.icon, module);
  // The control is switched to the new list before the old one is deleted, so it never refers to a
  // destroyed image list.
  CListCtrl::SetImageList(images, LVSIL_SMALL);
  delete m_pImageList;
  m_pImageList = images;
  // Setting every item's image and every column's width again makes the list
  // view measure its items for the new size.
  int count = GetItemCount();
  for (int i = 0; i < count; i++) {
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = i;
    item.iImage = 0;
    SetItem(&item);
  }
  CHeaderCtrl *header = GetHeaderCtrl();
  int columns = header ? int(header->SendMessage(HDM_GETITEMCOUNT)) : 0;
  for (int i = 0; i < columns; i++) SetColumnWidth(i, GetColumnWidth(i));
}

// ------------------------------------------------------------------ window messages

BOOL CWatchList::PreCreateWindow(CREATESTRUCTA &cs) {
  cs.style |= kCreationStyles | LVS_REPORT | LVS_OWNERDRAWFIXED;
  return CListCtrl::PreCreateWindow(cs);
}

int CWatchList::OnCreate(LPCREATESTRUCTA lpCreateStruct) {
  lpCreateStruct->style |= kCreationStyles;
  if (Default() == -1) return -1;
  return 0;
}

void CWatchList::OnDestroy() {
  // The rows are freed first because OnFinalise reads them out of the list items, which are gone
  // once the window is destroyed.
  OnFinalise();
  Default();
}

// Also refreshes the control's own colours from the system colours. DrawItem reads them back for
// unselected rows, so a changed colour scheme takes effect with the next erase. TRUE tells Windows
// that the background is already painted.
BOOL CWatchList::OnEraseBkgnd(CDC *pDC) {
  COLORREF window = ::GetSysColor(COLOR_WINDOW);
  SetBkColor(window);
  SetTextBkColor(window);
  SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, window);
  return TRUE;
}

void CWatchList::OnContextMenu(CWnd *, CPoint) { Default(); }

// In a dialog, Return would otherwise go to the default button and not reach OnKeydown.
UINT CWatchList::OnGetDlgCode() { return UINT(Default()) | DLGC_WANTALLKEYS; }

// An owner-drawn list view has one fixed height for all its items and asks for it through this
// message, not once per row. The height comes from the control's current font.
void CWatchList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  lpMeasureItemStruct->itemHeight = UINT(TextHeightOfFont(GetFont()) + 2);
  lpMeasureItemStruct->itemWidth = 75;
}

// The list view does not ask for the item height again just because the font changes. A
// WM_WINDOWPOSCHANGED that carries the window's present size makes it send WM_MEASUREITEM, which
// MeasureItem answers with the new font.
void CWatchList::OnSetFont(CFont *, BOOL) {
  Default();
  CRect window;
  GetWindowRect(&window);
  WINDOWPOS pos = {};
  pos.hwnd = m_hWnd;
  pos.cx = window.Width();
  pos.cy = window.Height();
  pos.flags = kRemeasureFlags;
  SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

void CWatchList::OnSetFocus(CWnd *) {
  Default();
  if ((GetStyle() & LVS_TYPEMASK) == LVS_REPORT) RepaintSelectedItems();
}

void CWatchList::OnKillFocus(CWnd *) {
  Default();
  if ((GetStyle() & LVS_TYPEMASK) == LVS_REPORT) RepaintSelectedItems();
}

// Called when the focus arrives or leaves. The focused item is always repainted, because its focus
// rectangle depends on the focus. The selected rows need it only without LVS_SHOWSELALWAYS: with
// that style DrawItem paints them the same either way.
void CWatchList::RepaintSelectedItems() {
  CRect rect;
  int focused = GetNextItem(-1, LVNI_FOCUSED);
  if (focused >= 0 && GetItemRect(focused, &rect, LVIR_BOUNDS)) InvalidateRect(&rect, FALSE);
  if (!(GetStyle() & LVS_SHOWSELALWAYS)) {
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
      if (GetItemRect(i, &rect, LVIR_BOUNDS)) InvalidateRect(&rect, FALSE);
  }
  UpdateWindow();
}

void CWatchList::OnHeaderEndTrack(NMHDR *pNMHDR, LRESULT *pResult) {
  NMHEADERA *header = reinterpret_cast<NMHEADERA *>(pNMHDR);
  if (header->pitem && (header->pitem->mask & HDI_WIDTH) && header->iItem >= 0 &&
      header->iItem < m_aColumnWidths.GetSize())
    m_aColumnWidths[header->iItem] = DWORD(std::max(header->pitem->cxy, 0));
  Invalidate();
  *pResult = 0;
}

void CWatchList::OnHeaderTrack(NMHDR *, LRESULT *pResult) { *pResult = 0; }

// wParam is the header's window handle and lParam the column. The width is read from the header
// itself, and a null handle, a column out of range or a failed query leaves the stored width as it
// was.
LRESULT CWatchList::OnHandleHeaderChange(WPARAM wParam, LPARAM lParam) {
  HWND header = reinterpret_cast<HWND>(wParam);
  int column = int(lParam);
  HDITEMA item = {};
  item.mask = HDI_WIDTH;
  if (header && column >= 0 && column < m_aColumnWidths.GetSize() &&
      ::SendMessageA(header, HDM_GETITEMA, WPARAM(column), reinterpret_cast<LPARAM>(&item)))
    m_aColumnWidths[column] = DWORD(std::max(item.cxy, 0));
  return 0;
}

CToolTipCtrl *CWatchList::SetToolTips(CToolTipCtrl *pTip) { return CListCtrl::SetToolTips(pTip); }

// ------------------------------------------------------------------ drawing

void CWatchList::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC *pDC = CDC::FromHandle(lpDIS->hDC);
  int index = int(lpDIS->itemID);
  bool focus = ::GetFocus() == m_hWnd;
  UINT state = GetItemState(index, LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED);
  bool selected = (state & LVIS_SELECTED) && (focus || (GetStyle() & LVS_SHOWSELALWAYS));
  // A drop target is highlighted like a selected row, whether or not the list has the focus.
  if (!selected) selected = (state & LVIS_DROPHILITED) != 0;
  COLORREF textBefore = pDC->GetTextColor();
  COLORREF bkBefore = pDC->GetBkColor();
  CListItemData *row = GetRow(index);
  if (row) {
    COLORREF text, back, fill;
    // A row being edited keeps the highlight colours even when it is not selected.
    if (selected || row->IsEditing()) {
      text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
      back = fill = ::GetSysColor(COLOR_HIGHLIGHT);
    } else {
      text = row->IsHidden() ? ::GetSysColor(COLOR_GRAYTEXT) : GetTextColor();
      back = GetTextBkColor();
      fill = GetBkColor();
    }
    pDC->SetTextColor(text);
    pDC->SetBkColor(back);
    pDC->FillSolidRect(&lpDIS->rcItem, fill);
    // FillSolidRect leaves its fill colour behind as the background colour, so the text background
    // has to be set again before any text is drawn.
    pDC->SetBkColor(back);
    int nameWidth = GetColumnWidth(0);
    try {
      RECT name = {lpDIS->rcItem.left, lpDIS->rcItem.top, lpDIS->rcItem.left + nameWidth, lpDIS->rcItem.bottom};
      row->DrawEntryImages(pDC, name, m_pImageList);
      // The images get the full row height; name and value start one pixel lower.
      name.top += 1;
      row->DrawEntry(name, pDC);
      RECT value = {lpDIS->rcItem.left + nameWidth, lpDIS->rcItem.top + 1, lpDIS->rcItem.right,
                    lpDIS->rcItem.bottom};
      CallDisplayModule(row, &value, pDC, selected ? 1 : 0);
    } catch (CException *e) {
      // A row that fails to draw keeps what it drew; the list stays usable.
      e->Delete();
    } catch (...) {
    }
  }
  // Drawn after the cells, since the background fill would otherwise cover it.
  if ((state & LVIS_FOCUSED) && focus) pDC->DrawFocusRect(&lpDIS->rcItem);
  pDC->SetTextColor(textBefore);
  pDC->SetBkColor(bkBefore);
}

// ------------------------------------------------------------------ rows

int CWatchList::InsertRow(int index, CListItemData *row) {
  // The item's text is asked for when a client reads it (OnGetDispInfo); the
  // list draws every item itself.
  LVITEMA item = {};
  item.mask = LVIF_PARAM | LVIF_TEXT;
  item.iItem = index;
  // The item carries the pointer to its row object, which GetRow and FindItemIndex read back. The
  // row must therefore outlive its item.
  item.lParam = reinterpret_cast<LPARAM>(row);
  item.pszText = LPSTR_TEXTCALLBACKA;
  return InsertItem(&item);
}

namespace {

// The name a row draws in its name cell.
CString RowName(CListItemData *row) {
  if (CListUnitData *group = dynamic_cast<CListUnitData *>(row)) return group->GetUnitName();
  if (CListOrgWatchData *watch = dynamic_cast<CListOrgWatchData *>(row)) {
    CDBE_Value *value = watch->GetValue();
    return value ? CString(value->GetName()) : CString();
  }
  if (CListOrgRegData *reg = dynamic_cast<CListOrgRegData *>(row)) return reg->GetString();
  return CString();
}

}  // namespace

void CWatchList::OnGetDispInfo(NMHDR *pNMHDR, LRESULT *pResult) {
  *pResult = 0;
  // The wide and the narrow records differ only in the text pointer's type.
  NMLVDISPINFOA *info = reinterpret_cast<NMLVDISPINFOA *>(pNMHDR);
  LVITEMA &item = info->item;
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
  CString text;
  if (item.iSubItem == 0)
    if (CListItemData *row = GetRow(item.iItem)) text = RowName(row);
  if (pNMHDR->code == LVN_GETDISPINFOW) {
    LPWSTR out = reinterpret_cast<LPWSTR>(item.pszText);
    int written = ::MultiByteToWideChar(CP_ACP, 0, text, -1, out, item.cchTextMax);
    // The conversion returns 0 when it fails, which includes a name that does not fit the buffer;
    // the caller then gets an empty string.
    if (written <= 0) out[0] = L'\0';
    out[item.cchTextMax - 1] = L'\0';
  } else {
    ::lstrcpynA(item.pszText, text, item.cchTextMax);
  }
}

void CWatchList::FocusList() {
  if (GetSafeHwnd()) SetFocus();
}

void CWatchList::NotifyMainWindow(UINT message) {
  CWnd *main = AfxGetMainWnd();
  if (main && main->GetSafeHwnd()) main->SendMessage(message, 0, 0);
}

int CWatchList::GetTreeImage(UINT icon) const {
  for (const TreeImage &image : kTreeImages)
    if (image.icon == icon) return *image.slot;
  return -1;
}

// Returns null for an index out of range, so the -1 that ItemAtPoint and the searches use for
// "none" can be passed straight in.
CListItemData *CWatchList::GetRow(int index) const {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return reinterpret_cast<CListItemData *>(GetItemData(index));
}

// A linear search. -1 means the row has no item of its own at present, as with a child of a
// collapsed group.
int CWatchList::FindItemIndex(CListItemData *row) const {
  int count = GetItemCount();
  for (int i = 0; i < count; i++)
    if (reinterpret_cast<CListItemData *>(GetItemData(i)) == row) return i;
  return -1;
}

CListUnitData *CWatchList::FindUnitGroup(const CString &unitName) const {
  void *group = nullptr;
  return m_mapUnits.Lookup(unitName, group) ? static_cast<CListUnitData *>(group) : nullptr;
}

// In a list that is not global, the row becomes an entry of its own at the given index. In a
// global list index is ignored: the row is filed under the group of its unit name, created on
// first use, and takes its unit from that group. In both cases ReturnIDExpression is called for
// its status alone, and a failing status returns before the row is attached.
unsigned long CWatchList::AddItem(CListItemData *row, CUnit *unit, CString *unitName, int index, int calculate) {
  CString id;
  if (!m_nGlobal) {
    unsigned long status = row->ReturnIDExpression(id);
    if (!StatusOK(status)) return status;
    row->SetUnit(unit);
    return row->Initialise(this, index, TRUE, calculate);
  }
  CString name = unitName ? *unitName : CString();
  CListUnitData *group = FindUnitGroup(name);
  int groupIndex = -1;
  if (group) {
    groupIndex = FindItemIndex(group);
  } else {
    group = new CListUnitData(1, 0);
    group->SetParent(nullptr);
    group->SetUnit(unit);
    group->SetUnitData(name, row->GetOwnerId());
    group->Initialise(this, 0, TRUE, calculate);
    // The key is the unit name, with an empty string when the caller passes none, so rows without
    // a unit name share one group.
    m_mapUnits.SetAt(name, group);
  }
  unsigned long status = row->ReturnIDExpression(id);
  if (!StatusOK(status)) return status;
  row->SetParent(group);
  row->SetUnit(group->GetUnit());
  row->Initialise(this, 0, FALSE, calculate);
  group->AddChild(row);
  // In a collapsed group the row is recorded as a child but gets no list item here.
  if (group->IsExpanded() && groupIndex >= 0) {
    // The row goes after the last item of its group: in front of the next
    // top-level item, or at the end of the list.
    int count = GetItemCount();
    // With the group at index 2, its children at 3 to 5 and the next level 0 row at 6, the scan
    // stops at 6 and the new row goes in there, pushing that row down. Items without a row object
    // are stepped over.
    int at = groupIndex + 1;
    while (at < count) {
      CListItemData *next = GetRow(at);
      if (next && next->GetLevel() == 0) break;
      at++;
    }
    row->PutInListView(row, at);
  }
  return status;
}

unsigned long CWatchList::ClearWatchList() {
  BOOL cleared = DeleteAllItems();
  m_mapUnits.RemoveAll();
  return cleared ? LIST_Success : LIST_ClearRefused;
}

// Only global lists keep unit groups, so elsewhere there is nothing to remove. A row that has no
// entry of its own is not an error and also returns success.
unsigned long CWatchList::DeleteMapEntry(CListItemData *row) {
  if (!m_nGlobal || !row) return LIST_Success;
  CString key;
  if (!StatusOK(row->ReturnIDExpression(key))) return LIST_Success;
  // Only the group row itself owns its entry: a plain row named like a unit
  // leaves the unit's group alone.
  void *entry = nullptr;
  if (m_mapUnits.Lookup(key, entry) && entry == static_cast<void *>(row)) {
    m_mapUnits.RemoveKey(key);
    // RemoveAll on the empty map also releases its hash table and blocks, which removing the last
    // key alone need not do.
    if (m_mapUnits.IsEmpty()) m_mapUnits.RemoveAll();
  }
  return LIST_Success;
}

// The order matters: Contract needs the row's item still at index, and DeleteMapEntry asks the row
// for its ID, so the row object is deleted last. The caller's pointer is invalid afterwards.
void CWatchList::DeleteRowAt(int index, CListItemData *row) {
  row->Contract(index);
  DeleteItem(index);
  DeleteMapEntry(row);
  delete row;
}

// Deletes from the front until the list is empty. The count is read again each round because
// contracting a row may take further items with it.
void CWatchList::OnFinalise() {
  while (GetItemCount() > 0) {
    CListItemData *row = GetRow(0);
    if (row) {
      DeleteRowAt(0, row);
    } else {
      DeleteItem(0);
    }
  }
  m_mapUnits.RemoveAll();
}

// ------------------------------------------------------------------ mouse and keys

void CWatchList::ResizeAndRedraw() {
  ResizeListColumns(0);
  Invalidate();
  UpdateWindow();
}

// Returns the item under a client point, or -1. The first test is the list view's own; the
// fallback compares the point with the bounds of each item from the top visible one down, and
// stops at the first item that begins below the point.
int CWatchList::ItemAtPoint(POINT point) const {
  LVHITTESTINFO hit = {};
  hit.pt = point;
  int index = HitTest(&hit);
  if (index >= 0) return index;
  // An owner-drawn report row answers over its whole width.
  int count = GetItemCount();
  for (int i = std::max(GetTopIndex(), 0); i < count; i++) {
    CRect bounds;
    if (!GetItemRect(i, &bounds, LVIR_BOUNDS)) break;
    if (bounds.top > point.y) break;
    if (point.y >= bounds.top && point.y < bounds.bottom && point.x >= bounds.left && point.x < bounds.right)
      return i;
  }
  return -1;
}

void CWatchList::OnClick(NMHDR *pNMHDR, LRESULT *pResult) {
  // The click goes to the row under the point the list view reports, not to
  // the selected row: a click on another row's +/- box opens that row.
  POINT point = reinterpret_cast<NMITEMACTIVATE *>(pNMHDR)->ptAction;
  int index = ItemAtPoint(point);
  CListItemData *row = GetRow(index);
  // A nonzero answer from the row means the list must be laid out and painted again; any other
  // click leaves the screen alone.
  if (row && row->HandleSingleClick(index, point)) ResizeAndRedraw();
  *pResult = 1;
}

void CWatchList::OnDblclk(NMHDR *pNMHDR, LRESULT *pResult) {
  POINT point = reinterpret_cast<NMITEMACTIVATE *>(pNMHDR)->ptAction;
  int index = ItemAtPoint(point);
  if (index >= 0 && HandleDoubleClick(index, point)) ResizeAndRedraw();
  *pResult = 0;
}

// Lets the keyboard handlers act through the mouse path by supplying a point inside the row's box.
// A box from 4 to 12 gives 8.
POINT CWatchList::PlusMinusCentre(CListItemData *row) const {
  const RECT &box = row->GetBoxRect();
  return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// Works out the value cell in client coordinates, taking the vertical position from the row's box.
// The horizontal scroll position is subtracted because the column widths do not include it: a
// first column of 120 scrolled by 30 puts the left edge at 91, and a second column of 80 ends at
// 171.
RECT CWatchList::ValueCellRect(const CListItemData *row) const {
  const RECT &box = row->GetBoxRect();
  RECT cell;
  cell.top = box.top + 2;
  cell.bottom = box.bottom + 3;
  cell.left = GetColumnWidth(0) + 1 - GetScrollPos(SB_HORZ);
  cell.right = cell.left + GetColumnWidth(1);
  return cell;
}

// Treats Return as a double click on every selected row, at a point just right of the name column
// and level with the row's box. The result is TRUE when at least one row asks for a redraw.
BOOL CWatchList::ProcessReturnKey() {
  BOOL any = FALSE;
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
    CListItemData *row = GetRow(i);
    if (!row) continue;
    POINT point = {GetColumnWidth(0) + 2, PlusMinusCentre(row).y};
    if (HandleDoubleClick(i, point)) any = TRUE;
  }
  return any;
}

BOOL CWatchList::ProcessPlusMinusKey() {
  BOOL any = FALSE;
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
    CListItemData *row = GetRow(i);
    if (!row) continue;
    POINT point = PlusMinusCentre(row);
    if (row->HandleSingleClick(i, point)) any = TRUE;
  }
  return any;
}

BOOL CWatchList::ProcessDeleteKey() {
  BOOL any = FALSE;
  // The search starts over after each deletion, because the indexes below shift and contracting
  // the row can remove other selected items. Rows that refuse deletion are passed over, so the
  // loop ends when only those remain selected.
  for (;;) {
    int found = -1;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
      CListItemData *row = GetRow(i);
      if (row && row->CanDelete()) {
        found = i;
        break;
      }
    }
    if (found < 0) return any;
    DeleteRowAt(found, GetRow(found));
    any = TRUE;
  }
}

void CWatchList::OnKeydown(NMHDR *pNMHDR, LRESULT *pResult) {
  NMLVKEYDOWN *key = reinterpret_cast<NMLVKEYDOWN *>(pNMHDR);
  BOOL redraw = FALSE;
  switch (key->wVKey) {
    case VK_RETURN: redraw = ProcessReturnKey(); break;
    case VK_DELETE: redraw = ProcessDeleteKey(); break;
    case VK_ADD:
    case VK_SUBTRACT: redraw = ProcessPlusMinusKey(); break;
    default: break;
  }
  if (redraw) ResizeAndRedraw();
  *pResult = 0;
}

// Removing an item does not free its row object; DeleteRowAt does that itself.
void CWatchList::OnDeleteitem(NMHDR *, LRESULT *pResult) { *pResult = 0; }

// Does nothing in this class; CWatchAndVarList overrides it.
void CWatchList::OnArrayExpansion(int) {}

// ------------------------------------------------------------------ requests to the host

CDBE_Thread *CWatchList::GetThread(CUnit *unit) { return RequestThread(this, unit); }

BOOL CWatchList::CommandAllowed(GUICommands command, CUnit *unit) {
  return RequestCommandAllowed(this, command, unit);
}

// With noQuery only the format number is stored. Otherwise the host is asked for the name and
// parameters that belong to the format, and they are passed on to SetExternalDisplayInfo.
void CWatchList::SetFormat(unsigned format, bool noQuery) {
  m_nFormat = format;
  if (noQuery) return;
  CString name, parameters;
  // The record points at the two local strings, so the host has to fill them before the request
  // returns.
  tagEXTERNAL_FORMAT record = {&name, &parameters, 0, format, LIST_StatusPreset};
  SendRouterRequest(this, REQ_GetExternalFormat, reinterpret_cast<LONG_PTR>(&record), 0);
  SetExternalDisplayInfo(name, parameters);
}

// ------------------------------------------------------------------ the Array Expansion dialog
int CWatchList::DoArrayExpansionDialog(CDBE_Value *value) {
  if (!value) return 0;
  // This limit holds unless the host replaces it while handling the request.
  int threshold = 16;
  SendRouterRequest(this, REQ_ArrayExpansionLimit, reinterpret_cast<LONG_PTR>(&threshold), 0);
  int last = -1, first = -1;
  // The bounds calls take last before first, the reverse of PlanArrayExpansion and
  // SetUpArrayExpansion. Both are int, so the compiler would not notice a swap.
  value->GetExpansionBounds(last, first);
  int count = value->GetSize();
  int items = GetItemCount();
  switch (tev3list::PlanArrayExpansion(first, last, count, threshold, items)) {
    case tev3list::ArrayExpansionPlan::no_dialog: return 0;
    case tev3list::ArrayExpansionPlan::no_capacity:
      // The number shown is the count of items the list can still take.
      ShowListWarning(m_hWnd, IDS_ARRAY_CAPACITY, tev3list::kListCapacity - items);
      return ARRAYDLG_Cancel;
    case tev3list::ArrayExpansionPlan::ask: break;
  }
  tev3list::ArrayExpansionSetup setup = tev3list::SetUpArrayExpansion(first, last, count, threshold, items);
  CArrayExpansionDlg dialog(this);
  CString expression = value->GetExprString();
  if (expression.IsEmpty()) expression = value->GetName();
  dialog.m_strCaption.Format("%s[%d]", static_cast<const char *>(expression), count);
  dialog.m_nStart = setup.start;
  dialog.m_nEnd = setup.end;
  dialog.m_nHighest = setup.highest;
  dialog.m_nAvailable = setup.available;
  int answer;
  switch (dialog.DoModal()) {
    case ARRAYDLG_ExpandAll:
      // Indexes start at 0, so an array of 50 elements expands from 0 to 49.
      first = 0;
      last = count - 1;
      answer = 1;
      break;
    case ARRAYDLG_Limit:
      first = dialog.m_nStart;
      last = dialog.m_nEnd;
      answer = 1;
      break;
    case ARRAYDLG_Cancel:
      first = last = -1;
      answer = ARRAYDLG_Cancel;
      break;
    default:
      // The dialog could not run: the bounds stay as they are.
      return ARRAYDLG_Cancel;
  }
  // Cancel sets first to -1 above, so the value keeps the bounds it had.
  if (first >= 0) value->SetExpansionBounds(last, first);
  return answer;
}
