// CTEV3AutoProxy: the automation root "TEV3.Session", the one creatable
// automation class of the program.  A client drives a debugging session
// through it without the user interface: it hands out the site manager's
// processors, images and units, the action points, the debugger's internal
// variables, the display formats and the statistics, and loads images,
// symbols, memory and sessions, edits the source search path and switches
// tracing.  Every collection is made afresh on each call; the root holds
// the application lock while it lives.
#ifndef VYX_ENGINE_AUTOMATION_AUTO_PROXY_H
#define VYX_ENGINE_AUTOMATION_AUTO_PROXY_H

#include "framework.h"

class CDBE_Processor;
class CProcessor;
class CUnit;
class IAutomationFrame;

// The root's own dispatch interface.
extern const IID IID_ITEV3AutoProxy;

class CTEV3AutoProxy : public CCmdTarget {
  DECLARE_DYNCREATE(CTEV3AutoProxy)
  DECLARE_OLECREATE(CTEV3AutoProxy)
 public:
  CTEV3AutoProxy();
  ~CTEV3AutoProxy() override;

  // Automation members, ids 1 to 33 in this order.
  LPDISPATCH GetObjectFromID(short nId);
  LPDISPATCH Threads();
  LPDISPATCH Processors();
  LPDISPATCH Images();
  LPDISPATCH BreakPoints();
  LPDISPATCH WatchPoints();
  LPDISPATCH CreateWatchPoint();
  LPDISPATCH CreateBreakPoint();
  BOOL LoadImage(LPCSTR lpszPath, long nProcessor);
  BOOL ReloadImage(long nImage);
  BOOL LoadSymbols(LPCSTR lpszPath, long nProcessor);
  BOOL LoadFileToMem(LPCSTR lpszPath, LPCSTR lpszAddress, long nProcessor);
  BOOL DumpMemToFile(LPCSTR lpszPath, LPCSTR lpszStart, LPCSTR lpszEnd, long nProcessor);
  void SetCurrentThread(long nUnit);
  LPDISPATCH GetCurrentThread();
  void DeleteBreakPoint(short n);
  void DeleteWatchPoint(short n);
  LPDISPATCH GetDbgInternals();
  void QuitDebugger();
  BOOL AddSourceDir(LPCSTR lpszList, long nPosition);
  BOOL SetSourceDir(LPCSTR lpszList);
  BSTR SourceDir();
  LPDISPATCH ListFormat(short nSize);
  BSTR ImportFormat(LPCSTR lpszFile, LPCSTR lpszSecond);
  void DeleteAllActionPt(short nKind);
  BOOL LoadSession(LPCSTR lpszPath);
  short SaveSession(LPCSTR lpszPath);
  LPDISPATCH GetStatistics();
  BOOL AddStatEntry(LPCSTR lpszName);
  BOOL DeleteStatEntry(LPCSTR lpszName);
  short TraceLoad(LPCSTR lpszRules);
  short TraceToggle(BOOL bOn);
  BOOL SetAci(LPCSTR lpszText);

 private:
  // The collection of the site manager's objects of a kind, in table order.
  LPDISPATCH ObjectsOfKind(int nKind);
  // The collection of the action points of a kind, in list order.
  LPDISPATCH PointsOfKind(int nKind);
  // Removes the n-th action point of a kind; false when there is none.
  bool RemovePoint(int nKind, int n);
  // The processor of a handle: its attached processor for a live handle of
  // the processor class, the current processor for 0, else null.
  CProcessor *ProcessorOfHandle(long nProcessor);
  // The engine processor of a handle for the memory file operations: a
  // live processor for a handle, the current processor's for 0, else null.
  CDBE_Processor *EngineProcessorOfHandle(long nProcessor);
  static CUnit *CurrentUnit();
  static IAutomationFrame *Frame();

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

#endif
