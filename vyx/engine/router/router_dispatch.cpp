// The router's request dispatcher: target-2 view requests of the lists,
// views and dialogs, each mapped to an engine operation, an EDM forward, a
// statistics operation of the site manager, a main-frame trace command or a
// small router service, run synchronously; the block's fourth word receives
// the status (266 for a code the router does not serve).
#include "engine/actionpoints/action_point_list.h"
#include "engine/objects/target_objects.h"
#include "engine/siteman/site_man.h"
#include "requests/list_requests.h"
#include "router.h"
#include "shell/app/tev3_app.h"
#include "shell/dialogs/set_pc_dialog.h"
#include "shell/frame/main_frame.h"

namespace {
// Main-frame trace commands of requests 115 to 117.
constexpr UINT kCmdTraceCapture = 33991, kCmdTraceMacrocell = 33990, kCmdTraceMacrocellState = 33992;

CSiteMan *SiteMan() {
  CTEV3App *app = GetTEV3App();
  return app ? app->GetSiteMan() : nullptr;
}

template <class T>
T *ObjectOf(LONG_PTR word) {
  return static_cast<T *>(reinterpret_cast<CQuillet *>(word));
}
}  // namespace

BOOL CRouter::HandleRequest(long, long nCode, LONG_PTR block, long) {
  tagROUTER_BLOCK *request = reinterpret_cast<tagROUTER_BLOCK *>(block);
  const LONG_PTR first = request->first, second = request->second;
  const CDBE_Param param1(reinterpret_cast<const void *>(first));
  const CDBE_Param param2(reinterpret_cast<const void *>(second));
  CSiteMan *siteMan = SiteMan();
  unsigned long status = kRouterOk;
  switch (nCode) {
    case 53: status = GetArrayThreshold(reinterpret_cast<int *>(first)); break;
    case 78:
    case 80: status = GetData(param1); break;
    case 79: status = CreateItem(param1, param2); break;
    case 81:
    case 83: status = SetData(param1); break;
    case 82: status = ModifyItem(param1, param2); break;
    case 84:
    case 85: status = DeleteItem(param1); break;
    case 86: status = StepIn(ObjectOf<CDBE_Thread>(first)); break;
    case 87: status = Step(ObjectOf<CDBE_Thread>(first)); break;
    case 88: status = StepOut(ObjectOf<CDBE_Thread>(first)); break;
    case 89: status = Go(ObjectOf<CDBE_Thread>(first)); break;
    case 90: status = RunTo(ObjectOf<CDBEC_RunToRequest>(first)); break;
    case 91: status = Stop(ObjectOf<CDBE_Thread>(first), DBE_BREAK_Software); break;
    case 92: status = ExpandList(param1, param2); break;
    case 93: status = OpenFile(param1, ObjectOf<CDBEC_Single>(second)); break;
    case 94:
    case 101: status = GetLines(param1, param2); break;
    case 95: status = EDMFormatValue(first, second); break;
    case 96: status = EDMRequest96(first, second); break;
    case 97: status = EDMEditValue(first, second); break;
    case 98: status = EDMQueryFormat(first, second); break;
    case 99: status = EDMQueryDefFormat(first, second); break;
    case 100: status = GetInternalList(param1); break;
    case 102: {
      // Set PC with confirmation: the dialog's answer does not change the status.
      CSetPCDlg dialog(nullptr);
      CDBEC_SetPCRequest *setPC = ObjectOf<CDBEC_SetPCRequest>(first);
      dialog.SetRequest(setPC);
      if (dialog.DoModal() == IDOK) SetPC(setPC);
      break;
    }
    case 103: status = EDMEnumDisplayFormats(first); break;
    case 104: status = EDMRequest104(first); break;
    case 105: status = EDMImportFormats(first); break;
    case 106: status = EDMGetExternalFormat(first); break;
    case 107: status = siteMan ? siteMan->AddStatistic(first) : kRouterOk; break;
    case 108: status = siteMan ? siteMan->DeleteStatistic(first) : kRouterOk; break;
    case 109: status = siteMan ? siteMan->CopyStatistics(first) : kRouterOk; break;
    case 110: status = siteMan ? siteMan->RefreshStatistics(first, second) : kRouterOk; break;
    case 111: {
      int suspend = static_cast<int>(first);
      if (suspend == m_bStopNotificationsSuspended) break;
      m_bStopNotificationsSuspended = suspend;
      if (suspend) break;
      // Resumed: every deferred unit is told once, in the map's order.
      POSITION pos = m_deferredStops.GetStartPosition();
      while (pos) {
        void *key = nullptr, *value = nullptr;
        m_deferredStops.GetNextAssoc(pos, key, value);
        CUnit *unit = static_cast<CUnit *>(value);
        CDBE_Thread *thread = unit->GetEngineThread();
        if (thread && thread->GetVariableScope()) thread->GetVariableScope()->SetCallStackEntry(nullptr);
        unit->SetStateChanged(true);
        if (siteMan) siteMan->Notify(unit, 32, thread, 0, 0);
      }
      m_deferredStops.RemoveAll();
      CTEV3App *app = GetTEV3App();
      if (app && app->GetActionPtList()) app->GetActionPtList()->PurgeInvalid();
      break;
    }
    case 112: status = LoadTraceData(param1); break;
    case 113: status = TraceRequest(param1); break;
    case 114:
      if (m_pMainFrame) m_pMainFrame->EnableTracing(!m_pMainFrame->IsTracingEnabled());
      break;
    case 115:
    case 116:
    case 117:
      if (m_pMainFrame && m_pMainFrame->GetSafeHwnd()) {
        UINT command = nCode == 115 ? kCmdTraceCapture : nCode == 116 ? kCmdTraceMacrocell : kCmdTraceMacrocellState;
        ::SendMessageA(m_pMainFrame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
      }
      break;
    case 122:
      if (int *answer = reinterpret_cast<int *>(first)) *answer = m_bEngineEventPending.load() ? 0 : 1;
      break;
    default: request->status = LIST_UnknownRequest; return FALSE;
  }
  request->status = static_cast<long>(status);
  return TRUE;
}
