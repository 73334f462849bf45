// The application's profile: settings below
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>, or in
// an .INI file when no registry key was set.
#include "fw_internal.h"

// Keeps the application's settings and reads them back, choosing the store anew on each call: an
// .INI file while m_pszRegistryKey is null, the registry once SetRegistryKey has run. Registry
// writes reach a section through GetSectionKey, which makes missing keys, while reads go through
// open_section, which does not. Key handles are closed before the profile call that opened them
// returns. m_pszAppName must be set before SetRegistryKey, because the profile name is taken from
// it.
void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey) {
  m_strRegistryKey = lpszRegistryKey;
  m_pszRegistryKey = m_strRegistryKey;
  m_strProfileName = m_pszAppName;
  m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString key;
  key.LoadString(nIDRegistryKey);
  SetRegistryKey(key);
}

// Makes the missing keys on the path or opens those that exist. The caller must close the handle;
// null means that no registry key is set or that the call failed.
HKEY CWinApp::GetAppRegistryKey() {
  if (m_pszRegistryKey == nullptr) return nullptr;
  CString path;
  path.Format("Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
  HKEY hKey = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                      &hKey, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return hKey;
}

HKEY CWinApp::GetSectionKey(LPCSTR lpszSection) {
  HKEY hAppKey = GetAppRegistryKey();
  if (hAppKey == nullptr) return nullptr;
  // A section with "\" in it names nested keys; the system makes them all.
  HKEY hSectionKey = nullptr;
  LONG rc = RegCreateKeyExA(hAppKey, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                            &hSectionKey, nullptr);
  // The section key stays valid without its parent's handle, so the parent is closed here on
  // success and failure alike.
  RegCloseKey(hAppKey);
  return rc == ERROR_SUCCESS ? hSectionKey : nullptr;
}

namespace {

// The section's key for reading: opened, never made (a read of a section that
// is not there leaves the registry as it is).
HKEY open_section(CWinApp *pApp, LPCSTR lpszSection) {
  // Callers test m_pszRegistryKey first, since a null must not reach the format.
  CString path;
  path.Format("Software\\%s\\%s\\%s", pApp->m_pszRegistryKey, pApp->m_pszProfileName, lpszSection);
  HKEY hKey = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return nullptr;
  return hKey;
}

// A bare name gets the extension, so "Demo" becomes "Demo.INI"; a name with a backslash is taken
// as a path and left alone.
CString ini_path(LPCSTR lpszProfileName) {
  CString name(lpszProfileName);
  if (name.Find('\\') < 0) name += ".INI";
  return name;
}

}  // namespace

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
  if (m_pszRegistryKey == nullptr)
    return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, ini_path(m_pszProfileName));
  HKEY hKey = open_section(this, lpszSection);
  if (hKey == nullptr) return UINT(nDefault);
  DWORD dwValue = 0, dwType = 0, dwCount = sizeof dwValue;
  LONG rc = RegQueryValueExA(hKey, lpszEntry, nullptr, &dwType, reinterpret_cast<LPBYTE>(&dwValue), &dwCount);
  RegCloseKey(hKey);
  // Only a four-byte REG_DWORD counts; another type or size gives the default, as a missing value
  // does. A stored -1 comes back as 0xFFFFFFFF.
  if (rc == ERROR_SUCCESS && dwType == REG_DWORD && dwCount == sizeof dwValue) return UINT(dwValue);
  return UINT(nDefault);
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault) {
  // The returns below build a string from the default, so it must not stay null.
  if (lpszDefault == nullptr) lpszDefault = "";
  if (m_pszRegistryKey == nullptr) {
    char buf[4096];
    ::GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault, buf, sizeof buf, ini_path(m_pszProfileName));
    return buf;
  }
  HKEY hKey = open_section(this, lpszSection);
  if (hKey == nullptr) return lpszDefault;
  CString value;
  DWORD dwType = 0, dwCount = 0;
  // The first query passes no buffer and gets only type and size; the second fills a buffer of
  // that size. "abc" stored with its terminator needs 4 bytes.
  LONG rc = RegQueryValueExA(hKey, lpszEntry, nullptr, &dwType, nullptr, &dwCount);
  if (rc == ERROR_SUCCESS && dwType == REG_SZ) {
    rc = RegQueryValueExA(hKey, lpszEntry, nullptr, &dwType, reinterpret_cast<LPBYTE>(value.GetBuffer(int(dwCount))),
                          &dwCount);
    // Sets the length from the terminating null, so the null counted in dwCount does not become
    // part of the text.
    value.ReleaseBuffer();
  }
  RegCloseKey(hKey);
  if (rc == ERROR_SUCCESS && dwType == REG_SZ) return value;
  return lpszDefault;
}

// On TRUE the caller owns *ppData and must free it with delete[]; on FALSE it is null and *pBytes
// is 0.
BOOL CWinApp::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE *ppData, UINT *pBytes) {
  *ppData = nullptr;
  *pBytes = 0;
  if (m_pszRegistryKey == nullptr) {
    // In an .INI file a binary value is kept as text, two letters per byte
    // ('A' + high nibble, 'A' + low nibble).
    CString text = GetProfileString(lpszSection, lpszEntry, nullptr);
    if (text.IsEmpty() || text.GetLength() % 2) return FALSE;
    *pBytes = UINT(text.GetLength() / 2);
    *ppData = new BYTE[*pBytes];
    // For "BC" the letters give 1 and 2, so the byte is 0x12.
    for (UINT i = 0; i < *pBytes; i++)
      (*ppData)[i] = BYTE(((text[int(2 * i)] - 'A') << 4) | (text[int(2 * i + 1)] - 'A'));
    return TRUE;
  }
  HKEY hKey = open_section(this, lpszSection);
  if (hKey == nullptr) return FALSE;
  DWORD dwType = 0, dwCount = 0;
  LONG rc = RegQueryValueExA(hKey, lpszEntry, nullptr, &dwType, nullptr, &dwCount);
  // An empty registry value still succeeds, with a count of 0 and a one-byte buffer, while empty
  // .INI text gives FALSE above.
  if (rc == ERROR_SUCCESS && dwType == REG_BINARY) {
    *pBytes = dwCount;
    *ppData = new BYTE[dwCount ? dwCount : 1];
    rc = RegQueryValueExA(hKey, lpszEntry, nullptr, &dwType, *ppData, &dwCount);
  }
  RegCloseKey(hKey);
  if (rc == ERROR_SUCCESS && dwType == REG_BINARY) return TRUE;
  // The pointer is still null unless the second query was tried; delete[] accepts both cases.
  delete[] * ppData;
  *ppData = nullptr;
  *pBytes = 0;
  return FALSE;
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue) {
  if (m_pszRegistryKey == nullptr) {
    CString text;
    text.Format("%d", nValue);
    return ::WritePrivateProfileStringA(lpszSection, lpszEntry, text, ini_path(m_pszProfileName));
  }
  HKEY hKey = GetSectionKey(lpszSection);
  if (hKey == nullptr) return FALSE;
  DWORD dwValue = DWORD(nValue);
  LONG rc = RegSetValueExA(hKey, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&dwValue), sizeof dwValue);
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

// A null entry removes the section and a null value removes one entry, the same meaning
// WritePrivateProfileStringA gives to those nulls.
BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue) {
  if (m_pszRegistryKey == nullptr)
    return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, ini_path(m_pszProfileName));
  LONG rc;
  if (lpszEntry == nullptr) {
    // The whole section goes, with the keys below it.
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == nullptr) return FALSE;
    rc = RegDeleteTreeA(hAppKey, lpszSection);
    RegCloseKey(hAppKey);
    // A section that was not there counts as removed.
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
  }
  HKEY hKey = GetSectionKey(lpszSection);
  if (hKey == nullptr) return FALSE;
  // Text is stored with its terminating null, hence the length plus one.
  if (lpszValue == nullptr)
    rc = RegDeleteValueA(hKey, lpszEntry);
  else
    rc = RegSetValueExA(hKey, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE *>(lpszValue),
                        DWORD(lstrlenA(lpszValue) + 1));
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes) {
  if (m_pszRegistryKey == nullptr) {
    CString text;
    // Writes the high nibble first, as GetProfileBinary expects: 0x3F becomes "DP".
    for (UINT i = 0; i < nBytes; i++) {
      text += char('A' + (pData[i] >> 4));
      text += char('A' + (pData[i] & 15));
    }
    return WriteProfileString(lpszSection, lpszEntry, text);
  }
  HKEY hKey = GetSectionKey(lpszSection);
  if (hKey == nullptr) return FALSE;
  LONG rc = RegSetValueExA(hKey, lpszEntry, 0, REG_BINARY, pData, nBytes);
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}
