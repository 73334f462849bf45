// The names of the per-instance settings and the session files.
#include "session_names.h"

#include <cstdio>
#include <cstring>

namespace vyx_session {

namespace {

// The version the default session file is named for.
constexpr int kVersion[4] = {1, 2, 0, 0};
constexpr const char kObjectPrefix[] = "VYXInstance-";
constexpr const char kHiveSignature[4] = {'r', 'e', 'g', 'f'};

}  // namespace

std::string format_instance_name(const LocalStamp &stamp, uint32_t thread_id) {
  char name[96];
  // Seven ints of at most 11 characters come to 77, and the dashes, "thr0x" and eight hex digits
  // add 16, so with the terminator no input needs more than 94 of the 96 bytes.
  std::snprintf(name, sizeof name, "%02d%02d%02d-%02d%02d-%02d%03d-thr0x%08X", stamp.year, stamp.month, stamp.day,
                stamp.hour, stamp.minute, stamp.second, stamp.milliseconds, static_cast<unsigned>(thread_id));
  return name;
}

std::string instance_object_name(const std::string &instance_name) { return kObjectPrefix + instance_name; }

bool is_instance_key_name(const std::string &key_name) {
  return key_name.size() >= 2 && key_name[0] >= '0' && key_name[0] <= '9' && key_name[1] >= '0' &&
         key_name[1] <= '9';
}

std::string default_session_path(std::string home) {
  // The file name below brings its own backslash, so one separator goes: "C:\" becomes "C:" and
  // then "C:\default-1-2-0-0.ses". The empty test comes first because back() needs a character.
  if (!home.empty() && (home.back() == '\\' || home.back() == '/')) home.pop_back();
  char file[48];
  std::snprintf(file, sizeof file, "\\default-%d-%d-%d-%d.ses", kVersion[0], kVersion[1], kVersion[2], kVersion[3]);
  return home + file;
}

bool start_directory_from(bool have_current, const std::string &current, const std::string &program_path,
                          std::string &directory) {
  if (have_current) {
    directory = current;
    return true;
  }
  size_t cut = program_path.rfind('\\');
  // A bare program name has no folder to give; the caller's directory is left as it was.
  if (cut == std::string::npos) return false;
  directory = program_path.substr(0, cut);
  return true;
}

bool has_wildcard(const std::string &path) { return path.find_first_of("?*") != std::string::npos; }

bool has_hive_signature(const uint8_t *bytes, size_t length) {
  // The length is tested first, so memcmp never reads beyond a short buffer. The signature array
  // has no terminator, which makes its sizeof 4.
  return length >= sizeof kHiveSignature && std::memcmp(bytes, kHiveSignature, sizeof kHiveSignature) == 0;
}

}  // namespace vyx_session
