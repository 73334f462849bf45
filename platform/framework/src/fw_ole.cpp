// Automation: IDispatch of command targets through their dispatch maps,
// interface maps and reference counting, class factories, controls and their
// host.
#include <cstring>
#include <new>

#include "fw_internal.h"
#include "fw_ole.h"

// ---------------------------------------------------------------- maps of CCmdTarget

const AFX_DISPMAP *CCmdTarget::GetThisDispatchMap() {
  // The root of the dispatch-map chain. Its single entry is the end marker, as the walks stop at a
  // null name, and its null base function ends the walk from map to map.
  static const AFX_DISPMAP_ENTRY entries[] = {{nullptr, 0, afxDispMethod, nullptr, nullptr}};
  static const AFX_DISPMAP map = {nullptr, &entries[0]};
  return &map;
}
const AFX_DISPMAP *CCmdTarget::GetDispatchMap() const { return GetThisDispatchMap(); }

const AFX_INTERFACEMAP *CCmdTarget::GetThisInterfaceMap() {
  // An entry with a null piid ends an interface table, so this root map offers nothing and
  // GetInterface moves on to its fallback.
  static const AFX_INTERFACEMAP_ENTRY entries[] = {{nullptr, nullptr}};
  static const AFX_INTERFACEMAP map = {nullptr, &entries[0]};
  return &map;
}
const AFX_INTERFACEMAP *CCmdTarget::GetInterfaceMap() const { return GetThisInterfaceMap(); }

const AFX_MSGMAP *CCmdTarget::GetThisEventSinkMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}
const AFX_MSGMAP *CCmdTarget::GetEventSinkMap() const { return GetThisEventSinkMap(); }

// ---------------------------------------------------------------- reference counting

void CCmdTarget::EnableAutomation() { m_bAutomation = TRUE; }

LPDISPATCH CCmdTarget::GetIDispatch(BOOL bAddRef) {
  // A target that has not called EnableAutomation has no dispatch interface to give, and its
  // reference count is left alone.
  if (!m_bAutomation) return nullptr;
  if (bAddRef) ExternalAddRef();
  // The interface is a member of the target, so the pointer is good only as long as the target
  // lives. With bAddRef FALSE the caller holds no reference of its own.
  return &m_xDispatch;
}

// Finds the target behind a dispatch pointer by comparing function tables: the first word of a COM
// object points to its table, and the interfaces embedded in command targets share one. A foreign
// object gives null. The target returned carries no added reference.
CCmdTarget *CCmdTarget::FromIDispatch(LPDISPATCH lpDispatch) {
  if (lpDispatch == nullptr) return nullptr;
  // Only dispatch interfaces this framework made have its table.
  static const void *const our_vtable = [] {
    struct Probe : CCmdTarget {
      // Without this call GetIDispatch would return null for the probe and there would be no table
      // to read.
      Probe() { EnableAutomation(); }
    } probe;
    return *reinterpret_cast<const void *const *>(probe.GetIDispatch(FALSE));
  }();
  if (*reinterpret_cast<const void *const *>(lpDispatch) != our_vtable) return nullptr;
  // The cast is valid only because the table matched; on a foreign object it would read an
  // unrelated word as the owner.
  return static_cast<XDispatch *>(lpDispatch)->m_pOwner;
}

DWORD CCmdTarget::ExternalAddRef() { return DWORD(InterlockedIncrement(&m_dwRef)); }

DWORD CCmdTarget::ExternalRelease() {
  LONG n = InterlockedDecrement(&m_dwRef);
  if (n == 0) {
    // With the count back at 1, an AddRef and Release pair inside OnFinalRelease goes 1, 2, 1 and
    // does not reach 0 a second time.
    m_dwRef = 1;  // keeps a release during the final handling from coming back
    OnFinalRelease();
    // The object may already be deleted here, so a constant is returned and no member is touched.
    return 0;
  }
  return DWORD(n);
}

void CCmdTarget::OnFinalRelease() { delete this; }

// Looks an interface up without adding a reference; ExternalQueryInterface adds it. The maps are
// walked from the most derived to the base, so a derived class can replace an interface of its
// base.
LPUNKNOWN CCmdTarget::GetInterface(const IID *iid) {
  // With automation on, IUnknown and IDispatch are the same pointer. COM clients compare IUnknown
  // pointers to tell objects apart, so the answer for IUnknown has to stay the same for the life
  // of the object.
  if (m_bAutomation && (*iid == IID_IUnknown || *iid == IID_IDispatch)) return &m_xDispatch;
  for (const AFX_INTERFACEMAP *pMap = GetInterfaceMap(); pMap;
       pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr)
    for (const AFX_INTERFACEMAP_ENTRY *p = pMap->pEntry; p->piid; p++)
      if (*p->piid == *iid) return p->pfnGet(this);
  // Without automation, IUnknown is the first interface of the map.
  if (*iid == IID_IUnknown) {
    // Only the first entry of the most derived map is looked at. Changing which entry comes first
    // there changes the identity pointer of such objects.
    const AFX_INTERFACEMAP *pMap = GetInterfaceMap();
    if (pMap && pMap->pEntry->piid) return pMap->pEntry->pfnGet(this);
  }
  return nullptr;
}

HRESULT CCmdTarget::ExternalQueryInterface(const IID *iid, LPVOID *ppvObj) {
  if (ppvObj == nullptr) return E_POINTER;
  LPUNKNOWN p = GetInterface(iid);
  *ppvObj = p;
  // The caller's pointer has been set to null by now, as COM requires of a refused query.
  if (p == nullptr) return E_NOINTERFACE;
  ExternalAddRef();
  return S_OK;
}

void CCmdTarget::SetNotSupported() { fw_disp::refuse_set(); }

// ---------------------------------------------------------------- the pending error of a call

namespace {

// What a member reported through SetPendingDispatchError during one automation call.
// InvokeDispatch keeps one on its stack per call and turns it into an EXCEPINFO after the member
// has returned.
struct PendingError {
  BOOL bSet = FALSE;
  WORD wCode = 0;
  CString strDescription;
  SCODE scError = 0;
};
// Points to the record of the innermost call running on this thread, or is null when there is
// none. It refers to a local of InvokeDispatch, so it must be put back before that function
// returns.
thread_local PendingError *pending_error = nullptr;

// Fills the client's error record; a client that passed none is skipped. The two strings are newly
// allocated and belong to the receiver, which frees them as InvokeHelper does.
void fill_excepinfo(EXCEPINFO *pExcepInfo, WORD wCode, LPCSTR lpszDescription, SCODE scError) {
  if (pExcepInfo == nullptr) return;
  std::memset(pExcepInfo, 0, sizeof *pExcepInfo);
  pExcepInfo->wCode = wCode;
  // Only one of wCode and scode may be nonzero. A wCode of 1001 gives scode 0; a wCode of 0 gives
  // scError, or E_FAIL when that is 0 too, so that a failure does not look like success.
  pExcepInfo->scode = wCode ? 0 : (scError ? scError : E_FAIL);
  pExcepInfo->bstrSource = CString(AfxGetAppName()).AllocSysString();
  pExcepInfo->bstrDescription = CString(lpszDescription).AllocSysString();
}

}  // namespace

// Lets a member report a failure without throwing: it records the error and returns normally. A
// second report in the same call replaces the first.
void CCmdTarget::SetPendingDispatchError(WORD wCode, LPCSTR lpszDescription, SCODE scError) {
  if (pending_error == nullptr) return;  // no automation call is running
  pending_error->bSet = TRUE;
  pending_error->wCode = wCode;
  pending_error->strDescription = lpszDescription;
  pending_error->scError = scError;
}

BOOL CCmdTarget::InDispatchCall() { return pending_error != nullptr; }

// While this object lives, the thread looks as if no automation call were running: InDispatchCall
// is FALSE and reported errors are dropped. The destructor brings the hidden call back, so pauses
// have to end in the reverse order of their making.
CDispatchCallPause::CDispatchCallPause() : m_pCall(pending_error) { pending_error = nullptr; }

CDispatchCallPause::~CDispatchCallPause() { pending_error = static_cast<PendingError *>(m_pCall); }

BOOL CCmdTarget::GetPendingDispatchError(CString &description, SCODE &scError) {
  // The output arguments are left untouched when there is nothing to report.
  if (pending_error == nullptr || !pending_error->bSet) return FALSE;
  description = pending_error->strDescription;
  scError = pending_error->scError;
  return TRUE;
}

// ---------------------------------------------------------------- dispatch

namespace {

// The entry of a dispatch identifier: (level << 16) | position, or a fixed one.
const AFX_DISPMAP_ENTRY *entry_of(const AFX_DISPMAP *pMap, DISPID dispid) {
  // Fixed identifiers first, most derived map first.
  for (const AFX_DISPMAP *p = pMap; p; p = p->pfnGetBaseMap ? p->pfnGetBaseMap() : nullptr)
    for (const AFX_DISPMAP_ENTRY *e = p->lpEntries; e->lpszName; e++)
      if (e->lDispID != DISPID_UNKNOWN && e->lDispID == dispid) return e;
  // Positions count from 1, so computed identifiers are positive. Zero and negative values can
  // only be fixed identifiers, and those were tried above.
  if (dispid <= 0) return nullptr;
  // The reverse of the packing in FindDispatchName: 0x10002 is level 1, position 2, the second
  // entry of the first base map.
  UINT nLevel = UINT(dispid) >> 16, nIndex = UINT(dispid) & 0xFFFF;
  for (UINT level = 0; pMap; level++, pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
    if (level != nLevel) continue;
    UINT n = 1;
    // An entry with a fixed identifier is refused by position, so each member answers to one
    // identifier only. Alias entries count as positions too, as they do in FindDispatchName.
    for (const AFX_DISPMAP_ENTRY *e = pMap->lpEntries; e->lpszName; e++, n++)
      if (n == nIndex) return e->lDispID == DISPID_UNKNOWN ? e : nullptr;
    return nullptr;
  }
  return nullptr;
}

}  // namespace

// Finds a member's identifier by name, ignoring case, from the most derived map to the base, so a
// derived member hides a base member of the same name. Computed identifiers depend on the order of
// the entries: inserting one in a map shifts the identifiers after it, which matters to clients
// that stored them.
DISPID CCmdTarget::FindDispatchName(LPCSTR lpszName) const {
  UINT level = 0;
  for (const AFX_DISPMAP *pMap = GetDispatchMap(); pMap;
       level++, pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
    UINT n = 1;
    for (const AFX_DISPMAP_ENTRY *e = pMap->lpEntries; e->lpszName; e++, n++) {
      // A default alias carries the name of the member it stands for. Returning the alias itself
      // would give an identifier that InvokeDispatch refuses.
      if (e->kind == afxDispDefaultAlias || lstrcmpiA(e->lpszName, lpszName) != 0) continue;
      return e->lDispID != DISPID_UNKNOWN ? e->lDispID : DISPID((level << 16) | n);
    }
  }
  return DISPID_UNKNOWN;
}

// Runs one member for a client: it resolves the identifier, runs the getter or setter under a
// fresh pending-error record, and turns exceptions and reported errors into an HRESULT with an
// EXCEPINFO. The client's result is written only on success.
HRESULT CCmdTarget::InvokeDispatch(DISPID dispid, WORD wFlags, DISPPARAMS *pDispParams, VARIANT *pVarResult,
                                   EXCEPINFO *pExcepInfo, UINT *puArgErr) {
  const AFX_DISPMAP *pMap = GetDispatchMap();
  if (dispid == DISPID_VALUE) {
    // The default value: the member the alias names.
    for (const AFX_DISPMAP *p = pMap; p && dispid == DISPID_VALUE;
         p = p->pfnGetBaseMap ? p->pfnGetBaseMap() : nullptr)
      for (const AFX_DISPMAP_ENTRY *e = p->lpEntries; e->lpszName; e++)
        if (e->kind == afxDispDefaultAlias) {
          // The alias is resolved from the most derived map again, so a derived member of that
          // name is used even when a base map holds the alias. If no member has the name, the
          // identifier becomes DISPID_UNKNOWN and the lookup below fails.
          dispid = FindDispatchName(e->lpszName);
          break;
        }
    if (dispid == DISPID_VALUE) return DISP_E_MEMBERNOTFOUND;
  }
  const AFX_DISPMAP_ENTRY *pEntry = entry_of(pMap, dispid);
  if (pEntry == nullptr || pEntry->kind == afxDispDefaultAlias) return DISP_E_MEMBERNOTFOUND;
  // Lets the handlers read the argument count without testing for a null pointer.
  DISPPARAMS noParams = {nullptr, nullptr, 0, 0};
  if (pDispParams == nullptr) pDispParams = &noParams;
  // Methods and property reads are not told apart: whatever is not a put goes to pfnGet.
  BOOL bSet = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  if (bSet && pEntry->kind != afxDispProperty) return DISP_E_MEMBERNOTFOUND;

  // Declared outside the inner block because it is read after the scope has given the thread back
  // to the outer call.
  PendingError pending;
  // The call's pending error stands while the member runs, and the outer
  // call's comes back however the member ends (an exception that leaves
  // this call included).
  struct PendingScope {
    PendingError *outer;
    explicit PendingScope(PendingError *inner) : outer(pending_error) { pending_error = inner; }
    ~PendingScope() { pending_error = outer; }
  };
  // The result is collected here first, so a failing call leaves the client's variant untouched.
  VARIANT result;
  VariantInit(&result);
  HRESULT hr;
  {
    PendingScope scope(&pending);
    try {
      // A property without a setter is refused by an exception, which the handler below turns into
      // DISP_E_EXCEPTION with a text.
      if (bSet)
        hr = pEntry->pfnSet ? pEntry->pfnSet(this, pDispParams, nullptr, puArgErr) : fw_disp::refuse_set();
      else
        hr = pEntry->pfnGet(this, pDispParams, &result, puArgErr);
    } catch (COleDispatchException *e) {
      // The record is filled before the exception is deleted, since the description belongs to the
      // exception.
      fill_excepinfo(pExcepInfo, e->m_wCode, e->m_strDescription, e->m_scError);
      e->Delete();
      hr = DISP_E_EXCEPTION;
    } catch (CException *e) {
      // Other framework exceptions carry no automation code, so their message text and the SCODE
      // worked out from the exception are sent with wCode 0.
      char text[512] = "";
      e->GetErrorMessage(text, sizeof text);
      fill_excepinfo(pExcepInfo, 0, text, COleException::Process(e));
      e->Delete();
      hr = DISP_E_EXCEPTION;
    } catch (const std::bad_alloc &) {
      // Memory ran out inside the member: the client hears so, and the
      // program goes on (no exception may leave a dispatch call).
      hr = E_OUTOFMEMORY;
    }
  }
  // Counts only when the member ended normally. After an exception the record is already filled,
  // and filling it again would lose the first pair of strings.
  if (SUCCEEDED(hr) && pending.bSet) {
    // The member reported a failure and returned its empty result.
    VariantClear(&result);
    fill_excepinfo(pExcepInfo, pending.wCode, pending.strDescription, pending.scError);
    hr = DISP_E_EXCEPTION;
  }
  // The plain copy hands strings and interface pointers over to the client, so the local variant
  // must not be cleared on this path.
  if (SUCCEEDED(hr) && pVarResult)
    *pVarResult = result;
  else
    VariantClear(&result);
  return hr;
}

STDMETHODIMP CCmdTarget::XDispatch::QueryInterface(REFIID riid, void **ppv) {
  return m_pOwner->ExternalQueryInterface(&riid, ppv);
}
STDMETHODIMP_(ULONG) CCmdTarget::XDispatch::AddRef() { return m_pOwner->ExternalAddRef(); }
STDMETHODIMP_(ULONG) CCmdTarget::XDispatch::Release() { return m_pOwner->ExternalRelease(); }
STDMETHODIMP CCmdTarget::XDispatch::GetTypeInfoCount(UINT *pctinfo) {
  // A count of 0 tells clients that there is no type information and that they have to work
  // through names and identifiers.
  if (pctinfo) *pctinfo = 0;
  return S_OK;
}
STDMETHODIMP CCmdTarget::XDispatch::GetTypeInfo(UINT, LCID, ITypeInfo **ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP CCmdTarget::XDispatch::GetIDsOfNames(REFIID, LPOLESTR *rgszNames, UINT cNames, LCID, DISPID *rgDispId) {
  // The first name is the member and the others are its parameters, so at least one is needed.
  if (cNames == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  rgDispId[0] = m_pOwner->FindDispatchName(CString(static_cast<LPCWSTR>(rgszNames[0])));
  if (rgDispId[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  // For a known member with one parameter name the client gets the member's identifier, then
  // DISPID_UNKNOWN, and the call as a whole reports DISP_E_UNKNOWNNAME.
  for (UINT i = 1; i < cNames; i++) {  // named parameters are not offered
    rgDispId[i] = DISPID_UNKNOWN;
    hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}
STDMETHODIMP CCmdTarget::XDispatch::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS *pDispParams,
                                           VARIANT *pVarResult, EXCEPINFO *pExcepInfo, UINT *puArgErr) {
  return m_pOwner->InvokeDispatch(dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
}

// ---------------------------------------------------------------- conversions

namespace fw_disp {

// Brings parameter i, counted from 0 on the left, to type vt in the slot. VT_EMPTY means that the
// type is kept and only a by-reference value is resolved. The parameter must exist: i has to be
// below cArgs.
HRESULT convert(DISPPARAMS *pDispParams, UINT i, VARTYPE vt, Slot &slot, UINT *puArgErr) {
  // rgvarg holds the arguments right to left; a property put's value (the
  // named DISPID_PROPERTYPUT argument) is first and is the last parameter.
  UINT nPositional = pDispParams->cArgs;
  // With three arguments, parameter 0 is at index 2 and parameter 2 at index 0. The same index is
  // reported in puArgErr, because clients expect a position within rgvarg.
  UINT index = nPositional - 1 - i;
  VARIANTARG *pSrc = &pDispParams->rgvarg[index];
  HRESULT hr;
  if (vt == VT_EMPTY)
    hr = VariantCopyInd(&slot.v, pSrc);
  else
    hr = VariantChangeType(&slot.v, pSrc, 0, vt);
  if (FAILED(hr)) {
    if (puArgErr) *puArgErr = index;
    return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

// The store_result overloads choose the variant type from the C++ type of the member's result.
// They write over the variant without clearing it, so it has to be empty beforehand, as
// InvokeDispatch sees to.
void store_result(VARIANT *pResult, short value) {
  pResult->vt = VT_I2;
  pResult->iVal = value;
}
void store_result(VARIANT *pResult, long value) {
  pResult->vt = VT_I4;
  pResult->lVal = value;
}
void store_result(VARIANT *pResult, unsigned long value) {
  pResult->vt = VT_UI4;
  pResult->ulVal = value;
}
// BOOL is a plain int, so an int result is taken as a truth value: 5 becomes VARIANT_TRUE. A
// member that returns a number has to use short, long or a 64-bit type.
void store_result(VARIANT *pResult, int value) {
  pResult->vt = VT_BOOL;
  pResult->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}
void store_result(VARIANT *pResult, long long value) {
  pResult->vt = VT_I8;
  pResult->llVal = value;
}
void store_result(VARIANT *pResult, unsigned long long value) {
  pResult->vt = VT_UI8;
  pResult->ullVal = value;
}
// The string is taken over, not copied. Whoever clears the variant frees it, so the member must
// return one it has allocated.
void store_result(VARIANT *pResult, BSTR value) {
  pResult->vt = VT_BSTR;
  pResult->bstrVal = value;
}
// No reference is added: the member hands over one that it holds, and clearing the variant
// releases it. The IUnknown overload works the same way.
void store_result(VARIANT *pResult, LPDISPATCH value) {
  pResult->vt = VT_DISPATCH;
  pResult->pdispVal = value;
}
void store_result(VARIANT *pResult, LPUNKNOWN value) {
  pResult->vt = VT_UNKNOWN;
  pResult->punkVal = value;
}
void store_result(VARIANT *pResult, VARIANT value) { *pResult = value; }

// Does not return; the HRESULT type only lets it stand in an expression beside a setter's result.
// The exception gets no code of its own, so the SCODE set below is what reaches the client.
HRESULT refuse_set() {
  CString text;
  text.LoadString(AFX_IDP_SET_NOT_SUPPORTED);
  COleDispatchException *e = new COleDispatchException(text, 0, 0);
  e->m_scError = AFX_SCODE_SET_NOT_SUPPORTED;
  throw e;
}

}  // namespace fw_disp

// ---------------------------------------------------------------- class factories

namespace {
// The head of the list of factories, newest first. A constant initial value is in place before
// constructors of static objects run, so static factories can chain themselves in whatever order
// their sources are initialised.
COleObjectFactory *first_factory = nullptr;
}  // namespace

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass *pRuntimeClass, BOOL bMultiInstance,
                                     LPCSTR lpszProgID)
    : m_clsid(clsid),
      m_pRuntimeClass(pRuntimeClass),
      m_bMultiInstance(bMultiInstance),
      m_lpszProgID(lpszProgID),
      m_dwRegister(0),
      m_pNextFactory(first_factory) {
  m_xClassFactory.m_pOwner = this;
  first_factory = this;
}

COleObjectFactory::~COleObjectFactory() {
  // COM holds a pointer to the class factory embedded in this object, so the registration has to
  // go before the object does.
  Revoke();
  for (COleObjectFactory **pp = &first_factory; *pp; pp = &(*pp)->m_pNextFactory)
    if (*pp == this) {
      *pp = m_pNextFactory;
      break;
    }
}

BOOL COleObjectFactory::Register() {
  // A nonzero cookie means registered. Registering again would overwrite the cookie, and the first
  // registration could no longer be revoked.
  if (m_dwRegister) return TRUE;
  // The CLSID is copied now: a static factory may be made before its GUID.
  HRESULT hr = CoRegisterClassObject(m_clsid, &m_xClassFactory, CLSCTX_LOCAL_SERVER,
                                     m_bMultiInstance ? REGCLS_MULTIPLEUSE : REGCLS_SINGLEUSE, &m_dwRegister);
  return SUCCEEDED(hr);
}

void COleObjectFactory::Revoke() {
  if (m_dwRegister) CoRevokeClassObject(m_dwRegister);
  m_dwRegister = 0;
}

BOOL COleObjectFactory::RegisterAll() {
  BOOL bResult = TRUE;
  // The &= does not stop at a failure: the remaining factories are still registered, and the
  // result is TRUE only if each one succeeded.
  for (COleObjectFactory *p = first_factory; p; p = p->m_pNextFactory) bResult &= p->Register();
  return bResult;
}
void COleObjectFactory::RevokeAll() {
  for (COleObjectFactory *p = first_factory; p; p = p->m_pNextFactory) p->Revoke();
}

namespace {
// Gives the registry form of the identifier, in braces. COM allocates the wide text, so it is
// copied and then freed with the COM allocator.
CString clsid_text(REFCLSID clsid) {
  LPOLESTR wide = nullptr;
  StringFromCLSID(clsid, &wide);
  CString text(static_cast<LPCWSTR>(wide));
  CoTaskMemFree(wide);
  return text;
}
// The class root a registration is written to: the machine's, where the
// system's class lookup reads, when the user may write there; else the
// user's own.
HKEY writable_class_root() {
  HKEY hKey = nullptr;
  // Opening the key with write access is the test itself, since the outcome depends on the rights
  // of the running process. The key is closed again and only the root is passed on.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes", 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) ==
      ERROR_SUCCESS) {
    RegCloseKey(hKey);
    return HKEY_LOCAL_MACHINE;
  }
  return HKEY_CURRENT_USER;
}
// Writes the default value of a key below Software\Classes and creates the key if needed. The key
// argument is relative to that path.
BOOL set_class_value(HKEY root, const CString &key, LPCSTR lpszValue) {
  HKEY hKey = nullptr;
  if (RegCreateKeyExA(root, CString("Software\\Classes\\") + key, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey,
                      nullptr) != ERROR_SUCCESS)
    return FALSE;
  // The size has to include the terminating zero for a REG_SZ value, hence the + 1.
  LONG rc = RegSetValueExA(hKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(lpszValue),
                           DWORD(lstrlenA(lpszValue) + 1));
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}
}  // namespace

BOOL COleObjectFactory::UpdateRegistry(BOOL bRegister) {
  CString clsid = clsid_text(m_clsid);
  if (!bRegister) {
    // Both roots: a registration of an earlier start may be in either.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      // Deletion results are ignored, because a key missing from one of the roots is normal.
      // Removing a registration therefore reports TRUE in each case.
      RegDeleteTreeA(root, CString("Software\\Classes\\CLSID\\") + clsid);
      if (m_lpszProgID) RegDeleteTreeA(root, CString("Software\\Classes\\") + m_lpszProgID);
    }
    return TRUE;
  }
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  CString server;
  // The quotes keep a program path with spaces together as one word of the command line.
  server.Format("\"%s\" -Automation", exe);
  const HKEY root = writable_class_root();
  // The entries link both ways: CLSID to program, CLSID to ProgID, and ProgID back to CLSID. Later
  // values are still written after a failure, and the result tells whether all of them were.
  BOOL ok = set_class_value(root, "CLSID\\" + clsid + "\\LocalServer32", server);
  if (m_lpszProgID) {
    ok &= set_class_value(root, "CLSID\\" + clsid + "\\ProgID", m_lpszProgID);
    ok &= set_class_value(root, CString(m_lpszProgID) + "\\CLSID", clsid);
  }
  return ok;
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister) {
  BOOL bResult = TRUE;
  for (COleObjectFactory *p = first_factory; p; p = p->m_pNextFactory) bResult &= p->UpdateRegistry(bRegister);
  return bResult;
}

CCmdTarget *COleObjectFactory::OnCreateObject() {
  // A factory without a runtime class makes nothing here, and CreateInstance reports that as a
  // failure.
  CObject *pObject = m_pRuntimeClass ? m_pRuntimeClass->CreateObject() : nullptr;
  // Creation by runtime class gives any CObject. The kind is checked before the cast below, and an
  // object of another kind is deleted because nobody else owns it.
  if (pObject && !pObject->IsKindOf(RUNTIME_CLASS(CCmdTarget))) {
    delete pObject;
    return nullptr;
  }
  return static_cast<CCmdTarget *>(pObject);
}

STDMETHODIMP COleObjectFactory::XClassFactory::QueryInterface(REFIID riid, void **ppv) {
  if (riid == IID_IUnknown || riid == IID_IClassFactory) {
    *ppv = this;
    // Changes nothing in the count, as the factory's lifetime is not governed by references, but
    // keeps to the form of a COM query.
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}
STDMETHODIMP_(ULONG) COleObjectFactory::XClassFactory::AddRef() { return 2; }  // a static object
STDMETHODIMP_(ULONG) COleObjectFactory::XClassFactory::Release() { return 1; }
STDMETHODIMP COleObjectFactory::XClassFactory::CreateInstance(IUnknown *pUnkOuter, REFIID riid, void **ppv) {
  *ppv = nullptr;
  // Objects made here cannot become part of an outer object, so a request for aggregation is
  // refused before anything is made.
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  CCmdTarget *pTarget = nullptr;
  try {
    // A null result and a framework exception end the same way for the client, as E_OUTOFMEMORY.
    pTarget = m_pOwner->OnCreateObject();
  } catch (CException *e) {
    e->Delete();
  }
  if (pTarget == nullptr) return E_OUTOFMEMORY;
  HRESULT hr = pTarget->ExternalQueryInterface(&riid, ppv);
  // On success the count goes 1, 2, 1. If the interface is not supported the query adds nothing,
  // and this release takes the count to 0 and disposes of the object.
  pTarget->ExternalRelease();  // the creation reference: the client's is the one left
  return hr;
}
STDMETHODIMP COleObjectFactory::XClassFactory::LockServer(BOOL fLock) {
  if (fLock)
    AfxOleLockApp();
  else
    AfxOleUnlockApp();
  return S_OK;
}

// OleInitialize answers S_FALSE when the thread was initialised before, and SUCCEEDED accepts that
// too.
BOOL AfxOleInit() { return SUCCEEDED(OleInitialize(nullptr)); }

BOOL AfxClsidFromText(LPCSTR lpszText, CLSID &clsid) {
  if (lpszText == nullptr) return FALSE;
  WCHAR wide[64];
  // The text must fit in 64 wide characters with its terminator; a longer one makes the conversion
  // return 0 and is refused.
  if (MultiByteToWideChar(CP_ACP, 0, lpszText, -1, wide, 64) == 0) return FALSE;
  return SUCCEEDED(CLSIDFromString(wide, &clsid));
}

// ---------------------------------------------------------------- controls

namespace {

// One control class a loaded library offers. The module is kept so that registration can pick out
// the classes of one library.
struct ControlClassEntry {
  CLSID clsid;
  CRuntimeClass *pClass;
  HMODULE hModule;
};

// Made on first use, because AFX_CONTROLCLASS objects add to it while modules are still being
// initialised.
std::vector<ControlClassEntry> &control_classes() {
  static std::vector<ControlClassEntry> *table = new std::vector<ControlClassEntry>;  // lives as long as the process
  return *table;
}

CRuntimeClass *control_class_of(REFCLSID clsid) {
  for (const ControlClassEntry &e : control_classes())
    if (IsEqualCLSID(e.clsid, clsid)) return e.pClass;
  return nullptr;
}

// The library the per-user class registration names for the CLSID, loaded.
BOOL load_registered_library(REFCLSID clsid) {
  CString key = CString("Software\\Classes\\CLSID\\") + clsid_text(clsid) + "\\InprocServer32";
  char path[MAX_PATH] = "";
  LONG size = sizeof path;
  // Reads the default value that AfxRegisterControlLibrary writes under the same key.
  if (RegQueryValueA(HKEY_CURRENT_USER, key, path, &size) != ERROR_SUCCESS || path[0] == '\0') return FALSE;
  // Loading runs the library's static constructors, and its AFX_CONTROLCLASS objects enter the
  // table then. The handle is not freed, because the code of the classes has to stay loaded.
  return LoadLibraryA(path) != nullptr;
}

}  // namespace

AFX_CONTROLCLASS::AFX_CONTROLCLASS(LPCSTR lpszClsid, CRuntimeClass *pClass) : m_clsid(), m_pClass(pClass) {
  AfxClsidFromText(lpszClsid, m_clsid);
  // The address of this object identifies the library, so the object must be static data of that
  // library, not a heap object.
  control_classes().push_back({m_clsid, pClass, fw::module_of(this)});
}

AFX_CONTROLCLASS::~AFX_CONTROLCLASS() {
  auto &table = control_classes();
  for (auto it = table.begin(); it != table.end(); ++it)
    if (it->pClass == m_pClass) {
      table.erase(it);
      break;
    }
}

HRESULT AfxRegisterControlLibrary(HMODULE hLibrary) {
  char path[MAX_PATH];
  GetModuleFileNameA(hLibrary, path, MAX_PATH);
  for (const ControlClassEntry &e : control_classes()) {
    if (e.hModule != hLibrary) continue;
    // The first failure ends the loop, and values written before it stay. A library with no
    // control classes writes nothing and still gets S_OK.
    if (!set_class_value(HKEY_CURRENT_USER, "CLSID\\" + clsid_text(e.clsid) + "\\InprocServer32", path))
      return SELFREG_E_CLASS;
  }
  return S_OK;
}

HRESULT AfxUnregisterControlLibrary(HMODULE hLibrary) {
  for (const ControlClassEntry &e : control_classes())
    if (e.hModule == hLibrary)
      RegDeleteTreeA(HKEY_CURRENT_USER, CString("Software\\Classes\\CLSID\\") + clsid_text(e.clsid));
  return S_OK;
}

IMPLEMENT_DYNAMIC(COleControl, CWnd)

COleControl::COleControl() : m_pEventSink(nullptr) {
  // The host talks to the control through its dispatch interface, and CreateControl relies on
  // GetIDispatch giving one.
  EnableAutomation();
  // Both connection objects are members of the control and find it through this pointer. They have
  // no lifetime of their own: references to them are counted on the control.
  m_xConnPtContainer.m_pOwner = this;
  m_xConnPt.m_pOwner = this;
}

COleControl::~COleControl() {
  if (m_pEventSink) m_pEventSink->Release();
}

BEGIN_INTERFACE_MAP(COleControl, CWnd)
INTERFACE_PART(COleControl, IID_IConnectionPointContainer, m_xConnPtContainer)
END_INTERFACE_MAP()

void COleControl::PostNcDestroy() {
  // The window went: the host's reference was given back before; the
  // object goes with its last reference.
  ExternalRelease();
}

// Sends an event to the connected sink, or does nothing when there is none. pbParams is a
// zero-terminated string of variant type bytes, one for each argument that follows.
void COleControl::FireEvent(DISPID dispid, const BYTE *pbParams, ...) {
  if (m_pEventSink == nullptr) return;
  size_t n = pbParams ? std::strlen(reinterpret_cast<const char *>(pbParams)) : 0;
  std::vector<VARIANT> args(n);
  va_list ap;
  va_start(ap, pbParams);
  for (size_t i = 0; i < n; i++) {
    // For the types VT_I2, VT_BSTR the first argument goes to args[1] and the second to args[0],
    // the order in which IDispatch expects them.
    VARIANT &v = args[n - 1 - i];  // right to left
    VariantInit(&v);
    v.vt = pbParams[i];
    switch (v.vt) {
      // A short is passed through the variable arguments as an int, so it is read as one and
      // narrowed.
      case VT_I2: v.iVal = short(va_arg(ap, int)); break;
      case VT_I4: v.lVal = va_arg(ap, long); break;
      case VT_I8: v.llVal = va_arg(ap, long long); break;
      case VT_BOOL: v.boolVal = va_arg(ap, int) ? VARIANT_TRUE : VARIANT_FALSE; break;
      case VT_BSTR: v.bstrVal = CString(va_arg(ap, LPCSTR)).AllocSysString(); break;
      case VT_DISPATCH:
        v.pdispVal = va_arg(ap, LPDISPATCH);
        // VariantClear below releases the pointer, so a reference is added here and the caller
        // keeps its own.
        if (v.pdispVal) v.pdispVal->AddRef();
        break;
      case VT_UNKNOWN:
        v.punkVal = va_arg(ap, LPUNKNOWN);
        if (v.punkVal) v.punkVal->AddRef();
        break;
      case VT_VARIANT: VariantCopy(&v, va_arg(ap, VARIANT *)); break;
      // An unlisted type takes nothing off the argument list, so the next argument would be read
      // from its place. Support for another type needs a case here and in InvokeHelper.
      default: v.vt = VT_EMPTY; break;
    }
  }
  va_end(ap);
  DISPPARAMS dp = {n ? args.data() : nullptr, nullptr, UINT(n), 0};
  VARIANT result;
  VariantInit(&result);
  // Events go one way: the sink's status and result are not passed on to the code that fired them.
  m_pEventSink->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr);
  VariantClear(&result);
  // Frees the strings and the references made for this call, so a sink that wants to keep one has
  // to take its own.
  for (VARIANT &v : args) VariantClear(&v);
}

STDMETHODIMP COleControl::XConnPtContainer::EnumConnectionPoints(IEnumConnectionPoints **ppEnum) {
  *ppEnum = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP COleControl::XConnPtContainer::FindConnectionPoint(REFIID riid, IConnectionPoint **ppCP) {
  // The one outgoing interface: the events as IDispatch calls.
  if (riid != IID_IDispatch) {
    *ppCP = nullptr;
    return CONNECT_E_NOCONNECTION;
  }
  COleControl *pControl = static_cast<COleControl *>(m_pOwner);
  *ppCP = &pControl->m_xConnPt;
  // The returned pointer is a reference for the caller, counted on the control that contains it.
  pControl->ExternalAddRef();
  return S_OK;
}
STDMETHODIMP COleControl::XConnPt::GetConnectionInterface(IID *pIID) {
  *pIID = IID_IDispatch;
  return S_OK;
}
STDMETHODIMP COleControl::XConnPt::GetConnectionPointContainer(IConnectionPointContainer **ppCPC) {
  COleControl *pControl = static_cast<COleControl *>(m_pOwner);
  *ppCPC = &pControl->m_xConnPtContainer;
  pControl->ExternalAddRef();
  return S_OK;
}
STDMETHODIMP COleControl::XConnPt::Advise(IUnknown *pUnkSink, DWORD *pdwCookie) {
  COleControl *pControl = static_cast<COleControl *>(m_pOwner);
  // A control has room for one sink; a second has to wait until the first is disconnected.
  if (pControl->m_pEventSink) return CONNECT_E_ADVISELIMIT;
  // The query stores the sink's interface straight into the control together with its reference,
  // which Unadvise or the destructor gives back.
  if (FAILED(pUnkSink->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&pControl->m_pEventSink))))
    return CONNECT_E_CANNOTCONNECT;
  *pdwCookie = 1;
  return S_OK;
}
STDMETHODIMP COleControl::XConnPt::Unadvise(DWORD dwCookie) {
  COleControl *pControl = static_cast<COleControl *>(m_pOwner);
  // With a single sink the cookie is always 1, so another value cannot belong to a connection.
  if (dwCookie != 1 || pControl->m_pEventSink == nullptr) return CONNECT_E_NOCONNECTION;
  pControl->m_pEventSink->Release();
  pControl->m_pEventSink = nullptr;
  return S_OK;
}
STDMETHODIMP COleControl::XConnPt::EnumConnections(IEnumConnections **ppEnum) {
  *ppEnum = nullptr;
  return E_NOTIMPL;
}

// ---------------------------------------------------------------- the host

namespace {

// The sink a host gives a control: events become CN_EVENT commands of the
// control's parent window, found in its control-event map by control id.
class ControlSite : public CCmdTarget {
 public:
  ControlSite(HWND hWndParent, UINT nID) : m_hWndParent(hWndParent), m_nID(nID) { EnableAutomation(); }
  HRESULT Fire(DISPID dispid, DISPPARAMS *pDispParams) {
    // The parent is kept as a window handle and looked up for each event, so an event that comes
    // after the parent has gone is dropped and not sent to a dead object.
    CWnd *pParent = CWnd::FromHandlePermanent(m_hWndParent);
    if (pParent == nullptr) return S_OK;
    AFX_MSGCALL event = {};
    // The event's identifier travels as the code inside the record, while CN_EVENT tells the
    // routing what kind of command this is. The parameters are only lent for the duration of the
    // call.
    event.nCode = int(dispid);
    event.pExtra = pDispParams;
    pParent->OnCmdMsg(m_nID, int(CN_EVENT), &event, nullptr);
    return S_OK;
  }
  HWND m_hWndParent;
  UINT m_nID;
};

}  // namespace

BOOL CWnd::CreateControl(LPCSTR lpszClass, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
                         UINT nID) {
  CLSID clsid;
  if (!AfxClsidFromText(lpszClass, clsid)) return FALSE;
  return CreateControl(clsid, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

namespace {

// The control's events reach the host through this dispatch interface.
class EventSink : public IDispatch {
 public:
  // The count starts at 1 for the creator, which releases it after Advise. From then on the
  // control's reference alone keeps the sink alive.
  EventSink(HWND hWndParent, UINT nID) : m_nRef(1), m_site(hWndParent, nID) {}
  virtual ~EventSink() = default;
  STDMETHOD(QueryInterface)(REFIID riid, void **ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch *>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ULONG(InterlockedIncrement(&m_nRef)); }
  STDMETHOD_(ULONG, Release)() override {
    LONG n = InterlockedDecrement(&m_nRef);
    // The count is returned from the local copy, because the object is gone after this.
    if (n == 0) delete this;
    return ULONG(n);
  }
  STDMETHOD(GetTypeInfoCount)(UINT *pctinfo) override {
    *pctinfo = 0;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
  STDMETHOD(Invoke)
  (DISPID dispid, REFIID, LCID, WORD, DISPPARAMS *pDispParams, VARIANT *, EXCEPINFO *, UINT *) override {
    return m_site.Fire(dispid, pDispParams);
  }

 private:
  LONG m_nRef;
  // Held by value, so the site lives exactly as long as the sink and its own reference count plays
  // no part.
  ControlSite m_site;
};

}  // namespace

BOOL CWnd::CreateControl(REFCLSID clsid, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
                         UINT nID) {
  // The process-wide table of the loaded control libraries; a class not there
  // is looked for in the per-user registration, whose library fills it.
  CRuntimeClass *pClass = control_class_of(clsid);
  // The table is asked a second time because a library that loads may still not offer this class.
  if (pClass == nullptr && load_registered_library(clsid)) pClass = control_class_of(clsid);
  if (pClass == nullptr) return FALSE;
  CObject *pObject = pClass->CreateObject();
  // Also covers a failed construction, where the delete of a null pointer does nothing.
  if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(COleControl))) {
    delete pObject;
    return FALSE;
  }
  COleControl *pControl = static_cast<COleControl *>(pObject);
  // A control is made as a child window whatever the caller asked for; WS_POPUP is taken out
  // because it cannot be combined with WS_CHILD.
  if (!pControl->CreateEx(0, AFX_WND_CLASS, lpszWindowName, (dwStyle | WS_CHILD) & ~WS_POPUP, rect, pParentWnd,
                          nID)) {
    pControl->ExternalRelease();
    return FALSE;
  }
  // The control's window keeps the creation reference (given back when it is
  // destroyed); the host holds the dispatch interface.
  m_pCtrlDispatch = pControl->GetIDispatch(TRUE);
  // The host and the control object now carry the same window handle. This is a plain copy, and
  // the host makes no entry in the handle map here.
  m_hWnd = pControl->m_hWnd;
  IConnectionPointContainer *pContainer = nullptr;
  // Failing to connect events does not undo the control: the function still returns TRUE, and the
  // control works without reporting events.
  if (SUCCEEDED(
          m_pCtrlDispatch->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void **>(&pContainer)))) {
    IConnectionPoint *pPoint = nullptr;
    if (SUCCEEDED(pContainer->FindConnectionPoint(IID_IDispatch, &pPoint))) {
      EventSink *pSink = new EventSink(pParentWnd ? pParentWnd->m_hWnd : nullptr, nID);
      DWORD cookie = 0;
      pPoint->Advise(pSink, &cookie);
      // Gives up the creation reference. If Advise took the sink it lives on; if not, it is
      // deleted here.
      pSink->Release();
      pPoint->Release();
    }
    pContainer->Release();
  }
  return TRUE;
}

void CWnd::ReleaseControl() {
  if (m_pCtrlDispatch) {
    LPDISPATCH p = m_pCtrlDispatch;
    // Cleared before the release, because the release may destroy the control and run code that
    // comes back to this host.
    m_pCtrlDispatch = nullptr;
    p->Release();
  }
}

// Calls a member of the hosted control and turns a failure into an exception. pbParamInfo
// describes the arguments in the same way as in FireEvent. The caller's pvRet must point to the
// type that vtRet stands for, such as BOOL for VT_BOOL and CString for VT_BSTR.
void CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void *pvRet, const BYTE *pbParamInfo, ...) {
  if (m_pCtrlDispatch == nullptr) AfxThrowNotSupportedException();
  size_t n = pbParamInfo ? std::strlen(reinterpret_cast<const char *>(pbParamInfo)) : 0;
  std::vector<VARIANT> args(n);
  va_list ap;
  va_start(ap, pbParamInfo);
  for (size_t i = 0; i < n; i++) {
    VARIANT &v = args[n - 1 - i];
    VariantInit(&v);
    v.vt = pbParamInfo[i];
    switch (v.vt) {
      case VT_I2: v.iVal = short(va_arg(ap, int)); break;
      case VT_I4: v.lVal = va_arg(ap, long); break;
      case VT_I8: v.llVal = va_arg(ap, long long); break;
      case VT_BOOL: v.boolVal = va_arg(ap, int) ? VARIANT_TRUE : VARIANT_FALSE; break;
      case VT_BSTR: v.bstrVal = CString(va_arg(ap, LPCSTR)).AllocSysString(); break;
      case VT_DISPATCH:
        v.pdispVal = va_arg(ap, LPDISPATCH);
        if (v.pdispVal) v.pdispVal->AddRef();
        break;
      case VT_UNKNOWN:
        v.punkVal = va_arg(ap, LPUNKNOWN);
        if (v.punkVal) v.punkVal->AddRef();
        break;
      case VT_VARIANT: VariantCopy(&v, va_arg(ap, VARIANT *)); break;
      default: v.vt = VT_EMPTY; break;
    }
  }
  va_end(ap);
  DISPPARAMS dp = {n ? args.data() : nullptr, nullptr, UINT(n), 0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO excep = {};
  UINT argErr = 0;
  // A call that expects no result passes null, and InvokeDispatch then clears whatever the member
  // returned.
  HRESULT hr = m_pCtrlDispatch->Invoke(dwDispID, IID_NULL, 0, wFlags, &dp, vtRet == VT_EMPTY ? nullptr : &result,
                                       &excep, &argErr);
  // Done before the status is looked at, since the throws below would otherwise leave the
  // arguments uncleared.
  for (VARIANT &v : args) VariantClear(&v);
  if (hr == DISP_E_EXCEPTION) {
    // The description is copied before the strings are freed. The caller of Invoke owns all three,
    // and SysFreeString accepts a null one.
    CString description(excep.bstrDescription ? static_cast<LPCWSTR>(excep.bstrDescription) : L"");
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    COleDispatchException *e = new COleDispatchException(description, excep.dwHelpContext, excep.wCode);
    e->m_scError = excep.scode;
    throw e;
  }
  if (FAILED(hr)) AfxThrowOleException(hr);
  if (vtRet != VT_EMPTY && pvRet) {
    // The conversion is made in place, which VariantChangeType allows. A control that returns
    // VT_I2 thus serves a caller asking for VT_I4.
    if (result.vt != vtRet && FAILED(VariantChangeType(&result, &result, 0, vtRet))) {
      VariantClear(&result);
      AfxThrowOleException(DISP_E_TYPEMISMATCH);
    }
    switch (vtRet) {
      case VT_I2: *static_cast<short *>(pvRet) = result.iVal; break;
      case VT_I4: *static_cast<long *>(pvRet) = result.lVal; break;
      case VT_I8: *static_cast<long long *>(pvRet) = result.llVal; break;
      // VARIANT_TRUE is -1, so the value is compared with VARIANT_FALSE to give the caller a plain
      // 1 or 0.
      case VT_BOOL: *static_cast<BOOL *>(pvRet) = result.boolVal != VARIANT_FALSE; break;
      // The text is copied into the caller's string, and the BSTR itself is freed by the final
      // VariantClear.
      case VT_BSTR: *static_cast<CString *>(pvRet) = CString(static_cast<LPCWSTR>(result.bstrVal)); break;
      case VT_DISPATCH:
        *static_cast<LPDISPATCH *>(pvRet) = result.pdispVal;
        // The reference has moved to the caller, who must release it. Marking the variant empty
        // keeps the final VariantClear from releasing it as well.
        result.vt = VT_EMPTY;
        break;
      case VT_UNKNOWN:
        *static_cast<LPUNKNOWN *>(pvRet) = result.punkVal;
        result.vt = VT_EMPTY;
        break;
      case VT_VARIANT:
        *static_cast<VARIANT *>(pvRet) = result;
        result.vt = VT_EMPTY;
        break;
      default: break;
    }
  }
  VariantClear(&result);
}
