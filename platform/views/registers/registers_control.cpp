// The Registers view control: its list, the list's requests passed on as
// view requests, the in-place edit of a register, and the site events that
// show, re-read or clear the rows.
#include "registers_control.h"

#include "engine_threads.h"
#include "list_requests.h"
#include "site_events.h"
#include "site_request_blocks.h"
#include "status_words.h"
#include "view_clsids.h"

IMPLEMENT_DYNCREATE(CRegistersControl, CQorViewControl)
IMPLEMENT_CONTROL_CLASS(CRegistersControl, view_clsid::kRegisters)

namespace {

enum { kListId = 0x200 };
// Posted to the control to show the thread an event named while a request
// of the list was under way.
const UINT kDeferredShow = WM_APP + 0x160;

}  // namespace

// ------------------------------------------------------------------ the list

unsigned long CRegisterList::FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) {
  m_owner.PassListRequest(target, code, block, reserved);
  return LIST_Success;
}

BOOL CRegisterList::HandleDoubleClick(int index, POINT &point) {
  CListOrgRegData *row = dynamic_cast<CListOrgRegData *>(GetRow(index));
  CDBE_Reg *reg = row ? row->GetReg() : nullptr;
  if (!reg || !row->IsEditable() || !reg->IsWriteable()) return FALSE;
  RECT cell = ValueCellRect(row);
  if (!::PtInRect(&cell, point)) return FALSE;
  CDisplayData record = CDisplayData::Make();
  record.cell = cell;
  record.list = this;
  row->EditData(&record);
  RedrawItems(index, index);
  return FALSE;
}

// ------------------------------------------------------------------ the control

BEGIN_MESSAGE_MAP(CRegistersControl, CQorViewControl)
ON_MESSAGE(kDeferredShow, OnDeferredShow)
END_MESSAGE_MAP()

CRegistersControl::CRegistersControl() : m_list(*this) {}
CRegistersControl::~CRegistersControl() = default;

bool CRegistersControl::OnCreateView(CWnd *panel) {
  if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 10, 10), panel, kListId)) return false;
  m_list.SetFont(ViewFont(false), FALSE);
  m_list.Initialise(2, 0, 0);
  m_list.SetColumnInfo(0, LVCFMT_LEFT, 120, "Register", LVCF_TEXT | LVCF_WIDTH);
  m_list.SetColumnInfo(1, LVCFMT_LEFT, 0, "Value", LVCF_TEXT);
  return true;
}

void CRegistersControl::OnLayout(int cx, int cy) {
  if (!m_list.GetSafeHwnd()) return;
  m_list.MoveWindow(0, 0, cx, cy);
  m_list.ResizeListColumns(0);
}

long CRegistersControl::OnInit(const ViewInit &init) {
  m_list.SetFont(ViewFont(false));
  if (init.IsProcessorView()) {
    m_pUnit = reinterpret_cast<CUnit *>(init.target);
    if (CDBE_Thread *thread = LiveThread(init.engine)) ShowThread(thread);
  } else if (!m_model.Thread()) {
    ShowOnlyProcessorsThread();
  }
  return VIEWCTL_Ok;
}

// The system view opened on a target with one processor shows that
// processor's thread at once: its unit is the current unit.  With several
// the view waits for an event to name one.
void CRegistersControl::ShowOnlyProcessorsThread() {
  CPtrArray processors;
  CStringList names;
  tagSITE_PROCESSORS_BLOCK block = {&processors, &names};
  SiteRequest(REQ_ListProcessors, &block);
  if (processors.GetSize() != 1) return;
  void *word = processors.GetAt(0);
  CQuillet *object = word && CQuillet::IsLiveObject(word) ? static_cast<CQuillet *>(word) : nullptr;
  CDBE_Processor *processor = dynamic_cast<CDBE_Processor *>(object);
  if (CDBE_Thread *thread = processor ? LiveThread(processor->GetDefaultThread()) : nullptr) ShowThread(thread);
}

void CRegistersControl::OnClosing() {
  m_model.Clear(m_list);
  m_pDeferred = nullptr;
  StopListRequests();
}

CUnit *CRegistersControl::UnitOf(CDBE_Thread *thread) const {
  if (m_pUnit) return m_pUnit;
  // The debugger keeps a thread's unit in the thread's user word.
  return thread ? static_cast<CUnit *>(thread->GetGUIHandle()) : nullptr;
}

void CRegistersControl::ShowThread(CDBE_Thread *thread) {
  if (InListRequest()) {
    m_pDeferred = thread;
    if (!m_bDeferredPosted && PostMessage(kDeferredShow)) m_bDeferredPosted = true;
    return;
  }
  m_pDeferred = nullptr;
  m_model.Show(m_list, UnitOf(thread), thread);
  m_list.Invalidate();
}

LRESULT CRegistersControl::OnDeferredShow(WPARAM, LPARAM) {
  m_bDeferredPosted = false;
  if (IsEnded() || !m_pDeferred) return 0;
  CDBE_Thread *thread = LiveThread(m_pDeferred);
  m_pDeferred = nullptr;
  if (thread) ShowThread(thread);
  return 0;
}

bool CRegistersControl::DropDeadThread() {
  if (!m_model.Thread() || LiveThread(m_model.Thread())) return false;
  m_model.Clear(m_list);
  m_list.Invalidate();
  return true;
}

long CRegistersControl::OnSiteEvent(long code, LONG_PTR data, long argument) {
  if (IsEnded()) return VIEWCTL_BadRequest;
  switch (code) {
    case SITE_ExecutionState: return OnExecutionState(data);
    case SITE_Update: return OnUpdate(data);
    case SITE_RefreshAll:
    case SITE_ImageReloaded:
      if (!DropDeadThread() && !InListRequest()) m_model.Reread(m_list);
      return VIEWCTL_Ok;
    case SITE_ImageLoaded: return OnImageLoaded(data);
    case SITE_ImageRemoved:
    case SITE_ImagesUnloaded: DropDeadThread(); return VIEWCTL_Ok;
    case SITE_Add: return OnAddRegister(data);
    default: return CQorViewControl::OnSiteEvent(code, data, argument);
  }
}

// A stop (or a stack frame selected, Set PC, a refresh command): the
// thread's registers are read again, or the named thread's banks shown when
// the view showed another.
long CRegistersControl::OnExecutionState(LONG_PTR data) {
  DropDeadThread();
  CDBE_Thread *thread = LiveThread(reinterpret_cast<void *>(data));
  if (!thread) return VIEWCTL_BadRequest;
  if (thread == m_model.Thread() && !InListRequest())
    m_model.Reread(m_list);
  else if (thread != m_model.Thread())
    ShowThread(thread);
  return VIEWCTL_Ok;
}

// A register or memory write through the current unit's thread: the rows
// are read again when they are that thread's; an empty system view starts
// showing it.
long CRegistersControl::OnUpdate(LONG_PTR data) {
  DropDeadThread();
  CDBE_Thread *thread = LiveThread(reinterpret_cast<void *>(data));
  if (!thread) return VIEWCTL_BadRequest;
  if (thread == m_model.Thread()) {
    if (!InListRequest()) m_model.Reread(m_list);
  } else if (!m_model.Thread() && !m_pUnit) {
    ShowThread(thread);
  }
  return VIEWCTL_Ok;
}

// An image loaded, for the current unit: an empty view asks the unit's
// thread (the system view's first sight of a unit), a filled one reads
// again.
long CRegistersControl::OnImageLoaded(LONG_PTR data) {
  DropDeadThread();
  if (m_model.Thread()) {
    if (!InListRequest()) m_model.Reread(m_list);
    return VIEWCTL_Ok;
  }
  CUnit *unit = m_pUnit ? m_pUnit : reinterpret_cast<CUnit *>(data);
  if (!unit) return VIEWCTL_Ok;
  tagREQ_GETTHREAD block = {static_cast<long>(sizeof block), unit, nullptr};
  SiteRequest(REQ_GetThread, &block);
  if (CDBE_Thread *thread = LiveThread(block.thread)) ShowThread(thread);
  return VIEWCTL_Ok;
}

// A register or a bank added to the system view (the Add Register dialog's
// registers): the item names the engine object.
long CRegistersControl::OnAddRegister(LONG_PTR data) {
  if (!MayBeRecordAddress(data)) return VIEWCTL_BadRequest;
  const tagSITE_WATCH_ITEM *item = reinterpret_cast<const tagSITE_WATCH_ITEM *>(data);
  if (!item->object || !CQuillet::IsLiveObject(item->object)) return VIEWCTL_BadRequest;
  if (!m_model.AddObject(m_list, item->object)) return VIEWCTL_BadRequest;
  m_list.Invalidate();
  return VIEWCTL_Ok;
}
