// The Memory view control (see memory_control.h).
#include "memory_control.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "display_format_methods.h"
#include "helpers.h"
#include "list_requests.h"
#include "quillet.h"
#include "site_events.h"
#include "site_request_blocks.h"
#include "status_words.h"
#include "view_clsids.h"
#include "view_requests.h"

// Shows one page of target memory as rows of units and writes a unit back when its cell is edited.
// Typed addresses and site events that name an address lead to ShowAddress, which sets m_start;
// page turns, a new unit size, stops and writes lead to Reread. Reread fetches the page through
// the router into m_rows, FormatTexts derives m_texts from them, and FillList puts both into the
// list. m_rows and m_texts must keep the same shape, because FillList indexes one by the other.
// Nothing is read until m_hasPage is set by a first address.
IMPLEMENT_DYNCREATE(CMemoryView, CQorViewControl)
IMPLEMENT_CONTROL_CLASS(CMemoryView, view_clsid::kMemory)

namespace {

using memory_view::MemoryLayout;
using memory_view::MemoryRow;

// The unit sizes of the size box, in its order.
const struct {
  const char *caption;
  unsigned size;
} kUnitSizes[] = {{"Bytes", 1}, {"Halfwords", 2}, {"Words", 4}};

// The display record's words for a memory unit (as the automation memory
// block formats them): a value row of type 4, kind 6.
enum { kRowKind = 8, kValueType = 4, kValueKind = 6 };

constexpr int kAddressColumnWidth = 90;
constexpr int kCharactersColumnWidth = 140;

// Looks only at the two low bits, so 0 passes as well. Callers start with a zeroed block and test
// for 0 separately, so a request that nobody answered is not taken for a success.
bool Succeeded(long status) { return (status & 3) == 0; }

// Pads to at least eight hexadecimal digits, so 0x1000 becomes 0x00001000; longer addresses are
// shown in full, and 24 characters hold even a 64-bit one.
std::string AddressText(uint64_t address) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(address));
  return text;
}

// The address of an engine position: its disassembly line's, its source
// line's code address, or a symbol's own; false when it has none.
bool PositionAddress(CQuillet *object, uint64_t &address) {
  // The live check comes before the casts, because dynamic_cast reads the object and a stale
  // pointer must not get that far.
  if (!object || !CQuillet::IsLiveObject(object)) return false;
  if (CDBE_LowLevel *symbol = dynamic_cast<CDBE_LowLevel *>(object)) {
    address = symbol->GetAddress();
    return true;
  }
  if (CDBE_Function *function = dynamic_cast<CDBE_Function *>(object)) {
    address = function->GetAddress();
    return true;
  }
  CDBE_Position *position = dynamic_cast<CDBE_Position *>(object);
  if (!position) return false;
  // The disassembly line is preferred to the source line.
  if (CDBE_AsmLine *line = position->GetAsmLine()) {
    address = line->GetAddress();
    return true;
  }
  if (CDBE_SourceLine *line = position->GetSourceLine()) {
    address = line->GetCodeAddress();
    // A source line with code address 0 counts as having none, whereas a disassembly line at 0 is
    // accepted.
    return address != 0;
  }
  return false;
}

}  // namespace

CMemoryView::CMemoryView() = default;
CMemoryView::~CMemoryView() = default;

// ------------------------------------------------------------------ the windows

bool CMemoryView::OnCreateView(CWnd *panel) {
  // The controls are created without a size; OnLayout gives them their places.
  const RECT none = {0, 0, 0, 0};
  if (!m_address.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, none, panel, kAddressId))
    return false;
  // For a drop-down box the height includes the opened list, hence 120 here and again in OnLayout.
  if (!m_size.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(0, 0, 0, 120), panel, kSizeId))
    return false;
  for (const auto &size : kUnitSizes) m_size.AddString(size.caption);
  // Index 2 is Words. SetCurSel sends no CBN_SELCHANGE, so this sets only what the box shows and
  // leaves m_layout alone.
  m_size.SetCurSel(2);
  if (!m_previous.Create("Previous", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, panel, kPreviousId))
    return false;
  if (!m_next.Create("Next", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, panel, kNextId)) return false;
  if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                     none, panel, kListId))
    return false;
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  if (!m_statusLine.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, none, panel, kStatusId)) return false;
  // The controls above and below the list show the view's general font, as
  // the other views' controls do (and lay out by it).
  if (CFont *font = ViewFont(false))
    for (CWnd *control :
         {static_cast<CWnd *>(&m_address), static_cast<CWnd *>(&m_size), static_cast<CWnd *>(&m_previous),
          static_cast<CWnd *>(&m_next), static_cast<CWnd *>(&m_statusLine)})
      control->SetFont(font);
  MakeColumns();
  return true;
}

namespace {

// The width a control needs to show a text in its own font, with the room
// its frame and margins take.
int TextWidth(CWnd &control, const char *text, int room) {
  // Without a window there is no font to measure in, so only the extra room is returned.
  if (!control.GetSafeHwnd()) return room;
  CClientDC dc(&control);
  HFONT font = reinterpret_cast<HFONT>(control.SendMessage(WM_GETFONT, 0, 0));
  // A new device context does not carry the control's font, so it is selected for the measuring
  // and the old one put back before the context is released. A control without a font of its own
  // is measured in the context's default.
  HGDIOBJ old = font ? ::SelectObject(dc.GetSafeHdc(), font) : nullptr;
  SIZE size = {0, 0};
  ::GetTextExtentPoint32A(dc.GetSafeHdc(), text, static_cast<int>(std::strlen(text)), &size);
  if (old) ::SelectObject(dc.GetSafeHdc(), old);
  return size.cx + room;
}

}  // namespace

void CMemoryView::OnLayout(int cx, int cy) {
  const int bar = 24, gap = 4, status = 18;
  // The address box, the size box and the two buttons stand in a line while
  // they fit, and go on in further lines when the view is narrower; a
  // control wider than the view gets the view's width.  Each is as wide as
  // its texts in its font: an address of eight digits, the widest size, a
  // button's caption.
  int size_width = 0;
  for (const auto &size : kUnitSizes)
    size_width = std::max(size_width, TextWidth(m_size, size.caption, ::GetSystemMetrics(SM_CXVSCROLL) + 12));
  struct Placed {
    CWnd *control;
    int width, height;
  };
  const Placed kControls[] = {{&m_address, TextWidth(m_address, "0x00000000", 14), bar - 2},
                              {&m_size, size_width, 120},
                              {&m_previous, std::max(TextWidth(m_previous, "Previous", 16), 48), bar - 2},
                              {&m_next, std::max(TextWidth(m_next, "Next", 16), 48), bar - 2}};
  // The width between the two side gaps: 192 for a view 200 wide, and 0 when the view is narrower
  // than the gaps.
  const int room = cx > 2 * gap ? cx - 2 * gap : 0;
  int x = gap, top = gap;
  for (const Placed &placed : kControls) {
    int width = std::min(placed.width, room);
    // Wraps only if the line already holds a control, so one that fills the whole width does not
    // leave an empty line above it. With a room of 192 the right limit is 196: a control 100 wide
    // at x 100 would end at 200, so it goes to x 4 one bar lower.
    if (x > gap && x + width > gap + room) {
      x = gap;
      top += bar;
    }
    if (placed.control->GetSafeHwnd()) placed.control->MoveWindow(x, top, width, placed.height);
    x += width + gap;
  }
  top += bar + gap;
  // The list takes what the bar lines and the status line leave. With one bar line and a height of
  // 300, top is 32 and the list gets 300 - 32 - 18 - 4 = 246; in a very low view it shrinks to 0.
  int height = cy - top - status - gap;
  m_list.MoveWindow(gap, top, room, height > 0 ? height : 0);
  m_statusLine.MoveWindow(gap, cy - status, room, status);
}

void CMemoryView::MakeColumns() {
  if (!m_list.GetSafeHwnd()) return;
  // DeleteColumn fails once no column is left, which ends the loop.
  while (m_list.DeleteColumn(0)) {
  }
  // With 16 bytes a row and units of 4 bytes this gives 4 columns, headed +0, +4, +8 and +C.
  m_columns = static_cast<int>(m_layout.bytes_per_row / m_layout.unit_size);
  m_list.InsertColumn(0, "Address", LVCFMT_LEFT, kAddressColumnWidth);
  for (int column = 0; column < m_columns; ++column) {
    char title[8];
    std::snprintf(title, sizeof title, "+%X", static_cast<unsigned>(column * m_layout.unit_size));
    // The width of 0 is only a placeholder; FitColumns below sets the real one.
    m_list.InsertColumn(column + 1, title, LVCFMT_LEFT, 0);
  }
  m_list.InsertColumn(m_columns + 1, "Characters", LVCFMT_LEFT, kCharactersColumnWidth);
  FitColumns();
}

void CMemoryView::FitColumns() {
  if (!m_list.GetSafeHwnd()) return;
  // Each column as wide as the widest of its heading, its cells and, for
  // the unit columns, a unit's text: what it shows is never cut.
  const int kRoom = 16;
  const std::string unit = memory_view::hex_text(0, m_layout.unit_size);
  // Runs from the address column 0 over the unit columns 1 to m_columns to the characters column
  // m_columns + 1.
  for (int column = 0; column <= m_columns + 1; ++column) {
    char heading[32] = "";
    LVCOLUMNA info = {};
    info.mask = LVCF_TEXT;
    info.pszText = heading;
    info.cchTextMax = sizeof heading;
    m_list.SendMessage(LVM_GETCOLUMNA, WPARAM(column), reinterpret_cast<LPARAM>(&info));
    int width = m_list.GetStringWidth(heading);
    // Measuring the page's start keeps the column wide enough for an address even while the list
    // has no rows.
    if (column == 0) width = std::max(width, m_list.GetStringWidth(AddressText(m_start).c_str()));
    if (column >= 1 && column <= m_columns) width = std::max(width, m_list.GetStringWidth(unit.c_str()));
    for (int row = 0, rows = m_list.GetItemCount(); row < rows; ++row)
      width = std::max(width, m_list.GetStringWidth(m_list.GetItemText(row, column)));
    m_list.SetColumnWidth(column, width + kRoom);
  }
}

void CMemoryView::SetStatus(const std::string &text) {
  // The text is kept even when the status line has no window yet.
  m_status = text;
  if (m_statusLine.GetSafeHwnd()) m_statusLine.SetWindowText(text.c_str());
}

// ------------------------------------------------------------------ requests

long CMemoryView::OnInit(const ViewInit &init) {
  m_engine = init.engine;
  // The record's fonts are made anew at every initialisation.
  if (CFont *font = ViewFont(true)) {
    m_address.SetFont(font);
    m_list.SetFont(font);
  }
  // Drops the page of the previous engine object; until an address is shown again, Reread returns
  // at once.
  m_hasPage = false;
  m_rows.clear();
  m_texts.clear();
  // Without a bank the byte order stays as it was.
  if (CDBE_MemBank *bank = Bank()) m_layout.big_endian = bank->IsBigEndian();
  FillList();
  return VIEWCTL_Ok;
}

void CMemoryView::OnShown() { Reread(); }

long CMemoryView::OnSiteEvent(long code, LONG_PTR data, long argument) {
  switch (code) {
    case SITE_MemoryRange: {
      const tagVIEW_MEMORY_RANGE_RECORD *range = reinterpret_cast<const tagVIEW_MEMORY_RANGE_RECORD *>(data);
      // The address is checked before the size is read through it. A record larger than expected
      // is accepted, a shorter one is refused.
      if (!MayBeRecordAddress(data) || range->size < static_cast<long>(sizeof *range)) return VIEWCTL_BadRequest;
      ShowAddress(range->start);
      return VIEWCTL_Ok;
    }
    case SITE_MemoryLocate: {
      uint64_t address = 0;
      if (!MayBeRecordAddress(data)) return VIEWCTL_BadRequest;
      if (!LocateAddress(data, address)) {
        // A position without an address is reported to the user, not to the sender: the request
        // itself was well formed.
        SetStatus("The position has no address.");
        return VIEWCTL_Ok;
      }
      ShowAddress(address);
      return VIEWCTL_Ok;
    }
    case SITE_Update:
    case SITE_ExecutionState: Reread(); return VIEWCTL_Ok;
    default: return CQorViewControl::OnSiteEvent(code, data, argument);
  }
}

bool CMemoryView::LocateAddress(LONG_PTR data, uint64_t &address) const {
  // A located position comes in its own record, whose first word is its
  // size; the locate and show requests hand their block, whose address word
  // is the third.
  const tagSITE_MEMORY_LOCATE_RECORD *record = reinterpret_cast<const tagSITE_MEMORY_LOCATE_RECORD *>(data);
  // The first word decides which of the two forms came; only an exact match with the record's size
  // selects this one.
  if (record->size == static_cast<long>(sizeof *record)) return PositionAddress(record->position, address);
  const tagSITE_LOCATE_BLOCK *block = reinterpret_cast<const tagSITE_LOCATE_BLOCK *>(data);
  // An unsigned long has 32 bits on Windows, so only the low half of the word is kept as an
  // address.
  uint64_t word = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(block->position));
  // The word may name an engine object or be an address itself. An object is tried first, and only
  // if it is live; otherwise the number is used, so this form always yields an address.
  if (PositionAddress(CQuillet::IsLiveObject(block->position) ? block->position : nullptr, address)) return true;
  address = word;
  return true;
}

bool CMemoryView::OnKey(const MSG &message) {
  if (message.message != WM_KEYDOWN) return false;
  HWND focus = message.hwnd;
  // The open cell editor is looked at first: Enter writes the value, Escape drops it, and other
  // keys are left to the edit control.
  if (m_cellEditor.GetSafeHwnd() && focus == m_cellEditor.m_hWnd) {
    if (message.wParam == VK_RETURN) return EndCellEdit(true), true;
    if (message.wParam == VK_ESCAPE) return EndCellEdit(false), true;
    return false;
  }
  if (focus == m_address.m_hWnd && message.wParam == VK_RETURN) {
    CString text;
    m_address.GetWindowText(text);
    ShowAddressText(static_cast<const char *>(text));
    return true;
  }
  if (focus == m_list.m_hWnd) {
    // Page Down and Page Up turn the page of memory instead of scrolling the list.
    if (message.wParam == VK_NEXT) return NextPage(), true;
    if (message.wParam == VK_PRIOR) return PreviousPage(), true;
  }
  return false;
}

BOOL CMemoryView::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam), notice = HIWORD(wParam);
  if (id == kPreviousId && notice == BN_CLICKED) return PreviousPage(), TRUE;
  if (id == kNextId && notice == BN_CLICKED) return NextPage(), TRUE;
  if (id == kSizeId && notice == CBN_SELCHANGE) {
    int chosen = m_size.GetCurSel();
    // GetCurSel gives -1 when nothing is chosen. The box is not sorted, so its index is also the
    // index into kUnitSizes.
    if (chosen >= 0 && chosen < static_cast<int>(sizeof kUnitSizes / sizeof kUnitSizes[0]))
      SetUnitSize(kUnitSizes[chosen].size);
    return TRUE;
  }
  // Leaving the editor by a click elsewhere drops the edit; only Enter writes.
  if (id == kCellEditorId && notice == EN_KILLFOCUS) return EndCellEdit(false), TRUE;
  return CQorViewControl::OnCommand(wParam, lParam);
}

BOOL CMemoryView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) {
  const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
  if (header && header->idFrom == kListId && header->code == NM_DBLCLK) {
    const NMITEMACTIVATE *activate = reinterpret_cast<const NMITEMACTIVATE *>(lParam);
    LVHITTESTINFO hit = {};
    hit.pt = activate->ptAction;
    // Asks the list which cell lies under the click, as a sub-item number.
    m_list.SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // Only unit columns can be edited: column 0 is the address and m_columns + 1 the characters.
    // Sub-item 1 is unit 0 of its row.
    if (hit.iItem >= 0 && hit.iSubItem >= 1 && hit.iSubItem <= m_columns) BeginCellEdit(hit.iItem, hit.iSubItem);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CQorViewControl::OnNotify(wParam, lParam, pResult);
}

// ------------------------------------------------------------------ what a user does

bool CMemoryView::ShowAddressText(const std::string &text) {
  uint64_t address = 0;
  // Plain address syntax is tried first, so the engine is asked to evaluate the text only when it
  // does not parse as an address.
  if (!memory_view::parse_address(text, address) && !EvaluateAddress(text, address)) {
    SetStatus("\"" + text + "\" is no address.");
    return false;
  }
  ShowAddress(address);
  return true;
}

void CMemoryView::ShowAddress(uint64_t address) {
  // The page begins where the layout puts it for this address, while the address box shows the
  // address that was asked for.
  m_start = memory_view::page_start(address, m_layout);
  m_hasPage = true;
  if (m_address.GetSafeHwnd()) m_address.SetWindowText(AddressText(address).c_str());
  Reread();
}

void CMemoryView::NextPage() {
  if (!m_hasPage) return;
  m_start = memory_view::next_page(m_start, m_layout);
  Reread();
}

void CMemoryView::PreviousPage() {
  if (!m_hasPage) return;
  m_start = memory_view::previous_page(m_start, m_layout);
  Reread();
}

void CMemoryView::SetUnitSize(unsigned size) {
  // An unchanged size returns early, so the page is not read again for nothing.
  if (!memory_view::is_unit_size(size) || size == m_layout.unit_size) return;
  m_layout.unit_size = size;
  // Keeps the size box in step when the size is set by other means than the box.
  for (size_t i = 0; i < sizeof kUnitSizes / sizeof kUnitSizes[0]; ++i)
    if (kUnitSizes[i].size == size && m_size.GetSafeHwnd()) m_size.SetCurSel(static_cast<int>(i));
  // The columns must be remade before the page is reread, because FillList places the characters
  // by m_columns.
  MakeColumns();
  Reread();
}

bool CMemoryView::EditUnit(size_t row, size_t column, const std::string &text) {
  // A cell that the present page no longer has is refused before anything is indexed.
  if (row >= m_rows.size() || column >= m_rows[row].units.size()) return false;
  memory_view::MemoryWrite write;
  // Turns the text into an address and bytes in the target's byte order; text that does not fit
  // the unit stops here, before any request.
  if (!memory_view::edit_to_write(m_rows[row].address, static_cast<unsigned>(column), text, m_layout, write)) {
    SetStatus("\"" + text + "\" is no value of the unit's size.");
    return false;
  }
  CDBE_Memory memory;
  memory.SetThread(Thread());
  memory.SetBank(Bank());
  memory.AskForArea(write.address, static_cast<unsigned long>(write.bytes.size()), write.bytes.data());
  memory.SetMemOptions(DBE_MEM_Write);
  tagROUTER_BLOCK block = {0, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&memory)), 0, 0};
  RouterRequest(REQ_WriteValue, &block);
  bool written = Succeeded(block.status) && block.status != 0;
  // Read again whether or not the write worked, so the list shows what the target holds and not
  // what was typed.
  Reread();
  // Has to follow Reread, which sets the status line itself and would wipe the message.
  if (!written) SetStatus("The memory at " + AddressText(write.address) + " could not be written.");
  return written;
}

// ------------------------------------------------------------------ the target

CDBE_Thread *CMemoryView::Thread() const {
  // The engine object can go away while the view stays open, so the pointer is checked at every
  // use and not just when it is stored.
  if (!m_engine || !CQuillet::IsLiveObject(m_engine)) return nullptr;
  return dynamic_cast<CDBE_Thread *>(static_cast<CQuillet *>(m_engine));
}

CDBE_MemBank *CMemoryView::Bank() const {
  CDBE_Thread *thread = Thread();
  CDBE_Processor *processor = thread ? thread->GetParent() : nullptr;
  if (!processor || !CQuillet::IsLiveObject(processor)) return nullptr;
  // A new index for each call, so the enumeration starts over instead of moving on from the bank
  // found before.
  CDBE_Index index;
  return processor->GetNextMemBank(index);
}

bool CMemoryView::EvaluateAddress(const std::string &text, uint64_t &address) {
  // Blank text is refused without troubling the engine.
  if (text.find_first_not_of(" \t") == std::string::npos) return false;
  CDBE_Thread *thread = Thread();
  CDBE_Expression expression(text.c_str(), thread);
  CDBEC_Single result;
  tagROUTER_BLOCK block = {0, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&expression)),
                           reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&result)), 0};
  RouterRequest(REQ_CopyExpression, &block);
  CDBE_Param made = result.GetValueOut();
  CDBE_Value *value =
      made && CQuillet::IsLiveObject(made.GetObject()) ? dynamic_cast<CDBE_Value *>(made.GetObject()) : nullptr;
  bool found = Succeeded(block.status) && block.status != 0 && value;
  // The number is copied out before the release below, after which the value must not be touched.
  if (found) address = value->GetData();
  // Whatever came back is released, even when the request failed or the object is no CDBE_Value.
  if (made) {
    // The engine's value goes back to it.
    tagROUTER_BLOCK release = {0, static_cast<LONG_PTR>(made.GetWord()), 0, 0};
    RouterRequest(REQ_ReleaseValue, &release);
  }
  // A result at or beyond the end of the address space is no address; callers use the number only
  // when this returns true.
  return found && address < memory_view::kAddressEnd;
}

void CMemoryView::Reread() {
  if (!m_hasPage) return;
  // Cleared before the read, so a failed read leaves an empty list rather than old contents under
  // a new address.
  m_rows.clear();
  m_texts.clear();
  // Tells an engine object that has gone from one that was never set: only the first is reported
  // here.
  if (m_engine && !Thread()) {
    // The unit's engine thread is gone: nothing to read any more.
    SetStatus("The unit no longer exists.");
    FillList();
    return;
  }
  uint32_t length = memory_view::page_length(m_start, m_layout);
  CDBE_Memory memory;
  memory.SetThread(Thread());
  memory.SetBank(Bank());
  memory.AskForArea(m_start, length);
  tagROUTER_BLOCK block = {0, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&memory)), 0, 0};
  RouterRequest(REQ_ReadValue, &block);
  // A page counts as read only with a successful status other than 0 and a buffer to show.
  if (!Succeeded(block.status) || block.status == 0 || !memory.GetBuffer()) {
    SetStatus("The memory at " + AddressText(m_start) + " could not be read.");
  } else {
    SetStatus("");
    // The rows are built from the size the memory object reports, not from the length asked for.
    m_rows = memory_view::make_rows(m_start, memory.GetBuffer(), memory.GetSize(), m_layout);
    FormatTexts();
  }
  // Reached after a failure too, where the empty m_rows clears the list.
  FillList();
}

void CMemoryView::FormatTexts() {
  // Gives each row an empty list of texts; both ways of formatting append to it by row number.
  m_texts.assign(m_rows.size(), {});
  if (FormatThroughHost()) return;
  for (size_t r = 0; r < m_rows.size(); ++r)
    for (uint64_t unit : m_rows[r].units) m_texts[r].push_back(memory_view::hex_text(unit, m_layout.unit_size));
}

bool CMemoryView::FormatThroughHost() {
  CWnd *host = Init().default_format_host;
  // Leaves before anything is added to m_texts, so the plain formatting in FormatTexts starts from
  // empty rows.
  if (!host || !host->GetSafeHwnd()) return false;
  // One value description and one display record a unit, in the rows'
  // order, formatted in one batch call.
  std::vector<std::unique_ptr<unsigned long long>> numbers;
  // The batch passes raw pointers to these objects. Holding each by unique_ptr keeps its address
  // fixed while the vectors grow, and they all have to live until the call has returned and the
  // texts are copied.
  std::vector<std::unique_ptr<CDTBBaseData>> data;
  std::vector<std::unique_ptr<CDisplayData>> records;
  std::vector<std::unique_ptr<CString>> outputs;
  CPtrArray dataList, recordList;
  for (const MemoryRow &row : m_rows) {
    for (uint64_t unit : row.units) {
      numbers.push_back(std::make_unique<unsigned long long>(unit));
      data.push_back(std::make_unique<CDTBBaseData>(static_cast<unsigned>(-1),
                                                    static_cast<tagVAR_SIZES>(m_layout.unit_size), MOD_NeverRead,
                                                    numbers.back().get()));
      CDTBBaseData &value = *data.back();
      value.SetType(static_cast<tagVAR_TYPE>(kValueType));
      value.SetSubType(kValueKind);
      value.SetDisplayFormat(new CDisplayFormatExternal("hex", ""));
      outputs.push_back(std::make_unique<CString>());
      records.push_back(std::make_unique<CDisplayData>(CDisplayData::Make()));
      CDisplayData &record = *records.back();
      record.rowKind = kRowKind;
      record.word12 = 0;
      // The formatted text comes back through this pointer, into the string that belongs to the
      // same unit.
      record.output = outputs.back().get();
      // Both arrays are filled in step: entry n of each describes the same unit.
      dataList.Add(&value);
      recordList.Add(&record);
    }
  }
  // The call returns nothing itself. The records go first and the value descriptions second.
  host->InvokeHelper(EDM_Request96, DISPATCH_METHOD, VT_EMPTY, nullptr,
                     reinterpret_cast<const BYTE *>(VTS_ADDRESS VTS_ADDRESS),
                     reinterpret_cast<LONG_PTR>(&recordList), reinterpret_cast<LONG_PTR>(&dataList));
  // Counts through the outputs in the order the loop above filled them: with 4 units a row, unit 2
  // of row 1 is output 6.
  size_t next = 0;
  for (size_t r = 0; r < m_rows.size(); ++r)
    for (size_t u = 0; u < m_rows[r].units.size(); ++u, ++next) {
      std::string text = static_cast<const char *>(*outputs[next]);
      // A unit the control left empty shows plain hexadecimal.
      m_texts[r].push_back(text.empty() ? memory_view::hex_text(m_rows[r].units[u], m_layout.unit_size) : text);
    }
  return true;
}

void CMemoryView::FillList() {
  if (!m_list.GetSafeHwnd()) return;
  m_list.DeleteAllItems();
  for (size_t r = 0; r < m_rows.size(); ++r) {
    int item = m_list.InsertItem(static_cast<int>(r), AddressText(m_rows[r].address).c_str());
    // Column 0 holds the address, so unit u goes into column u + 1.
    for (size_t u = 0; u < m_texts[r].size(); ++u)
      m_list.SetItemText(item, static_cast<int>(u) + 1, m_texts[r][u].c_str());
    m_list.SetItemText(item, m_columns + 1, m_rows[r].characters.c_str());
  }
  // Fitted last, because the widths are measured from the cells just filled.
  FitColumns();
}

std::string CMemoryView::UnitText(size_t row, size_t column) const {
  // A cell outside the page gives an empty text instead of an error.
  if (row >= m_texts.size() || column >= m_texts[row].size()) return "";
  return m_texts[row][column];
}

// ------------------------------------------------------------------ editing in place

void CMemoryView::BeginCellEdit(int item, int subitem) {
  // There is one editor for the whole list, so an edit still open is dropped before the next
  // begins.
  EndCellEdit(false);
  if (static_cast<size_t>(item) >= m_rows.size() || static_cast<size_t>(subitem - 1) >= m_rows[item].units.size())
    return;
  CRect cell;
  if (!m_list.GetSubItemRect(item, subitem, LVIR_BOUNDS, cell)) return;
  // The editor is a child of the panel, not of the list, so the cell's rectangle goes from list to
  // screen to panel coordinates.
  m_list.ClientToScreen(&cell);
  Panel()->ScreenToClient(&cell);
  if (!m_cellEditor.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, cell, Panel(), kCellEditorId)) return;
  if (CFont *font = ViewFont(true)) m_cellEditor.SetFont(font);
  m_cellEditor.SetWindowText(UnitText(item, subitem - 1).c_str());
  // Selects the whole text, so typing replaces the old value.
  m_cellEditor.SetSel(0, -1);
  m_cellEditor.SetFocus();
  // A row of 0 or more marks the edit as open for EndCellEdit. It is set last, once the editor
  // exists and has the focus.
  m_editRow = item;
  m_editColumn = subitem - 1;
}

void CMemoryView::EndCellEdit(bool commit) {
  // Destroying the editor takes its focus away, which ends the edit again.
  if (!m_cellEditor.GetSafeHwnd() || m_editRow < 0) return;
  // The text and the cell are taken first, since both are gone once the editor is destroyed.
  CString text;
  m_cellEditor.GetWindowText(text);
  int row = m_editRow, column = m_editColumn;
  // Must come before DestroyWindow: the loss of focus calls this method again through OnCommand,
  // and the negative row makes that inner call return at once.
  m_editRow = m_editColumn = -1;
  m_cellEditor.DestroyWindow();
  m_list.SetFocus();
  // The write comes last, with the editor already closed, because EditUnit rereads the page and
  // refills the list.
  if (commit) EditUnit(static_cast<size_t>(row), static_cast<size_t>(column), static_cast<const char *>(text));
}
