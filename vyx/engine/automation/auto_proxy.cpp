// The automation root (see auto_proxy.h): its class factory, maps, the
// collections it hands out, the action points, the current unit, the
// source search path, trace support, the ACI command, the internal
// variables, the display formats and the statistics.  The image,
// memory, session and format members are in auto_proxy_files.cpp.
#include "auto_proxy.h"

#include "action_pt.h"
#include "action_pt_list.h"
#include "automation_host.h"
#include "col_object.h"
#include "expression.h"
#include "format_obj.h"
#include "helpers.h"
#include "object_automation.h"
#include "router.h"
#include "site_man.h"
#include "statistics_auto.h"
#include "status_words.h"
#include "target_objects.h"
#include "unit.h"
#include "window_messages.h"

using namespace objects_auto;

// {7CCBD7EE-4702-11D2-BD87-0060B0C2F8F1}
const IID IID_ITEV3AutoProxy = {0x7CCBD7EE, 0x4702, 0x11D2, {0xBD, 0x87, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};

// The run-time class set up here is what the factory below uses to make the object, which is why
// the class keeps a public default constructor.
IMPLEMENT_DYNCREATE(CTEV3AutoProxy, CCmdTarget)
// A single-use factory: every client that creates a root gets a debugger of
// its own.
IMPLEMENT_OLECREATE(CTEV3AutoProxy, "TEV3.Session", 0x7CCBD7EC, 0x4702, 0x11D2, 0xBD, 0x87, 0x00, 0x60, 0xB0, 0xC2,
                    0xF8, 0xF1)

CTEV3AutoProxy::CTEV3AutoProxy() {
  // Automation has to be enabled in the constructor, since the factory asks the finished object
  // for its interface at once and the dispatch map is reached through that interface.
  EnableAutomation();
  // The program does not end while a client holds the root.
  AfxOleLockApp();
}

// Balances the lock taken in the constructor. When the last lock goes, MFC may close the
// application if the user is not in control of it.
CTEV3AutoProxy::~CTEV3AutoProxy() { AfxOleUnlockApp(); }

// No entry names an id, so MFC numbers them by position from 1: GetObjectFromID is 1 and SetAci is
// 33. Inserting or moving an entry changes the ids that early-bound clients have stored, so new
// members belong at the end. The VT_ and VTS_ types must match the C++ signatures exactly, because
// MFC builds the call from them without a check by the compiler.
BEGIN_DISPATCH_MAP(CTEV3AutoProxy, CCmdTarget)
DISP_FUNCTION(CTEV3AutoProxy, "GetObjectFromID", GetObjectFromID, VT_DISPATCH, VTS_I2)
DISP_FUNCTION(CTEV3AutoProxy, "Threads", Threads, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CTEV3AutoProxy, "Processors", Processors, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CTEV3AutoProxy, "Images", Images, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CTEV3AutoProxy, "BreakPoints", BreakPoints, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CTEV3AutoProxy, "WatchPoints", WatchPoints, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CTEV3AutoProxy, "CreateWatchPoint", CreateWatchPoint, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CTEV3AutoProxy, "CreateBreakPoint", CreateBreakPoint, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CTEV3AutoProxy, "LoadImage", LoadImage, VT_BOOL, VTS_LPCSTR VTS_I4)
DISP_FUNCTION(CTEV3AutoProxy, "ReloadImage", ReloadImage, VT_BOOL, VTS_I4)
DISP_FUNCTION(CTEV3AutoProxy, "LoadSymbols", LoadSymbols, VT_BOOL, VTS_LPCSTR VTS_I4)
DISP_FUNCTION(CTEV3AutoProxy, "LoadFileToMem", LoadFileToMem, VT_BOOL, VTS_LPCSTR VTS_LPCSTR VTS_I4)
DISP_FUNCTION(CTEV3AutoProxy, "DumpMemToFile", DumpMemToFile, VT_BOOL, VTS_LPCSTR VTS_LPCSTR VTS_LPCSTR VTS_I4)
DISP_FUNCTION(CTEV3AutoProxy, "SetCurrentThread", SetCurrentThread, VT_EMPTY, VTS_I4)
DISP_FUNCTION(CTEV3AutoProxy, "GetCurrentThread", GetCurrentThread, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CTEV3AutoProxy, "DeleteBreakPoint", DeleteBreakPoint, VT_EMPTY, VTS_I2)
DISP_FUNCTION(CTEV3AutoProxy, "DeleteWatchPoint", DeleteWatchPoint, VT_EMPTY, VTS_I2)
DISP_FUNCTION(CTEV3AutoProxy, "GetDbgInternals", GetDbgInternals, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CTEV3AutoProxy, "QuitDebugger", QuitDebugger, VT_EMPTY, VTS_NONE)
DISP_FUNCTION(CTEV3AutoProxy, "AddSourceDir", AddSourceDir, VT_BOOL, VTS_LPCSTR VTS_I4)
DISP_FUNCTION(CTEV3AutoProxy, "SetSourceDir", SetSourceDir, VT_BOOL, VTS_LPCSTR)
DISP_FUNCTION(CTEV3AutoProxy, "SourceDir", SourceDir, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CTEV3AutoProxy, "ListFormat", ListFormat, VT_DISPATCH, VTS_I2)
DISP_FUNCTION(CTEV3AutoProxy, "ImportFormat", ImportFormat, VT_BSTR, VTS_LPCSTR VTS_LPCSTR)
DISP_FUNCTION(CTEV3AutoProxy, "DeleteAllActionPt", DeleteAllActionPt, VT_EMPTY, VTS_I2)
DISP_FUNCTION(CTEV3AutoProxy, "LoadSession", LoadSession, VT_BOOL, VTS_LPCSTR)
DISP_FUNCTION(CTEV3AutoProxy, "SaveSession", SaveSession, VT_I2, VTS_LPCSTR)
DISP_FUNCTION(CTEV3AutoProxy, "GetStatistics", GetStatistics, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CTEV3AutoProxy, "AddStatEntry", AddStatEntry, VT_BOOL, VTS_LPCSTR)
DISP_FUNCTION(CTEV3AutoProxy, "DeleteStatEntry", DeleteStatEntry, VT_BOOL, VTS_LPCSTR)
DISP_FUNCTION(CTEV3AutoProxy, "TraceLoad", TraceLoad, VT_I2, VTS_LPCSTR)
DISP_FUNCTION(CTEV3AutoProxy, "TraceToggle", TraceToggle, VT_I2, VTS_BOOL)
DISP_FUNCTION(CTEV3AutoProxy, "SetAci", SetAci, VT_BOOL, VTS_LPCSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CTEV3AutoProxy, CCmdTarget)
INTERFACE_DISPATCH(CTEV3AutoProxy, IID_ITEV3AutoProxy)
END_INTERFACE_MAP()

namespace {

// Null while no automation host is installed, so the callers have to allow for a missing manager.
CSiteMan *SiteManager() {
  IAutomationHost *host = GetAutomationHost();
  return host ? host->GetSiteMan() : nullptr;
}

CActionPtList *PointList() {
  IAutomationHost *host = GetAutomationHost();
  return host ? host->GetActionPtList() : nullptr;
}

}  // namespace

// The manager writes the unit through the reference. The starting null is the answer when there is
// no site manager.
CUnit *CTEV3AutoProxy::CurrentUnit() {
  CUnit *unit = nullptr;
  if (CSiteMan *site_man = SiteManager()) site_man->GetCurrentUnit(unit);
  return unit;
}

IAutomationFrame *CTEV3AutoProxy::Frame() {
  IAutomationHost *host = GetAutomationHost();
  return host ? host->GetMainFrame() : nullptr;
}

// ------------------------------------------------------------------ objects and collections

LPDISPATCH CTEV3AutoProxy::GetObjectFromID(short nId) {
  CSiteMan *site_man = SiteManager();
  // The id is checked before the lookup; an unknown one gives the client an empty object reference
  // rather than an automation error.
  if (!site_man || !site_man->IsValidId(nId)) return nullptr;
  return DispatchOf(site_man->GetObjectById(nId));
}

LPDISPATCH CTEV3AutoProxy::ObjectsOfKind(int nKind) {
  std::vector<CCmdTarget *> items;
  if (CSiteMan *site_man = SiteManager()) {
    int position = 0;
    // The position is both cursor and id: the search starts from 0, each call moves it to the next
    // match, and the same number then fetches the object. A status other than SITEMAN_Ok or a
    // position that is not positive ends the walk.
    while (site_man->GetNextOfKind(nKind, position) == SITEMAN_Ok && position > 0)
      items.push_back(site_man->GetObjectById(position));
  }
  // Reached without a site manager too, in which case the collection is made from an empty list.
  return BorrowedCollection(items);
}

LPDISPATCH CTEV3AutoProxy::Threads() { return ObjectsOfKind(TARGETOBJ_Unit); }
LPDISPATCH CTEV3AutoProxy::Processors() { return ObjectsOfKind(TARGETOBJ_Processor); }
LPDISPATCH CTEV3AutoProxy::Images() { return ObjectsOfKind(TARGETOBJ_Image); }

// GetAt answers null past the last point, and that null is what ends the loop. The points still
// belong to the list, so they go into a borrowed collection.
LPDISPATCH CTEV3AutoProxy::PointsOfKind(int nKind) {
  std::vector<CCmdTarget *> items;
  if (CActionPtList *list = PointList())
    for (int i = 0; CActionPt *point = list->GetAt(i); i++)
      if (point->GetKind() == nKind) items.push_back(point);
  return BorrowedCollection(items);
}

LPDISPATCH CTEV3AutoProxy::BreakPoints() { return PointsOfKind(CActionPt::kBreakPoint); }
LPDISPATCH CTEV3AutoProxy::WatchPoints() { return PointsOfKind(CActionPt::kWatchPoint); }

// A new point is the client's alone until it is set: it goes with the
// client's last release; setting it gives the list a reference of its own.
LPDISPATCH CTEV3AutoProxy::CreateWatchPoint() { return (new CWatchPt)->GetIDispatch(FALSE); }
// FALSE adds no reference, so the creation reference itself passes to the client and its release
// is the last one for a point that was never set.
LPDISPATCH CTEV3AutoProxy::CreateBreakPoint() { return (new CBreakPt)->GetIDispatch(FALSE); }

// ------------------------------------------------------------------ action points

bool CTEV3AutoProxy::RemovePoint(int nKind, int n) {
  CActionPtList *list = PointList();
  if (!list) return false;
  int count = 0;
  for (int i = 0; CActionPt *point = list->GetAt(i); i++) {
    if (point->GetKind() != nKind) continue;
    // Counts only points of the wanted kind, from 0. With a list of breakpoint, watchpoint,
    // breakpoint and n = 1, the first breakpoint counts as 0, the watchpoint is skipped, and the
    // third entry is removed. A negative n matches nothing.
    if (count++ == n) {
      list->Remove(point);
      // Leaves at once, because the removal has changed the list that i indexes.
      return true;
    }
  }
  return false;
}

// A missing point list and a number out of range both come back as false, and the client sees the
// same dispatch exception for either.
void CTEV3AutoProxy::DeleteBreakPoint(short n) {
  if (!RemovePoint(CActionPt::kBreakPoint, n))
    AfxThrowOleDispatchException(0, "Failed to locate specified breakpoint");
}

void CTEV3AutoProxy::DeleteWatchPoint(short n) {
  if (!RemovePoint(CActionPt::kWatchPoint, n))
    AfxThrowOleDispatchException(0, "Failed to locate specified watchpoint");
}

// Kind 1 clears the breakpoints and every other number clears the watchpoints. Without a point
// list the call ends quietly, unlike the two single deletions above.
void CTEV3AutoProxy::DeleteAllActionPt(short nKind) {
  CActionPtList *list = PointList();
  if (!list) return;
  list->RemoveAllOfKind(nKind == 1 ? CActionPt::kBreakPoint : CActionPt::kWatchPoint);
}

// ------------------------------------------------------------------ current unit

void CTEV3AutoProxy::SetCurrentThread(long nUnit) {
  // The downcast relies on QC_Thread having been asked for as the handle's class.
  CDBE_Thread *thread = static_cast<CDBE_Thread *>(ResolveHandle(nUnit, QC_Thread));
  CUnit *unit = UnitOf(thread);
  CSiteMan *site_man = SiteManager();
  // When the handle leads to no unit, the current unit stays as it was and the client gets no
  // error.
  if (unit && site_man) site_man->SelectUnit(unit);
}

LPDISPATCH CTEV3AutoProxy::GetCurrentThread() { return DispatchOf(CurrentUnit()); }

// ------------------------------------------------------------------ main frame

// A script that quits is not there to answer questions: the debugger closes
// as the user closes it, but stops a running program and asks nothing.
void CTEV3AutoProxy::QuitDebugger() {
  // Quitting is left to the frame's handling of the message; without a main frame the call does
  // nothing.
  if (IAutomationFrame *frame = Frame()) frame->PostFrameMessage(WM_MAINFRAME_QUIT);
}

BOOL CTEV3AutoProxy::AddSourceDir(LPCSTR lpszList, long nPosition) {
  IAutomationFrame *frame = Frame();
  if (!frame) return FALSE;
  // Position p inserts before the p-th directory; 0 at the front; a
  // negative one, or one past the last directory, at the end.
  int count = frame->GetSourceDirCount();
  // With three directories, position 2 gives index 1, 0 gives 0 and -1 gives 3. Position 9 gives
  // 8, which the next line cuts back to 3.
  long index = nPosition > 0 ? nPosition - 1 : nPosition == 0 ? 0 : count;
  if (index > count) index = count;
  // The index now lies between 0 and the directory count, so narrowing it to int loses nothing.
  int answer = frame->InsertSourcePaths(lpszList ? lpszList : "", static_cast<int>(index));
  // Only an answer of 1 makes the frame apply the changed paths; the answer itself goes back to
  // the client either way.
  if (answer == 1) frame->ApplySourcePaths();
  return answer;
}

BOOL CTEV3AutoProxy::SetSourceDir(LPCSTR lpszList) {
  IAutomationFrame *frame = Frame();
  if (!frame) return FALSE;
  // The old directories go first, so the insertion at position 0 starts from an empty list, and
  // the result reports that insertion alone.
  frame->RemoveAllSourcePaths();
  return AddSourceDir(lpszList, 0);
}

BSTR CTEV3AutoProxy::SourceDir() {
  IAutomationFrame *frame = Frame();
  // The cast gives both branches of the conditional the same type, const char *.
  return TextResult(frame ? static_cast<const char *>(frame->GetSourcePaths()) : "");
}

short CTEV3AutoProxy::TraceLoad(LPCSTR lpszRules) {
  IAutomationFrame *frame = Frame();
  // The result has three values: 0 when there is no frame or its trace state is 0, 1 when the
  // rules were loaded, 2 when loading them failed.
  if (!frame || frame->GetTraceState() == 0) return 0;
  return frame->LoadCaptureRules(lpszRules ? lpszRules : "") == 0 ? 1 : 2;
}

short CTEV3AutoProxy::TraceToggle(BOOL bOn) {
  IAutomationFrame *frame = Frame();
  if (!frame || frame->GetTraceState() == 0) return 0;
  // Uses the same codes as TraceLoad: the frame's 0 for success becomes 1, anything else 2.
  return frame->EnableTracing(bOn) == 0 ? 1 : 2;
}

BOOL CTEV3AutoProxy::SetAci(LPCSTR lpszText) {
  IAutomationFrame *frame = Frame();
  CDBE_Target *target = frame ? frame->GetConnectedEngineTarget() : nullptr;
  IAutomationHost *host = GetAutomationHost();
  CRouter *router = host ? host->GetRouter() : nullptr;
  // A connected target, a router and a target that has an ACI command are all needed before
  // anything is changed.
  if (!target || !router || !target->HasACICommand()) return FALSE;
  target->SetACICommand(lpszText ? lpszText : "");
  // The text is first stored in the target object, and SetData then hands that object to the
  // router. The client gets TRUE only if the router accepts it.
  return router->SetData(target) == ROUTER_Ok;
}

// ------------------------------------------------------------------ internals, display formats and statistics

namespace {

CRouter *AutomationRouter() {
  IAutomationHost *host = GetAutomationHost();
  return host ? host->GetRouter() : nullptr;
}

// Display formats automation does not list: the printf-style ones and the
// fixed-point (Q) ones.
bool IsListedFormat(const CString &key) {
  // The printf test is case-sensitive, while the prefix test works on an upper-case copy: "q15"
  // and "uq8" are dropped, "unsigned" stays because its first two letters are "UN".
  if (key.Find("printf") >= 0) return false;
  CString upper = key;
  upper.MakeUpper();
  return !(upper.Left(1) == "Q" || upper.Left(2) == "UQ");
}

}  // namespace

LPDISPATCH CTEV3AutoProxy::GetDbgInternals() {
  // Made before the checks so that the failure path also has a collection, an empty one, to
  // return.
  CColObject *collection = new CColObject(CColObject::kOwning);
  CRouter *router = AutomationRouter();
  CDBEC_List list;
  if (!router || router->GetInternalList(&list) != ROUTER_Ok) {
    ReportAutoError(AUTO_NoCollection);
    return collection->GetIDispatch(FALSE);
  }
  // Each expression owns its value and gives it back at its end.
  while (CDBE_Param item = list.GetNextValueOut()) {
    // An item that is a value passes to its expression, and the expression to the owning
    // collection. Any other item has no such owner and is given back through the router at once.
    if (CDBE_Value *value = dynamic_cast<CDBE_Value *>(item.GetObject()))
      collection->Add(new CExpression(value, CExpression::kUnattached, CExpression::kOwnsValue));
    else
      router->DeleteItem(item);
  }
  return collection->GetIDispatch(FALSE);
}

LPDISPATCH CTEV3AutoProxy::ListFormat(short nSize) {
  CColObject *collection = new CColObject(CColObject::kOwning);
  CRouter *router = AutomationRouter();
  CDisplayEnumeration formats;
  // Without a display-format control there is nothing to enumerate.
  unsigned long status =
      router && router->GetEDMCount() > 0 ? router->EDMEnumDisplayFormats(reinterpret_cast<LONG_PTR>(&formats)) : 0;
  // Only 8 and 32 count as a finished enumeration. The 0 set above for a missing router or control
  // therefore takes the error path, which returns the empty collection.
  if (status != 8 && status != 32) {
    ReportAutoError(AUTO_NoCollection);
    return collection->GetIDispatch(FALSE);
  }
  for (int i = 0; i < formats.size(); i++) {
    CString key, name, parameters;
    int size = 0, id = 0;
    if (!formats.get(i, key, name, parameters, size, id)) continue;
    // A size of -1 lists formats of every size; 4, for example, keeps only those whose size is 4.
    // The key filter applies in both cases.
    if ((nSize != -1 && size != nSize) || !IsListedFormat(key)) continue;
    collection->Add(new CFormatObj(key, name, static_cast<short>(size)));
  }
  return collection->GetIDispatch(FALSE);
}

// The statistics members keep no state in the root: each call looks up the site manager and router
// afresh, and either may be null when passed on.
LPDISPATCH CTEV3AutoProxy::GetStatistics() { return AutoGetStatistics(SiteManager(), AutomationRouter()); }
BOOL CTEV3AutoProxy::AddStatEntry(LPCSTR lpszName) {
  return AutoAddStatEntry(SiteManager(), AutomationRouter(), lpszName);
}
BOOL CTEV3AutoProxy::DeleteStatEntry(LPCSTR lpszName) {
  return AutoDeleteStatEntry(SiteManager(), AutomationRouter(), lpszName);
}
