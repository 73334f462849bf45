// The engine control's class, its dispatch map and its library's
// self-registration.
#include "engine_control.h"

IMPLEMENT_DYNCREATE(CEngineControl, COleControl)
IMPLEMENT_CONTROL_CLASS(CEngineControl, ENGINE_CONTROL_CLSID)

// The 36 methods: one argument for the ids the engine's method table gives
// one, two for the rest.
#define ENGINE_METHOD_1(n) DISP_FUNCTION_ID(CEngineControl, "Method" #n, n, Method1<n>, VT_I4, VTS_I4)
#define ENGINE_METHOD_2(n) DISP_FUNCTION_ID(CEngineControl, "Method" #n, n, Method2<n>, VT_I4, VTS_I4 VTS_I4)
// clang-format off
BEGIN_DISPATCH_MAP(CEngineControl, COleControl)
  ENGINE_METHOD_1(1) ENGINE_METHOD_1(2) ENGINE_METHOD_2(3) ENGINE_METHOD_2(4) ENGINE_METHOD_1(5)
  ENGINE_METHOD_2(6) ENGINE_METHOD_2(7) ENGINE_METHOD_2(8) ENGINE_METHOD_1(9) ENGINE_METHOD_1(10)
  ENGINE_METHOD_1(11) ENGINE_METHOD_1(12) ENGINE_METHOD_1(13) ENGINE_METHOD_1(14) ENGINE_METHOD_1(15)
  ENGINE_METHOD_1(16) ENGINE_METHOD_1(17) ENGINE_METHOD_1(18) ENGINE_METHOD_1(19) ENGINE_METHOD_2(20)
  ENGINE_METHOD_2(21) ENGINE_METHOD_2(22) ENGINE_METHOD_2(23) ENGINE_METHOD_2(24) ENGINE_METHOD_2(25)
  ENGINE_METHOD_2(26) ENGINE_METHOD_2(27) ENGINE_METHOD_2(28) ENGINE_METHOD_1(29) ENGINE_METHOD_2(30)
  ENGINE_METHOD_2(31) ENGINE_METHOD_2(32) ENGINE_METHOD_2(33) ENGINE_METHOD_2(34) ENGINE_METHOD_2(35)
  ENGINE_METHOD_1(36)
END_DISPATCH_MAP()
// clang-format on
#undef ENGINE_METHOD_1
#undef ENGINE_METHOD_2

                                CEngineControl::CEngineControl()
    : m_pCore(new engine_control::EngineCore([this] { return Sink(); })) {
}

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
