// Win32 file and process-image services for the shared utility code.
#include "host_files.h"

#include <windows.h>

#include <io.h>
#include <string.h>
#include <sys/stat.h>

extern "C" {

// Answers through Win32 calls which disk file a stream has open, whether a path names a file, and
// where the program and the module holding this code lie. Apart from the fixed separator, the
// functions return 0 for null arguments and failed calls, and they keep no state between calls. A
// path is handed over only when it fits whole, with its terminator.
int host_stream_identity(FILE *stream, HostFileIdentity *identity) {
  if (!stream || !identity) return 0;
  int descriptor = _fileno(stream);
  if (descriptor < 0) return 0;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) return 0;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return 0;
  identity->volume = information.dwVolumeSerialNumber;
  identity->index_high = information.nFileIndexHigh;
  identity->index_low = information.nFileIndexLow;
  return 1;
}

char host_path_separator(void) { return '\\'; }

int file_exists(const char *path) {
  if (!path || !*path) return 0;
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int host_program_directory(char *buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  char path[MAX_PATH + 1];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return 0;
  char *slash = strrchr(path, '\\');
  char *forward = strrchr(path, '/');
  // The later separator of either kind ends the directory: in C:\a/b.exe the slash at 4 beats the
  // backslash at 2, which leaves C:\a.
  if (forward > slash) slash = forward;
  if (!slash) return 0;
  size_t directory_length = size_t(slash - path);
  if (directory_length + 1 > size) return 0;
  memcpy(buffer, path, directory_length);
  buffer[directory_length] = '\0';
  return 1;
}

int host_library_path(char *buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  HMODULE module = nullptr;
  // The function's own address selects the module, so code inside a DLL gets the DLL's path and
  // not the program's. The reference count stays unchanged, so there is no handle to release.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(&host_library_path), &module))
    return 0;
  DWORD capacity = size > 0xFFFFFFFEu ? 0xFFFFFFFEu : DWORD(size);
  DWORD length = GetModuleFileNameA(module, buffer, capacity);
  if (length == 0 || length >= capacity) {  // a cut path names some other file
    buffer[0] = '\0';
    return 0;
  }
  return 1;
}

}  // extern "C"
