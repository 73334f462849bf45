// The loader of session files in the registry hive form.  The hive form is
// only ever read: a loader fills a key from a hive file and never writes a
// hive.  The system's loader restores the file into the key with the
// registry's restore call (which needs the restore privilege, enabled by the
// caller); tests put a loader of their own in its place.
#ifndef VYX_ENGINE_STORAGE_SESSION_HIVE_H
#define VYX_ENGINE_STORAGE_SESSION_HIVE_H

#include "framework.h"

class CSessionHiveLoader {
 public:
  virtual ~CSessionHiveLoader() = default;
  // Fills hKey from the hive file; the registry's code (0 success).
  virtual LONG Restore(HKEY hKey, LPCSTR lpszPath, DWORD nFlags) = 0;
};

// The system's loader: on an NT-family system the registry's restore call;
// elsewhere ERROR_CALL_NOT_IMPLEMENTED (loading a hive there would write
// beside the file).
CSessionHiveLoader &SystemSessionHiveLoader();

#endif
