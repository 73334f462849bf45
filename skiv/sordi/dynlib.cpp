// The dynamic-library layer of the loader: finds a library along QORDLL (and
// the usual search path), loads it by an absolute path and keeps the last error.
#include "sordi_target.h"

#include <stdio.h>
#include <string.h>

#include "file_search.h"

namespace {

const char *dynlib_error = nullptr;

}  // namespace

void *DynLib_Load(void *, const char *name, char *directory) {
  dynlib_error = nullptr;
  char cwd[DynLib_PathSize];
  if (!Skiv_GetCwd(cwd, sizeof cwd)) cwd[0] = '\0';
  const char *found = find_file_on_path(nullptr, "QORDLL", name, nullptr);
  if (!found) found = find_file_on_path(nullptr, "QORDLL", name, "dll");
  if (!found) {
    dynlib_error = "Dynamic library loader: file not found";
    return nullptr;
  }
  const char separator = Skiv_PathSeparator();
  char path[2 * DynLib_PathSize];
  if (strchr(found, separator))
    snprintf(path, sizeof path, "%s", found);
  else
    snprintf(path, sizeof path, "%s%c%s", cwd, separator, found);
  void *library = Skiv_HostLoadLibrary(path);
  char *last = strrchr(path, separator);
  if (last) *last = '\0';
  if (directory) snprintf(directory, DynLib_PathSize, "%s", path);
  return library;
}

void *DynLib_GetProc(void *library, const char *name) {
  dynlib_error = nullptr;
  return Skiv_HostLibrarySymbol(library, name);
}

void DynLib_Free(void *library) {
  dynlib_error = nullptr;
  Skiv_HostFreeLibrary(library);
}

const char *DynLib_LastError(void) { return dynlib_error ? dynlib_error : "(No error information available)"; }
