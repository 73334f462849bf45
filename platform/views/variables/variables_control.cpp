// The Variables view control: its variable list, its answers to the site
// events, and the reading of the current context's variables into the list.
#include "variables_control.h"

#include <set>
#include <string>
#include <vector>

#include "list_requests.h"
#include "list_rows.h"
#include "site_events.h"
#include "status_words.h"
#include "variables_model.h"
#include "view_clsids.h"
#include "view_requests.h"

IMPLEMENT_DYNCREATE(CVariablesControl, CQorViewControl)
IMPLEMENT_CONTROL_CLASS(CVariablesControl, view_clsid::kVariables)

namespace {

const char *const kColumnTitles[] = {"Name", "Value"};

}  // namespace

// ------------------------------------------------------------------ the list

unsigned long CVariablesList::FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) {
  if (!block) return 0;
  if (target == TARGETS_SiteMan) {
    m_control.SiteRequest(code, reinterpret_cast<void *>(block));
    return 0;
  }
  tagROUTER_BLOCK *b = reinterpret_cast<tagROUTER_BLOCK *>(block);
  HandedValues &handed = m_control.m_handed;
  // A value the engine has let go already is not handed back again.
  if (code == REQ_ReleaseValue) {
    const void *value = reinterpret_cast<const void *>(b->first);
    if (!handed.IsAlive(value)) {
      b->status = ROUTER_Ok;
      return 0;
    }
    m_control.RouterRequest(code, b, reserved);
    handed.Forget(value);
    return 0;
  }
  m_control.RouterRequest(code, b, reserved);
  // The values the router hands over are known by their handles from now
  // on; the members of an opened value are shown values.
  if (code == REQ_GetChildren && StatusOK(static_cast<unsigned long>(b->status))) {
    const CDBEC_List *members = dynamic_cast<CDBEC_List *>(reinterpret_cast<CQuillet *>(b->second));
    handed.NoteAll(members);
    m_control.m_shown.NoteMembers(reinterpret_cast<const void *>(b->first), members);
  }
  if (code == REQ_CopyExpression)
    if (CDBEC_Single *single = dynamic_cast<CDBEC_Single *>(reinterpret_cast<CQuillet *>(b->second)))
      handed.Note(single->GetValue().GetObject());
  return 0;
}

void CVariablesList::DrawItem(LPDRAWITEMSTRUCT item) {
  CListItemData *row = item ? GetRow(static_cast<int>(item->itemID)) : nullptr;
  CListOrgWatchData *watch = dynamic_cast<CListOrgWatchData *>(row);
  if (watch && watch->GetValue() && !m_control.m_handed.IsAlive(watch->GetValue())) {
    ::FillRect(item->hDC, &item->rcItem, ::GetSysColorBrush(COLOR_WINDOW));
    return;
  }
  CWatchOnlyList::DrawItem(item);
}

// ------------------------------------------------------------------ the control

CVariablesControl::CVariablesControl() : m_list(*this) {}

// The list's rows hand their values back as the list window goes: while the
// control is still whole.
CVariablesControl::~CVariablesControl() {
  if (m_list.GetSafeHwnd()) m_list.DestroyWindow();
}

bool CVariablesControl::OnCreateView(CWnd *panel) {
  if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS,
                     CRect(0, 0, 0, 0), panel, kListId))
    return false;
  m_list.Initialise(2, 0, 0);
  for (int column = 0; column < 2; ++column)
    m_list.SetColumnInfo(column, LVCFMT_LEFT, 0, kColumnTitles[column], LVCF_TEXT);
  return true;
}

void CVariablesControl::OnLayout(int cx, int cy) {
  if (!m_list.GetSafeHwnd()) return;
  m_list.MoveWindow(0, 0, cx, cy);
  // Name and value share the width.
  m_list.SetColumnInfo(0, LVCFMT_LEFT, cx / 2, nullptr, LVCF_WIDTH);
  m_list.ResizeListColumns(0);
}

long CVariablesControl::OnInit(const ViewInit &init) {
  m_thread.Follow(LiveThread(init.engine));
  if (!m_list.GetSafeHwnd()) return VIEWCTL_BadRequest;
  m_list.SetFont(ViewFont(false));
  Rebuild(nullptr);
  return VIEWCTL_Ok;
}

void CVariablesControl::OnClosing() {
  Clear();
  m_thread.Follow(nullptr);
}

// A hidden view hears of no stop: it reads its values when it comes back.
void CVariablesControl::OnShown() { Rebuild(nullptr); }

long CVariablesControl::OnSiteEvent(long code, LONG_PTR data, long argument) {
  switch (VariablesActionFor(static_cast<int>(code))) {
    case VariablesAction::Rebuild: Rebuild(ThreadOfEvent(data, nullptr)); break;
    case VariablesAction::Update: Update(ThreadOfEvent(data, nullptr)); break;
    case VariablesAction::Clear: Clear(); break;
    case VariablesAction::None: return CQorViewControl::OnSiteEvent(code, data, argument);
  }
  return VIEWCTL_Ok;
}

void CVariablesControl::Clear() {
  if (m_list.GetSafeHwnd()) m_list.OnFinalise();
  m_handed.Clear();
}

std::vector<CListOrgWatchData *> CVariablesControl::ValueRows() const {
  std::vector<CListOrgWatchData *> rows;
  for (int i = 0; i < m_list.GetRowCount(); ++i)
    if (CListOrgWatchData *row = dynamic_cast<CListOrgWatchData *>(m_list.GetRow(i)))
      if (row->GetValue()) rows.push_back(row);
  return rows;
}

void CVariablesControl::Rebuild(CDBE_Thread *named) {
  // The rows that were open, by their paths (their values are looked up,
  // not read: the engine may have let them go).
  std::set<std::string> open;
  for (CListOrgWatchData *row : ValueRows())
    if (row->IsExpanded()) open.insert(m_shown.PathOf(row->GetValue()));
  // The engine lets the old values go when it reads the new ones: their
  // rows go first.
  Clear();
  // The unit's thread goes with the target; one that went is not read.
  CDBE_Thread *thread = m_thread.Live(named);
  if (!thread || !m_list.GetSafeHwnd()) return;
  std::vector<CDBE_Value *> values;
  const long status = ReadContextVariables(
      [this](long code, LONG_PTR block) { RouterRequest(code, reinterpret_cast<void *>(block)); }, thread, values);
  // A reading that failed (the target runs) leaves what the last one showed
  // to compare the next with.
  if (!StatusOK(static_cast<unsigned long>(status))) return;
  m_shown.BeginReading(ShownValues::ContextOf(thread));
  CUnit *unit = reinterpret_cast<CUnit *>(Init().target);
  int index = 0;
  for (CDBE_Value *value : values) {
    m_handed.Note(value);
    m_shown.Note(nullptr, value);
    // The value's type is the row's owner identifier, as the list library
    // binds rows whose type changed.
    CListOrgVarData *row = new CListOrgVarData(0, 0);
    row->SetExpression(value, static_cast<unsigned long>(value->GetType()));
    if (!StatusOK(m_list.AddItem(row, unit, nullptr, index, TRUE))) {
      delete row;
      continue;
    }
    ++index;
  }
  // What was open opens again (its members come after it, and are walked
  // in turn); what differs from the last stop's is marked.
  for (int i = 0; i < m_list.GetRowCount(); ++i) {
    CListOrgWatchData *row = dynamic_cast<CListOrgWatchData *>(m_list.GetRow(i));
    if (!row || !row->GetValue()) continue;
    if (!row->IsExpanded() && row->IsExpandable() && open.count(m_shown.PathOf(row->GetValue())))
      row->Expand(i, false);
    if (m_shown.Changed(row->GetValue()) && row->GetDTBInfo()) row->GetDTBInfo()->SetModified(MOD_Changed);
  }
  m_list.ResizeListColumns(0);
  m_list.Invalidate();
}

void CVariablesControl::Update(CDBE_Thread *named) {
  // The unit's thread goes with the target; one that went is not read.
  CDBE_Thread *thread = m_thread.Live(named);
  if (!thread || !m_list.GetSafeHwnd() || m_list.GetItemCount() == 0) return;
  // The values are evaluated where they were read: the selected stack entry,
  // or where the thread stands.
  CDBE_VariableScope *scope = thread->GetVariableScope();
  CDBE_Context *context = scope && scope->GetCallStackEntry()
                              ? static_cast<CDBE_Context *>(scope->GetCallStackEntry())
                              : static_cast<CDBE_Context *>(thread);
  bool rebuild = false;
  m_list.UpdateEntries(0, -1, TRUE, context, nullptr, false, rebuild);
  for (CListOrgWatchData *row : ValueRows()) m_shown.Renew(row->GetValue());
}
