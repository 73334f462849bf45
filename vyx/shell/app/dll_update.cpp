// The library auto-update: the scan of the "DllUpdates" entries, the
// replacement of one library with its backup and roll-back, and the file
// version of a library.
#include "dll_update.h"

#include <cstdio>
#include <cstring>

#include "helpers.h"
#include "shell_host.h"

namespace {

const char kUpdatesKey[] = "DllUpdates";
// The seven values of an entry, in the order they are read.
enum { kInstallRoot, kInstallKey, kInstallValueName, kInstallPath, kDllName, kDllVersion, kNewDllPath, kValues };
// Indexed by the enum above, so both must keep the same order.
const char *const kValueNames[kValues] = {"Install Root", "Install Key", "Install Value Name", "Install Path",
                                          "Dll Name",     "Dll Version", "New Dll Path"};
const char kUpdated[] = "Updated %s to version %s";
const char kUpdateFailed[] = "Error in automatic update of %s, please reinstall";
// Backup numbers run from 0 to 9999.
const int kBackupNames = 10000;

const DllUpdateFileOps kHostFileOps = {&vyx_shell_host::rename_file, &vyx_shell_host::copy_file_new};
// Never null: SetDllUpdateFileOps puts the host's operations back when it is given null.
const DllUpdateFileOps *g_fileOps = &kHostFileOps;

// Closes a key when it goes.
class KeyHolder {
 public:
  explicit KeyHolder(HKEY key) : key_(key) {}
  ~KeyHolder() { vyx_shell_host::close_key(key_); }
  // Copying is ruled out because two holders would close the same key twice.
  KeyHolder(const KeyHolder &) = delete;
  KeyHolder &operator=(const KeyHolder &) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

}  // namespace

// The pointer is kept, not the structure behind it, so the caller's operations must stay alive
// while they are installed.
void SetDllUpdateFileOps(const DllUpdateFileOps *ops) { g_fileOps = ops ? ops : &kHostFileOps; }

namespace dll_update {

// Any run of non-digits separates the numbers: "5, 1, 2600, 0" gives 5 1 2600 0. Scanning stops at
// the first mismatch and leaves the rest at zero, so "4.10" gives 4 10 0 0 and null text four
// zeros.
void ParseVersion(const char *text, int numbers[4]) {
  numbers[0] = numbers[1] = numbers[2] = numbers[3] = 0;
  std::sscanf(text ? text : "", "%d%*[^0123456789]%d%*[^0123456789]%d%*[^0123456789]%d", &numbers[0], &numbers[1],
              &numbers[2], &numbers[3]);
}

bool IsNewer(const int installed[4], const int newer[4]) {
  for (int i = 0; i < 4; i++)
    if (installed[i] != newer[i]) return newer[i] > installed[i];
  return false;
}

// Needs the full name in exactly this case; a short form such as "HKLM" gives null.
HKEY RootOfName(const char *name) {
  struct Root {
    const char *name;
    HKEY key;
  };
  static const Root kRoots[] = {
      {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},     {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
      {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},   {"HKEY_USERS", HKEY_USERS},
      {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
  };
  for (const Root &root : kRoots)
    if (std::strcmp(root.name, name) == 0) return root.key;
  return nullptr;
}

// Appends to the whole name, extension included: "a.dll" with number 0 becomes "a.dll_0".
std::string BackupName(const char *installed, int number) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "_%d", number);
  return std::string(installed) + buffer;
}

}  // namespace dll_update

// A missing key or a failed count ends the update silently.
void UpdateInstalledDlls(HKEY hProductKey) {
  KeyHolder updates(vyx_shell_host::open_key(hProductKey, kUpdatesKey));
  if (updates.get() == nullptr) return;
  DWORD count = 0, longest = 0;
  if (!vyx_shell_host::subkey_counts(updates.get(), count, longest)) return;
  // A replacement starts the scan over: the entry it applied no longer
  // applies, since the installed version has changed.
  for (DWORD index = 0; index < count;) index = UpdateOneDll(updates.get(), longest, index) ? 0 : index + 1;
}

// Returns TRUE only when the library was replaced, which is what restarts the caller's scan. Every
// check comes before the first rename, so an entry that does not apply leaves the files alone.
BOOL UpdateOneDll(HKEY hUpdatesKey, DWORD nLongestName, DWORD nIndex) {
  std::string entry_name;
  // One more than the longest name, for the terminator.
  if (!vyx_shell_host::subkey_name(hUpdatesKey, nIndex, nLongestName + 1, entry_name)) return FALSE;
  std::string values[kValues];
  {
    // The inner block closes the entry's key before any file is touched. All seven values must be
    // readable, or the entry is skipped.
    KeyHolder entry(vyx_shell_host::open_key(hUpdatesKey, entry_name.c_str()));
    if (entry.get() == nullptr) return FALSE;
    for (int i = 0; i < kValues; i++) {
      DWORD read = 0;
      if (!vyx_shell_host::read_value_text(entry.get(), kValueNames[i], kDllUpdateTextSize, values[i], read))
        return FALSE;
    }
  }

  std::string directory;
  // With an empty root the directory stays empty and Install Path has to give the location by
  // itself.
  if (!values[kInstallRoot].empty()) {
    HKEY root = dll_update::RootOfName(values[kInstallRoot].c_str());
    if (root == nullptr) return FALSE;
    KeyHolder install(vyx_shell_host::open_key(root, values[kInstallKey].c_str()));
    if (install.get() == nullptr) return FALSE;
    DWORD read = 0;
    if (!vyx_shell_host::read_value_text(install.get(), values[kInstallValueName].c_str(), kDllUpdateTextSize,
                                         directory, read))
      return FALSE;
    // Adds the separator when it is missing: "C:\App" becomes "C:\App\".
    if ((directory.empty() || directory.back() != '\\') && read < kDllUpdateTextSize) directory += '\\';
  }
  // Keeps the joined path, with its terminator, within kDllUpdateTextSize.
  if (directory.size() + values[kDllName].size() + values[kInstallPath].size() > kDllUpdateTextSize - 1)
    return FALSE;
  const std::string installed = directory + values[kInstallPath] + values[kDllName];

  char installed_version[kDllUpdateTextSize], new_version[kDllUpdateTextSize];
  if (!GetDllFileVersion(installed.c_str(), installed_version, sizeof installed_version)) return FALSE;
  if (values[kDllVersion] != installed_version) return FALSE;
  if (!GetDllFileVersion(values[kNewDllPath].c_str(), new_version, sizeof new_version)) return FALSE;
  int installed_numbers[4], new_numbers[4];
  dll_update::ParseVersion(installed_version, installed_numbers);
  dll_update::ParseVersion(new_version, new_numbers);
  if (!dll_update::IsNewer(installed_numbers, new_numbers)) return FALSE;

  std::string backup;
  bool renamed = false;
  // Moves the installed library aside under the first number for which the rename succeeds. If
  // none does, the library is still in place and the entry is given up.
  for (int number = 0; number < kBackupNames && !renamed; number++) {
    backup = dll_update::BackupName(installed.c_str(), number);
    renamed = g_fileOps->rename_file(installed.c_str(), backup.c_str());
  }
  if (!renamed) return FALSE;

  CString text;
  // The rename has freed the installed name, so the new library can be copied to it.
  if (g_fileOps->copy_file_new(values[kNewDllPath].c_str(), installed.c_str())) {
    text.Format(kUpdated, values[kDllName].c_str(), new_version);
    VYXMessageBox(text, MB_ICONINFORMATION, 0);
    return TRUE;
  }
  // The copy failed, so the backup gets its old name back. If that works the entry is skipped
  // without a message; if not, the user is told to reinstall.
  if (g_fileOps->rename_file(backup.c_str(), installed.c_str())) return FALSE;
  text.Format(kUpdateFailed, values[kDllName].c_str());
  VYXMessageBox(text, MB_ICONEXCLAMATION, 0);
  return FALSE;
}

// On FALSE the buffer is left unwritten, so callers must not read it.
BOOL GetDllFileVersion(LPCSTR lpszPath, char *pBuffer, DWORD nSize) {
  std::vector<uint8_t> block = vyx_shell_host::version_block(lpszPath);
  if (block.empty()) return FALSE;
  const void *value = nullptr;
  UINT length = 0;
  // The first translation is two 16-bit words, language and code page, hence at least 4 bytes.
  if (!vyx_shell_host::query_version_value(block, "\\VarFileInfo\\Translation", value, length) || length < 4)
    return FALSE;
  WORD translation[2];
  std::memcpy(translation, value, sizeof translation);
  char sub_block[64];
  // Both words become four hex digits: 0x0409 and 0x04b0 select the "040904b0" table.
  std::snprintf(sub_block, sizeof sub_block, "\\StringFileInfo\\%04x%04x\\FileVersion", translation[0],
                translation[1]);
  if (!vyx_shell_host::query_version_value(block, sub_block, value, length)) return FALSE;
  // The length counts characters with the terminator.
  const char *text = static_cast<const char *>(value);
  // Stops at the terminator or at the reported length, whichever comes first.
  size_t characters = strnlen(text, length);
  // A text that does not fit is refused, not cut: 10 characters need a buffer of at least 11.
  if (characters + 1 > nSize) return FALSE;
  std::memcpy(pBuffer, text, characters);
  pBuffer[characters] = '\0';
  return TRUE;
}
