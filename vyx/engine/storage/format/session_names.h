// The names the per-instance settings are kept under: the instance name of a
// running copy and the named object each copy holds for its whole life, the
// keys the start-up sweep may remove, the default session file, and the tests
// a session file's name and first bytes are put to.  Plain C++.
#ifndef VYX_ENGINE_STORAGE_FORMAT_SESSION_NAMES_H
#define VYX_ENGINE_STORAGE_FORMAT_SESSION_NAMES_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace vyx_session {

// A local time, the year in full.
struct LocalStamp {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// "%02d%02d%02d-%02d%02d-%02d%03d-thr0x%08X" of the time (year, month, day,
// hour, minute, second, milliseconds) and the thread: 20261215-1421-37045-
// thr0x0000002A.
std::string format_instance_name(const LocalStamp &stamp, uint32_t thread_id);
// The name of the object a running copy holds while it lives.
std::string instance_object_name(const std::string &instance_name);
// Whether the start-up sweep looks at a subkey of the application key: its
// first two characters are decimal digits (instance keys and probe keys).
bool is_instance_key_name(const std::string &key_name);

// The default session file below a home directory: one trailing "\" or "/"
// removed, then "\default-1-2-0-0.ses".
std::string default_session_path(std::string home);
// The start directory: the current directory when it could be had, else the
// program file's path cut at its last "\"; false when neither gives one.
bool start_directory_from(bool have_current, const std::string &current, const std::string &program_path,
                          std::string &directory);
// Whether a path holds a wildcard ("?" or "*"), which names no one file.
bool has_wildcard(const std::string &path);
// Whether a file's first bytes are the registry hive signature "regf".
bool has_hive_signature(const uint8_t *bytes, size_t length);

}  // namespace vyx_session

#endif
