// Host services of the simulator's library loader: loading and freeing
// dynamic libraries, looking up their exports and reading the current directory.
#include "sordi_target.h"

#include <windows.h>

char Skiv_PathSeparator(void) { return '\\'; }

char *Skiv_GetCwd(char *buffer, size_t size) {
  if (!buffer || size == 0) return nullptr;
  DWORD length = GetCurrentDirectoryA(DWORD(size), buffer);
  if (length == 0 || length >= size) return nullptr;
  return buffer;
}

void *Skiv_HostLoadLibrary(const char *path) { return reinterpret_cast<void *>(LoadLibraryA(path)); }

void *Skiv_HostLibrarySymbol(void *library, const char *name) {
  if (!library || !name) return nullptr;
  return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void Skiv_HostFreeLibrary(void *library) {
  if (library) FreeLibrary(static_cast<HMODULE>(library));
}
