// Automation: dispatch maps of a base and a derived class called through
// IDispatch, and controls created by CLSID text in a host window with an
// address argument and an event back into the host's event map.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

#include "dispatch_call.h"
#include "test_control.h"
#include "time_limit.h"
#include "window_harness.h"

namespace window_automation_test {

using testkit::I4Variant;
using testkit::InvokeById;
using testkit::TextVariant;

// {6E5D1A30-1B2C-4D3E-8F90-A1B2C3D4E5F6}
const IID DIID_TestDerived = {0x6E5D1A30, 0x1B2C, 0x4D3E, {0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}};

// The base level of the two-level dispatch map. Its entries get identifiers by their position,
// counted from 1, and seen through a derived class they carry the level in the high word: Twice,
// third here, is 0x10003 through AutoDerived.
class AutoBase : public CCmdTarget {
 public:
  AutoBase() { EnableAutomation(); }
  long GetHandle() { return 100; }
  // The BSTR is handed over to the caller, which frees it by clearing the result.
  BSTR Describe() { return CString("base").AllocSysString(); }
  long Twice(long n) { return 2 * n; }
  DECLARE_DISPATCH_MAP()
};
BEGIN_DISPATCH_MAP(AutoBase, CCmdTarget)
DISP_PROPERTY_EX(AutoBase, "Handle", GetHandle, SetNotSupported, VT_I4)  // 1
DISP_FUNCTION(AutoBase, "Describe", Describe, VT_BSTR, VTS_NONE)         // 2
DISP_FUNCTION(AutoBase, "Twice", Twice, VT_I4, VTS_I4)                   // 3
END_DISPATCH_MAP()

class AutoDerived : public AutoBase {
 public:
  // Counts destructor runs, so a test can tell which release deleted the object. It is shared by
  // all tests and must be set to 0 before it is used.
  static int destroyed;
  ~AutoDerived() override { destroyed++; }
  short GetCount() { return 3; }
  // Takes an index of any type that converts to a long and accepts 0 to 2; anything else gives a
  // null object, not an error. For the text "1" the conversion yields 1, which is noted in
  // m_nLastItem. The conversion writes into a separate variant, so the caller's argument stays
  // unchanged in spite of the const_cast.
  LPDISPATCH GetItem(const VARIANT &index) {
    VARIANT v;
    VariantInit(&v);
    if (FAILED(VariantChangeType(&v, const_cast<VARIANT *>(&index), 0, VT_I4)) || v.lVal < 0 || v.lVal >= 3)
      return nullptr;
    m_nLastItem = v.lVal;
    // TRUE adds a reference for the caller, who gives it back by clearing the result variant.
    return GetIDispatch(TRUE);
  }
  // Not virtual: each class's map names its own GetHandle, so the derived entry answers 200 and
  // the base entry still answers 100 on the same object.
  long GetHandle() { return 200; }
  long FailLater() {
    // Records a failure without throwing. The member returns normally, but the caller then gets
    // DISP_E_EXCEPTION with this text and code, and the 0 returned below doesn't count.
    SetPendingDispatchError(0, "no such unit", E_INVALIDARG);
    return 0;
  }
  void Throw() { AfxThrowOleDispatchException(77, "thrown by the member"); }
  LPUNKNOWN GetNewEnum() { return nullptr; }
  // Returns the opposite of its argument, so the test sees a conversion from VARIANT_BOOL to BOOL
  // on the way in and back again on the way out.
  BOOL Flag(BOOL b) { return !b; }
  long m_nLastItem = -1;
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};
int AutoDerived::destroyed = 0;
// The order of the entries is part of the interface: inserting one shifts the identifiers after
// it. The default-value alias takes up position 3, so Handle is 4, and _NewEnum takes up position
// 7 although it is reached by its own fixed identifier, so Flag is 8.
BEGIN_DISPATCH_MAP(AutoDerived, AutoBase)
DISP_PROPERTY_EX(AutoDerived, "Count", GetCount, SetNotSupported, VT_I2)                      // 1
DISP_PROPERTY_PARAM(AutoDerived, "Item", GetItem, SetNotSupported, VT_DISPATCH, VTS_VARIANT)  // 2
DISP_DEFVALUE(AutoDerived, "Item")                                                            // 3
DISP_PROPERTY_EX(AutoDerived, "Handle", GetHandle, SetNotSupported, VT_I4)                    // 4
DISP_FUNCTION(AutoDerived, "FailLater", FailLater, VT_I4, VTS_NONE)                           // 5
DISP_FUNCTION(AutoDerived, "Throw", Throw, VT_EMPTY, VTS_NONE)                                // 6
DISP_PROPERTY_EX_ID(AutoDerived, "_NewEnum", DISPID_NEWENUM, GetNewEnum, SetNotSupported, VT_UNKNOWN)
DISP_FUNCTION(AutoDerived, "Flag", Flag, VT_BOOL, VTS_BOOL)  // 8
END_DISPATCH_MAP()
BEGIN_INTERFACE_MAP(AutoDerived, AutoBase)
INTERFACE_DISPATCH(AutoDerived, DIID_TestDerived)
END_INTERFACE_MAP()

DISPID id_of(IDispatch *p, const wchar_t *name) {
  DISPID id = 0;
  // GetIDsOfNames takes an array of non-const pointers, hence the cast.
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  EXPECT_EQ(p->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << name;
  return id;
}

// Everything one Invoke answers. The result and the strings in excep belong to the test that made
// the call, which must clear or free them.
struct Call {
  HRESULT hr;
  VARIANT result;
  EXCEPINFO excep;
};

Call invoke(IDispatch *p, DISPID id, WORD flags, std::vector<VARIANT> args = {}) {
  // Zeroing matters: it makes the result VT_EMPTY and the exception strings null, so a call that
  // fills in neither leaves nothing undefined to check or free.
  Call c = {};
  c.hr = InvokeById(p, id, flags, args, &c.result, &c.excep);
  return c;
}

TEST(Automation, IdentifiersByPositionAndLevel) {
  // The new object starts with one reference, which the ExternalRelease at the end gives back.
  // GetIDispatch(FALSE) adds none, so p must not be released and is valid only as long as the
  // object.
  AutoDerived *pObject = new AutoDerived;
  IDispatch *p = pObject->GetIDispatch(FALSE);
  struct NameCase {
    const wchar_t *name;
    DISPID id;
  };
  // Names are looked up from the derived class down to the base and without regard to case, as
  // "twice" shows. Describe is second in the base map, one level down, hence 0x10002.
  const NameCase names[] = {
      {L"Count", 1},          {L"Item", 2},
      {L"Handle", 4},  // the derived entry, not the base's 0x10001
      {L"FailLater", 5},      {L"_NewEnum", DISPID_NEWENUM},
      {L"Describe", 0x10002}, {L"twice", 0x10003},
  };
  for (const NameCase &c : names) EXPECT_EQ(id_of(p, c.name), c.id) << CString(c.name).operator LPCSTR();
  DISPID unknown = 0;
  LPOLESTR missing[] = {const_cast<LPOLESTR>(L"Missing")};
  EXPECT_EQ(p->GetIDsOfNames(IID_NULL, missing, 1, 0, &unknown), DISP_E_UNKNOWNNAME);

  Call c = invoke(p, 4, DISPATCH_PROPERTYGET);
  EXPECT_EQ(c.hr, S_OK);
  EXPECT_EQ(c.result.lVal, 200);
  // A name can reach only the nearest entry, but the identifier still picks out the base's entry
  // that the derived one hides.
  c = invoke(p, 0x10001, DISPATCH_PROPERTYGET);  // the base's Handle through the derived class
  EXPECT_EQ(c.result.lVal, 100);
  c = invoke(p, 0x10003, DISPATCH_METHOD, {I4Variant(21)});
  EXPECT_EQ(c.result.vt, VT_I4);
  EXPECT_EQ(c.result.lVal, 42);
  c = invoke(p, 0x10002, DISPATCH_METHOD);
  ASSERT_EQ(c.result.vt, VT_BSTR);
  EXPECT_STREQ(c.result.bstrVal, L"base");
  VariantClear(&c.result);
  EXPECT_EQ(invoke(p, 3, DISPATCH_METHOD).hr, DISP_E_MEMBERNOTFOUND);  // the alias's own position
  // The derived map has eight entries, so 9 is the first position past its end.
  EXPECT_EQ(invoke(p, 9, DISPATCH_METHOD).hr, DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(invoke(p, 0x10003, DISPATCH_METHOD).hr, DISP_E_BADPARAMCOUNT);
  pObject->ExternalRelease();
}

TEST(Automation, DefaultValueConversionsAndRefusals) {
  AutoDerived *pObject = new AutoDerived;
  IDispatch *p = pObject->GetIDispatch(FALSE);
  // Identifier 0 reaches Item; a text index is converted.
  VARIANT text = TextVariant(L"1");
  // Both flags are passed together, as callers do that can't tell an indexed property from a
  // function; the property must be found all the same.
  Call c = invoke(p, DISPID_VALUE, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {text});
  EXPECT_EQ(c.hr, S_OK);
  EXPECT_EQ(c.result.vt, VT_DISPATCH);
  EXPECT_EQ(pObject->m_nLastItem, 1);
  // Clearing the result gives back the reference GetItem added. If it were left out, the final
  // ExternalRelease would not delete the object.
  VariantClear(&c.result);
  VariantClear(&text);
  c = invoke(p, 2, DISPATCH_PROPERTYGET, {I4Variant(3)});  // outside: an empty object
  EXPECT_EQ(c.hr, S_OK);
  EXPECT_EQ(c.result.vt, VT_DISPATCH);
  EXPECT_EQ(c.result.pdispVal, nullptr);
  // BOOL arguments and results.
  VARIANT b;
  VariantInit(&b);
  b.vt = VT_BOOL;
  // VARIANT_TRUE is -1 in 16 bits while BOOL is a 32-bit int, so the value can't just be passed
  // through unchanged.
  b.boolVal = VARIANT_TRUE;
  c = invoke(p, 8, DISPATCH_METHOD, {b});
  EXPECT_EQ(c.result.vt, VT_BOOL);
  EXPECT_EQ(c.result.boolVal, VARIANT_FALSE);
  // Every property set is refused with the set-not-supported error.
  c = invoke(p, 1, DISPATCH_PROPERTYPUT, {I4Variant(5)});
  EXPECT_EQ(c.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(c.excep.scode, CTL_E_SETNOTSUPPORTED);
  // The strings of an EXCEPINFO belong to the caller; freeing a null one is allowed.
  SysFreeString(c.excep.bstrDescription);
  SysFreeString(c.excep.bstrSource);
  // The own dispatch interface identifier is answered with IDispatch.
  IUnknown *pOwn = nullptr;
  EXPECT_EQ(p->QueryInterface(DIID_TestDerived, reinterpret_cast<void **>(&pOwn)), S_OK);
  // The interface map answers the class's own identifier with the same pointer, not with a
  // separate object. The query still adds a reference, which the next line gives back.
  EXPECT_EQ(pOwn, static_cast<IUnknown *>(p));
  pOwn->Release();
  pObject->ExternalRelease();
}

TEST(Automation, FailuresArriveAsExceptionsAndTheLastReleaseDeletes) {
  // Other tests destroy objects of this class too, so the count starts again here.
  AutoDerived::destroyed = 0;
  AutoDerived *pObject = new AutoDerived;
  IDispatch *p = pObject->GetIDispatch(TRUE);  // 2 references
  Call c = invoke(p, 5, DISPATCH_METHOD);
  EXPECT_EQ(c.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(c.excep.scode, E_INVALIDARG);
  EXPECT_STREQ(c.excep.bstrDescription, L"no such unit");
  SysFreeString(c.excep.bstrDescription);
  SysFreeString(c.excep.bstrSource);
  c = invoke(p, 6, DISPATCH_METHOD);
  EXPECT_EQ(c.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(c.excep.wCode, 77);
  EXPECT_STREQ(c.excep.bstrDescription, L"thrown by the member");
  SysFreeString(c.excep.bstrDescription);
  SysFreeString(c.excep.bstrSource);
  // The call before this one failed with an exception. A value read correctly right after it shows
  // that no pending error was carried over into the next call.
  EXPECT_EQ(invoke(p, 4, DISPATCH_PROPERTYGET).result.lVal, 200);  // a failure leaves no error behind
  EXPECT_EQ(CCmdTarget::FromIDispatch(p), pObject);
  // Drops the reference from GetIDispatch(TRUE), which leaves the creation reference; only the
  // ExternalRelease after it brings the count to zero and deletes the object.
  p->Release();
  EXPECT_EQ(AutoDerived::destroyed, 0);
  pObject->ExternalRelease();
  EXPECT_EQ(AutoDerived::destroyed, 1);
}

// An object that implements a standard interface in a part of itself.
class Counter : public CCmdTarget {
 public:
  static int destroyed;
  Counter() {
    EnableAutomation();
    // The part has no life of its own. It needs its owner to pass reference counts and interface
    // queries on to, so this must be set before anyone can ask for the interface.
    m_xEnum.m_pOwner = this;
  }
  ~Counter() override { destroyed++; }
  // The enumerator is a member of Counter, not a separate object: a pointer to it keeps the whole
  // Counter alive and becomes invalid when the Counter goes.
  struct XEnum : public CInterfacePart<IEnumVARIANT> {
    long m_nNext = 0;
    // Gives one value per successful call, however many are asked for: first 0, then 1, then
    // S_FALSE until Reset. The count fetched is written only if the caller passed a pointer for
    // it.
    STDMETHOD(Next)(ULONG celt, VARIANT *rgVar, ULONG *pFetched) override {
      if (celt == 0) return E_INVALIDARG;
      if (m_nNext >= 2) return S_FALSE;
      VariantInit(&rgVar[0]);
      rgVar[0].vt = VT_I4;
      rgVar[0].lVal = m_nNext++;
      if (pFetched) *pFetched = 1;
      return S_OK;
    }
    STDMETHOD(Skip)(ULONG) override { return S_OK; }
    STDMETHOD(Reset)() override {
      m_nNext = 0;
      return S_OK;
    }
    // The output pointer is set to null before refusing, so the caller isn't left with an
    // undefined one.
    STDMETHOD(Clone)(IEnumVARIANT **ppEnum) override {
      *ppEnum = nullptr;
      return E_NOTIMPL;
    }
  } m_xEnum;
  DECLARE_INTERFACE_MAP()
};
int Counter::destroyed = 0;
BEGIN_INTERFACE_MAP(Counter, CCmdTarget)
INTERFACE_PART(Counter, IID_IEnumVARIANT, m_xEnum)
END_INTERFACE_MAP()

TEST(Automation, StandardInterfacePartsShareTheObjectsCount) {
  Counter::destroyed = 0;
  Counter *pCounter = new Counter;
  IEnumVARIANT *pEnum = nullptr;
  // The query adds a second reference to the one from creation.
  ASSERT_EQ(pCounter->GetIDispatch(FALSE)->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void **>(&pEnum)),
            S_OK);
  EXPECT_EQ(pEnum, static_cast<IEnumVARIANT *>(&pCounter->m_xEnum));
  VARIANT v;
  ULONG fetched = 0;
  EXPECT_EQ(pEnum->Next(5, &v, &fetched), S_OK);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(v.lVal, 0);
  IDispatch *pDisp = nullptr;
  // Asking the part for IDispatch leads back to the owner and adds a third reference, counted on
  // the same object.
  ASSERT_EQ(pEnum->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&pDisp)), S_OK);
  pCounter->ExternalRelease();  // the creation reference: two are left
  pDisp->Release();
  EXPECT_EQ(Counter::destroyed, 0);
  // The last reference is held through the part, and releasing it must delete the whole Counter.
  // pEnum points into that object and can't be used afterwards.
  pEnum->Release();
  EXPECT_EQ(Counter::destroyed, 1);
}

// ---------------------------------------------------------------- control host

class HostWindow : public CWnd {
 public:
  std::vector<long> events;
  UINT last_id = 0;
  // Receives the control's window id first and then the event's own arguments. It stores both
  // arguments in one list, so one event adds two entries.
  BOOL OnControlEvent(UINT nID, long a, long b) {
    last_id = nID;
    events.push_back(a);
    events.push_back(b);
    return TRUE;
  }
  DECLARE_EVENTSINK_MAP()
};
// Event 1 from any control with an id from 4200 to 4399 goes to OnControlEvent. The argument types
// must match what the control fires, two longs.
BEGIN_EVENTSINK_MAP(HostWindow, CWnd)
ON_EVENT_RANGE(HostWindow, 4200, 4399, 1, OnControlEvent, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

TEST(ControlHost, RegisteredLibraryByClsidTextAddressesAndEvents) {
  // The library registers itself per user, then is let go: the host finds it
  // through the registration.
  HMODULE hLib = LoadLibraryA("fw_test_control.dll");
  ASSERT_NE(hLib, nullptr);
  auto reg = reinterpret_cast<HRESULT(STDAPICALLTYPE *)()>(
      reinterpret_cast<void *>(GetProcAddress(hLib, "DllRegisterServer")));
  ASSERT_NE(reg, nullptr);
  ASSERT_EQ(reg(), S_OK);
  FreeLibrary(hLib);
  // The library must really be out of the process. If it were still loaded, the creation below
  // wouldn't show that the registration alone is enough to find it.
  ASSERT_EQ(GetModuleHandleA("fw_test_control.dll"), nullptr);

  HostWindow host;
  ASSERT_TRUE(host.CreateEx(0, AFX_WND_CLASS, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  CWnd control;
  // The id 4242 lies inside the range of the host's event map; with one outside it the event fired
  // below would not arrive.
  ASSERT_TRUE(control.CreateControl(TEST_CONTROL_CLSID, nullptr, WS_VISIBLE, CRect(0, 0, 50, 20), &host, 4242));
  EXPECT_EQ(::GetParent(control.m_hWnd), host.m_hWnd);
  EXPECT_EQ(::GetDlgCtrlID(control.m_hWnd), 4242);

  long cell = 0;
  LONG_PTR next = 0;
  // The arguments after the type string are variadic and are read by the types it lists, so each
  // must have exactly the listed width: a LONG_PTR for the address and a long, hence the L suffix.
  // The answer is stored through &next, which has to fit VT_ADDRESS.
  control.InvokeHelper(DISPID_TEST_STORE, DISPATCH_METHOD, VT_ADDRESS, &next,
                       reinterpret_cast<const BYTE *>(VTS_ADDRESS VTS_I4), reinterpret_cast<LONG_PTR>(&cell),
                       31337L);
  EXPECT_EQ(cell, 31337);
  // The control answers the address just after the long it wrote. Comparing the full LONG_PTR
  // shows that a 64-bit address isn't cut on the way in or out.
  EXPECT_EQ(next, reinterpret_cast<LONG_PTR>(&cell) + LONG_PTR(sizeof(long)));

  control.InvokeHelper(DISPID_TEST_FIRE, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE *>(VTS_I4),
                       5L);
  // The event is handled before InvokeHelper returns, so it can be checked at once: Fire(5) sends
  // 5 and twice that, 10.
  EXPECT_EQ(host.last_id, 4242u);
  EXPECT_EQ(host.events, (std::vector<long>{5, 10}));

  bool raised = false;
  try {
    control.InvokeHelper(DISPID_TEST_FAIL, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  } catch (CException *e) {
    // The class is tested first and && stops there if it doesn't fit, so the cast is made only on
    // an exception that has m_wCode.
    raised = e->IsKindOf(RUNTIME_CLASS(COleDispatchException)) &&
             static_cast<COleDispatchException *>(e)->m_wCode == 1234;
    e->Delete();
  }
  EXPECT_TRUE(raised);

  CWnd unknown;
  // A well-formed CLSID that nobody registered and a text that is no CLSID both end in a FALSE
  // answer, not an exception.
  EXPECT_FALSE(unknown.CreateControl("{00000000-1111-2222-3333-444444444444}", nullptr, 0, CRect(), &host, 4243));
  EXPECT_FALSE(unknown.CreateControl("not a clsid", nullptr, 0, CRect(), &host, 4244));
  control.DestroyWindow();
  host.DestroyWindow();
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\" TEST_CONTROL_CLSID);
}

}  // namespace window_automation_test

namespace window_automation_test {

// {3F8A2C61-5D4B-4E7A-9C10-6B2E8D4F1A23}
const CLSID CLSID_TestServer = {0x3F8A2C61, 0x5D4B, 0x4E7A, {0x9C, 0x10, 0x6B, 0x2E, 0x8D, 0x4F, 0x1A, 0x23}};

// Asks the server for its first dispatch entry, the process id. A failed call leaves the variant
// empty and gives 0, which the test treats as no answer.
long process_of(IDispatch *p) {
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT v;
  VariantInit(&v);
  p->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr);
  return v.vt == VT_I4 ? v.lVal : 0;
}

TEST(ClassFactories, SingleUseGivesEachClientAProcessOfItsOwn) {
  // The server writes its registration.
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // A writable array, because CreateProcess takes the command line as a non-const pointer.
  char command[] = "fw_test_server.exe -RegServer";
  ASSERT_TRUE(CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  // The registration is written by the other process, so the test waits for that process to end
  // before reading it. The process and thread handles are both the test's to close.
  WaitForSingleObject(pi.hProcess, DWORD(testkit::time_limit_ms(30000)));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);

  // The registration is where the system's class lookup finds it: the
  // machine's class root, which the user may write here.
  const char *key = "CLSID\\{3F8A2C61-5D4B-4E7A-9C10-6B2E8D4F1A23}\\LocalServer32";
  char server[MAX_PATH * 2] = "";
  LONG size = sizeof server;
  ASSERT_EQ(RegQueryValueA(HKEY_LOCAL_MACHINE, (std::string("Software\\Classes\\") + key).c_str(), server, &size),
            ERROR_SUCCESS);
  EXPECT_NE(std::string(server).find("fw_test_server.exe"), std::string::npos);

  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  IDispatch *first = nullptr, *second = nullptr;
  // Both objects are held at the same time. If the first were released before the second is
  // created, its server could already have ended, and differing ids would prove nothing about
  // sharing.
  HRESULT hr1 = CoCreateInstance(CLSID_TestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                 reinterpret_cast<void **>(&first));
  HRESULT hr2 = CoCreateInstance(CLSID_TestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                 reinterpret_cast<void **>(&second));
  EXPECT_EQ(hr1, S_OK);
  EXPECT_EQ(hr2, S_OK);
  if (first && second) {
    long p1 = process_of(first), p2 = process_of(second);
    EXPECT_NE(p1, 0);
    EXPECT_NE(p2, 0);
    EXPECT_NE(p1, p2);  // a second creation started a second server
    EXPECT_NE(DWORD(p1), GetCurrentProcessId());
  }
  // The proxies must be released before CoUninitialize. Releasing them also lets each server end,
  // as the object in it holds its application open until it is destroyed.
  if (first) first->Release();
  if (second) second->Release();
  CoUninitialize();
  // Removes the keys under both roots, so it doesn't matter which one the server wrote to;
  // deleting a key that isn't there just returns an error, which is ignored.
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    RegDeleteTreeA(root, "Software\\Classes\\CLSID\\{3F8A2C61-5D4B-4E7A-9C10-6B2E8D4F1A23}");
    RegDeleteTreeA(root, "Software\\Classes\\FwTest.Server");
  }
}

}  // namespace window_automation_test

namespace window_automation_test {

// A member that an exception of another kind leaves: its call ends with it,
// so that nothing after takes itself for part of that call or writes into
// its pending error.
class AutoEscaping : public CCmdTarget {
 public:
  AutoEscaping() { EnableAutomation(); }
  long InCall() { return InDispatchCall() ? 1 : 0; }
  // Leaves two things behind that must not survive the call: a pending error and the mark that a
  // call is running. An int is neither a framework exception nor bad_alloc, and the test expects
  // it to pass through Invoke to the caller.
  long Escapes() {
    SetPendingDispatchError(0, "left", E_FAIL);
    throw 5;
  }
  DECLARE_DISPATCH_MAP()
};
BEGIN_DISPATCH_MAP(AutoEscaping, CCmdTarget)
DISP_FUNCTION(AutoEscaping, "InCall", InCall, VT_I4, VTS_NONE)    // 1
DISP_FUNCTION(AutoEscaping, "Escapes", Escapes, VT_I4, VTS_NONE)  // 2
END_DISPATCH_MAP()

// A member that runs out of memory.
class AutoHungry : public CCmdTarget {
 public:
  AutoHungry() { EnableAutomation(); }
  // The pending error set first must not win: the caller is told E_OUTOFMEMORY, not the E_FAIL
  // recorded before the allocation failed.
  long Allocates() {
    SetPendingDispatchError(0, "half done", E_FAIL);
    throw std::bad_alloc();
  }
  DECLARE_DISPATCH_MAP()
};
BEGIN_DISPATCH_MAP(AutoHungry, CCmdTarget)
DISP_FUNCTION(AutoHungry, "Allocates", Allocates, VT_I4, VTS_NONE)  // 1
END_DISPATCH_MAP()

TEST(DispatchCalls, AMemberThatRunsOutOfMemoryAnswersSoAndTheProgramGoesOn) {
  // The object is on the stack, so its reference count must never reach zero; GetIDispatch(FALSE)
  // adds no reference and nothing is released.
  AutoHungry thing;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(E_OUTOFMEMORY,
            thing.GetIDispatch(FALSE)->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr));
  EXPECT_EQ(VT_EMPTY, result.vt);
  EXPECT_FALSE(CCmdTarget::InDispatchCall());
}

// A window that notes, for each probe it handles, whether the running
// automation call took it for its own; a probe with wParam 1 meets a
// failure and reports it.
class ProbeWindow : public CWnd {
 public:
  static const UINT kProbe = WM_APP + 7;
  std::vector<bool> in_call;
  // Notes whether a call is running before it reports anything, so each probe leaves one entry in
  // the order of handling. Reporting a failure outside a call must have no effect on the call that
  // is waiting further up the stack.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kProbe) return CWnd::WindowProc(message, wParam, lParam);
    in_call.push_back(CCmdTarget::InDispatchCall() != FALSE);
    if (wParam == 1) CCmdTarget::SetPendingDispatchError(0, "the probe's own failure", E_FAIL);
    return 1;
  }
};

// A member that sends the probe itself, then waits, taking sent messages,
// while another thread sends one, then dispatches one from the queue as a
// loop waiting inside it would for someone else (in a pause); it answers
// whether its call is running again after all that.
class AutoWaiting : public CCmdTarget {
 public:
  explicit AutoWaiting(HWND window) : window_(window) { EnableAutomation(); }
  // Causes the three probes in a fixed order: sent by the member itself, sent by another thread
  // during the wait, and posted and then dispatched in a pause. Only the first has wParam 0; the
  // other two report failures that must not reach this call.
  long Waits() {
    ::SendMessageA(window_, ProbeWindow::kProbe, 0, 0);
    std::atomic<bool> sent{false};
    HWND window = window_;
    // The unsigned difference of tick counts stays right when the counter wraps. The same limit
    // bounds the sender's own wait, so neither side can hang for good.
    const DWORD limit = testkit::time_limit_ms(10000), start = ::GetTickCount();
    // The sender blocks until the window's thread, which is this one, takes the message. That is
    // why the member can't simply join it but must first keep taking sent messages.
    std::thread sender([window, &sent, limit] {
      DWORD_PTR answer = 0;
      ::SendMessageTimeoutA(window, ProbeWindow::kProbe, 1, 0, SMTO_NORMAL, limit, &answer);
      sent.store(true);
    });
    while (!sent.load() && ::GetTickCount() - start < limit) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
      // Peeking delivers waiting sent messages to the window procedure as a side effect. The flags
      // limit it to those and remove nothing, so posted messages stay in the queue.
      MSG msg;
      ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    // The thread refers to the local flag by reference, so it must be over before this function
    // goes on and returns.
    sender.join();
    ::PostMessageA(window_, ProbeWindow::kProbe, 1, 0);
    MSG msg;
    // The filter on window and message takes out just the probe posted above and leaves other
    // messages alone.
    if (::PeekMessageA(&msg, window_, ProbeWindow::kProbe, ProbeWindow::kProbe, PM_REMOVE)) {
      // The pause lasts for this block only. Its end puts the call back in force, which is what
      // the return value below reports.
      CDispatchCallPause outside;
      ::DispatchMessageA(&msg);
    }
    return InDispatchCall() ? 1 : 0;
  }
  DECLARE_DISPATCH_MAP()

 private:
  HWND window_;
};
BEGIN_DISPATCH_MAP(AutoWaiting, CCmdTarget)
DISP_FUNCTION(AutoWaiting, "Waits", Waits, VT_I4, VTS_NONE)  // 1
END_DISPATCH_MAP()

// Only what the member does itself is part of its call: a message another
// thread sends while it waits, and one a waiting loop dispatches in a pause,
// are handled outside it, and their failures do not become the call's.
TEST(DispatchCalls, OnlyWhatAMemberDoesItselfIsPartOfItsCall) {
  // The window has to exist on this thread and outlive the call, since Waits sends to it and takes
  // its messages here.
  ProbeWindow window;
  ASSERT_TRUE(window.CreateEx(0, AFX_WND_CLASS, "probe", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
  AutoWaiting thing(window.GetSafeHwnd());
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info = {};
  // S_OK shows that the failures reported by the second and third probe were not taken as this
  // call's own; if one had been, its text would be printed here.
  EXPECT_EQ(S_OK, thing.GetIDispatch(FALSE)->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, &result, &info, nullptr))
      << static_cast<const char *>(CString(static_cast<LPCWSTR>(info.bstrDescription)));
  EXPECT_EQ(1, result.lVal) << "the call runs again after the pause";
  // One entry per probe: the one the member sent itself counts as inside the call, the other
  // thread's and the paused one don't.
  EXPECT_EQ(window.in_call, (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(CCmdTarget::InDispatchCall());
  ::SysFreeString(info.bstrDescription);
  ::SysFreeString(info.bstrSource);
  window.DestroyWindow();
}

TEST(DispatchCalls, AMemberKnowsItsCallAndAnExceptionLeavingItEndsTheCall) {
  AutoEscaping thing;
  IDispatch *dispatch = thing.GetIDispatch(FALSE);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_FALSE(CCmdTarget::InDispatchCall());
  ASSERT_EQ(S_OK, dispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr));
  EXPECT_EQ(1, result.lVal);
  bool thrown = false;
  try {
    // Called directly and not through the helper, so that the int can be caught right where it
    // leaves Invoke.
    dispatch->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr);
  } catch (int) {
    thrown = true;
  }
  EXPECT_TRUE(thrown);
  // The mark must be cleared even though Invoke was left by an exception. If it stayed, later code
  // would take itself for part of a call that is over.
  EXPECT_FALSE(CCmdTarget::InDispatchCall());
  CString text;
  SCODE code = 0;
  // FALSE means that no error is pending: the "left" recorded before the throw went with its call
  // and can't show up in a later one.
  EXPECT_FALSE(CCmdTarget::GetPendingDispatchError(text, code));
}

}  // namespace window_automation_test
