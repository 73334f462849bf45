// The fake router of the engine calls (see fake_engine_requests.h).
#include "fake_engine_requests.h"

namespace vyx_fakes {

void FakeEngineRequests::Script(const std::string &member, EngineRequestScript script) {
  scripts_[member].push_back(std::move(script));
}

std::function<void(CDBE_Param, CDBE_Param)> FakeEngineRequests::PutSingle(int argument, CQuillet *value) {
  return [argument, value](CDBE_Param first, CDBE_Param second) {
    CDBEC_Single *single = dynamic_cast<CDBEC_Single *>((argument == 1 ? first : second).GetObject());
    if (single) single->SetValue(value);
  };
}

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

int FakeEngineRequests::Deletions(const void *object) const {
  int n = 0;
  for (const EngineRequestCall &call : calls)
    if (call.member == "DeleteItem" && static_cast<const void *>(call.first) == object) n++;
  return n;
}

unsigned long FakeEngineRequests::Call(const char *member, CDBE_Param first, CDBE_Param second,
                                       unsigned long unscripted) {
  calls.push_back({member, first, second});
  auto queue = scripts_.find(member);
  if (queue == scripts_.end() || queue->second.empty()) return unscripted;
  EngineRequestScript script = std::move(queue->second.front());
  queue->second.pop_front();
  if (script.fill) script.fill(first, second);
  return script.status;
}

unsigned long FakeEngineRequests::LoadImage(CDBEC_FileRequest *pRequest, BOOL bLookForMain, BOOL bWait) {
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
