// The library auto-update of the start-up: the entries below "DllUpdates" of
// the product key each name an installed library, the file version it must
// carry and a newer file; an installed copy of exactly that version is
// renamed to a free backup name and the newer file copied in its place when
// the newer file's version is higher.  The registry entries are only read.
#ifndef VYX_SHELL_APP_DLL_UPDATE_H
#define VYX_SHELL_APP_DLL_UPDATE_H

#include <string>

#include "framework.h"

// The size of every text buffer of the update (values and version texts).
enum { kDllUpdateTextSize = 200 };

// Runs the whole scan over the open product key.
void UpdateInstalledDlls(HKEY hProductKey);
// Handles the entry at an index of the open "DllUpdates" key (whose longest
// subkey name has that length): TRUE when it replaced a library.
BOOL UpdateOneDll(HKEY hUpdatesKey, DWORD nLongestName, DWORD nIndex);
// The "FileVersion" text of a library's version resource in its first
// translation, copied with its terminator into a buffer of nSize bytes;
// FALSE when there is none or it does not fit.
BOOL GetDllFileVersion(LPCSTR lpszPath, char *pBuffer, DWORD nSize);

// The two file operations of a replacement: the host's unless a test puts
// its own in place (null: the host's again) to make a step fail.
struct DllUpdateFileOps {
  bool (*rename_file)(const char *from, const char *to);
  // Copies a file, failing when the target exists.
  bool (*copy_file_new)(const char *from, const char *to);
};
void SetDllUpdateFileOps(const DllUpdateFileOps *ops);

// The plain rules of the update.
namespace dll_update {
// A version text read as four whole numbers separated by runs of
// non-digits; numbers that are not there count as 0.
void ParseVersion(const char *text, int numbers[4]);
// Whether the new version is higher: the first of the four numbers that
// differ decides; equal versions are not newer.
bool IsNewer(const int installed[4], const int newer[4]);
// The predefined root of a root name compared exactly and with case; null
// when the name is none of the five.
HKEY RootOfName(const char *name);
// The name of the backup of an installed file: the path, "_" and the number.
std::string BackupName(const char *installed, int number);
}  // namespace dll_update

#endif
