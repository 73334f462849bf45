// The operating-system services of the per-instance settings and the session
// files, over the Windows registry, file, environment, token and mutex calls.
#include "host_settings.h"

namespace vyx_host {

// ------------------------------------------------------------------ registry

LONG open_key_for_reading(HKEY parent, const char *path, HKEY *key) {
  *key = nullptr;
  return ::RegOpenKeyExA(parent, path, 0, KEY_READ, key);
}

LONG create_key(HKEY parent, const char *path, HKEY *key) {
  *key = nullptr;
  // An existing key is opened and a missing one created. The disposition is not asked for, so the
  // caller cannot tell which happened.
  return ::RegCreateKeyExA(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, key,
                           nullptr);
}

void close_key(HKEY key) {
  // Null is passed over, which fits the null that open_key_for_reading and create_key store before
  // calling the registry.
  if (key != nullptr) ::RegCloseKey(key);
}

// The longest lengths found here size the buffers of enum_value and enum_subkey, so the counts
// must come from the same key and be taken again after it changes.
LONG query_key_counts(HKEY key, KeyCounts &counts) {
  counts = KeyCounts();
  return ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &counts.subkeys, &counts.longest_subkey_name, nullptr,
                            &counts.values, &counts.longest_value_name, &counts.longest_value_data, nullptr,
                            nullptr);
}

LONG enum_value(HKEY key, DWORD index, const KeyCounts &counts, RegistryValue &value) {
  // Lengths are counted in characters; a multibyte name may take two bytes
  // for each.
  std::vector<char> name(2 * counts.longest_value_name + 2);
  // The extra byte keeps the buffer from being empty when the key's values hold no data.
  value.data.assign(counts.longest_value_data + 1, 0);
  // Both sizes go in as the buffer's capacity and come back as the length used; the name's length
  // leaves out the terminator.
  DWORD name_size = static_cast<DWORD>(name.size());
  DWORD data_size = static_cast<DWORD>(value.data.size());
  LONG rc =
      ::RegEnumValueA(key, index, name.data(), &name_size, nullptr, &value.type, value.data.data(), &data_size);
  // On failure the name is unchanged and the data is still the zeroed full-size buffer, so value
  // counts only after ERROR_SUCCESS. An index past the last value ends here with
  // ERROR_NO_MORE_ITEMS.
  if (rc != ERROR_SUCCESS) return rc;
  value.name.assign(name.data(), name_size);
  value.data.resize(data_size);
  return ERROR_SUCCESS;
}

LONG enum_subkey(HKEY key, DWORD index, const KeyCounts &counts, std::string &name) {
  std::vector<char> buffer(2 * counts.longest_subkey_name + 2);
  DWORD size = static_cast<DWORD>(buffer.size());
  LONG rc = ::RegEnumKeyExA(key, index, buffer.data(), &size, nullptr, nullptr, nullptr, nullptr);
  if (rc == ERROR_SUCCESS) name.assign(buffer.data(), size);
  return rc;
}

LONG set_value(HKEY key, const char *name, DWORD type, const uint8_t *data, DWORD length) {
  // For string types the registry expects the length to include the terminating NUL.
  return ::RegSetValueExA(key, name, 0, type, data, length);
}

// With a path, the named key goes along with everything below it; with a null path, the parent is
// emptied but stays.
LONG delete_tree(HKEY parent, const char *path) { return ::RegDeleteTreeA(parent, path); }

// Windows asks for the backup and restore privileges here, and they must be enabled in the token
// beforehand; adjust_privilege can do that. The hive's content replaces what the key held.
LONG restore_key_from_hive(HKEY key, const char *path, DWORD flags) { return ::RegRestoreKeyA(key, path, flags); }

// ------------------------------------------------------------------ files

namespace {

HANDLE open_for_reading(const char *path) {
  // Sharing for writing lets a file be read while another program has it open for writing.
  return ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool read_file(const char *path, std::string &bytes) {
  bytes.clear();
  HANDLE file = open_for_reading(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  // The limit of 1 GiB also makes the later cast of the size to DWORD lossless.
  bool ok = ::GetFileSizeEx(file, &size) && size.QuadPart < 0x40000000;
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file succeeds without a read. A read that returns fewer bytes than the size counts
    // as failure, so the caller gets the whole file or nothing.
    ok = bytes.empty() ||
         (::ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size());
  }
  ::CloseHandle(file);
  if (!ok) bytes.clear();
  return ok;
}

bool read_file_start(const char *path, size_t count, std::string &bytes) {
  bytes.clear();
  HANDLE file = open_for_reading(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes.resize(count);
  DWORD read = 0;
  // The result tells only whether the file could be opened. A failed read gives true with no
  // bytes, and a short file gives fewer than count, so callers must check the length.
  if (count == 0 || !::ReadFile(file, &bytes[0], static_cast<DWORD>(count), &read, nullptr)) read = 0;
  bytes.resize(read);
  ::CloseHandle(file);
  return true;
}

LONG write_file(const char *path, const std::string &bytes) {
  // CREATE_ALWAYS empties an existing file at this point, and share mode 0 keeps others from
  // opening it until the handle is closed.
  HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<LONG>(::GetLastError());
  DWORD written = 0;
  LONG rc = ERROR_SUCCESS;
  if (!bytes.empty() && !::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
    rc = static_cast<LONG>(::GetLastError());
  else if (written != bytes.size())
    rc = ERROR_WRITE_FAULT;
  ::CloseHandle(file);
  return rc;
}

void delete_file(const char *path) { ::DeleteFileA(path); }

// Directories count as well as files.
bool path_exists(const char *path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// ------------------------------------------------------------------ process and system

bool environment_variable(const char *name, std::string &value) {
  // This call returns the size with the terminator, the second one the length without it: "abc"
  // gives 4, then 3.
  DWORD size = ::GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return false;
  std::vector<char> buffer(size + 1);
  DWORD length = ::GetEnvironmentVariableA(name, buffer.data(), static_cast<DWORD>(buffer.size()));
  // A length of the buffer's size or more means the value grew between the calls. A variable set
  // to nothing gives 0 and is treated like one that is not set.
  if (length == 0 || length >= buffer.size()) return false;
  value.assign(buffer.data(), length);
  return true;
}

std::string windows_directory() {
  char buffer[MAX_PATH + 1] = "";
  UINT length = ::GetWindowsDirectoryA(buffer, MAX_PATH);
  if (length == 0 || length > MAX_PATH) return std::string();
  return std::string(buffer, length);
}

bool current_directory(std::string &path) {
  char buffer[MAX_PATH + 1] = "";
  DWORD length = ::GetCurrentDirectoryA(MAX_PATH, buffer);
  // A path that does not fit makes the call return the size it needs, which is above MAX_PATH.
  if (length == 0 || length > MAX_PATH) return false;
  path.assign(buffer, length);
  return true;
}

std::string program_path() {
  char buffer[MAX_PATH + 1] = "";
  DWORD length = ::GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  // Unlike the directory calls, this one cuts a long path and returns the buffer size, so a length
  // equal to MAX_PATH is already a failure.
  if (length == 0 || length >= MAX_PATH) return std::string();
  return std::string(buffer, length);
}

vyx_session::LocalStamp local_time() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  vyx_session::LocalStamp stamp;
  stamp.year = now.wYear;
  stamp.month = now.wMonth;
  stamp.day = now.wDay;
  stamp.hour = now.wHour;
  stamp.minute = now.wMinute;
  stamp.second = now.wSecond;
  stamp.milliseconds = now.wMilliseconds;
  return stamp;
}

uint32_t current_thread_id() { return ::GetCurrentThreadId(); }

DWORD platform_id() {
  OSVERSIONINFOA version = {};
  // Windows reads this size to learn which structure it was given, so it must be set before the
  // call.
  version.dwOSVersionInfoSize = sizeof version;
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  BOOL ok = ::GetVersionExA(&version);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  return ok ? version.dwPlatformId : 0;
}

bool adjust_privilege(const char *name, bool enable) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES privileges = {};
  bool ok = ::LookupPrivilegeValueA(nullptr, name, &privileges.Privileges[0].Luid) != FALSE;
  if (ok) {
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
    ::SetLastError(ERROR_SUCCESS);
    ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    // AdjustTokenPrivileges reports success even when the token lacks the privilege and sets
    // ERROR_NOT_ALL_ASSIGNED instead. The last error, cleared beforehand, is therefore what
    // decides, and it must be read before CloseHandle.
    ok = ::GetLastError() == ERROR_SUCCESS;
  }
  ::CloseHandle(token);
  return ok;
}

// The mutex is never owned; its existence is the signal. It lasts until the last handle closes,
// which Windows also does when a process ends. If the name is taken, a handle to the existing
// mutex comes back.
HANDLE hold_named_object(const char *name) { return ::CreateMutexA(nullptr, FALSE, name); }

void release_named_object(HANDLE object) {
  if (object != nullptr) ::CloseHandle(object);
}

bool named_object_exists(const char *name) {
  HANDLE object = ::OpenMutexA(SYNCHRONIZE, FALSE, name);
  if (object != nullptr) {
    ::CloseHandle(object);
    // The handle had to be closed first, or this process would itself keep the name alive.
    return true;
  }
  // A mutex of that name that this user may not open still exists.
  return ::GetLastError() == ERROR_ACCESS_DENIED;
}

// ------------------------------------------------------------------ automation root

bool can_open_for_writing(const char *path) {
  // OPEN_ALWAYS keeps the content of an existing file but creates a missing one, so asking about a
  // new path leaves an empty file there.
  HANDLE file =
      ::CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

}  // namespace vyx_host
