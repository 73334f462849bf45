// The engine and display-format control wrappers: creation from the fixed
// CLSIDs or a CLSID text, and the methods by dispatch id.
#include "control_wrappers.h"

#include <cstring>
#include <new>

#include "display_format_methods.h"

// ------------------------------------------------------------------ CDBE
IMPLEMENT_DYNCREATE(CDBE, CWnd)

BOOL CDBE::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID,
                  CCreateContext *) {
  // Both unnamed parameters, the class name and the creation context, are dropped. IsAvailable
  // reports false until a control exists, and the method wrappers below have nothing to dispatch
  // to before then.
  return CreateControl(VYX_ENGINE_CLSID, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

// Runs on each argument of Call1 and Call2, so one parameter type can carry both objects and
// numbers.
long CDBE::WireValue(CDBE_Param param) {
  // A live object of the model travels as its handle number; anything else
  // (0, or a plain value such as a mode word) as itself.
  const void *address = param;
  // The address is checked against the live objects before GetObject is used. A mode word of 3,
  // say, matches no live object, so it skips the handle lookup and travels as 3.
  if (address != nullptr && CQuillet::IsLiveObject(address)) {
    // The cast keeps the 32 bits on Windows, where long is 32 bits wide: handle 0x80000001 travels
    // as a negative long, and WrapperErrorOf casts such a number back to unsigned before its
    // lookup.
    return static_cast<long>(param.GetObject()->Handle());
  }
  return param.GetLong();
}

// The engine's answer: 0, or the handle of the error it made.
static CDBE_Error *WrapperErrorOf(long answer) {
  // Zero means accepted, so it is answered before any handle lookup.
  if (answer == 0) return nullptr;
  // The downcast is unchecked: it relies on a nonzero answer always being the handle of a
  // CDBE_Error.
  return static_cast<CDBE_Error *>(CQuillet::FromHandle(static_cast<unsigned long>(answer)));
}

// The one-argument path. InvokeHelper reads its variable arguments by the type string, so the
// single VTS_I4 must match the one long that WireValue returns; changing either alone would
// misread the argument.
CDBE_Error *CDBE::Call1(DISPID id, CDBE_Param first) {
  long answer = 0;
  InvokeHelper(id, DISPATCH_METHOD, VT_I4, &answer, reinterpret_cast<const BYTE *>(VTS_I4), WireValue(first));
  return WrapperErrorOf(answer);
}

CDBE_Error *CDBE::Call2(DISPID id, CDBE_Param first, CDBE_Param second) {
  long answer = 0;
  // The two adjacent literals join into one type string describing two longs. Every method sent
  // through here therefore passes exactly two values, in the order given.
  InvokeHelper(id, DISPATCH_METHOD, VT_I4, &answer, reinterpret_cast<const BYTE *>(VTS_I4 VTS_I4), WireValue(first),
               WireValue(second));
  return WrapperErrorOf(answer);
}

CDBE_Error *CDBE::GetData(CDBE_Param container) { return Call1(DBE_METHOD_GetData, container); }
CDBE_Error *CDBE::SetData(CDBE_Param container) { return Call1(DBE_METHOD_SetData, container); }
CDBE_Error *CDBE::CreateItem(CDBE_Param item, CDBE_Param single) {
  return Call2(DBE_METHOD_CreateItem, item, single);
}
CDBE_Error *CDBE::ModifyItem(CDBE_Param item, CDBE_Param single) {
  return Call2(DBE_METHOD_ModifyItem, item, single);
}
// Errors returned by the other wrappers come back through here too. A live error object is turned
// into its handle like any other item, and this call can itself answer with a new error.
CDBE_Error *CDBE::DeleteItem(CDBE_Param item) { return Call1(DBE_METHOD_DeleteItem, item); }
CDBE_Error *CDBE::Connect(CDBE_Param environment, CDBE_Param single) {
  return Call2(DBE_METHOD_Connect, environment, single);
}
// The second argument is forwarded as given, not forced to 0, so the caller must really pass zero.
CDBE_Error *CDBE::LoadTarget(CDBE_Param connection, CDBE_Param zero) {
  return Call2(DBE_METHOD_LoadTarget, connection, zero);
}
CDBE_Error *CDBE::GetItemList(CDBE_Param owner, CDBE_Param list) {
  return Call2(DBE_METHOD_GetItemList, owner, list);
}
CDBE_Error *CDBE::LoadImage(CDBE_Param request) { return Call1(DBE_METHOD_LoadImage, request); }
CDBE_Error *CDBE::ReloadImage(CDBE_Param image) { return Call1(DBE_METHOD_ReloadImage, image); }
CDBE_Error *CDBE::LoadSymbols(CDBE_Param request) { return Call1(DBE_METHOD_LoadSymbols, request); }
CDBE_Error *CDBE::LoadMemory(CDBE_Param request) { return Call1(DBE_METHOD_LoadMemory, request); }
CDBE_Error *CDBE::DumpMemory(CDBE_Param request) { return Call1(DBE_METHOD_DumpMemory, request); }
CDBE_Error *CDBE::StepIn(CDBE_Param thread) { return Call1(DBE_METHOD_StepIn, thread); }
CDBE_Error *CDBE::Step(CDBE_Param thread) { return Call1(DBE_METHOD_Step, thread); }
CDBE_Error *CDBE::StepOut(CDBE_Param thread) { return Call1(DBE_METHOD_StepOut, thread); }
CDBE_Error *CDBE::Go(CDBE_Param thread) { return Call1(DBE_METHOD_Go, thread); }
CDBE_Error *CDBE::RunTo(CDBE_Param request) { return Call1(DBE_METHOD_RunTo, request); }
CDBE_Error *CDBE::Stop(CDBE_Param thread) { return Call1(DBE_METHOD_Stop, thread); }
CDBE_Error *CDBE::SetPC(CDBE_Param request, CDBE_Param zero) { return Call2(DBE_METHOD_SetPC, request, zero); }
CDBE_Error *CDBE::ExpandList(CDBE_Param item, CDBE_Param list) { return Call2(DBE_METHOD_ExpandList, item, list); }
CDBE_Error *CDBE::GetInternalList(CDBE_Param owner, CDBE_Param list) {
  return Call2(DBE_METHOD_GetInternalList, owner, list);
}
CDBE_Error *CDBE::OpenFile(CDBE_Param request, CDBE_Param single) {
  return Call2(DBE_METHOD_OpenFile, request, single);
}
CDBE_Error *CDBE::GetLines(CDBE_Param request, CDBE_Param list) { return Call2(DBE_METHOD_GetLines, request, list); }
CDBE_Error *CDBE::InterleaveFile(CDBE_Param input, CDBE_Param single) {
  return Call2(DBE_METHOD_InterleaveFile, input, single);
}
CDBE_Error *CDBE::Method26(CDBE_Param first, CDBE_Param second) { return Call2(DBE_METHOD_Method26, first, second); }
CDBE_Error *CDBE::Method27(CDBE_Param first, CDBE_Param second) { return Call2(DBE_METHOD_Method27, first, second); }
CDBE_Error *CDBE::Method28(CDBE_Param first, CDBE_Param second) { return Call2(DBE_METHOD_Method28, first, second); }
CDBE_Error *CDBE::Method29(CDBE_Param value) { return Call1(DBE_METHOD_Method29, value); }
CDBE_Error *CDBE::Profile(CDBE_Param request, CDBE_Param zero) { return Call2(DBE_METHOD_Profile, request, zero); }
CDBE_Error *CDBE::Method31(CDBE_Param first, CDBE_Param second) { return Call2(DBE_METHOD_Method31, first, second); }
// The order is the reverse of Connect: the zero comes first and the environment second.
CDBE_Error *CDBE::SetEnvironment(CDBE_Param zero, CDBE_Param environment) {
  return Call2(DBE_METHOD_SetEnvironment, zero, environment);
}
CDBE_Error *CDBE::PollExecution(CDBE_Param thread, CDBE_Param zero) {
  return Call2(DBE_METHOD_PollExecution, thread, zero);
}
CDBE_Error *CDBE::GetFormatFiles(CDBE_Param processor, CDBE_Param list) {
  return Call2(DBE_METHOD_GetFormatFiles, processor, list);
}
CDBE_Error *CDBE::TraceRequest(CDBE_Param processor, CDBE_Param request) {
  return Call2(DBE_METHOD_TraceRequest, processor, request);
}
CDBE_Error *CDBE::LoadTraceData(CDBE_Param request) { return Call1(DBE_METHOD_LoadTraceData, request); }

// ------------------------------------------------------------------ CDefEDM
IMPLEMENT_DYNCREATE(CDefEDM, CWnd)

BOOL CDefEDM::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID,
                     CCreateContext *) {
  return CreateControl(VYX_DEFAULT_EDM_CLSID, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

// VT_EMPTY with a null result slot asks for no answer, so the control reports back through the
// records whose addresses travel here. Those records must stay valid for the length of the call.
void CDefEDM::Call(DISPID id, LONG_PTR first, LONG_PTR second) {
  InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE *>(VTS_ADDRESS VTS_ADDRESS),
               first, second);
}

void CDefEDM::FormatValue(LONG_PTR record, LONG_PTR data) { Call(EDM_FormatValue, record, data); }
void CDefEDM::QueryFormat(LONG_PTR record, LONG_PTR data) { Call(EDM_QueryFormat, record, data); }
void CDefEDM::QueryDefFormat(LONG_PTR record, LONG_PTR data) { Call(EDM_QueryDefFormat, record, data); }
void CDefEDM::EditValue(LONG_PTR record, LONG_PTR data) { Call(EDM_EditValue, record, data); }
void CDefEDM::Request96(LONG_PTR first, LONG_PTR second) { Call(EDM_Request96, first, second); }
// Call's type string always describes two words, so a method with only a record still has to
// supply a second one.
void CDefEDM::EnumDisplayFormats(LONG_PTR record) { Call(EDM_EnumDisplayFormats, record, 0); }
void CDefEDM::SetDefaultStyle(LONG_PTR record) { Call(EDM_SetDefaultStyle, record, 0); }
void CDefEDM::Request104(LONG_PTR record) { Call(EDM_Request104, record, 0); }
void CDefEDM::ImportFormats(LONG_PTR record) { Call(EDM_ImportFormats, record, 0); }
void CDefEDM::GetExternalFormat(LONG_PTR record) { Call(EDM_GetExternalFormat, record, 0); }

// ------------------------------------------------------------------ CActiveXHostWnd
CActiveXHostWnd::~CActiveXHostWnd() {
  delete[] m_pszName;
  // The handle is null when no control was created or its window is already gone. Destroying it
  // here happens while the derived object still exists, before the CWnd destructor runs.
  if (m_hWnd != nullptr) DestroyWindow();
}

unsigned long CActiveXHostWnd::CreateFromCLSID(LPCSTR lpszClsid, UINT nID, CWnd *pParent, LPCSTR lpszName) {
  static const RECT empty = {0, 0, 0, 0};
  // A failed creation returns before the name is touched, so any earlier name stays.
  if (!CreateControl(lpszClsid, nullptr, 0, empty, pParent, nID)) return kHostNotCreated;
  // If this yields 35 the control already exists, and its window stays until the host is
  // destroyed.
  return SetName(lpszName);
}

unsigned long CActiveXHostWnd::SetName(LPCSTR lpszName) {
  // A null name is stored as an empty string, so GetName is non-null after any success.
  if (lpszName == nullptr) lpszName = "";
  size_t length = std::strlen(lpszName);
  // One extra char holds the terminator: "abc" takes 4. The nothrow form gives null instead of an
  // exception, which becomes 35.
  char *copy = new (std::nothrow) char[length + 1];
  if (copy == nullptr) return kHostNoMemory;
  std::memcpy(copy, lpszName, length + 1);
  // The old name is freed only after the copy is complete. A failed allocation therefore keeps it,
  // and passing GetName's own pointer back in works.
  delete[] m_pszName;
  m_pszName = copy;
  return kHostOk;
}

unsigned long CActiveXHostWnd::SetId(short nIndex) {
  m_nIndex = nIndex;
  return kHostOk;
}

unsigned long CActiveXHostWnd::ReleaseObject(CActiveXHostWnd *pHost) {
  // The host must come from new, and the caller's pointer is dangling afterwards.
  delete pHost;
  return kHostOk;
}
