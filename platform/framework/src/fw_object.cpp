// Runtime classes and their program-wide registry, CObject, checks.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fw_internal.h"

namespace fw {
namespace {

// The module is stored beside the class because FromName ranks classes of the same name by the
// place of their module in the search order.
struct ClassEntry {
  CRuntimeClass *pClass;
  HMODULE hModule;
};

// The registry: every runtime class of every loaded module.  Made on first use,
// because classes enter it while modules are being initialised.
struct ClassRegistry {
  CRITICAL_SECTION lock;
  std::vector<ClassEntry> classes;
  ClassRegistry() { InitializeCriticalSection(&lock); }
};

ClassRegistry &registry() {
  static ClassRegistry *the_registry = new ClassRegistry;  // lives as long as the process
  return *the_registry;
}

AFX_ASSERT_HOOK assert_hook = nullptr;

}  // namespace

HMODULE module_of(const void *address) {
  HMODULE hModule = nullptr;
  // The reference count of the module stays as it is, so the handle is not to be freed by the
  // caller. An address outside the loaded modules gives null.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCSTR>(address), &hModule);
  return hModule;
}

}  // namespace fw

// ---------------------------------------------------------------- runtime classes

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass *pNewClass) : m_pClass(pNewClass) {
  fw::ClassRegistry &r = fw::registry();
  EnterCriticalSection(&r.lock);
  // A runtime class record is static data of the module that declares it, so its own address tells
  // which module it came from.
  r.classes.push_back({pNewClass, fw::module_of(pNewClass)});
  LeaveCriticalSection(&r.lock);
}

AFX_CLASSINIT::~AFX_CLASSINIT() {
  fw::ClassRegistry &r = fw::registry();
  EnterCriticalSection(&r.lock);
  // Runs when the declaring module is unloaded. An entry left behind would make FromName read a
  // class name from memory that is gone.
  r.classes.erase(std::remove_if(r.classes.begin(), r.classes.end(),
                                 [this](const fw::ClassEntry &e) { return e.pClass == m_pClass; }),
                  r.classes.end());
  LeaveCriticalSection(&r.lock);
}

CObject *CRuntimeClass::CreateObject() const {
  // A class without a creation function cannot be made by name, and the caller gets the same null
  // as for a failed construction. Exceptions other than the two kinds caught below pass through.
  if (m_pfnCreateObject == nullptr) return nullptr;
  try {
    return m_pfnCreateObject();
  } catch (CException *e) {
    e->Delete();
    return nullptr;
  } catch (std::bad_alloc &) {
    return nullptr;
  }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass *pBaseClass) const {
  // The walk starts at the class itself, so a class counts as derived from itself.
  for (const CRuntimeClass *p = this; p != nullptr; p = p->GetBaseClass())
    if (p == pBaseClass) return TRUE;
  return FALSE;
}

CRuntimeClass *CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (lpszClassName == nullptr) return nullptr;
  // The search order is taken before the registry is locked, so the module lock and the registry
  // lock are not held together here.
  std::vector<HMODULE> order = fw::search_modules();
  fw::ClassRegistry &r = fw::registry();
  EnterCriticalSection(&r.lock);
  CRuntimeClass *pFound = nullptr;
  size_t best = order.size() + 1;
  for (const fw::ClassEntry &e : r.classes) {
    if (std::strcmp(e.pClass->m_lpszClassName, lpszClassName) != 0) continue;
    // With three modules in the order the ranks are 0 to 2, and a class of a module outside it
    // gets 3, behind the others. At equal rank the strict comparison below keeps the class
    // registered first.
    size_t rank = std::find(order.begin(), order.end(), e.hModule) - order.begin();
    if (pFound == nullptr || rank < best) {
      pFound = e.pClass;
      best = rank;
    }
  }
  LeaveCriticalSection(&r.lock);
  return pFound;
}

CObject *CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass *pClass = FromName(lpszClassName);
  return pClass ? pClass->CreateObject() : nullptr;
}

// ---------------------------------------------------------------- CObject

CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
static AFX_CLASSINIT init_CObject(&CObject::classCObject);

CObject::CObject() {}
CObject::~CObject() {}
CRuntimeClass *CObject::GetThisClass() { return &classCObject; }
CRuntimeClass *CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass *pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }
// Schema number 0xFFFF marks a class that cannot be serialized; CObject itself carries it.
BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }
void CObject::Serialize(CArchive &) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext &dc) const {
  dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << static_cast<const void *>(this) << "\n";
}

// ---------------------------------------------------------------- diagnostics

CDumpContext afxDump;

CDumpContext &CDumpContext::operator<<(LPCSTR text) {
  if (text) OutputDebugStringA(text);
  return *this;
}
CDumpContext &CDumpContext::operator<<(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", n);
  return *this << buf;
}
CDumpContext &CDumpContext::operator<<(const void *p) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%p", p);
  return *this << buf;
}

extern "C" AFX_ASSERT_HOOK AfxSetAssertHook(AFX_ASSERT_HOOK hook) {
  // The earlier hook is handed back so that the caller can put it back later.
  AFX_ASSERT_HOOK old = fw::assert_hook;
  fw::assert_hook = hook;
  return old;
}

extern "C" void AfxAssertFailedLine(const char *file, int line, const char *condition) {
  // With a hook set, execution goes on after the failed check once the hook returns; without one
  // the process aborts.
  if (fw::assert_hook) {
    fw::assert_hook(file, line, condition);
    return;
  }
  std::fprintf(stderr, "%s:%d: framework check failed: %s\n", file, line, condition);
  std::abort();
}
