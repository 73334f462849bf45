// POSIX file and process-image services for the shared utility code.
#include "host_files.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {

int host_stream_identity(FILE *stream, HostFileIdentity *identity) {
  if (!stream || !identity) return 0;
  int descriptor = fileno(stream);
  struct stat status;
  if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  // The device and the inode number name a file; both are folded into the
  // record's words (a 64-bit device number into the volume word).
  uint64_t device = uint64_t(status.st_dev);
  uint64_t inode = uint64_t(status.st_ino);
  identity->volume = uint32_t(device ^ (device >> 32));
  identity->index_high = uint32_t(inode >> 32);
  identity->index_low = uint32_t(inode);
  return 1;
}

char host_path_separator(void) { return '/'; }

int file_exists(const char *path) {
  if (!path || !*path) return 0;
  struct stat status;
  return stat(path, &status) == 0 && !S_ISDIR(status.st_mode);
}

int host_program_directory(char *buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  char path[PATH_MAX + 1];
  ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
  if (length <= 0 || length >= PATH_MAX) return 0;
  path[length] = '\0';
  char *slash = strrchr(path, '/');
  if (!slash) return 0;
  size_t directory_length = slash == path ? 1 : size_t(slash - path);  // the root keeps its '/'
  if (directory_length + 1 > size) return 0;
  memcpy(buffer, path, directory_length);
  buffer[directory_length] = '\0';
  return 1;
}

int host_library_path(char *buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  Dl_info information;
  if (!dladdr(reinterpret_cast<void *>(&host_library_path), &information) || !information.dli_fname) return 0;
  // The loader records the name the library was loaded by; the full path is
  // that name resolved (a program's own name can be relative).
  char *full = realpath(information.dli_fname, nullptr);
  if (!full) return 0;
  size_t length = strlen(full);
  bool fits = length < size;
  if (fits)
    memcpy(buffer, full, length + 1);
  else
    buffer[0] = '\0';  // a cut path names some other file
  free(full);
  return fits ? 1 : 0;
}

}  // extern "C"
