// IEngineRequests: the engine calls of the router (CRouter) that the target
// objects, the site manager and the shell make.  Each runs its engine
// method inside the router's guard, reports a returned engine error and
// answers a status word (ROUTER_Ok, or the failure's code); see the router
// for each.  Tests pass a fake router in its place.
#ifndef VYX_ENGINE_OBJECTS_ENGINE_REQUESTS_H
#define VYX_ENGINE_OBJECTS_ENGINE_REQUESTS_H

#include <cstddef>

#include "framework.h"
#include "quillet.h"

// The record of a format-file import handed to the display-format control
// ({files, second text, result text, flag, status}); the control writes its
// status (LIST_StatusPreset before the call) and, on failure, a text into
// the result buffer.
struct CFormatImportRecord {
  const char *files;   // file names, each followed by "\n"
  const char *second;  // empty, or "m"
  char *result;        // the control's result text
  long flag;
  long status;
};
#if !defined(_WIN64)
static_assert(sizeof(CFormatImportRecord) == 20 && offsetof(CFormatImportRecord, status) == 16,
              "the import record has five 32-bit words");
#endif

class IEngineRequests {
 public:
  virtual ~IEngineRequests() = default;

  // ---- items
  virtual unsigned long GetData(CDBE_Param container) = 0;
  virtual unsigned long SetData(CDBE_Param container) = 0;
  virtual unsigned long CreateItem(CDBE_Param item, CDBE_Param single) = 0;
  virtual unsigned long ModifyItem(CDBE_Param item, CDBE_Param single) = 0;
  // Sets an action point on the target: the engine's points go into the
  // result list (CDBEC_List), the one made for the point first.
  virtual unsigned long ModifyActionPoint(CDBE_Param point, CDBE_Param list) = 0;
  virtual unsigned long DeleteItem(CDBE_Param item) = 0;

  // ---- execution
  virtual unsigned long StepIn(CDBE_Thread *pThread) = 0;
  virtual unsigned long Step(CDBE_Thread *pThread) = 0;
  virtual unsigned long StepOut(CDBE_Thread *pThread) = 0;
  virtual unsigned long Go(CDBE_Thread *pThread) = 0;
  virtual unsigned long RunTo(CDBEC_RunToRequest *pRequest) = 0;
  virtual unsigned long SetPC(CDBEC_SetPCRequest *pRequest) = 0;
  virtual unsigned long Stop(CDBE_Thread *pThread, tagDBE_BREAK_MODE nBreakMode) = 0;

  // ---- images, memory and data lists
  // bLookForMain: a breakpoint goes to "main" after the load; bWait: a
  // nested message loop runs until the load has completed.
  virtual unsigned long LoadImage(CDBEC_FileRequest *pRequest, BOOL bLookForMain, BOOL bWait) = 0;
  virtual unsigned long ReloadImage(CDBE_Image *pImage) = 0;
  virtual unsigned long LoadSymbols(CDBEC_FileRequest *pRequest) = 0;
  virtual unsigned long LoadMemory(CDBEC_FileRequest *pRequest) = 0;
  virtual unsigned long DumpMemory(CDBEC_FileRequest *pRequest) = 0;
  virtual unsigned long GetLines(CDBE_Param request, CDBE_Param list) = 0;
  virtual unsigned long InterleaveFile(CDBE_Param input, CDBE_Param single) = 0;
  virtual unsigned long Profile(CDBE_Param request) = 0;
  virtual unsigned long GetFormatFiles(CDBE_Param processor, CDBE_Param list) = 0;
  // The next image-loaded event brings the image's session data back.
  virtual void SetRestoreImageSession(BOOL bOn) = 0;

  // ---- the display-format control (the view request's two words; the
  // control receives the second first)
  virtual unsigned long EDMFormatValue(LONG_PTR first, LONG_PTR second) = 0;
  virtual unsigned long EDMImportFormats(LONG_PTR record) = 0;
};

#endif
