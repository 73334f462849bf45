// The router's request dispatcher: target-2 view requests of the lists,
// views and dialogs, a table of (code, handler) whose handlers map each code
// to an engine operation, an EDM forward, a statistics operation of the site
// manager, a main-frame trace command or a small router service, run
// synchronously; the block's fourth word receives the status
// (ROUTER_UnknownRequest for a code the router does not serve).
#include "action_points.h"
#include "list_requests.h"
#include "router.h"
#include "router_frame.h"
#include "router_host.h"
#include "site_man.h"
#include "target_objects.h"
#include "view_requests.h"

namespace {
// The main frame's trace commands.
constexpr UINT kCmdTraceCapture = 33991, kCmdTraceMacrocell = 33990, kCmdTraceMacrocellState = 33992;

// The block carries an object as a bare word holding the address of its CQuillet base. Nothing
// checks the type at run time, so a handler must name the class that its code's senders really
// pass.
template <class T>
T *ObjectOf(LONG_PTR word) {
  // The word goes back to CQuillet first, and static_cast then steps down to T, which applies any
  // offset between the base and the derived object. Reinterpreting the word straight as T would
  // lose that offset. A zero word stays a null pointer.
  return static_cast<T *>(reinterpret_cast<CQuillet *>(word));
}
// Wraps the word as it stands, neither reading nor checking what it points to. A zero word becomes
// a parameter built from a null pointer.
CDBE_Param ParamOf(LONG_PTR word) { return CDBE_Param(reinterpret_cast<const void *>(word)); }
}  // namespace

// The handlers of the dispatcher's table: each serves the codes of its rows
// with the block's two words and answers the status to write.
class CRouterRequests {
 public:
  // The first word is the address of an int, not an engine object, so it is passed as a plain
  // pointer and the second word is ignored.
  static unsigned long ArrayThreshold(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.GetArrayThreshold(reinterpret_cast<int *>(first));
  }
  // Shared by REQ_ReadValue and REQ_EvaluateValues. The code is not passed on, so the router
  // treats both alike.
  static unsigned long GetData(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.GetData(ParamOf(first));
  }
  static unsigned long CreateItem(CRouter &router, long, LONG_PTR first, LONG_PTR second) {
    return router.CreateItem(ParamOf(first), ParamOf(second));
  }
  // Serves REQ_WriteValue and REQ_SetStringInChildren. Any difference between them has to lie in
  // the parameter, because the code is dropped here.
  static unsigned long SetData(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.SetData(ParamOf(first));
  }
  static unsigned long ModifyItem(CRouter &router, long, LONG_PTR first, LONG_PTR second) {
    return router.ModifyItem(ParamOf(first), ParamOf(second));
  }
  // Releasing a value and deleting an item are the same operation here: both rows of the table
  // lead to this handler.
  static unsigned long DeleteItem(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.DeleteItem(ParamOf(first));
  }
  static unsigned long StepIn(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.StepIn(ObjectOf<CDBE_Thread>(first));
  }
  static unsigned long Step(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.Step(ObjectOf<CDBE_Thread>(first));
  }
  static unsigned long StepOut(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.StepOut(ObjectOf<CDBE_Thread>(first));
  }
  static unsigned long Go(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.Go(ObjectOf<CDBE_Thread>(first));
  }
  // Unlike the step and go handlers, this one expects a CDBEC_RunToRequest in the first word, not
  // a thread.
  static unsigned long RunTo(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.RunTo(ObjectOf<CDBEC_RunToRequest>(first));
  }
  // The break kind is fixed here, so a block cannot ask for another one.
  static unsigned long Stop(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.Stop(ObjectOf<CDBE_Thread>(first), DBE_BREAK_Software);
  }
  static unsigned long ExpandList(CRouter &router, long, LONG_PTR first, LONG_PTR second) {
    return router.ExpandList(ParamOf(first), ParamOf(second));
  }
  static unsigned long OpenFile(CRouter &router, long, LONG_PTR first, LONG_PTR second) {
    return router.OpenFile(ParamOf(first), ObjectOf<CDBEC_Single>(second));
  }
  static unsigned long GetLines(CRouter &router, long, LONG_PTR first, LONG_PTR second) {
    return router.GetLines(ParamOf(first), ParamOf(second));
  }
  // The EDM forwards hand over the raw words without converting them, so their meaning is settled
  // by the router's EDM methods.
  static unsigned long FormatValue(CRouter &router, long, LONG_PTR first, LONG_PTR second) {
    return router.EDMFormatValue(first, second);
  }
  static unsigned long FormatRequest96(CRouter &router, long, LONG_PTR first, LONG_PTR second) {
    return router.EDMRequest96(first, second);
  }
  static unsigned long EditValue(CRouter &router, long, LONG_PTR first, LONG_PTR second) {
    return router.EDMEditValue(first, second);
  }
  static unsigned long QueryFormat(CRouter &router, long, LONG_PTR first, LONG_PTR second) {
    return router.EDMQueryFormat(first, second);
  }
  static unsigned long QueryDefFormat(CRouter &router, long, LONG_PTR first, LONG_PTR second) {
    return router.EDMQueryDefFormat(first, second);
  }
  static unsigned long GetInternalList(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.GetInternalList(ParamOf(first));
  }
  // Set PC with confirmation: the dialog's answer does not change the status.
  static unsigned long SetPCDialog(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    CDBEC_SetPCRequest *setPC = ObjectOf<CDBEC_SetPCRequest>(first);
    // The dialog and SetPC share one request object, so whatever the dialog leaves in it is what
    // gets applied. Without an application object no dialog runs and the PC stays as it is. The
    // result of SetPC is dropped as well.
    if (router.m_pApp && router.m_pApp->RunSetPCDlg(setPC) == IDOK) router.SetPC(setPC);
    return ROUTER_Ok;
  }
  static unsigned long EnumDisplayFormats(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.EDMEnumDisplayFormats(first);
  }
  static unsigned long FormatRequest104(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.EDMRequest104(first);
  }
  static unsigned long ImportFormats(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.EDMImportFormats(first);
  }
  static unsigned long GetExternalFormat(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.EDMGetExternalFormat(first);
  }
  // As in the other statistics handlers, a router without a site manager does nothing and answers
  // ROUTER_Ok.
  static unsigned long AddStatistic(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    CSiteMan *siteMan = router.SiteMan();
    return siteMan ? siteMan->AddStatistic(first) : ROUTER_Ok;
  }
  static unsigned long DeleteStatistic(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    CSiteMan *siteMan = router.SiteMan();
    return siteMan ? siteMan->DeleteStatistic(first) : ROUTER_Ok;
  }
  static unsigned long CopyStatistics(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    CSiteMan *siteMan = router.SiteMan();
    return siteMan ? siteMan->CopyStatistics(first) : ROUTER_Ok;
  }
  static unsigned long RefreshStatistics(CRouter &router, long, LONG_PTR first, LONG_PTR second) {
    CSiteMan *siteMan = router.SiteMan();
    return siteMan ? siteMan->RefreshStatistics(first, second) : ROUTER_Ok;
  }
  // Word 1 is the new suspension value; resumed, every deferred unit is told
  // once, in the map's order.
  static unsigned long SuspendStopNotices(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    int suspend = static_cast<int>(first);
    // Repeating the current value does nothing. The values are compared as integers: going from 0
    // to 1 stores 1 and returns at the next test, while going from 1 to 0 passes both tests and
    // reaches the deferred units.
    if (suspend == router.m_bStopNotificationsSuspended) return ROUTER_Ok;
    // Stored before the units are told, so code called from the loop that reads the flag already
    // sees notices resumed.
    router.m_bStopNotificationsSuspended = suspend;
    if (suspend) return ROUTER_Ok;
    CSiteMan *siteMan = router.SiteMan();
    POSITION pos = router.m_deferredStops.GetStartPosition();
    while (pos) {
      void *key = nullptr, *value = nullptr;
      router.m_deferredStops.GetNextAssoc(pos, key, value);
      // The map holds untyped pointers. The value is the unit, and the key is fetched because
      // GetNextAssoc requires it but is not used.
      CUnit *unit = static_cast<CUnit *>(value);
      CDBE_Thread *thread = unit->GetEngineThread();
      // The call stack entry is cleared before the notice goes out, so a listener that reads the
      // scope does not meet the old one. A unit without an engine thread skips this step but is
      // still marked and announced, with a null thread.
      if (thread && thread->GetVariableScope()) thread->GetVariableScope()->SetCallStackEntry(nullptr);
      unit->SetStateChanged(true);
      if (siteMan) siteMan->Notify(unit, SITE_ExecutionState, thread, 0, 0);
    }
    // Emptied after the walk, since removing entries during it would upset the position, and so
    // that the next resume does not announce these stops again.
    router.m_deferredStops.RemoveAll();
    if (IActionPointList *points = router.ActionPoints()) points->PurgeInvalid();
    return ROUTER_Ok;
  }
  static unsigned long LoadTraceData(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.LoadTraceData(ParamOf(first));
  }
  static unsigned long TraceRequest(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    return router.TraceRequest(ParamOf(first));
  }
  // Flips whatever state tracing is in; both words are ignored and the answer of EnableTracing is
  // dropped.
  static unsigned long SwitchTracing(CRouter &router, long, LONG_PTR, LONG_PTR) {
    if (router.m_pTracing) router.m_pTracing->EnableTracing(!router.m_pTracing->IsTracingEnabled());
    return ROUTER_Ok;
  }
  static unsigned long TraceCommand(CRouter &router, long code, LONG_PTR, LONG_PTR) {
    // The last branch takes every remaining code. With the present table that is
    // REQ_TraceMacrocellState alone, but a further code routed here would also send 33992 unless
    // it gets its own case.
    UINT command = code == REQ_TraceCaptureSetup     ? kCmdTraceCapture
                   : code == REQ_TraceMacrocellSetup ? kCmdTraceMacrocell
                                                     : kCmdTraceMacrocellState;
    if (router.m_pMainFrame) router.m_pMainFrame->SendFrameMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return ROUTER_Ok;
  }
  static unsigned long NoEventPending(CRouter &router, long, LONG_PTR first, LONG_PTR) {
    // The answer is the inverse of the flag: a pending flag of 1 writes 0, and 0 writes 1. The
    // flag is atomic because the engine thread sets it when it posts an event. A null address gets
    // no answer, yet the status is still ROUTER_Ok.
    if (int *answer = reinterpret_cast<int *>(first)) *answer = router.m_bEngineEventPending.load() ? 0 : 1;
    return ROUTER_Ok;
  }
};

namespace {

struct RouterRequestEntry {
  long code;
  // The handlers are static members, so a plain function pointer suffices and the router comes in
  // as an argument. The code is passed along for handlers that serve several codes differently, as
  // TraceCommand does.
  unsigned long (*handler)(CRouter &router, long code, LONG_PTR first, LONG_PTR second);
};

using R = CRouterRequests;
// Searched from the top, and the first match wins, so a second row for the same code would never
// be reached. Several codes may share one handler.
const RouterRequestEntry kRouterRequests[] = {
    {REQ_ArrayExpansionLimit, R::ArrayThreshold},
    {REQ_ReadValue, R::GetData},
    {REQ_CopyExpression, R::CreateItem},
    {REQ_EvaluateValues, R::GetData},
    {REQ_WriteValue, R::SetData},
    {REQ_ModifyItem, R::ModifyItem},
    {REQ_SetStringInChildren, R::SetData},
    {REQ_ReleaseValue, R::DeleteItem},
    {REQ_DeleteItem, R::DeleteItem},
    {REQ_StepIn, R::StepIn},
    {REQ_Step, R::Step},
    {REQ_StepOut, R::StepOut},
    {REQ_Go, R::Go},
    {REQ_RunTo, R::RunTo},
    {REQ_Stop, R::Stop},
    {REQ_GetChildren, R::ExpandList},
    {REQ_OpenFile, R::OpenFile},
    {REQ_GetLines, R::GetLines},
    {REQ_FormatValue, R::FormatValue},
    {REQ_FormatRequest96, R::FormatRequest96},
    {REQ_EditValue, R::EditValue},
    {REQ_QueryFormat, R::QueryFormat},
    {REQ_QueryDefFormat, R::QueryDefFormat},
    {REQ_GetInternalList, R::GetInternalList},
    {REQ_GetLines2, R::GetLines},
    {REQ_SetPCDialog, R::SetPCDialog},
    {REQ_EnumDisplayFormats, R::EnumDisplayFormats},
    {REQ_FormatRequest104, R::FormatRequest104},
    {REQ_ImportFormats, R::ImportFormats},
    {REQ_GetExternalFormat, R::GetExternalFormat},
    {REQ_AddStatistic, R::AddStatistic},
    {REQ_DeleteStatistic, R::DeleteStatistic},
    {REQ_CopyStatistics, R::CopyStatistics},
    {REQ_RefreshStatistics, R::RefreshStatistics},
    {REQ_SuspendStopNotices, R::SuspendStopNotices},
    {REQ_LoadTraceData, R::LoadTraceData},
    {REQ_TraceRequest, R::TraceRequest},
    {REQ_SwitchTracing, R::SwitchTracing},
    {REQ_TraceCaptureSetup, R::TraceCommand},
    {REQ_TraceMacrocellSetup, R::TraceCommand},
    {REQ_TraceMacrocellState, R::TraceCommand},
    {REQ_NoEventPending, R::NoEventPending},
};

}  // namespace

// The return value tells whether the code was found, not whether the operation succeeded: a
// handler that fails still gives TRUE, with its failure in the status.
BOOL CRouter::HandleRequest(long, long nCode, LONG_PTR block, long) {
  // A request without a block has nowhere to take its status: it fails
  // without running anything.
  if (!block) return FALSE;
  tagROUTER_BLOCK *request = reinterpret_cast<tagROUTER_BLOCK *>(block);
  for (const RouterRequestEntry &entry : kRouterRequests) {
    if (entry.code != nCode) continue;
    // The status is written after the handler returns, so while a dialog is open the block still
    // holds its former value. The block must therefore stay valid for the whole call.
    request->status = static_cast<long>(entry.handler(*this, nCode, request->first, request->second));
    return TRUE;
  }
  request->status = ROUTER_UnknownRequest;
  return FALSE;
}
