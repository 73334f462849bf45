// A fake router for the engine calls (IEngineRequests): every call is
// recorded with its member's name and its two arguments, and answered from a
// queue of scripts per member (an empty queue answers ROUTER_Ok; an import of
// format files, 0, the display-format control's success).  A script
// may fill the argument objects as the engine would (a value into a single
// container, values into a list).  An action point it is asked to set
// unscripted is set as an engine would: the fake keeps a copy of its own
// until it is deleted.  GUI thread only.
#ifndef VYX_ENGINE_TESTING_FAKE_ENGINE_REQUESTS_H
#define VYX_ENGINE_TESTING_FAKE_ENGINE_REQUESTS_H

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine_requests.h"
#include "status_words.h"

namespace vyx_fakes {

struct EngineRequestCall {
  std::string member;
  CDBE_Param first;   // the first argument (an engine object, a request, a word)
  CDBE_Param second;  // the second (0 for one-argument members)
};

struct EngineRequestScript {
  unsigned long status = ROUTER_Ok;
  // Fills the arguments as the engine would (objects, or the records a
  // display-format call carries).
  std::function<void(CDBE_Param first, CDBE_Param second)> fill;
};

class FakeEngineRequests : public IEngineRequests {
 public:
  // The next call of the member runs the script (queued in order).
  void Script(const std::string &member, EngineRequestScript script);
  // Fill helpers: a value into a single container, values into a list, of
  // argument 1 or 2.
  static std::function<void(CDBE_Param, CDBE_Param)> PutSingle(int argument, CQuillet *value);
  static std::function<void(CDBE_Param, CDBE_Param)> PutList(int argument, std::vector<CQuillet *> values);

  // The calls of one member, in order; how often an object was given back.
  std::vector<EngineRequestCall> CallsOf(const std::string &member) const;
  int Deletions(const void *object) const;

  unsigned long GetData(CDBE_Param container) override { return Call("GetData", container); }
  unsigned long SetData(CDBE_Param container) override { return Call("SetData", container); }
  unsigned long CreateItem(CDBE_Param item, CDBE_Param single) override { return Call("CreateItem", item, single); }
  unsigned long ModifyItem(CDBE_Param item, CDBE_Param single) override { return Call("ModifyItem", item, single); }
  // Unscripted, a point is set as an engine would set it: a copy of the
  // point (the fake's own, with the point's user word, state 0 or the
  // disabled state asked, its parent image) goes into the result list.
  unsigned long ModifyActionPoint(CDBE_Param point, CDBE_Param list) override;
  // A point the fake set is freed.
  unsigned long DeleteItem(CDBE_Param item) override;
  unsigned long StepIn(CDBE_Thread *pThread) override { return Call("StepIn", pThread); }
  unsigned long Step(CDBE_Thread *pThread) override { return Call("Step", pThread); }
  unsigned long StepOut(CDBE_Thread *pThread) override { return Call("StepOut", pThread); }
  unsigned long Go(CDBE_Thread *pThread) override { return Call("Go", pThread); }
  unsigned long RunTo(CDBEC_RunToRequest *pRequest) override { return Call("RunTo", pRequest); }
  unsigned long SetPC(CDBEC_SetPCRequest *pRequest) override { return Call("SetPC", pRequest); }
  unsigned long Stop(CDBE_Thread *pThread, tagDBE_BREAK_MODE nBreakMode) override {
    return Call("Stop", pThread, static_cast<long>(nBreakMode));
  }
  unsigned long LoadImage(CDBEC_FileRequest *pRequest, BOOL bLookForMain, BOOL bWait) override;
  unsigned long ReloadImage(CDBE_Image *pImage) override { return Call("ReloadImage", pImage); }
  unsigned long LoadSymbols(CDBEC_FileRequest *pRequest) override { return Call("LoadSymbols", pRequest); }
  unsigned long LoadMemory(CDBEC_FileRequest *pRequest) override { return Call("LoadMemory", pRequest); }
  unsigned long DumpMemory(CDBEC_FileRequest *pRequest) override { return Call("DumpMemory", pRequest); }
  unsigned long GetLines(CDBE_Param request, CDBE_Param list) override { return Call("GetLines", request, list); }
  unsigned long InterleaveFile(CDBE_Param input, CDBE_Param single) override {
    return Call("InterleaveFile", input, single);
  }
  unsigned long Profile(CDBE_Param request) override { return Call("Profile", request); }
  unsigned long GetFormatFiles(CDBE_Param processor, CDBE_Param list) override {
    return Call("GetFormatFiles", processor, list);
  }
  void SetRestoreImageSession(BOOL bOn) override { restore_image_session = bOn != FALSE; }
  unsigned long EDMFormatValue(LONG_PTR first, LONG_PTR second) override;
  unsigned long EDMImportFormats(LONG_PTR record) override;

  // The points the fake set that were not deleted.
  int LivePoints() const { return static_cast<int>(points_.size()); }

  std::vector<EngineRequestCall> calls;
  bool restore_image_session = false;
  // The load words of LoadImage (look for main, wait), in call order.
  std::vector<std::pair<BOOL, BOOL>> load_words;

 private:
  // The script's status, or the unscripted answer.
  unsigned long Call(const char *member, CDBE_Param first = CDBE_Param(), CDBE_Param second = CDBE_Param(),
                     unsigned long unscripted = ROUTER_Ok);
  std::map<std::string, std::deque<EngineRequestScript>> scripts_;
  std::vector<std::unique_ptr<CDBE_ActionPoint>> points_;
};

}  // namespace vyx_fakes

#endif
