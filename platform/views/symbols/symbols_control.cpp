// The Low Level Symbols view control (see symbols_control.h).
#include "symbols_control.h"

#include "quillet.h"
#include "site_events.h"
#include "site_request_blocks.h"
#include "status_words.h"
#include "view_clsids.h"
#include "view_requests.h"

// Keeps two row lists: m_all holds the symbols as last read from the engine, m_shown the filtered
// and sorted copy that the list control displays. ReadSymbols refills m_all and ends in ShowRows,
// while a new filter or sort order runs ShowRows alone, without walking the engine again. Item
// numbers in the list control equal indexes into m_shown, which is how a double click finds its
// address. The engine pointer is kept from OnInit on, and Thread() asks whether it is still live
// before each use.
IMPLEMENT_DYNCREATE(CLowLevelSymbolsView, CQorViewControl)
IMPLEMENT_CONTROL_CLASS(CLowLevelSymbolsView, view_clsid::kLowLevelSymbols)

using symbols_view::SortKey;
using symbols_view::SymbolRow;

CLowLevelSymbolsView::CLowLevelSymbolsView() = default;
CLowLevelSymbolsView::~CLowLevelSymbolsView() = default;

// Both children start with an empty rectangle; OnLayout gives them their place.
bool CLowLevelSymbolsView::OnCreateView(CWnd *panel) {
  const RECT none = {0, 0, 0, 0};
  if (!m_filterBox.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, none, panel, kFilterId))
    return false;
  if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                     none, panel, kListId))
    return false;
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 160);
  m_list.InsertColumn(1, "Address", LVCFMT_LEFT, 90);
  m_list.InsertColumn(2, "Kind", LVCFMT_LEFT, 50);
  return true;
}

// The filter box sits above the list with a gap of 4 around each. A panel of 480 by 320 gives a
// width of 472, the list's top at 30 and its height at 286. Sizes too small for the gaps become 0
// instead of negative.
void CLowLevelSymbolsView::OnLayout(int cx, int cy) {
  const int gap = 4, box = 22;
  int width = cx > 2 * gap ? cx - 2 * gap : 0;
  m_filterBox.MoveWindow(gap, gap, width, box);
  int top = gap + box + gap;
  m_list.MoveWindow(gap, top, width, cy > top + gap ? cy - top - gap : 0);
}

long CLowLevelSymbolsView::OnInit(const ViewInit &init) {
  m_engine = init.engine;
  // The record's fonts are made anew at every initialisation.
  if (CFont *font = ViewFont(false)) {
    m_filterBox.SetFont(font);
    m_list.SetFont(font);
  }
  ReadSymbols();
  return VIEWCTL_Ok;
}

void CLowLevelSymbolsView::OnShown() { ReadSymbols(); }

long CLowLevelSymbolsView::OnSiteEvent(long code, LONG_PTR data, long argument) {
  switch (code) {
    case SITE_ImageLoaded:
    case SITE_ImagesUnloaded:
    case SITE_ImageReloaded: ReadSymbols(); return VIEWCTL_Ok;
    case SITE_ImageRemoved:
      // The image is still there while the event runs: its symbols leave now.
      ReadSymbols(reinterpret_cast<const CDBE_Image *>(data));
      return VIEWCTL_Ok;
    default: return CQorViewControl::OnSiteEvent(code, data, argument);
  }
}

BOOL CLowLevelSymbolsView::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The edit box sends EN_CHANGE at every change of its text, so the list narrows while the user
  // types.
  if (LOWORD(wParam) == kFilterId && HIWORD(wParam) == EN_CHANGE) {
    CString text;
    m_filterBox.GetWindowText(text);
    SetFilter(static_cast<const char *>(text));
    return TRUE;
  }
  return CQorViewControl::OnCommand(wParam, lParam);
}

BOOL CLowLevelSymbolsView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) {
  const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
  if (header && header->idFrom == kListId) {
    if (header->code == LVN_COLUMNCLICK) {
      const NMLISTVIEW *view = reinterpret_cast<const NMLISTVIEW *>(lParam);
      // A click on the Kind column matches neither test: it leaves the order alone but still
      // counts as handled.
      if (view->iSubItem == 0) SortBy(SortKey::Name);
      if (view->iSubItem == 1) SortBy(SortKey::Address);
      return TRUE;
    }
    if (header->code == NM_DBLCLK) {
      const NMITEMACTIVATE *activate = reinterpret_cast<const NMITEMACTIVATE *>(lParam);
      // iItem is -1 when the double click hits no row, so the test must come before the cast to
      // size_t.
      if (activate->iItem >= 0) ShowInDisassembly(static_cast<size_t>(activate->iItem));
      if (pResult) *pResult = 0;
      return TRUE;
    }
  }
  return CQorViewControl::OnNotify(wParam, lParam, pResult);
}

void CLowLevelSymbolsView::SetFilter(const std::string &text) {
  m_filter = text;
  ShowRows();
}

void CLowLevelSymbolsView::SortBy(SortKey column) {
  m_order = symbols_view::clicked(m_order, column);
  ShowRows();
}

long CLowLevelSymbolsView::ShowInDisassembly(size_t row) {
  if (row >= m_shown.size()) return 0;
  tagSITE_LOCATE_BLOCK block = {};
  block.unit = Thread();
  // The position field carries the address itself, cut to its low 32 bits, not a pointer to an
  // object.
  block.position = reinterpret_cast<CQuillet *>(static_cast<std::uintptr_t>(m_shown[row].address & 0xFFFFFFFFu));
  SiteRequest(REQ_ShowAddress, &block);
  // The block was zeroed above, so this stays 0 unless the receiver of the request writes a
  // status.
  return block.status;
}

CDBE_Thread *CLowLevelSymbolsView::Thread() const {
  // The live check comes before the dynamic_cast, which reads the object and must not touch a
  // deleted one.
  if (!m_engine || !CQuillet::IsLiveObject(m_engine)) return nullptr;
  return dynamic_cast<CDBE_Thread *>(static_cast<CQuillet *>(m_engine));
}

void CLowLevelSymbolsView::ReadSymbols(const CDBE_Image *leaving) {
  // Cleared first, so a missing thread or processor leaves an empty list, not the old symbols.
  m_all.clear();
  CDBE_Thread *thread = Thread();
  CDBE_Processor *processor = thread ? thread->GetParent() : nullptr;
  if (processor && CQuillet::IsLiveObject(processor)) {
    CDBE_Index images;
    while (CDBE_Image *image = processor->GetNextImage(images)) {
      // The leaving image is only compared by address here, never read through.
      if (image == leaving || !CQuillet::IsLiveObject(image)) continue;
      // A new index for each image, so that its symbols are walked from the start.
      CDBE_Index symbols;
      while (CDBE_LowLevel *symbol = image->GetNextLowLevel(symbols))
        m_all.push_back(SymbolRow{static_cast<const char *>(symbol->GetName()), symbol->GetAddress(),
                                  symbol->GetLowLevelType() == DBE_LL_Code});
    }
  }
  ShowRows();
}

void CLowLevelSymbolsView::ShowRows() {
  // Filtering first means that only the kept rows are sorted.
  m_shown = symbols_view::filter_rows(m_all, m_filter);
  symbols_view::sort_rows(m_shown, m_order);
  // m_shown is up to date even when the list has no window.
  if (!m_list.GetSafeHwnd()) return;
  m_list.DeleteAllItems();
  for (size_t i = 0; i < m_shown.size(); ++i) {
    int item = m_list.InsertItem(static_cast<int>(i), m_shown[i].name.c_str());
    m_list.SetItemText(item, 1, symbols_view::address_text(m_shown[i].address).c_str());
    m_list.SetItemText(item, 2, symbols_view::kind_text(m_shown[i]));
  }
}
