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
  // The cast to CQuillet comes before the one to an integer, so each word carries the address of
  // that base. The block and the list live on this stack frame, so the receiver must be done with
  // both when send returns.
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
  // Either low bit set counts as failure: the preset 1566 leaves 2 under the mask, so an
  // unanswered request yields no values, even if the list held some.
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
  // The address is only compared, not read, so it may point to freed memory. It must be the
  // CQuillet address, as that is the key Note stored.
  return static_cast<const void *>(CQuillet::FromHandle(found->second)) == address;
}

std::string ShownValues::ContextOf(CDBE_Thread *thread) {
  if (!thread) return std::string();
  CDBE_VariableScope *scope = thread->GetVariableScope();
  CDBE_CallStackEntry *entry = scope ? scope->GetCallStackEntry() : nullptr;
  if (!entry && thread->GetCallStack()) {
    CDBE_Index first(0);
    entry = thread->GetCallStack()->GetNextStackEntry(first);
  }
  if (!entry) return std::string();
  // The key holds names only, so two frames of one recursive procedure share it.
  return std::string(static_cast<const char *>(entry->GetName())) + "\n" +
         static_cast<const char *>(entry->GetTypeString());
}

void ShownValues::BeginReading(const std::string &context) {
  if (context == m_context)
    m_before = std::move(m_now);
  else
    m_before.clear();
  // Clearing follows the move because a moved-from map has unspecified content. The paths go too,
  // so variables must be noted again, each before its members.
  m_now.clear();
  m_paths.clear();
  m_context = context;
}

void ShownValues::Note(const void *parent, const CDBE_Value *value) {
  if (!value) return;
  std::string path = static_cast<const char *>(value->GetName());
  if (parent) {
    auto found = m_paths.find(parent);
    // A member whose parent has no path is dropped. With the parent noted as "pt", member "x" is
    // filed under "pt", a newline and "x".
    if (found == m_paths.end()) return;
    path = found->second + "\n" + path;
  }
  m_paths[value] = path;
  m_now[path] = Shown{value->GetData(), static_cast<const char *>(value->GetString())};
}

// Only m_now is written, so Changed still measures against the previous reading while the next one
// will compare with the renewed value.
void ShownValues::Renew(const CDBE_Value *value) {
  auto path = m_paths.find(value);
  if (value && path != m_paths.end())
    m_now[path->second] = Shown{value->GetData(), static_cast<const char *>(value->GetString())};
}

void ShownValues::NoteMembers(const void *parent, const CDBEC_List *members) {
  if (!members) return;
  CDBE_Index index(0);
  while (CDBE_Param member = members->GetNextValue(index))
    Note(parent, dynamic_cast<const CDBE_Value *>(member.GetObject()));
}

std::string ShownValues::PathOf(const void *value) const {
  auto found = m_paths.find(value);
  return found == m_paths.end() ? std::string() : found->second;
}

bool ShownValues::Changed(const CDBE_Value *value) const {
  auto path = m_paths.find(value);
  if (!value || path == m_paths.end()) return false;
  auto before = m_before.find(path->second);
  // The value is read as it stands now, not from m_now. If the last reading showed 4 and it holds
  // 5, it differs; equal data with another text differs too.
  return before != m_before.end() && (before->second.data != value->GetData() ||
                                      before->second.text != static_cast<const char *>(value->GetString()));
}
