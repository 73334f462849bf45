// The shared services of the target objects' automation members.
#include "object_automation.h"

#include "shell/app/command_state.h"
#include "shell/app/tev3_app.h"
#include "tev3err.h"

namespace objects_auto {

void ReportAutoError(unsigned long code) { CTEVError(code).ProcessAutoErrorCode(); }

LPDISPATCH NoCollection() {
  ReportAutoError(kNoCollection);
  return nullptr;
}

LPDISPATCH DispatchOf(CCmdTarget *object) { return object ? object->GetIDispatch(TRUE) : nullptr; }

BSTR TextResult(const char *text) { return CString(text ? text : "").AllocSysString(); }

CRouter *Router() {
  CTEV3App *app = GetTEV3App();
  return app ? app->GetRouter() : nullptr;
}

CSiteMan *SiteMan() {
  CTEV3App *app = GetTEV3App();
  return app ? app->GetSiteMan() : nullptr;
}

bool ActionAllowed(int action, CTargetObj *object, CDBE_Thread *thread) {
  CTEV3App *app = GetTEV3App();
  CCommandState *state = app ? app->GetCommandState() : nullptr;
  if (state && state->IsActionEnabled(action, object, thread ? thread->GetParent() : nullptr)) return true;
  ReportAutoError(kActionRefused);
  return false;
}

CQuillet *ResolveHandle(long handle, tagQuilletClass tag) {
  if (handle == 0) return nullptr;
  CQuillet *object = CQuillet::FromHandle(static_cast<unsigned long>(handle));
  return object && object->Type() == tag ? object : nullptr;
}

long HandleOf(const CQuillet *object) { return object ? static_cast<long>(object->Handle()) : 0; }

}  // namespace objects_auto
