// Automation: dispatch maps (methods, read-only properties with a get
// function, properties with a parameter, a default-value alias, fixed
// identifiers), interface maps, class factories, controls and the event maps
// of the windows that host them.
//
// Dispatch identifiers: an entry without a fixed identifier is numbered by its
// position, from 1, in its class's own map; an entry of the base class's map
// reached through a derived class is 0x10000 + n, two levels down 0x20000 + n.
// A name is looked up from the most derived map upward, so a name repeated in
// a derived map resolves to the derived entry.  Identifier 0 (DISPID_VALUE)
// reaches the member the default-value alias names.
#ifndef FW_OLE_H
#define FW_OLE_H

#include <olectl.h>

#include <utility>

#include "fw_wnd.h"

// ---------------------------------------------------------------- argument conversion

// A member's parameter and result types give the automation types: short I2,
// long I4, long long I8 (an address in the 64-bit configuration), int BOOL
// (the system's BOOL is an int), BSTR, LPCSTR (passed as BSTR), VARIANT,
// LPDISPATCH and LPUNKNOWN; void is EMPTY.  Arguments are converted with
// VariantChangeType, so a text index becomes a number.
namespace fw_disp {

// One argument of a call: the variant converted to the parameter's type, and
// what keeps a converted text alive during the call.
struct Slot {
  VARIANT v;
  CString text;
  Slot() { VariantInit(&v); }
  ~Slot() { VariantClear(&v); }
};

template <class T>
struct Arg;
#define FW_DISP_ARG(T, VT, expr)           \
  template <>                              \
  struct Arg<T> {                          \
    static constexpr VARTYPE vt = VT;      \
    static T get(Slot &s) { return expr; } \
  };
FW_DISP_ARG(short, VT_I2, s.v.iVal)
FW_DISP_ARG(long, VT_I4, s.v.lVal)
FW_DISP_ARG(unsigned long, VT_UI4, s.v.ulVal)
FW_DISP_ARG(int, VT_BOOL, s.v.boolVal != VARIANT_FALSE)  // BOOL
FW_DISP_ARG(long long, VT_I8, s.v.llVal)
FW_DISP_ARG(unsigned long long, VT_UI8, s.v.ullVal)
FW_DISP_ARG(LPDISPATCH, VT_DISPATCH, s.v.pdispVal)
FW_DISP_ARG(LPUNKNOWN, VT_UNKNOWN, s.v.punkVal)
FW_DISP_ARG(BSTR, VT_BSTR, s.v.bstrVal)
#undef FW_DISP_ARG
template <>
struct Arg<LPCSTR> {
  static constexpr VARTYPE vt = VT_BSTR;
  static LPCSTR get(Slot &s) {
    s.text = s.v.bstrVal ? CString(static_cast<LPCWSTR>(s.v.bstrVal)) : CString();
    return s.text;
  }
};
// A VARIANT parameter takes the argument as it came.
template <>
struct Arg<const VARIANT &> {
  static constexpr VARTYPE vt = VT_EMPTY;
  static const VARIANT &get(Slot &s) { return s.v; }
};
template <>
struct Arg<VARIANT> {
  static constexpr VARTYPE vt = VT_EMPTY;
  static VARIANT get(Slot &s) { return s.v; }
};
template <>
struct Arg<VARIANT *> {
  static constexpr VARTYPE vt = VT_EMPTY;
  static VARIANT *get(Slot &s) { return &s.v; }
};

template <class T>
using Plain = std::remove_cv_t<std::remove_reference_t<T>>;
template <class T>
using ArgOf = Arg<std::conditional_t<std::is_same<Plain<T>, VARIANT>::value, const VARIANT &, Plain<T>>>;

// Converts argument i (from the left) of the call into its slot.
FW_API HRESULT convert(DISPPARAMS *pDispParams, UINT i, VARTYPE vt, Slot &slot, UINT *puArgErr);

// The member's result into the call's result variant.
FW_API void store_result(VARIANT *pResult, short value);
FW_API void store_result(VARIANT *pResult, long value);
FW_API void store_result(VARIANT *pResult, unsigned long value);
FW_API void store_result(VARIANT *pResult, int value);  // BOOL
FW_API void store_result(VARIANT *pResult, long long value);
FW_API void store_result(VARIANT *pResult, unsigned long long value);
FW_API void store_result(VARIANT *pResult, BSTR value);
FW_API void store_result(VARIANT *pResult, LPDISPATCH value);
FW_API void store_result(VARIANT *pResult, LPUNKNOWN value);
FW_API void store_result(VARIANT *pResult, VARIANT value);

template <class Obj, class Pmf, class R, class... A, size_t... I>
HRESULT call_with(Obj *pObj, Pmf pfn, DISPPARAMS *pDispParams, VARIANT *pResult, UINT *puArgErr,
                  std::index_sequence<I...>) {
  Slot slots[sizeof...(A) + 1];
  HRESULT hr = S_OK;
  (void)pDispParams;
  (void)puArgErr;
  ((hr = SUCCEEDED(hr) ? convert(pDispParams, UINT(I), ArgOf<A>::vt, slots[I], puArgErr) : hr), ...);
  if (FAILED(hr)) return hr;
  if constexpr (std::is_void<R>::value) {
    (pObj->*pfn)(ArgOf<A>::get(slots[I])...);
    if (pResult) VariantInit(pResult);
  } else {
    R value = (pObj->*pfn)(ArgOf<A>::get(slots[I])...);
    if (pResult) store_result(pResult, value);
  }
  return S_OK;
}

// Calls pfn with the call's arguments converted to its parameter types.
template <class Obj, class C, class R, class... A>
HRESULT call(Obj *pObj, R (C::*pfn)(A...), DISPPARAMS *pDispParams, VARIANT *pResult, UINT *puArgErr,
             UINT nSkip = 0) {
  if (pDispParams->cArgs - nSkip != sizeof...(A)) return DISP_E_BADPARAMCOUNT;
  return call_with<Obj, R (C::*)(A...), R, A...>(pObj, pfn, pDispParams, pResult, puArgErr,
                                                 std::index_sequence_for<A...>());
}

// A property set: the value is the named argument DISPID_PROPERTYPUT (the
// first of rgvarg); the parameters before it.
FW_API HRESULT refuse_set();
template <class Obj>
HRESULT set(Obj *, void (CCmdTarget::*)(), DISPPARAMS *, UINT *) {
  return refuse_set();
}
template <class Obj, class C, class... A>
HRESULT set(Obj *pObj, void (C::*pfn)(A...), DISPPARAMS *pDispParams, UINT *puArgErr) {
  return call(pObj, pfn, pDispParams, nullptr, puArgErr);
}

}  // namespace fw_disp

// ---------------------------------------------------------------- dispatch maps

typedef HRESULT (*AFX_PDISPCALL)(CCmdTarget *pTarget, DISPPARAMS *pDispParams, VARIANT *pResult, UINT *puArgErr);

enum AFX_DISPKIND : BYTE { afxDispMethod = 1, afxDispProperty = 2, afxDispDefaultAlias = 3 };

struct AFX_DISPMAP_ENTRY {
  LPCSTR lpszName;  // null ends the table
  long lDispID;     // DISPID_UNKNOWN: numbered by position
  AFX_DISPKIND kind;
  AFX_PDISPCALL pfnGet;  // a method, or a property's get function
  AFX_PDISPCALL pfnSet;  // a property's set function (null: none)
};

struct AFX_DISPMAP {
  const AFX_DISPMAP *(*pfnGetBaseMap)();
  const AFX_DISPMAP_ENTRY *lpEntries;
};

#define DECLARE_DISPATCH_MAP()                    \
 protected:                                       \
  static const AFX_DISPMAP *GetThisDispatchMap(); \
  const AFX_DISPMAP *GetDispatchMap() const override;

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                        \
  const AFX_DISPMAP *theClass::GetDispatchMap() const { return GetThisDispatchMap(); } \
  const AFX_DISPMAP *theClass::GetThisDispatchMap() {                                  \
    using ThisClass [[maybe_unused]] = theClass;                                       \
    typedef baseClass TheBaseClass;                                                    \
    static const AFX_DISPMAP_ENTRY _dispatchEntries[] = {
#define END_DISPATCH_MAP()                                                                          \
  { nullptr, 0, afxDispMethod, nullptr, nullptr }                                                   \
  }                                                                                                 \
  ;                                                                                                 \
  static const AFX_DISPMAP dispatchMap = {&TheBaseClass::GetThisDispatchMap, &_dispatchEntries[0]}; \
  return &dispatchMap;                                                                              \
  }

#define FW_DISP_GET(pfn)                                                          \
  [](CCmdTarget *p, DISPPARAMS *dp, VARIANT *r, UINT *e) -> HRESULT {             \
    return fw_disp::call(static_cast<ThisClass *>(p), &ThisClass::pfn, dp, r, e); \
  }
#define FW_DISP_SET(pfn)                                                      \
  [](CCmdTarget *p, DISPPARAMS *dp, VARIANT *, UINT *e) -> HRESULT {          \
    return fw_disp::set(static_cast<ThisClass *>(p), &ThisClass::pfn, dp, e); \
  }

// The VTS_ and return-type arguments document the member's shape; the types
// are taken from the member itself.
#define DISP_FUNCTION(theClass, szExternalName, pfnMember, vtRetVal, vtsParams) \
  {szExternalName, DISPID_UNKNOWN, afxDispMethod, FW_DISP_GET(pfnMember), nullptr},
#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember, vtRetVal, vtsParams) \
  {szExternalName, dispid, afxDispMethod, FW_DISP_GET(pfnMember), nullptr},
#define DISP_PROPERTY_EX(theClass, szExternalName, pfnGet, pfnSet, vtPropType) \
  {szExternalName, DISPID_UNKNOWN, afxDispProperty, FW_DISP_GET(pfnGet), FW_DISP_SET(pfnSet)},
#define DISP_PROPERTY_EX_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType) \
  {szExternalName, dispid, afxDispProperty, FW_DISP_GET(pfnGet), FW_DISP_SET(pfnSet)},
#define DISP_PROPERTY_PARAM(theClass, szExternalName, pfnGet, pfnSet, vtPropType, vtsParams) \
  {szExternalName, DISPID_UNKNOWN, afxDispProperty, FW_DISP_GET(pfnGet), FW_DISP_SET(pfnSet)},
// Makes the named member the default: identifier 0 reaches it.  The alias
// takes a position of its own.
#define DISP_DEFVALUE(theClass, szName) {szName, DISPID_UNKNOWN, afxDispDefaultAlias, nullptr, nullptr},

// Parameter and result type codes (documentation of the entries; the
// control host's InvokeHelper reads them).
#define VTS_I2       "\x02"
#define VTS_I4       "\x03"
#define VTS_I8       "\x14"
#define VTS_BOOL     "\x0B"
#define VTS_BSTR     "\x08"
#define VTS_VARIANT  "\x0C"
#define VTS_DISPATCH "\x09"
#define VTS_UNKNOWN  "\x0D"
#define VTS_NONE     ""
// An address: a 32-bit integer in the 32-bit configuration, pointer-sized in
// the 64-bit one.
#ifdef _WIN64
#define VTS_ADDRESS VTS_I8
#define VT_ADDRESS  VT_I8
#else
#define VTS_ADDRESS VTS_I4
#define VT_ADDRESS  VT_I4
#endif
// LPCSTR arguments travel as BSTR.
#define VTS_LPCSTR VTS_BSTR

// The error of a refused property set.
#define AFX_SCODE_SET_NOT_SUPPORTED CTL_E_SETNOTSUPPORTED

// ---------------------------------------------------------------- interface maps

typedef LPUNKNOWN (*AFX_PINTERFACE)(CCmdTarget *pTarget);

struct AFX_INTERFACEMAP_ENTRY {
  const IID *piid;  // null ends the table
  AFX_PINTERFACE pfnGet;
};

struct AFX_INTERFACEMAP {
  const AFX_INTERFACEMAP *(*pfnGetBaseMap)();
  const AFX_INTERFACEMAP_ENTRY *pEntry;
};

#define DECLARE_INTERFACE_MAP()                         \
 protected:                                             \
  static const AFX_INTERFACEMAP *GetThisInterfaceMap(); \
  const AFX_INTERFACEMAP *GetInterfaceMap() const override;

#define BEGIN_INTERFACE_MAP(theClass, baseClass)                                              \
  const AFX_INTERFACEMAP *theClass::GetInterfaceMap() const { return GetThisInterfaceMap(); } \
  const AFX_INTERFACEMAP *theClass::GetThisInterfaceMap() {                                   \
    using ThisClass [[maybe_unused]] = theClass;                                              \
    typedef baseClass TheBaseClass;                                                           \
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[] = {
#define END_INTERFACE_MAP()                                                                                 \
  { nullptr, nullptr }                                                                                      \
  }                                                                                                         \
  ;                                                                                                         \
  static const AFX_INTERFACEMAP interfaceMap = {&TheBaseClass::GetThisInterfaceMap, &_interfaceEntries[0]}; \
  return &interfaceMap;                                                                                     \
  }

// The class's own dispatch interface identifier, answered by its IDispatch.
#define INTERFACE_DISPATCH(theClass, iid) {&iid, [](CCmdTarget *p) -> LPUNKNOWN { return p->GetIDispatch(FALSE); }},
// A standard interface the class implements in a member (a CInterfacePart).
#define INTERFACE_PART(theClass, iid, member) \
  {&iid, [](CCmdTarget *p) -> LPUNKNOWN { return &static_cast<ThisClass *>(p)->member; }},

// A member that implements one interface for its object: the three IUnknown
// entries forward to the object's external reference counting.
template <class ITF>
struct CInterfacePart : public ITF {
  CCmdTarget *m_pOwner = nullptr;
  STDMETHOD(QueryInterface)(REFIID riid, void **ppv) override {
    return m_pOwner->ExternalQueryInterface(&riid, ppv);
  }
  STDMETHOD_(ULONG, AddRef)() override { return m_pOwner->ExternalAddRef(); }
  STDMETHOD_(ULONG, Release)() override { return m_pOwner->ExternalRelease(); }
};

// ---------------------------------------------------------------- class factories

// The class factory of one creatable class: registered with the system while
// the program runs, for single use unless bMultiInstance (each client that
// creates the object then gets a process of its own).
class FW_API COleObjectFactory : public CCmdTarget {
  DECLARE_DYNAMIC(COleObjectFactory)
 public:
  COleObjectFactory(REFCLSID clsid, CRuntimeClass *pRuntimeClass, BOOL bMultiInstance, LPCSTR lpszProgID);
  ~COleObjectFactory() override;
  BOOL Register();
  void Revoke();
  BOOL IsRegistered() const { return m_dwRegister != 0; }
  // Writes the per-user registration (HKEY_CURRENT_USER\Software\Classes):
  // the program as the class's local server and the ProgID.
  BOOL UpdateRegistry(BOOL bRegister = TRUE);
  static BOOL RegisterAll();
  static void RevokeAll();
  static BOOL UpdateRegistryAll(BOOL bRegister = TRUE);
  virtual CCmdTarget *OnCreateObject();
  void OnFinalRelease() override {}  // static objects of the program

  CLSID m_clsid;
  CRuntimeClass *m_pRuntimeClass;
  BOOL m_bMultiInstance;
  LPCSTR m_lpszProgID;
  DWORD m_dwRegister;
  COleObjectFactory *m_pNextFactory;

  struct XClassFactory : public IClassFactory {
    COleObjectFactory *m_pOwner;
    STDMETHOD(QueryInterface)(REFIID riid, void **ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(CreateInstance)(IUnknown *pUnkOuter, REFIID riid, void **ppv) override;
    STDMETHOD(LockServer)(BOOL fLock) override;
  } m_xClassFactory;
};

#define DECLARE_OLECREATE(class_name) \
 public:                              \
  static COleObjectFactory factory;   \
  static const GUID guid;
#define IMPLEMENT_OLECREATE(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)           \
  COleObjectFactory class_name::factory(class_name::guid, RUNTIME_CLASS(class_name), FALSE, external_name); \
  const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};

// The framework's automation set-up of a program: COM in its apartment.
FW_API BOOL AfxOleInit();
// A CLSID from its text ("{...}"); FALSE when the text is none.
FW_API BOOL AfxClsidFromText(LPCSTR lpszText, CLSID &clsid);

// ---------------------------------------------------------------- controls

// The base of the framework's controls: a window with automation that its
// host calls by dispatch id and that fires events into its host window's
// control-event map through its connection point.
class FW_API COleControl : public CWnd {
  DECLARE_DYNAMIC(COleControl)
 public:
  COleControl();
  ~COleControl() override;
  // Fires event dispid with arguments described by the VTS_ list.
  void FireEvent(DISPID dispid, const BYTE *pbParams, ...);
  void PostNcDestroy() override;
  // The host's event sink (through the connection point), or null.
  LPDISPATCH m_pEventSink;

  struct XConnPtContainer : public CInterfacePart<IConnectionPointContainer> {
    STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints **ppEnum) override;
    STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint **ppCP) override;
  } m_xConnPtContainer;
  struct XConnPt : public CInterfacePart<IConnectionPoint> {
    STDMETHOD(GetConnectionInterface)(IID *pIID) override;
    STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer **ppCPC) override;
    STDMETHOD(Advise)(IUnknown *pUnkSink, DWORD *pdwCookie) override;
    STDMETHOD(Unadvise)(DWORD dwCookie) override;
    STDMETHOD(EnumConnections)(IEnumConnections **ppEnum) override;
  } m_xConnPt;

 protected:
  DECLARE_INTERFACE_MAP()
};

// What makes one control class: its CLSID and runtime class (dynamically
// creatable, derived from COleControl).  A control library enters its classes
// when it is loaded (one static record per class).
struct FW_API AFX_CONTROLCLASS {
  AFX_CONTROLCLASS(LPCSTR lpszClsid, CRuntimeClass *pClass);
  ~AFX_CONTROLCLASS();
  CLSID m_clsid;
  CRuntimeClass *m_pClass;
};
#define IMPLEMENT_CONTROL_CLASS(class_name, clsid_text) \
  static AFX_CONTROLCLASS _fw_control_##class_name(clsid_text, RUNTIME_CLASS(class_name));

// Writes the per-user registration of the library's control classes
// (HKEY_CURRENT_USER\Software\Classes\CLSID\{...}\InprocServer32 = the
// library): a control library's DllRegisterServer calls it.
FW_API HRESULT AfxRegisterControlLibrary(HMODULE hLibrary);
FW_API HRESULT AfxUnregisterControlLibrary(HMODULE hLibrary);

// The two registration entries of a control library, expanded once in one
// of its sources: its control classes registered (or removed) for the
// current user with the library that expands this as their server.
#define IMPLEMENT_CONTROL_LIBRARY_REGISTRATION()                                                                \
  static HMODULE AfxThisControlLibrary() {                                                                      \
    HMODULE module = nullptr;                                                                                   \
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, \
                         reinterpret_cast<LPCSTR>(&AfxThisControlLibrary), &module);                            \
    return module;                                                                                              \
  }                                                                                                             \
  extern "C" __declspec(dllexport) HRESULT DllRegisterServer() {                                                \
    return AfxRegisterControlLibrary(AfxThisControlLibrary());                                                  \
  }                                                                                                             \
  extern "C" __declspec(dllexport) HRESULT DllUnregisterServer() {                                              \
    return AfxUnregisterControlLibrary(AfxThisControlLibrary());                                                \
  }

// ---------------------------------------------------------------- control-event maps

#define DECLARE_EVENTSINK_MAP()                   \
 protected:                                       \
  static const AFX_MSGMAP *GetThisEventSinkMap(); \
  const AFX_MSGMAP *GetEventSinkMap() const override;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                        \
  const AFX_MSGMAP *theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); } \
  const AFX_MSGMAP *theClass::GetThisEventSinkMap() {                                   \
    using ThisClass [[maybe_unused]] = theClass;                                        \
    typedef baseClass TheBaseClass;                                                     \
    static const AFX_MSGMAP_ENTRY _eventEntries[] = {
#define END_EVENTSINK_MAP()                                                                   \
  { 0, 0, 0, 0, nullptr, nullptr }                                                            \
  }                                                                                           \
  ;                                                                                           \
  static const AFX_MSGMAP eventMap = {&TheBaseClass::GetThisEventSinkMap, &_eventEntries[0]}; \
  return &eventMap;                                                                           \
  }

namespace fw_disp {
// An event handler's answer: TRUE handled (a void handler always handles).
template <class Obj, class C, class R, class... A>
BOOL call_event(Obj *pObj, R (C::*pfn)(A...), AFX_MSGCALL &c, BOOL) {
  DISPPARAMS *dp = static_cast<DISPPARAMS *>(c.pExtra);
  UINT err = 0;
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = call(pObj, pfn, dp, &result, &err);
  BOOL bHandled = SUCCEEDED(hr) && (result.vt == VT_EMPTY || (result.vt == VT_BOOL && result.boolVal));
  VariantClear(&result);
  return bHandled;
}
// A range handler: the first parameter is the control id, the rest the
// event's arguments.
template <class Obj, class C, class R, class... A, size_t... I>
BOOL call_range_with(Obj *pObj, R (C::*pfn)(UINT, A...), AFX_MSGCALL &c, std::index_sequence<I...>) {
  DISPPARAMS *dp = static_cast<DISPPARAMS *>(c.pExtra);
  if (dp->cArgs != sizeof...(A)) return FALSE;
  Slot slots[sizeof...(A) + 1];
  UINT err = 0;
  HRESULT hr = S_OK;
  (void)err;
  ((hr = SUCCEEDED(hr) ? convert(dp, UINT(I), ArgOf<A>::vt, slots[I], &err) : hr), ...);
  if (FAILED(hr)) return FALSE;
  if constexpr (std::is_void<R>::value) {
    (pObj->*pfn)(c.nID, ArgOf<A>::get(slots[I])...);
    return TRUE;
  } else {
    return BOOL((pObj->*pfn)(c.nID, ArgOf<A>::get(slots[I])...));
  }
}
template <class Obj, class C, class R, class... A>
BOOL call_range(Obj *pObj, R (C::*pfn)(UINT, A...), AFX_MSGCALL &c) {
  return call_range_with(pObj, pfn, c, std::index_sequence_for<A...>());
}
}  // namespace fw_disp

// The event dispid of the control with this id (or in this id range).
#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams)                                                 \
  {WM_FW_CONTROLEVENT, UINT(dispid), UINT(id), UINT(id), nullptr, [](CCmdTarget *p, AFX_MSGCALL &c) -> BOOL { \
     return fw_disp::call_event(static_cast<ThisClass *>(p), &ThisClass::pfnHandler, c, FALSE);               \
   }},
#define ON_EVENT_RANGE(theClass, idFirst, idLast, dispid, pfnHandler, vtsParams)         \
  {WM_FW_CONTROLEVENT,                                                                   \
   UINT(dispid),                                                                         \
   UINT(idFirst),                                                                        \
   UINT(idLast),                                                                         \
   nullptr,                                                                              \
   [](CCmdTarget *p, AFX_MSGCALL &c) -> BOOL {                                           \
     return fw_disp::call_range(static_cast<ThisClass *>(p), &ThisClass::pfnHandler, c); \
   }},

#endif
