// The application object's per-instance settings subtree and session files:
// the part of CTEV3App that keeps the settings, as a base class of its own so
// that the storage library holds it below the engine's other layers (the
// application object, made by the shell, derives from it and so has these
// members under their own names).
//
// Every running copy keeps its settings below its own instance key (a subkey
// of the application profile key, named by the instance name made when the
// object is constructed) and holds, for its whole life, a named object made
// from that name, by which the start-up sweep tells live instance keys from
// those of copies that ended abnormally.  The typed access goes through the
// framework's profile functions of the program's application object
// (AfxGetApp).  Session files are INI text (written and read) or registry
// hives (read only, through a loader that tests replace).
#ifndef VYX_ENGINE_STORAGE_INSTANCE_SETTINGS_H
#define VYX_ENGINE_STORAGE_INSTANCE_SETTINGS_H

#include "framework.h"

class CSessionHiveLoader;

class CInstanceSettings {
 public:
  // Makes the instance name, the default and current session paths and the
  // platform identifier, and takes the instance's named object.
  CInstanceSettings();
  virtual ~CInstanceSettings();
  CInstanceSettings(const CInstanceSettings &) = delete;
  CInstanceSettings &operator=(const CInstanceSettings &) = delete;

  // ------------------------------------------------ the instance key
  // The instance name from the current local time and thread.
  CString MakeInstanceName();
  CString GetInstanceName() const;
  // The instance key opened (created when missing) for reading and writing;
  // null when it cannot be. The caller closes it.
  HKEY GetInstanceKey();
  // Deletes the whole instance subtree; the registry's code.
  LONG DeleteInstanceKey();
  // Deletes the subkeys of the application key whose names begin with two
  // digits and whose running copy's named object does not exist (the keys of
  // copies that ended abnormally, and left-over probe keys).  Always TRUE.
  BOOL DeleteStaleInstanceKeys();
  // The platform identifier of the version query (2: the NT family).
  DWORD GetPlatformId() const { return m_nPlatformId; }

  // ------------------------------------------------ typed access
  // A section is a path below the instance key ("Interface\General").
  UINT GetSessionInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
  // Reads entry + "Hi" (default the high word), then entry + "Lo".
  ULONGLONG GetSessionInt64(LPCSTR lpszSection, LPCSTR lpszEntry, DWORD nDefaultLow, DWORD nDefaultHigh);
  CString GetSessionString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
  // TRUE with a new buffer (FreeSessionBuffer frees it) when a binary value
  // exists.
  BOOL GetSessionBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE *ppData, UINT *pBytes);
  void FreeSessionBuffer(LPBYTE pData);
  BOOL WriteSessionInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
  // Writes entry + "Lo", then entry + "Hi"; TRUE only when both were written.
  BOOL WriteSessionInt64(LPCSTR lpszSection, LPCSTR lpszEntry, DWORD nLow, DWORD nHigh);
  BOOL WriteSessionString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
  BOOL WriteSessionBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes);
  // Deletes the section with everything below it; nothing for null.
  void DeleteSessionSection(LPCSTR lpszSection);
  // TRUE when the section's key exists.
  BOOL SessionSectionExists(LPCSTR lpszSection);

  // ------------------------------------------------ directories and paths
  CString GetStartDirectory() const;
  // Records the current directory (else the program file's directory); with
  // neither, "Cannot find the current directory" and FALSE.
  BOOL InitStartDirectory();
  CString GetDefaultSessionPath() const;
  // Home (USERPROFILE, else the Windows directory) + "\default-1-2-0-0.ses".
  CString MakeDefaultSessionPath();
  CString GetSessionPath() const;
  void SetSessionPath(LPCSTR lpszPath);
  // FALSE for a path with "?" or "*" and for one that names nothing.
  BOOL SessionFileExists(LPCSTR lpszPath);

  // ------------------------------------------------ session files
  // The statuses are the registry's codes (0 success).
  // Deletes the file, then writes the key's subtree to it as INI text.
  LONG SaveSessionFile(HKEY hKey, LPCSTR lpszPath);
  // Writes one key (section null or empty for the top key, which goes to
  // "Root") and, recursively, its subkeys.
  LONG WriteTextSessionFile(HKEY hKey, LPCSTR lpszSection, LPCSTR lpszPath);
  // Writes one value line; always 0.
  LONG WriteSessionValue(LPCSTR lpszSection, LPCSTR lpszName, DWORD nType, const BYTE *pData, DWORD nLength,
                         LPCSTR lpszPath);
  // TRUE when the file begins with the registry hive signature "regf".
  BOOL IsHiveSessionFile(LPCSTR lpszPath);
  // Fills the key from an INI text session file; 5 when it cannot be opened.
  LONG LoadTextSessionFile(HKEY hKey, LPCSTR lpszPath);
  // Fills the key from a hive file through the hive loader.
  LONG RestoreSessionHive(HKEY hKey, LPCSTR lpszPath, DWORD nFlags);
  // Fills the key from a session file of either form: a hive with the
  // restore privilege enabled around the restore, else INI text.
  LONG ReadSessionFile(HKEY hKey, LPCSTR lpszPath);
  // Copies every value and subkey of the source into the destination.
  LONG CopyRegistryTree(HKEY hDestination, HKEY hSource);
  // Enables or disables a privilege of the process (NT family only).
  BOOL EnablePrivilege(LPCSTR lpszName, BOOL bEnable);
  // The hive loader (null: the system's).
  void SetHiveLoader(CSessionHiveLoader *pLoader);

  // ------------------------------------------------ automation root
  // The automation root (a CTEV3AutoProxy) held for the Command Line
  // Interface view, with its creation reference; a different previous one
  // is released (deleted only when no client holds it any more).
  void SetActiveObject(CCmdTarget *pObject);
  CCmdTarget *GetActiveObject() const { return m_pActiveObject; }

 private:
  // The application key (the profile key of the program's application
  // object), opened for reading and writing; null without one.
  HKEY OpenApplicationKey();
  // instance name + "\" + section, the path the profile functions take.
  CString SectionPath(LPCSTR lpszSection) const;

  CString m_strInstanceName;
  CString m_strStartDirectory;
  CString m_strDefaultSessionPath;
  CString m_strSessionPath;
  DWORD m_nPlatformId;
  HANDLE m_hInstanceObject;  // the named object held while this copy runs
  CCmdTarget *m_pActiveObject;
  CSessionHiveLoader *m_pHiveLoader;
};

#endif
