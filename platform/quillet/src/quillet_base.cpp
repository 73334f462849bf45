// The common base of the engine model: the table of live objects with their
// handle numbers, the pointer array, external objects and the library's entry.
#include "quillet_base.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "quillet_objects.h"

namespace {

// The process-wide table of live objects: number to object and object to
// number.  Numbers count up from 1 and skip 0 and numbers still in use when
// the count wraps.
struct LiveObjects {
  std::mutex lock;
  std::unordered_map<unsigned long, CQuillet *> by_number;
  std::unordered_map<const CQuillet *, unsigned long> by_object;
  unsigned long next = 1;
};

// The table is a function-local static built on the first call, so an object constructed during
// the static initialisation of another source file still finds it ready.
LiveObjects &live_objects() {
  static LiveObjects table;
  return table;
}

void enter_object(CQuillet *object) {
  LiveObjects &table = live_objects();
  std::lock_guard<std::mutex> hold(table.lock);
  unsigned long number = table.next;
  while (number == 0 || table.by_number.count(number)) ++number;
  table.next = number + 1;
  table.by_number[number] = object;
  table.by_object[object] = number;
}

void remove_object(const CQuillet *object) {
  LiveObjects &table = live_objects();
  std::lock_guard<std::mutex> hold(table.lock);
  auto found = table.by_object.find(object);
  if (found == table.by_object.end()) return;
  // The number is read through found, so this erase must come before the one that invalidates it.
  table.by_number.erase(found->second);
  table.by_object.erase(found);
}

AFX_EXTENSION_MODULE quillet_module = {FALSE, nullptr, nullptr};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) return AfxInitExtensionModule(quillet_module, hInstance);
  if (dwReason == DLL_PROCESS_DETACH) AfxTermExtensionModule(quillet_module);
  return TRUE;
}

void InitialiseQuilletDLL() {
  static bool initialised = false;
  if (initialised) return;
  initialised = true;
  // MFC keeps this object and deletes it in AfxTermExtensionModule, so no pointer to it is held
  // here.
  new CDynLinkLibrary(quillet_module);
}

// ------------------------------------------------------------------ CQuillet
CQuillet::CQuillet(tagQuilletClass nClass) : m_nClass(nClass), m_nOptions(0) { enter_object(this); }

// Runs after the destructors of the derived classes, so an object still counts as live while those
// are at work.
CQuillet::~CQuillet() { remove_object(this); }

unsigned long CQuillet::Handle() const {
  LiveObjects &table = live_objects();
  std::lock_guard<std::mutex> hold(table.lock);
  auto found = table.by_object.find(this);
  return found == table.by_object.end() ? 0 : found->second;
}

// The lock covers the lookup only: the caller must see to it that the object is not deleted while
// it uses the pointer.
CQuillet *CQuillet::FromHandle(unsigned long handle) {
  if (handle == 0) return nullptr;
  LiveObjects &table = live_objects();
  std::lock_guard<std::mutex> hold(table.lock);
  auto found = table.by_number.find(handle);
  return found == table.by_number.end() ? nullptr : found->second;
}

// The address is compared with the keys and not read, so it may belong to an object already
// deleted. True means that some object lives there now, which can be a newer one at a reused
// address.
bool CQuillet::IsLiveObject(const void *address) {
  if (!address) return false;
  LiveObjects &table = live_objects();
  std::lock_guard<std::mutex> hold(table.lock);
  return table.by_object.count(static_cast<const CQuillet *>(address)) != 0;
}

// ------------------------------------------------------------------ CDBE_Array
CDBE_Array::CDBE_Array() : m_pData(nullptr), m_nSize(0), m_nMaxSize(0) {}

// The members must be null and zero before the assignment, because operator= calls Clear, which
// deletes m_pData. The copy holds the same pointers as the source; the objects behind them are
// shared.
CDBE_Array::CDBE_Array(const CDBE_Array &other) : m_pData(nullptr), m_nSize(0), m_nMaxSize(0) { *this = other; }

CDBE_Array &CDBE_Array::operator=(const CDBE_Array &other) {
  if (this == &other) return *this;
  Clear();
  for (int i = 0; i < other.m_nSize; i++) Add(other.m_pData[i]);
  return *this;
}

CDBE_Array::~CDBE_Array() { delete[] m_pData; }

int CDBE_Array::Add(void *p) {
  if (m_nSize == m_nMaxSize) {
    int grown = m_nMaxSize + kGrowBy;
    void **data = new void *[grown];
    // The new block is allocated and filled before the old one is freed, so a failed allocation
    // leaves the array as it was.
    std::copy(m_pData, m_pData + m_nSize, data);
    delete[] m_pData;
    m_pData = data;
    m_nMaxSize = grown;
  }
  m_pData[m_nSize] = p;
  return m_nSize++;
}

// Closes the gap and keeps the order: RemoveAt(1) on [a, b, c, d] leaves [a, c, d] with size 3 and
// the same capacity. An index out of range is ignored.
void CDBE_Array::RemoveAt(int index) {
  if (index < 0 || index >= m_nSize) return;
  std::copy(m_pData + index + 1, m_pData + m_nSize, m_pData + index);
  --m_nSize;
}

void CDBE_Array::Clear() {
  delete[] m_pData;
  m_pData = nullptr;
  // The capacity must drop to zero with the pointer, or the next Add would skip its allocation and
  // write through null.
  m_nSize = m_nMaxSize = 0;
}

namespace {

// The name of an entry that is a live external object; null for anything else.
const char *entry_name(const void *p) {
  // This test must come before the dynamic_cast, which reads the object's virtual table and so
  // needs a live object.
  if (!CQuillet::IsLiveObject(p)) return nullptr;
  const CDBE_External *external = dynamic_cast<const CDBE_External *>(static_cast<const CQuillet *>(p));
  return external ? static_cast<const char *>(external->GetName()) : nullptr;
}

}  // namespace

void CDBE_Array::Sort(CompareProc compare) {
  if (compare) {
    std::stable_sort(m_pData, m_pData + m_nSize, [compare](void *a, void *b) { return compare(a, b) < 0; });
    return;
  }
  // By name; entries without a name keep their order after the named ones.
  std::stable_sort(m_pData, m_pData + m_nSize, [](void *a, void *b) {
    const char *name_a = entry_name(a);
    const char *name_b = entry_name(b);
    // A named entry against an unnamed one gives true, the reverse gives false, and two unnamed
    // ones give false both ways, which makes them equal and lets the stable sort keep their order.
    if (!name_a || !name_b) return name_a != nullptr && name_b == nullptr;
    return std::strcmp(name_a, name_b) < 0;
  });
}

// ------------------------------------------------------------------ CDBE_External
CDBE_External::CDBE_External() : CDBE_External(QC_External, nullptr) {}

CDBE_External::CDBE_External(const char *name) : CDBE_External(QC_External, name) {}

CDBE_External::CDBE_External(tagQuilletClass nClass, const char *name)
    : CQuillet(nClass), m_pGUIHandle(nullptr), m_strName(name ? name : "") {
  setExternal(true);
}

CDBE_External::~CDBE_External() {}
