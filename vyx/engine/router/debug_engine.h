// IDebugEngine: the debug engine as the router calls it, one member for each
// of the engine control's methods (engine_methods.h).  The engine control's
// wrapper (CDBE) implements it over the control's dispatch; a test gives the
// router an engine of its own (CRouter::SetEngine).  Every member answers
// null (accepted) or the error the engine made, which the caller hands back
// through DeleteItem.
#ifndef VYX_ENGINE_ROUTER_DEBUG_ENGINE_H
#define VYX_ENGINE_ROUTER_DEBUG_ENGINE_H

#include "quillet.h"

class IDebugEngine {
 public:
  virtual ~IDebugEngine() = default;

  // Whether the engine can take calls (the control exists).
  virtual bool IsAvailable() const = 0;

  virtual CDBE_Error *GetData(CDBE_Param container) = 0;
  virtual CDBE_Error *SetData(CDBE_Param container) = 0;
  virtual CDBE_Error *CreateItem(CDBE_Param item, CDBE_Param single) = 0;
  virtual CDBE_Error *ModifyItem(CDBE_Param item, CDBE_Param single) = 0;
  virtual CDBE_Error *DeleteItem(CDBE_Param item) = 0;
  virtual CDBE_Error *Connect(CDBE_Param environment, CDBE_Param single) = 0;
  virtual CDBE_Error *LoadTarget(CDBE_Param connection, CDBE_Param zero) = 0;
  virtual CDBE_Error *GetItemList(CDBE_Param owner, CDBE_Param list) = 0;
  virtual CDBE_Error *LoadImage(CDBE_Param request) = 0;
  virtual CDBE_Error *ReloadImage(CDBE_Param image) = 0;
  virtual CDBE_Error *LoadSymbols(CDBE_Param request) = 0;
  virtual CDBE_Error *LoadMemory(CDBE_Param request) = 0;
  virtual CDBE_Error *DumpMemory(CDBE_Param request) = 0;
  virtual CDBE_Error *StepIn(CDBE_Param thread) = 0;
  virtual CDBE_Error *Step(CDBE_Param thread) = 0;
  virtual CDBE_Error *StepOut(CDBE_Param thread) = 0;
  virtual CDBE_Error *Go(CDBE_Param thread) = 0;
  virtual CDBE_Error *RunTo(CDBE_Param request) = 0;
  virtual CDBE_Error *Stop(CDBE_Param thread) = 0;
  virtual CDBE_Error *SetPC(CDBE_Param request, CDBE_Param zero) = 0;
  virtual CDBE_Error *ExpandList(CDBE_Param item, CDBE_Param list) = 0;
  virtual CDBE_Error *GetInternalList(CDBE_Param owner, CDBE_Param list) = 0;
  virtual CDBE_Error *OpenFile(CDBE_Param request, CDBE_Param single) = 0;
  virtual CDBE_Error *GetLines(CDBE_Param request, CDBE_Param list) = 0;
  virtual CDBE_Error *InterleaveFile(CDBE_Param input, CDBE_Param single) = 0;
  virtual CDBE_Error *Method26(CDBE_Param first, CDBE_Param second) = 0;
  virtual CDBE_Error *Method27(CDBE_Param first, CDBE_Param second) = 0;
  virtual CDBE_Error *Method28(CDBE_Param first, CDBE_Param second) = 0;
  virtual CDBE_Error *Method29(CDBE_Param value) = 0;
  virtual CDBE_Error *Profile(CDBE_Param request, CDBE_Param zero) = 0;
  virtual CDBE_Error *Method31(CDBE_Param first, CDBE_Param second) = 0;
  virtual CDBE_Error *SetEnvironment(CDBE_Param zero, CDBE_Param environment) = 0;
  virtual CDBE_Error *PollExecution(CDBE_Param thread, CDBE_Param zero) = 0;
  virtual CDBE_Error *GetFormatFiles(CDBE_Param processor, CDBE_Param list) = 0;
  virtual CDBE_Error *TraceRequest(CDBE_Param processor, CDBE_Param request) = 0;
  virtual CDBE_Error *LoadTraceData(CDBE_Param request) = 0;
};

#endif
