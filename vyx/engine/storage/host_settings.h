// The operating-system services the per-instance settings and the session
// files need: registry keys and values by name, whole files, the
// environment and directories, the local time and thread, privileges, and
// the named object each running copy holds.  The settings code calls the
// system only through these.
#ifndef VYX_ENGINE_STORAGE_HOST_SETTINGS_H
#define VYX_ENGINE_STORAGE_HOST_SETTINGS_H

#include <cstdint>
#include <string>
#include <vector>

#include "framework.h"
#include "session_names.h"

namespace vyx_host {

// ------------------------------------------------------------------ registry
// Every call answers the platform's registry error code (0 success).

// Opens parent\path for reading, or creates (or opens) it for reading and
// writing.
LONG open_key_for_reading(HKEY parent, const char *path, HKEY *key);
LONG create_key(HKEY parent, const char *path, HKEY *key);
void close_key(HKEY key);

// The numbers of values and subkeys and the longest value name, value data
// and subkey name (in characters and bytes, without terminators).
struct KeyCounts {
  DWORD values = 0, subkeys = 0;
  DWORD longest_value_name = 0, longest_value_data = 0, longest_subkey_name = 0;
};
LONG query_key_counts(HKEY key, KeyCounts &counts);

// The value at an enumeration index, with buffers of the given sizes.
struct RegistryValue {
  std::string name;
  DWORD type = 0;
  std::vector<uint8_t> data;
};
LONG enum_value(HKEY key, DWORD index, const KeyCounts &counts, RegistryValue &value);
// The name of the subkey at an enumeration index.
LONG enum_subkey(HKEY key, DWORD index, const KeyCounts &counts, std::string &name);
LONG set_value(HKEY key, const char *name, DWORD type, const uint8_t *data, DWORD length);
// Deletes parent\path with everything below it.
LONG delete_tree(HKEY parent, const char *path);
// Fills the key from a registry hive file (read, never written).
LONG restore_key_from_hive(HKEY key, const char *path, DWORD flags);

// ------------------------------------------------------------------ files

// The whole file; false when it cannot be opened or read whole.
bool read_file(const char *path, std::string &bytes);
// The first bytes of a file, at most count; false when it cannot be opened.
bool read_file_start(const char *path, size_t count, std::string &bytes);
// Writes the file anew; 0 or the platform's error code.
LONG write_file(const char *path, const std::string &bytes);
void delete_file(const char *path);
// Whether the path names a file or directory that exists.
bool path_exists(const char *path);

// ------------------------------------------------------------------ process and system

// An environment variable; false when it is not set.
bool environment_variable(const char *name, std::string &value);
// The Windows directory, at most 260 characters.
std::string windows_directory();
// The current directory; false when it cannot be had.
bool current_directory(std::string &path);
// The full path of the program file.
std::string program_path();
vyx_session::LocalStamp local_time();
uint32_t current_thread_id();
// The platform identifier of the version query (2: the NT family).
DWORD platform_id();
// Enables or disables a privilege of the process; whether the system then
// reports no error.
bool adjust_privilege(const char *name, bool enable);

// A named object the caller holds until it releases it; null when it cannot
// be made.
HANDLE hold_named_object(const char *name);
void release_named_object(HANDLE object);
// Whether some process holds an object of that name.
bool named_object_exists(const char *name);

// ------------------------------------------------------------------ automation root (auto_proxy_files.cpp)

// Whether the file can be opened for writing (made when missing, an
// existing one kept whole, others kept from writing meanwhile); it is
// closed again at once.
bool can_open_for_writing(const char *path);

}  // namespace vyx_host

#endif
