// The application object's session files: the instance subtree written to
// and read from INI text, telling the text form from the registry hive form,
// the hive form read through the hive loader, the copy of a registry tree,
// and the privileges the hive form needs.
//
// The text form is kept as other copies of the debugger write and read it:
// empty strings are not written, and a string whose name is longer than two
// characters and begins "dw" or "bi" comes back as a 32-bit or binary value.
#include "instance_settings.h"

#include <string>

#include "host_settings.h"
#include "session_hive.h"
#include "session_names.h"
#include "session_text.h"

namespace {

constexpr LONG kCannotOpenFile = 5;
constexpr const char kRestorePrivilege[] = "SeRestorePrivilege";

// Puts one value's line into the document ("Root" for the top key); values
// that the text form does not carry are left out.
void PutSessionValue(vyx_session::IniDocument &doc, const std::string &section, const std::string &name, DWORD type,
                     const BYTE *data, DWORD length) {
  vyx_session::SessionLine line;
  if (!vyx_session::encode_session_value(name, type, data, length, line)) return;
  doc.set_line(section.empty() ? vyx_session::kRootSection : section, line.name, line.text);
}

// Writes a key's values under its section, then each subkey under the
// section + "\" + its name, depth first.
LONG PutKeySections(vyx_session::IniDocument &doc, HKEY hKey, const std::string &section) {
  if (!section.empty()) doc.remove_section(section);
  vyx_host::KeyCounts counts;
  LONG rc = vyx_host::query_key_counts(hKey, counts);
  if (rc != ERROR_SUCCESS) return rc;
  for (DWORD index = 0; index < counts.values; index++) {
    vyx_host::RegistryValue value;
    if (vyx_host::enum_value(hKey, index, counts, value) != ERROR_SUCCESS) continue;
    PutSessionValue(doc, section, value.name, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
  }
  for (DWORD index = 0; index < counts.subkeys; index++) {
    std::string name;
    if (vyx_host::enum_subkey(hKey, index, counts, name) != ERROR_SUCCESS) continue;
    HKEY hSubkey = nullptr;
    rc = vyx_host::open_key_for_reading(hKey, name.c_str(), &hSubkey);
    if (rc != ERROR_SUCCESS) continue;
    rc = PutKeySections(doc, hSubkey, section.empty() ? name : section + "\\" + name);
    vyx_host::close_key(hSubkey);
  }
  return rc;
}

// The session file as a document: empty when it does not exist yet.
vyx_session::IniDocument ReadDocument(LPCSTR lpszPath) {
  std::string text;
  vyx_host::read_file(lpszPath, text);
  return vyx_session::IniDocument(text);
}

// Stores one loaded value in the key; the registry's code.
LONG StoreSessionValue(HKEY hKey, const vyx_session::SessionValue &value) {
  switch (value.type) {
    case vyx_session::kValueDword: {
      DWORD number = value.number;
      return vyx_host::set_value(hKey, value.name.c_str(), REG_DWORD, reinterpret_cast<const uint8_t *>(&number),
                                 sizeof number);
    }
    case vyx_session::kValueBinary:
      return vyx_host::set_value(hKey, value.name.c_str(), REG_BINARY, value.bytes.data(),
                                 static_cast<DWORD>(value.bytes.size()));
    default:
      return vyx_host::set_value(hKey, value.name.c_str(), REG_SZ,
                                 reinterpret_cast<const uint8_t *>(value.text.c_str()),
                                 static_cast<DWORD>(value.text.size() + 1));
  }
}

}  // namespace

LONG CInstanceSettings::SaveSessionFile(HKEY hKey, LPCSTR lpszPath) {
  vyx_host::delete_file(lpszPath);
  return WriteTextSessionFile(hKey, nullptr, lpszPath);
}

LONG CInstanceSettings::WriteTextSessionFile(HKEY hKey, LPCSTR lpszSection, LPCSTR lpszPath) {
  vyx_session::IniDocument doc = ReadDocument(lpszPath);
  LONG rc = PutKeySections(doc, hKey, lpszSection ? lpszSection : "");
  LONG written = vyx_host::write_file(lpszPath, doc.text());
  return written != ERROR_SUCCESS ? written : rc;
}

LONG CInstanceSettings::WriteSessionValue(LPCSTR lpszSection, LPCSTR lpszName, DWORD nType, const BYTE *pData,
                                          DWORD nLength, LPCSTR lpszPath) {
  vyx_session::IniDocument doc = ReadDocument(lpszPath);
  PutSessionValue(doc, lpszSection ? lpszSection : "", lpszName ? lpszName : "", nType, pData, nLength);
  vyx_host::write_file(lpszPath, doc.text());
  return 0;
}

BOOL CInstanceSettings::IsHiveSessionFile(LPCSTR lpszPath) {
  std::string start;
  if (!vyx_host::read_file_start(lpszPath, 4, start)) return FALSE;
  return vyx_session::has_hive_signature(reinterpret_cast<const uint8_t *>(start.data()), start.size());
}

LONG CInstanceSettings::LoadTextSessionFile(HKEY hKey, LPCSTR lpszPath) {
  std::string text;
  if (!vyx_host::read_file(lpszPath, text)) return kCannotOpenFile;
  vyx_session::IniDocument doc(text);
  LONG rc = ERROR_SUCCESS;
  for (const std::string &section : doc.section_names()) {
    // "Root" in any case is the given key itself.
    HKEY hTarget = hKey, hOpened = nullptr;
    if (!vyx_session::same_name(section, vyx_session::kRootSection)) {
      rc = vyx_host::create_key(hKey, section.c_str(), &hOpened);
      if (rc != ERROR_SUCCESS) continue;
      hTarget = hOpened;
    }
    for (const vyx_session::SessionLine &line : doc.section_lines(section))
      rc = StoreSessionValue(hTarget, vyx_session::decode_session_line(line.name, line.text));
    vyx_host::close_key(hOpened);
  }
  return rc;
}

LONG CInstanceSettings::RestoreSessionHive(HKEY hKey, LPCSTR lpszPath, DWORD nFlags) {
  CSessionHiveLoader &loader = m_pHiveLoader ? *m_pHiveLoader : SystemSessionHiveLoader();
  return loader.Restore(hKey, lpszPath, nFlags);
}

LONG CInstanceSettings::ReadSessionFile(HKEY hKey, LPCSTR lpszPath) {
  if (!IsHiveSessionFile(lpszPath)) return LoadTextSessionFile(hKey, lpszPath);
  EnablePrivilege(kRestorePrivilege, TRUE);
  LONG rc = RestoreSessionHive(hKey, lpszPath, 0);
  EnablePrivilege(kRestorePrivilege, FALSE);
  return rc;
}

void CInstanceSettings::SetHiveLoader(CSessionHiveLoader *pLoader) { m_pHiveLoader = pLoader; }

LONG CInstanceSettings::CopyRegistryTree(HKEY hDestination, HKEY hSource) {
  vyx_host::KeyCounts counts;
  LONG rc = vyx_host::query_key_counts(hSource, counts);
  if (rc != ERROR_SUCCESS) return rc;
  for (DWORD index = 0; index < counts.values; index++) {
    vyx_host::RegistryValue value;
    if (vyx_host::enum_value(hSource, index, counts, value) != ERROR_SUCCESS) continue;
    rc = vyx_host::set_value(hDestination, value.name.c_str(), value.type, value.data.data(),
                             static_cast<DWORD>(value.data.size()));
  }
  for (DWORD index = 0; index < counts.subkeys; index++) {
    std::string name;
    if (vyx_host::enum_subkey(hSource, index, counts, name) != ERROR_SUCCESS) continue;
    HKEY hFrom = nullptr, hTo = nullptr;
    rc = vyx_host::open_key_for_reading(hSource, name.c_str(), &hFrom);
    if (rc == ERROR_SUCCESS) rc = vyx_host::create_key(hDestination, name.c_str(), &hTo);
    if (rc == ERROR_SUCCESS) rc = CopyRegistryTree(hTo, hFrom);
    vyx_host::close_key(hTo);
    vyx_host::close_key(hFrom);
  }
  return rc;
}

BOOL CInstanceSettings::EnablePrivilege(LPCSTR lpszName, BOOL bEnable) {
  if (m_nPlatformId != VER_PLATFORM_WIN32_NT) return FALSE;
  return vyx_host::adjust_privilege(lpszName, bEnable != FALSE);
}
