// File status and time services over the runtime library's file status.
#include "host_services.h"

#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/utime.h>
#include <time.h>

namespace {

// Answers each question about a path from its own _stat64 call, and also sets file times, reads
// the clock and tests a stream for a terminal. The status queries go through read_status, where a
// null path fails like an unreadable one. Nothing is cached, so two queries on one path may see
// different states.
bool read_status(const char *path, struct _stat64 *status) { return path && _stat64(path, status) == 0; }

// A letter and ':' alone.
bool is_bare_drive_name(const char *path) {
  char c = path[0];
  return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':' && path[2] == '\0';
}

}  // namespace

extern "C" {

int64_t host_file_mtime(const char *path) {
  struct _stat64 status;
  if (!read_status(path, &status)) return -1;
  return status.st_mtime != 0 ? int64_t(status.st_mtime) : int64_t(status.st_ctime);
}

int64_t host_file_size(const char *path) {
  struct _stat64 status;
  if (!read_status(path, &status)) return -1;
  return int64_t(status.st_size);
}

int host_path_kind(const char *path) {
  // read_status refuses null too, but the drive-name test after it reads path[0], so null must
  // leave here.
  if (!path) return Host_PathMissing;
  struct _stat64 status;
  // "C:" counts as a directory even when its status fails; "C:\" does not match and is then
  // missing.
  if (!read_status(path, &status)) return is_bare_drive_name(path) ? Host_PathDirectory : Host_PathMissing;
  return (status.st_mode & _S_IFMT) == _S_IFDIR ? Host_PathDirectory : Host_PathFile;
}

int host_set_file_time(const char *path, int64_t time) {
  if (!path) return -1;
  struct __utimbuf64 times;
  times.actime = time;
  times.modtime = time;
  return _utime64(path, &times) == 0 ? 1 : -1;
}

int64_t host_time(void) { return int64_t(_time64(nullptr)); }

int host_isatty(FILE *stream) { return stream && _isatty(_fileno(stream)) ? 1 : 0; }

int64_t host_file_modified(const char *path) {
  struct _stat64 status;
  return read_status(path, &status) ? int64_t(status.st_mtime) : -1;
}

int32_t host_file_owner(const char *path) {
  struct _stat64 status;
  return read_status(path, &status) ? int32_t(status.st_uid) : -1;
}

int32_t host_file_group(const char *path) {
  struct _stat64 status;
  return read_status(path, &status) ? int32_t(status.st_gid) : -1;
}

int32_t host_file_mode(const char *path) {
  struct _stat64 status;
  // Widened without sign: a regular file's 0x81B6 gives 33206, never confused with -1.
  return read_status(path, &status) ? int32_t(uint16_t(status.st_mode)) : -1;
}

}  // extern "C"
