// The registry key object of the router's tests: the members the EDM list
// uses, over a scratch key of the current user (seams::registry_product_path)
// that stands for the product key of both roots.
#include <string>

#include "engine/storage/tev3_reg.h"
#include "shell_seams.h"

namespace {
constexpr unsigned long kOk = kRegOk;
// The failure statuses answered below; kRegOk and kRegNoMoreSubkeys come from the class's header
// instead.
constexpr unsigned long kWrongType = 18;
constexpr unsigned long kNoKey = 530;
constexpr unsigned long kBadArgument = 786;
constexpr unsigned long kNameMissing = 1810;
constexpr unsigned long kStringUnreadable = 2066;
constexpr unsigned long kEnumFailed = 2578;
constexpr unsigned long kCreateFailed = 1554;
constexpr unsigned long kOpenFailed = 3346;

// Key and value names are string resources. A missing id gives false, which the callers report as
// kNameMissing before they touch the registry.
bool LoadName(int id, CString &name) { return name.LoadString(static_cast<UINT>(id)) != FALSE; }

// Opens (mode 0) or creates (mode 1) parent\path into key.
unsigned long OpenOrCreate(HKEY parent, const char *path, int mode, HKEY &key) {
  // A null parent arrives here when OpenSubkey is given an object that has no key open.
  if (parent == nullptr) return kBadArgument;
  // Mode 0 never creates and gives read access only; mode 1 opens an existing key or makes it,
  // with full access. Any other mode is a bad argument.
  if (mode == 0) return ::RegOpenKeyExA(parent, path, 0, KEY_READ, &key) == ERROR_SUCCESS ? kOk : kOpenFailed;
  if (mode == 1) {
    return ::RegCreateKeyExA(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS
               ? kOk
               : kCreateFailed;
  }
  return kBadArgument;
}
}  // namespace

CTEV3Reg::CTEV3Reg() : m_hRoots{HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}, m_hKey(nullptr) {}

CTEV3Reg::~CTEV3Reg() {
  if (m_hKey != nullptr) ::RegCloseKey(m_hKey);
}

unsigned long CTEV3Reg::OpenProductKey(int nRoot, int nKeyId, int nMode) {
  if (nRoot != 0 && nRoot != 1) return kBadArgument;
  std::string path = seams::registry_product_path();
  // The id -1 stands for the product key itself; any other id names a key directly below it.
  if (nKeyId != -1) {
    CString name;
    if (!LoadName(nKeyId, name)) return kNameMissing;
    path += "\\";
    path += static_cast<const char *>(name);
  }
  HKEY key = nullptr;
  unsigned long status = ::OpenOrCreate(HKEY_CURRENT_USER, path.c_str(), nMode, key);
  if (status != kRegOk) return status;
  // The old key is closed only once the new one is open, so a failed call leaves the object on the
  // key it had.
  if (m_hKey != nullptr) ::RegCloseKey(m_hKey);
  m_hKey = key;
  return kRegOk;
}

unsigned long CTEV3Reg::OpenSubkey(CTEV3Reg &other, int nKeyId, int nMode) {
  CString name;
  if (!LoadName(nKeyId, name)) return kNameMissing;
  HKEY key = nullptr;
  // The new handle goes to a local first, so other may be this same object: its key is still open
  // while the subkey is being opened.
  unsigned long status = ::OpenOrCreate(other.m_hKey, name, nMode, key);
  if (status != kRegOk) return status;
  if (m_hKey != nullptr) ::RegCloseKey(m_hKey);
  m_hKey = key;
  return kRegOk;
}

// On entry pnSize holds the buffer's size in characters with the terminator, on success the name's
// length without it, so a caller that loops must set it again before each call.
unsigned long CTEV3Reg::EnumSubkey(DWORD nIndex, CTEV3Reg *pTarget, LPSTR lpszName, DWORD *pnSize, int nMode) {
  if (m_hKey == nullptr || lpszName == nullptr || pnSize == nullptr) return kBadArgument;
  LONG result = ::RegEnumKeyExA(m_hKey, nIndex, lpszName, pnSize, nullptr, nullptr, nullptr, nullptr);
  if (result == ERROR_NO_MORE_ITEMS) return kRegNoMoreSubkeys;
  if (result != ERROR_SUCCESS) return kEnumFailed;
  // Mode 2 asks for the name alone, so pTarget may be null. In the other modes the name has
  // already been written when a null target is refused.
  if (nMode == 2) return kRegOk;
  if (pTarget == nullptr) return kBadArgument;
  HKEY key = nullptr;
  unsigned long status = ::OpenOrCreate(m_hKey, lpszName, nMode, key);
  if (status != kRegOk) return status;
  if (pTarget->m_hKey != nullptr) ::RegCloseKey(pTarget->m_hKey);
  pTarget->m_hKey = key;
  return kRegOk;
}

// nValue is written only on success, so a caller can preset its default. A value that is absent
// answers kNoKey, the same as an object with no key open.
unsigned long CTEV3Reg::GetDWORD(DWORD &nValue, int nValueId) {
  if (m_hKey == nullptr) return kNoKey;
  CString name;
  if (!LoadName(nValueId, name)) return kNameMissing;
  DWORD type = 0, value = 0, size = sizeof value;
  if (::RegQueryValueExA(m_hKey, name, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) != ERROR_SUCCESS) {
    return kNoKey;
  }
  if (type != REG_DWORD || size != sizeof value) return kWrongType;
  nValue = value;
  return kRegOk;
}

// pnSize is the buffer's size in bytes on entry and the data's size afterwards. With a null buffer
// the query only reports the size.
unsigned long CTEV3Reg::GetString(LPSTR lpszBuffer, int nValueId, DWORD *pnSize) {
  if (m_hKey == nullptr) return kNoKey;
  if (pnSize == nullptr) return kBadArgument;
  CString name;
  if (!LoadName(nValueId, name)) return kNameMissing;
  DWORD type = 0;
  if (::RegQueryValueExA(m_hKey, name, nullptr, &type, reinterpret_cast<BYTE *>(lpszBuffer), pnSize) !=
      ERROR_SUCCESS) {
    return kStringUnreadable;
  }
  // The type is checked after the copy, so the buffer has been filled even when kWrongType is
  // answered.
  return type == REG_SZ || type == REG_MULTI_SZ ? kOk : kWrongType;
}
