// File status and time services over POSIX file status.
#include "host_services.h"

#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Answers the same path, clock and terminal questions through POSIX calls, with a new stat for
// each status query. read_status makes a null path fail like an unreadable one, so callers test
// one result before they touch the structure, which is unset after a failure.
bool read_status(const char *path, struct stat *status) { return path && stat(path, status) == 0; }

}  // namespace

extern "C" {

int64_t host_file_mtime(const char *path) {
  struct stat status;
  if (!read_status(path, &status)) return -1;
  return status.st_mtime != 0 ? int64_t(status.st_mtime) : int64_t(status.st_ctime);
}

int64_t host_file_size(const char *path) {
  struct stat status;
  if (!read_status(path, &status)) return -1;
  return int64_t(status.st_size);
}

int host_path_kind(const char *path) {
  struct stat status;
  if (!read_status(path, &status)) return Host_PathMissing;
  // stat follows symbolic links, so a link to a directory is a directory and a dangling link is
  // missing. Devices and pipes count as files.
  return S_ISDIR(status.st_mode) ? Host_PathDirectory : Host_PathFile;
}

int host_set_file_time(const char *path, int64_t time) {
  if (!path) return -1;
  struct utimbuf times;
  times.actime = time_t(time);
  times.modtime = time_t(time);
  return utime(path, &times) == 0 ? 1 : -1;
}

int64_t host_time(void) { return int64_t(::time(nullptr)); }

int host_isatty(FILE *stream) { return stream && isatty(fileno(stream)) ? 1 : 0; }

int64_t host_file_modified(const char *path) {
  struct stat status;
  return read_status(path, &status) ? int64_t(status.st_mtime) : -1;
}

int32_t host_file_owner(const char *path) {
  struct stat status;
  return read_status(path, &status) ? int32_t(status.st_uid) : -1;
}

int32_t host_file_group(const char *path) {
  struct stat status;
  return read_status(path, &status) ? int32_t(status.st_gid) : -1;
}

int32_t host_file_mode(const char *path) {
  struct stat status;
  // The 16 bits keep file type and permissions: octal 100644 gives 33188, so a valid mode stays
  // clear of -1.
  return read_status(path, &status) ? int32_t(uint16_t(status.st_mode)) : -1;
}

}  // extern "C"
