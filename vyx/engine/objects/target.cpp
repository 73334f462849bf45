// The target object of the whole target.
#include "target.h"

#include "object_automation.h"
#include "engine_requests.h"

IMPLEMENT_DYNCREATE(CTarget, CTargetObj)

CTarget::CTarget() : CTarget(nullptr) {}

CTarget::CTarget(CDBE_Target *target)
    : CTargetObj(nullptr, static_cast<CDBE_External *>(target), TARGETOBJ_Target), m_pEngineTarget(target) {
  // The engine target is kept in a field of its own.
  SetEngineObject(nullptr);
  if (target) target->SetGUIHandle(this);
}

CTarget::~CTarget() { Dispose(); }

void CTarget::OnDispose() {
  if (m_pEngineTarget) {
    if (m_pEngineTarget->GetGUIHandle() == this) m_pEngineTarget->SetGUIHandle(nullptr);
    // The processor list is emptied and the engine target handed back to the
    // engine, which owns it and its processors.
    m_pEngineTarget->ClearProcessors();
    if (IEngineRequests *router = objects_auto::Router()) router->DeleteItem(m_pEngineTarget);
    m_pEngineTarget = nullptr;
  }
  CTargetObj::OnDispose();
}

int CTarget::GetStatus() const { return 8; }
