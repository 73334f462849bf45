// The system's loader of session files in the registry hive form.
#include "session_hive.h"

#include "host_settings.h"

namespace {

class CSystemHiveLoader : public CSessionHiveLoader {
 public:
  LONG Restore(HKEY hKey, LPCSTR lpszPath, DWORD nFlags) override {
    if (vyx_host::platform_id() != VER_PLATFORM_WIN32_NT) return ERROR_CALL_NOT_IMPLEMENTED;
    return vyx_host::restore_key_from_hive(hKey, lpszPath, nFlags);
  }
};

}  // namespace

CSessionHiveLoader &SystemSessionHiveLoader() {
  static CSystemHiveLoader loader;
  return loader;
}
