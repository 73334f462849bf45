// The Variables view's plain logic: what each site event asks of the view,
// the reading of a context's variables, and the values handed to the list.
#include "variables_model.h"

#include "list_requests.h"
#include "site_events.h"
#include "status_words.h"
#include "view_requests.h"

VariablesAction VariablesActionFor(int code) {
  switch (code) {
    case SITE_ExecutionState:
    case SITE_RefreshAll:
    case SITE_ImageReloaded: return VariablesAction::Rebuild;
    case SITE_Update: return VariablesAction::Update;
    case SITE_ImageRemoved:
    case SITE_ImagesUnloaded: return VariablesAction::Clear;
    default: return VariablesAction::None;
  }
}

CDBE_Thread *ThreadOfEvent(LONG_PTR data, CDBE_Thread *own) {
  CDBE_Thread *thread = LiveThread(reinterpret_cast<const void *>(data));
  return thread ? thread : own;
}

long ReadContextVariables(const RouterSender &send, CDBE_Thread *thread, std::vector<CDBE_Value *> &values) {
  values.clear();
  CDBE_VariableScope *scope = thread ? thread->GetVariableScope() : nullptr;
  if (!scope || !send) return LIST_NotDone;
  CDBEC_List list;
  tagROUTER_BLOCK block{};
  block.first = reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(scope));
  block.second = reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&list));
  block.status = LIST_NotDone;
  send(REQ_GetChildren, reinterpret_cast<LONG_PTR>(&block));
  CDBE_Index index(0);
  while (CDBE_Param value = list.GetNextValue(index)) {
    CDBE_Value *v = dynamic_cast<CDBE_Value *>(value.GetObject());
    if (v) values.push_back(v);
  }
  list.Clear();
  if ((block.status & 3) != 0) values.clear();
  return block.status;
}

void HandedValues::Note(const CQuillet *value) {
  if (value) m_handles[value] = value->Handle();
}

void HandedValues::NoteAll(const CDBEC_List *list) {
  if (!list) return;
  CDBE_Index index(0);
  while (CDBE_Param value = list->GetNextValue(index)) Note(value.GetObject());
}

bool HandedValues::IsAlive(const void *address) const {
  if (!address) return false;
  auto found = m_handles.find(address);
  if (found == m_handles.end()) return CQuillet::IsLiveObject(address);
  return static_cast<const void *>(CQuillet::FromHandle(found->second)) == address;
}
