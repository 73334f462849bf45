// Host services of the simulator's library loader on POSIX hosts: loading and
// freeing shared libraries, looking up their exports and reading the current
// directory.
#include "sordi_target.h"

#include <dlfcn.h>
#include <unistd.h>

char Skiv_PathSeparator(void) { return '/'; }

char *Skiv_GetCwd(char *buffer, size_t size) {
  if (!buffer || size == 0) return nullptr;
  return getcwd(buffer, size);
}

// Each library keeps its symbols to itself, as a Windows DLL does: models and
// targets built from the same sources do not bind to one another's copies.
void *Skiv_HostLoadLibrary(const char *path) { return path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr; }

void *Skiv_HostLibrarySymbol(void *library, const char *name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

void Skiv_HostFreeLibrary(void *library) {
  if (library) dlclose(library);
}
