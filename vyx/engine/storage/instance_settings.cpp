// The application object's per-instance settings: the instance name and key
// with the named object each running copy holds, the sweep of keys left by
// copies that ended abnormally, the typed access over the framework's
// profile functions, the start directory and the session paths, and the
// automation root the application holds.
#include "instance_settings.h"

#include <string>

#include "helpers.h"
#include "host_settings.h"
#include "session_hive.h"
#include "session_names.h"

namespace {

constexpr const char kNoCurrentDirectory[] = "Cannot find the current directory";

// The program's application object, whose profile functions address
// sections below the application key.
CWinApp *ProfileApp() { return AfxGetApp(); }

// A 64-bit setting is kept as two 32-bit profile values, so entry "Base" becomes "BaseLo" and
// "BaseHi". The reader and the writer both build the names here; changing a suffix would cut them
// off from values already stored.
CString LowName(LPCSTR lpszEntry) { return CString(lpszEntry) + "Lo"; }
CString HighName(LPCSTR lpszEntry) { return CString(lpszEntry) + "Hi"; }

}  // namespace

CInstanceSettings::CInstanceSettings()
    : m_nPlatformId(vyx_host::platform_id()),
      m_hInstanceObject(nullptr),
      m_pActiveObject(nullptr),
      m_pHiveLoader(nullptr) {
  // The name comes first because the object name below derives from it. The session path starts as
  // a copy of the default, and later changes to it leave the default alone.
  m_strInstanceName = MakeInstanceName();
  m_strDefaultSessionPath = MakeDefaultSessionPath();
  m_strSessionPath = m_strDefaultSessionPath;
  // The start-up sweep applies the same function to the key names it finds, so key and object must
  // go on sharing one name for a live copy to be recognised.
  std::string object = vyx_session::instance_object_name(static_cast<LPCSTR>(m_strInstanceName));
  m_hInstanceObject = vyx_host::hold_named_object(object.c_str());
}

// The instance key is not deleted here; DeleteInstanceKey does that. Once the named object is
// released, a key still present counts as stale to the next sweep.
CInstanceSettings::~CInstanceSettings() {
  if (m_pActiveObject) m_pActiveObject->ExternalRelease();
  vyx_host::release_named_object(m_hInstanceObject);
}

// ------------------------------------------------------------------ the instance key

CString CInstanceSettings::MakeInstanceName() {
  // Each call reads the clock afresh and leaves the stored name alone. The key, the object and the
  // section paths all depend on the name stored by the constructor.
  return vyx_session::format_instance_name(vyx_host::local_time(), vyx_host::current_thread_id()).c_str();
}

CString CInstanceSettings::GetInstanceName() const { return m_strInstanceName; }

// The framework opens a new handle on each call, so every caller here closes it on the way out.
HKEY CInstanceSettings::OpenApplicationKey() {
  CWinApp *pApp = ProfileApp();
  return pApp ? pApp->GetAppRegistryKey() : nullptr;
}

CString CInstanceSettings::SectionPath(LPCSTR lpszSection) const { return m_strInstanceName + "\\" + lpszSection; }

HKEY CInstanceSettings::GetInstanceKey() {
  HKEY hAppKey = OpenApplicationKey();
  if (hAppKey == nullptr) return nullptr;
  // The code from the creation is not looked at: a handle still null is what tells the caller of a
  // failure. Closing the application key afterwards does not affect the subkey's own handle.
  HKEY hKey = nullptr;
  vyx_host::create_key(hAppKey, m_strInstanceName, &hKey);
  vyx_host::close_key(hAppKey);
  return hKey;
}

LONG CInstanceSettings::DeleteInstanceKey() {
  HKEY hAppKey = OpenApplicationKey();
  if (hAppKey == nullptr) return ERROR_INVALID_HANDLE;
  LONG rc = vyx_host::delete_tree(hAppKey, m_strInstanceName);
  vyx_host::close_key(hAppKey);
  return rc;
}

// This copy's own key is spared because the constructor takes the named object before any method
// can create the key. The same order protects another copy that is just starting.
BOOL CInstanceSettings::DeleteStaleInstanceKeys() {
  HKEY hAppKey = OpenApplicationKey();
  if (hAppKey == nullptr) return TRUE;
  vyx_host::KeyCounts counts;
  // With three subkeys the index runs 2, 1, 0. With none, the loop's test fails before the body
  // runs, so the wrapped unsigned index is never used.
  if (vyx_host::query_key_counts(hAppKey, counts) == ERROR_SUCCESS) {
    // From the last subkey to the first, so that a deletion does not move
    // the ones still to be looked at.
    for (DWORD index = counts.subkeys; index-- > 0;) {
      std::string name;
      if (vyx_host::enum_subkey(hAppKey, index, counts, name) != ERROR_SUCCESS) continue;
      // The application key can have other subkeys, and this name test is what keeps the sweep
      // from deleting them.
      if (!vyx_session::is_instance_key_name(name)) continue;
      // A copy that still runs holds the object of its instance name.
      if (vyx_host::named_object_exists(vyx_session::instance_object_name(name).c_str())) continue;
      // The result is ignored, so a key that cannot be deleted does not stop the sweep and is met
      // again by a later one.
      vyx_host::delete_tree(hAppKey, name.c_str());
    }
  }
  vyx_host::close_key(hAppKey);
  return TRUE;
}

// ------------------------------------------------------------------ typed access

UINT CInstanceSettings::GetSessionInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
  CWinApp *pApp = ProfileApp();
  // The result is unsigned: a stored or default -1 comes back as 4294967295, and a caller that
  // wants the sign converts it back to int.
  return pApp ? pApp->GetProfileInt(SectionPath(lpszSection), lpszEntry, nDefault) : UINT(nDefault);
}

ULONGLONG CInstanceSettings::GetSessionInt64(LPCSTR lpszSection, LPCSTR lpszEntry, DWORD nDefaultLow,
                                             DWORD nDefaultHigh) {
  // Each half falls back to its own default, so a lone stored half is combined with the other's
  // default.
  ULONGLONG high = GetSessionInt(lpszSection, HighName(lpszEntry), static_cast<int>(nDefaultHigh));
  ULONGLONG low = GetSessionInt(lpszSection, LowName(lpszEntry), static_cast<int>(nDefaultLow));
  // Both halves were widened from unsigned values, so a low word with its top bit set does not
  // spill into the high one: high 1 and low 0x80000000 give 0x180000000.
  return (high << 32) | low;
}

CString CInstanceSettings::GetSessionString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault) {
  CWinApp *pApp = ProfileApp();
  if (pApp == nullptr) return lpszDefault ? lpszDefault : "";
  return pApp->GetProfileString(SectionPath(lpszSection), lpszEntry, lpszDefault);
}

BOOL CInstanceSettings::GetSessionBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE *ppData, UINT *pBytes) {
  CWinApp *pApp = ProfileApp();
  // The outputs are cleared so that a caller may pass the pointer to FreeSessionBuffer even after
  // FALSE.
  if (pApp == nullptr) {
    *ppData = nullptr;
    *pBytes = 0;
    return FALSE;
  }
  return pApp->GetProfileBinary(SectionPath(lpszSection), lpszEntry, ppData, pBytes);
}

// The framework allocates the buffer of GetProfileBinary with new[], which this must match; null
// is harmless.
void CInstanceSettings::FreeSessionBuffer(LPBYTE pData) { delete[] pData; }

BOOL CInstanceSettings::WriteSessionInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue) {
  CWinApp *pApp = ProfileApp();
  return pApp ? pApp->WriteProfileInt(SectionPath(lpszSection), lpszEntry, nValue) : FALSE;
}

BOOL CInstanceSettings::WriteSessionInt64(LPCSTR lpszSection, LPCSTR lpszEntry, DWORD nLow, DWORD nHigh) {
  // Both writes are made before the results are combined, so a failed low half does not skip the
  // high one. After FALSE, one half may already hold its new value.
  BOOL bLow = WriteSessionInt(lpszSection, LowName(lpszEntry), static_cast<int>(nLow));
  BOOL bHigh = WriteSessionInt(lpszSection, HighName(lpszEntry), static_cast<int>(nHigh));
  return bLow && bHigh;
}

BOOL CInstanceSettings::WriteSessionString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue) {
  CWinApp *pApp = ProfileApp();
  // The framework takes a null value as a request to delete the entry; an empty string is stored
  // as such.
  return pApp ? pApp->WriteProfileString(SectionPath(lpszSection), lpszEntry, lpszValue) : FALSE;
}

BOOL CInstanceSettings::WriteSessionBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes) {
  CWinApp *pApp = ProfileApp();
  return pApp ? pApp->WriteProfileBinary(SectionPath(lpszSection), lpszEntry, pData, nBytes) : FALSE;
}

void CInstanceSettings::DeleteSessionSection(LPCSTR lpszSection) {
  CWinApp *pApp = ProfileApp();
  // A null entry makes the profile function delete the section's whole tree.
  if (lpszSection != nullptr && pApp != nullptr)
    pApp->WriteProfileString(SectionPath(lpszSection), nullptr, nullptr);
}

BOOL CInstanceSettings::SessionSectionExists(LPCSTR lpszSection) {
  if (lpszSection == nullptr) return FALSE;
  HKEY hAppKey = OpenApplicationKey();
  if (hAppKey == nullptr) return FALSE;
  HKEY hKey = nullptr;
  // Opening rather than creating keeps the question from bringing the section into being.
  LONG rc = vyx_host::open_key_for_reading(hAppKey, SectionPath(lpszSection), &hKey);
  if (rc == 0) vyx_host::close_key(hKey);
  vyx_host::close_key(hAppKey);
  return rc == 0;
}

// ------------------------------------------------------------------ directories and paths

CString CInstanceSettings::GetStartDirectory() const { return m_strStartDirectory; }

BOOL CInstanceSettings::InitStartDirectory() {
  std::string current, directory;
  bool have_current = vyx_host::current_directory(current);
  // The program path is asked for only when there is no current directory. On failure the recorded
  // start directory stays as it was.
  if (!vyx_session::start_directory_from(have_current, current, have_current ? "" : vyx_host::program_path(),
                                         directory)) {
    VYXMessageBox(kNoCurrentDirectory, MB_ICONSTOP);
    return FALSE;
  }
  m_strStartDirectory = directory.c_str();
  return TRUE;
}

CString CInstanceSettings::GetDefaultSessionPath() const { return m_strDefaultSessionPath; }

CString CInstanceSettings::MakeDefaultSessionPath() {
  std::string home;
  if (!vyx_host::environment_variable("USERPROFILE", home)) home = vyx_host::windows_directory();
  return vyx_session::default_session_path(home).c_str();
}

CString CInstanceSettings::GetSessionPath() const { return m_strSessionPath; }

// Null gives an empty path, not the default one. The path is only recorded; no file is looked for.
void CInstanceSettings::SetSessionPath(LPCSTR lpszPath) { m_strSessionPath = lpszPath ? lpszPath : ""; }

BOOL CInstanceSettings::SessionFileExists(LPCSTR lpszPath) {
  // A pattern could match files without naming one, so it is turned away before the lookup. A
  // directory does count as existing.
  if (lpszPath == nullptr || vyx_session::has_wildcard(lpszPath)) return FALSE;
  return vyx_host::path_exists(lpszPath);
}

// ------------------------------------------------------------------ automation root

// The command-line view's control holds the root through its own
// references: the settings give up only theirs, and the root goes with its
// last release.
void CInstanceSettings::SetActiveObject(CCmdTarget *pObject) {
  // Setting the same object again must not release it, or the pointer kept could outlive its
  // object. No reference is added for a new one: the caller's passes to the settings. Null gives
  // up the held object and leaves the destructor nothing to release.
  if (pObject != m_pActiveObject && m_pActiveObject) m_pActiveObject->ExternalRelease();
  m_pActiveObject = pObject;
}
