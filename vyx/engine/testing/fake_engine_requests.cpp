// The fake router of the engine calls (see fake_engine_requests.h).
#include "fake_engine_requests.h"

namespace vyx_fakes {

// The name must match the literal that the member passes to Call, such as "Step"; a script queued
// under another spelling stays in its queue.
void FakeEngineRequests::Script(const std::string &member, EngineRequestScript script) {
  scripts_[member].push_back(std::move(script));
}

// The returned function holds the bare pointer, so the value has to live until the scripted call
// runs. Argument 1 picks the first parameter and any other number the second; an object that is
// not a single container is left untouched.
std::function<void(CDBE_Param, CDBE_Param)> FakeEngineRequests::PutSingle(int argument, CQuillet *value) {
  return [argument, value](CDBE_Param first, CDBE_Param second) {
    CDBEC_Single *single = dynamic_cast<CDBEC_Single *>((argument == 1 ? first : second).GetObject());
    if (single) single->SetValue(value);
  };
}

// The vector is copied into the function, so the caller may change its own afterwards, but the
// objects pointed to must still exist when the call runs.
std::function<void(CDBE_Param, CDBE_Param)> FakeEngineRequests::PutList(int argument,
                                                                        std::vector<CQuillet *> values) {
  return [argument, values](CDBE_Param first, CDBE_Param second) {
    CDBEC_List *list = dynamic_cast<CDBEC_List *>((argument == 1 ? first : second).GetObject());
    if (list)
      for (CQuillet *value : values) list->AddValue(value);
  };
}

std::vector<EngineRequestCall> FakeEngineRequests::CallsOf(const std::string &member) const {
  std::vector<EngineRequestCall> found;
  for (const EngineRequestCall &call : calls)
    if (call.member == member) found.push_back(call);
  return found;
}

// Counts log entries by address, so an object given back twice gives 2, and a later object at a
// reused address adds to the same count.
int FakeEngineRequests::Deletions(const void *object) const {
  int n = 0;
  for (const EngineRequestCall &call : calls)
    if (call.member == "DeleteItem" && static_cast<const void *>(call.first) == object) n++;
  return n;
}

unsigned long FakeEngineRequests::Call(const char *member, CDBE_Param first, CDBE_Param second,
                                       unsigned long unscripted) {
  // Recorded before the script runs, so a fill already finds its own call at the end of the log.
  calls.push_back({member, first, second});
  auto queue = scripts_.find(member);
  if (queue == scripts_.end() || queue->second.empty()) return unscripted;
  // The script leaves the queue before its fill runs, so a fill can queue or call the same member
  // again without meeting itself.
  EngineRequestScript script = std::move(queue->second.front());
  queue->second.pop_front();
  if (script.fill) script.fill(first, second);
  return script.status;
}

unsigned long FakeEngineRequests::ModifyActionPoint(CDBE_Param point, CDBE_Param list) {
  // Looked up before Call, which removes the script: with one script queued, the queue would be
  // empty afterwards and the point would be copied as if unscripted. Testing count first keeps the
  // lookup from adding an empty queue.
  bool scripted = scripts_.count("ModifyActionPoint") && !scripts_["ModifyActionPoint"].empty();
  unsigned long status = Call("ModifyActionPoint", point, list);
  CDBE_ActionPoint *given = dynamic_cast<CDBE_ActionPoint *>(point.GetObject());
  CDBEC_List *results = dynamic_cast<CDBEC_List *>(list.GetObject());
  if (scripted || !given || !results) return status;
  CDBE_ActionPoint *made = given->MakeCopy();
  made->SetGUIHandle(given->GetGUIHandle());
  // State 1 is kept and every other state becomes 0, so a point handed in with state 2 comes back
  // with 0.
  made->SetState(given->GetState() == 1 ? 1 : 0);
  made->SetParentImage();
  // The fake owns the copy before the list gets the bare pointer; the pointer is good until
  // DeleteItem or the end of the fake.
  points_.emplace_back(made);
  results->AddValue(made);
  return status;
}

unsigned long FakeEngineRequests::DeleteItem(CDBE_Param item) {
  unsigned long status = Call("DeleteItem", item);
  for (auto it = points_.begin(); it != points_.end(); ++it) {
    // An item the fake did not make matches nothing here and is only recorded. The loop must stop
    // after the erase, which invalidates the iterator.
    if (CDBE_Param(it->get()) == item) {
      points_.erase(it);
      break;
    }
  }
  return status;
}

unsigned long FakeEngineRequests::LoadImage(CDBEC_FileRequest *pRequest, BOOL bLookForMain, BOOL bWait) {
  // Call carries two arguments at most, so the two flags go into a list of their own, one entry
  // for each LoadImage call.
  load_words.push_back({bLookForMain, bWait});
  return Call("LoadImage", pRequest);
}

unsigned long FakeEngineRequests::EDMFormatValue(LONG_PTR first, LONG_PTR second) {
  return Call("EDMFormatValue", reinterpret_cast<const void *>(first), reinterpret_cast<const void *>(second));
}

// The display-format control's answer to an import is 0 when it worked.
unsigned long FakeEngineRequests::EDMImportFormats(LONG_PTR record) {
  return Call("EDMImportFormats", reinterpret_cast<const void *>(record), CDBE_Param(), 0);
}

}  // namespace vyx_fakes
