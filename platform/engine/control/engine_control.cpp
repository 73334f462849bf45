// The engine control's class, its dispatch map and its library's
// self-registration.
#include "engine_control.h"

IMPLEMENT_DYNCREATE(CEngineControl, COleControl)
IMPLEMENT_CONTROL_CLASS(CEngineControl, ENGINE_CONTROL_CLSID)

// The 36 methods, each by its name and dispatch id with its one or two
// arguments (engine_methods.h).
#define ENGINE_METHOD(name, id, arguments) \
  DISP_FUNCTION_ID(CEngineControl, #name, id, Method##arguments<id>, VT_I4, VTS_I4)
// clang-format off
BEGIN_DISPATCH_MAP(CEngineControl, COleControl)
  QOR_ENGINE_METHODS(ENGINE_METHOD)
END_DISPATCH_MAP()
// clang-format on
#undef ENGINE_METHOD

CEngineControl::CEngineControl() : m_pCore(new engine_control::EngineCore([this] { return Sink(); })) {}

CEngineControl::~CEngineControl() { m_pCore.reset(); }

long CEngineControl::Dispatch(long id, long first, long second) {
  return m_pCore->dispatch(id, static_cast<unsigned long>(first), static_cast<unsigned long>(second));
}

CDBEX_EventSink *CEngineControl::Sink() {
  HWND window = m_hWnd;
  return window ? CDBEX_EventSink::FromControlId(static_cast<UINT>(::GetDlgCtrlID(window))) : nullptr;
}

void CEngineControl::Drain() { m_pCore->drain(); }

// ------------------------------------------------------------------ the library's registration

// The control's class is registered for the current user (as every control
// library of the framework's control host is).
IMPLEMENT_CONTROL_LIBRARY_REGISTRATION()
