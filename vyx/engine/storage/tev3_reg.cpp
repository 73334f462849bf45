// The registry key object: the program's one user of the registry's key and
// value calls.  Names come from the program's string table; the product key
// path is built once per process.  Failed registry calls hand their error
// code to the error library (SetLastInternalError), except the failed 32-bit
// read and the failed deletions, whose callers only test the status.
#include "tev3_reg.h"

#include "tev3err.h"
#include "vyx_strings.h"

namespace {

// The product key path's fixed pieces; the product's name is string
// IDS_PRODUCT_NAME.
constexpr const char kProductKeyFormat[] = "Software\\%s\\%s\\%s\\%s";
// With the suite and version below and the product name from the string table, this fills the four
// places of the format, in that order.
constexpr const char kCompany[] = "Qor Limited";
constexpr const char kSuite[] = "Kestova";
constexpr const char kVersion[] = "v1.2";

// The longest subkey name DeleteSubkey and DeleteSubkeyAt enumerate.
constexpr DWORD kSubkeyNameSize = 256;

// The product key path of the process, empty until it has been built.
CString &ProductKeyPath() {
  // Constructed at the first call, and then the same object for every caller in the process.
  static CString path;
  return path;
}

// Negative ids are refused before the cast, which would turn -1 into a very large id. False also
// means that the table has no text for the id.
bool LoadName(int nId, CString &name) { return nId >= 0 && name.LoadString(static_cast<UINT>(nId)) != FALSE; }

}  // namespace

// The array order is the meaning of nRoot: 0 is the machine, 1 the current user. These are
// predefined handles; Close works on m_hKey alone.
CTEV3Reg::CTEV3Reg() : m_hRoots{HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}, m_hKey(nullptr) {}

// The status is dropped here, so a failed close shows only in the recorded error code.
CTEV3Reg::~CTEV3Reg() { Close(); }

// Clears m_hKey before the registry call, so a handle is not closed twice even if closing fails.
// Success leaves the recorded error code alone, so callers can close in the middle of their own
// work without losing it.
unsigned long CTEV3Reg::Close() {
  if (m_hKey == nullptr) return kRegOk;
  HKEY key = m_hKey;
  m_hKey = nullptr;
  LONG result = ::RegCloseKey(key);
  if (result != ERROR_SUCCESS) {
    SetLastInternalError(static_cast<DWORD>(result));
    return kRegCloseFailed;
  }
  return kRegOk;
}

// The new key is obtained before the held one is closed. A failed creation therefore leaves the
// object as it was, and hParent may be the object's own open key. If closing the old key fails,
// the new one is released too and the object holds none.
unsigned long CTEV3Reg::CreateKey(HKEY hParent, LPCSTR lpszPath, LPSTR lpszClass, DWORD nOptions, REGSAM nAccess,
                                  LPSECURITY_ATTRIBUTES pSecurity, DWORD *pnDisposition) {
  SetLastInternalError(0);
  HKEY key = nullptr;
  DWORD disposition = 0;
  LONG result = ::RegCreateKeyExA(hParent, lpszPath, 0, lpszClass, nOptions, nAccess, pSecurity, &key, &disposition);
  if (result != ERROR_SUCCESS) {
    SetLastInternalError(static_cast<DWORD>(result));
    return kRegCreateFailed;
  }
  // Stored before the old key is closed, so the caller learns the disposition even if that close
  // fails.
  if (pnDisposition != nullptr) *pnDisposition = disposition;
  unsigned long status = Close();
  if (status != kRegOk) {
    ::RegCloseKey(key);
    return status;
  }
  m_hKey = key;
  return kRegOk;
}

// Same order as CreateKey: open first, then close the old key, then take the new one. DeleteSubkey
// relies on the null parent check here to refuse an object without an open key.
unsigned long CTEV3Reg::OpenKey(HKEY hParent, LPCSTR lpszPath, REGSAM nAccess) {
  SetLastInternalError(0);
  if (hParent == nullptr || lpszPath == nullptr) return kRegBadArgument;
  HKEY key = nullptr;
  LONG result = ::RegOpenKeyExA(hParent, lpszPath, 0, nAccess, &key);
  if (result != ERROR_SUCCESS) {
    SetLastInternalError(static_cast<DWORD>(result));
    return kRegOpenFailed;
  }
  unsigned long status = Close();
  if (status != kRegOk) {
    ::RegCloseKey(key);
    return status;
  }
  m_hKey = key;
  return kRegOk;
}

unsigned long CTEV3Reg::OpenOrCreate(HKEY hParent, LPCSTR lpszPath, int nMode) {
  if (hParent == nullptr || lpszPath == nullptr) return kRegBadArgument;
  // An unknown mode is refused before the registry is touched, and the held key stays open.
  switch (nMode) {
    case 0: return OpenKey(hParent, lpszPath, KEY_READ);
    case 1: return CreateKey(hParent, lpszPath, nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr);
    default: return kRegBadArgument;
  }
}

unsigned long CTEV3Reg::BuildKeyPath(CString &path, int nKeyId) {
  CString &product = ProductKeyPath();
  // Filled only once the product name has loaded; after a failure the path is still empty and the
  // next call tries again.
  if (product.IsEmpty()) {
    CString name;
    if (!LoadName(IDS_PRODUCT_NAME, name)) return kRegNoProductName;
    product.Format(kProductKeyFormat, kCompany, kSuite, kVersion, static_cast<LPCSTR>(name));
  }
  // The caller's path is set before the subkey's name is looked up, so with kRegNameMissing it
  // holds the product path alone.
  path = product;
  if (nKeyId == -1) return kRegOk;
  CString name;
  if (!LoadName(nKeyId, name)) return kRegNameMissing;
  path += "\\";
  path += name;
  return kRegOk;
}

unsigned long CTEV3Reg::OpenProductKey(int nRoot, int nKeyId, int nMode) {
  SetLastInternalError(0);
  // Must come before m_hRoots is indexed: the array has just two entries.
  if (nRoot != 0 && nRoot != 1) return kRegBadArgument;
  CString path;
  unsigned long status = BuildKeyPath(path, nKeyId);
  if (status != kRegOk) return status;
  return OpenOrCreate(m_hRoots[nRoot], path, nMode);
}

// The name is looked up before other's key is tested, so an unknown id answers kRegNameMissing
// even if other holds no key; a known id then gets kRegBadArgument from OpenOrCreate.
unsigned long CTEV3Reg::OpenSubkey(CTEV3Reg &other, int nKeyId, int nMode) {
  SetLastInternalError(0);
  CString name;
  if (!LoadName(nKeyId, name)) return kRegNameMissing;
  return OpenOrCreate(other.m_hKey, name, nMode);
}

// On input *pnSize is the buffer's size, on output the name's length without its NUL, so a loop
// must set it again for every index. Reaching the end is an answer of its own and records no error
// code.
unsigned long CTEV3Reg::EnumSubkey(DWORD nIndex, CTEV3Reg *pTarget, LPSTR lpszName, DWORD *pnSize, int nMode) {
  SetLastInternalError(0);
  if (m_hKey == nullptr || lpszName == nullptr || pnSize == nullptr) return kRegBadArgument;
  if (nMode != 0 && nMode != 1 && nMode != 2) return kRegBadArgument;
  LONG result = ::RegEnumKeyExA(m_hKey, nIndex, lpszName, pnSize, nullptr, nullptr, nullptr, nullptr);
  if (result == ERROR_NO_MORE_ITEMS) return kRegNoMoreSubkeys;
  if (result != ERROR_SUCCESS) {
    SetLastInternalError(static_cast<DWORD>(result));
    return kRegEnumFailed;
  }
  if (nMode == 2) return kRegOk;
  // Tested only after the enumeration: without a target the name is still delivered, and an index
  // past the end answers kRegNoMoreSubkeys first.
  if (pTarget == nullptr) return kRegBadArgument;
  return pTarget->OpenOrCreate(m_hKey, lpszName, nMode);
}

unsigned long CTEV3Reg::GetDWORD(DWORD &nValue, int nValueId) {
  SetLastInternalError(0);
  if (m_hKey == nullptr) return kRegNoKey;
  CString name;
  if (!LoadName(nValueId, name)) return kRegNameMissing;
  // Read into a local so that nValue changes only on success. Data longer than four bytes fails in
  // the query and answers kRegNoKey; shorter data or another type gets through and answers
  // kRegWrongType.
  DWORD type = 0, value = 0, size = sizeof value;
  if (::RegQueryValueExA(m_hKey, name, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) != ERROR_SUCCESS) {
    return kRegNoKey;
  }
  if (type != REG_DWORD || size != sizeof value) return kRegWrongType;
  nValue = value;
  return kRegOk;
}

unsigned long CTEV3Reg::GetString(LPSTR lpszBuffer, int nValueId, DWORD *pnSize) {
  SetLastInternalError(0);
  if (m_hKey == nullptr) return kRegNoKey;
  if (pnSize == nullptr) return kRegBadArgument;
  CString name;
  if (!LoadName(nValueId, name)) return kRegNameMissing;
  // Kept because the query overwrites *pnSize with the number of stored bytes, while the
  // termination below needs the buffer's real size.
  const DWORD capacity = *pnSize;
  DWORD type = 0;
  LONG result = ::RegQueryValueExA(m_hKey, name, nullptr, &type, reinterpret_cast<BYTE *>(lpszBuffer), pnSize);
  if (result != ERROR_SUCCESS) {
    SetLastInternalError(static_cast<DWORD>(result));
    return kRegStringUnreadable;
  }
  if (type != REG_SZ && type != REG_MULTI_SZ) return kRegWrongType;
  // The registry keeps whatever bytes were written, with or without a
  // terminator: the text is always terminated inside the caller's buffer, a
  // stored text that fills it giving up its last character.
  if (lpszBuffer != nullptr && capacity > 0) {
    // With a capacity of 8: no stored bytes give "" and size 1; "ABC" without NUL gets one at
    // index 3 and size 4; "ABCDEFGH" has its H replaced and keeps size 8. A text that already ends
    // in NUL is left as it is.
    DWORD length = *pnSize;
    if (length == 0) {
      lpszBuffer[0] = '\0';
      *pnSize = 1;
    } else if (lpszBuffer[length - 1] != '\0') {
      if (length < capacity) {
        lpszBuffer[length] = '\0';
        *pnSize = length + 1;
      } else {
        lpszBuffer[capacity - 1] = '\0';
        *pnSize = capacity;
      }
    }
  }
  return kRegOk;
}

unsigned long CTEV3Reg::SetDWORD(DWORD nValue, int nValueId) {
  SetLastInternalError(0);
  if (m_hKey == nullptr) return kRegNoKey;
  CString name;
  if (!LoadName(nValueId, name)) return kRegNameMissing;
  LONG result = ::RegSetValueExA(m_hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&nValue), sizeof nValue);
  if (result != ERROR_SUCCESS) {
    SetLastInternalError(static_cast<DWORD>(result));
    return kRegWriteFailed;
  }
  return kRegOk;
}

unsigned long CTEV3Reg::SetString(LPCSTR lpszText, int nValueId, BOOL bMulti) {
  SetLastInternalError(0);
  if (m_hKey == nullptr) return kRegNoKey;
  if (lpszText == nullptr) return kRegBadArgument;
  CString name;
  if (!LoadName(nValueId, name)) return kRegNameMissing;
  // The NUL is counted, as the registry stores exactly the bytes it is given: "one" takes 4.
  const DWORD size = static_cast<DWORD>(lstrlenA(lpszText)) + 1;
  LONG result = ::RegSetValueExA(m_hKey, name, 0, bMulti ? REG_MULTI_SZ : REG_SZ,
                                 reinterpret_cast<const BYTE *>(lpszText), size);
  if (result != ERROR_SUCCESS) {
    SetLastInternalError(static_cast<DWORD>(result));
    return kRegWriteFailed;
  }
  return kRegOk;
}

// The four combined calls replace whatever key the object held, and the key they open stays open
// afterwards. A failed opening is answered with its own status and the value is not touched.
unsigned long CTEV3Reg::GetDWORDAt(int nRoot, int nKeyId, DWORD &nValue, int nValueId) {
  unsigned long status = OpenProductKey(nRoot, nKeyId, 0);
  return status == kRegOk ? GetDWORD(nValue, nValueId) : status;
}

unsigned long CTEV3Reg::GetStringAt(int nRoot, int nKeyId, LPSTR lpszBuffer, int nValueId, DWORD *pnSize) {
  unsigned long status = OpenProductKey(nRoot, nKeyId, 0);
  return status == kRegOk ? GetString(lpszBuffer, nValueId, pnSize) : status;
}

// Mode 1, unlike the reads: the first write for a user creates the missing keys on the way.
unsigned long CTEV3Reg::SetDWORDAt(int nRoot, int nKeyId, DWORD nValue, int nValueId) {
  unsigned long status = OpenProductKey(nRoot, nKeyId, 1);
  return status == kRegOk ? SetDWORD(nValue, nValueId) : status;
}

unsigned long CTEV3Reg::SetStringAt(int nRoot, int nKeyId, LPCSTR lpszText, int nValueId, BOOL bMulti) {
  unsigned long status = OpenProductKey(nRoot, nKeyId, 1);
  return status == kRegOk ? SetString(lpszText, nValueId, bMulti) : status;
}

unsigned long CTEV3Reg::DeleteValue(int nValueId) {
  SetLastInternalError(0);
  if (m_hKey == nullptr) return kRegNoKey;
  CString name;
  if (!LoadName(nValueId, name)) return kRegNameMissing;
  // A value that does not exist is a failure too, so deleting it twice answers
  // kRegDeleteValueFailed the second time.
  if (::RegDeleteValueA(m_hKey, name) != ERROR_SUCCESS) return kRegDeleteValueFailed;
  return kRegOk;
}

// RegDeleteKeyA refuses a key with subkeys, so the tree is emptied from below: for Top\\Mid\\Low,
// Low goes first, then Mid, then Top. Each level opens its key in a local object, and this
// object's own key stays open throughout.
unsigned long CTEV3Reg::DeleteSubkey(LPCSTR lpszName) {
  SetLastInternalError(0);
  if (lpszName == nullptr) return kRegBadArgument;
  CTEV3Reg subkey;
  unsigned long status = subkey.OpenKey(m_hKey, lpszName, KEY_ALL_ACCESS);
  if (status != kRegOk) return status;
  // Index 0 again each time: deleting a subkey moves the next one down.
  for (;;) {
    char child[kSubkeyNameSize];
    DWORD size = sizeof child;
    // Mode 2 fetches the name without opening the child. The end of the list and a real failure
    // both end the loop; in the second case the children left make the final deletion fail.
    if (subkey.EnumSubkey(0, nullptr, child, &size, 2) != kRegOk) break;
    // Stopping is essential: a child that cannot be deleted would stay at index 0 and be tried
    // forever.
    if (subkey.DeleteSubkey(child) != kRegOk) break;
  }
  // Closed before the deletion because Windows keeps a deleted key around until its last handle is
  // closed.
  if (subkey.Close() != kRegOk) return kRegCloseFailed;
  if (::RegDeleteKeyA(m_hKey, lpszName) != ERROR_SUCCESS) return kRegDeleteKeyFailed;
  return kRegOk;
}

unsigned long CTEV3Reg::DeleteSubkeyById(int nKeyId) {
  SetLastInternalError(0);
  CString name;
  if (!LoadName(nKeyId, name)) return kRegNameMissing;
  return DeleteSubkey(name);
}

// The index is turned into a name first, since deletion works by name. An index past the end
// passes on kRegNoMoreSubkeys, and nothing is deleted.
unsigned long CTEV3Reg::DeleteSubkeyAt(DWORD nIndex) {
  char name[kSubkeyNameSize];
  DWORD size = sizeof name;
  unsigned long status = EnumSubkey(nIndex, nullptr, name, &size, 2);
  return status == kRegOk ? DeleteSubkey(name) : status;
}
