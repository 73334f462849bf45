// The registry key object: one open key at a time below the product key of
// either root, its subkeys by enumeration and by name, string and 32-bit
// values, and the recursive deletion of subkeys.
// Key and value names are string ids; every operation answers a status word
// whose low bits are the severity (16 success, 17 no more subkeys, 2 a
// failure).
#ifndef VYX_ENGINE_STORAGE_TEV3_REG_H
#define VYX_ENGINE_STORAGE_TEV3_REG_H

#include "framework.h"

enum : unsigned long {
  kRegOk = 16,
  kRegNoMoreSubkeys = 17,
};

// The failures; every one has severity bits 2.
enum : unsigned long {
  kRegWrongType = 18,            // the value has another type (or size)
  kRegNoProductName = 274,       // string 128 cannot be loaded
  kRegNoKey = 530,               // no key open; a 32-bit value cannot be read
  kRegBadArgument = 786,         // no parent, text, size or target; a bad mode
  kRegCloseFailed = 1298,        // closing the open key failed
  kRegCreateFailed = 1554,       // creating a key failed
  kRegNameMissing = 1810,        // a key or value name is not in the string table
  kRegStringUnreadable = 2066,   // a string value cannot be read
  kRegWriteFailed = 2322,        // a value cannot be written
  kRegEnumFailed = 2578,         // enumerating subkeys failed
  kRegDeleteValueFailed = 2834,  // a value cannot be deleted
  kRegDeleteKeyFailed = 3090,    // a key cannot be deleted
  kRegOpenFailed = 3346,         // opening a key failed
};

class CTEV3Reg : public CObject {
 public:
  CTEV3Reg();
  ~CTEV3Reg() override;
  CTEV3Reg(const CTEV3Reg &) = delete;
  CTEV3Reg &operator=(const CTEV3Reg &) = delete;

  // Opens (mode 0) or creates (mode 1) the product key, or its subkey named
  // by string nKeyId (-1 for none), below root 0 (HKEY_LOCAL_MACHINE) or 1
  // (HKEY_CURRENT_USER).
  unsigned long OpenProductKey(int nRoot, int nKeyId, int nMode);
  // Opens or creates the subkey named by string nKeyId of other's open key.
  unsigned long OpenSubkey(CTEV3Reg &other, int nKeyId, int nMode);
  // The open key's subkey at nIndex into the name buffer (size in and out);
  // modes 0 and 1 then open or create it into pTarget, mode 2 stops there.
  unsigned long EnumSubkey(DWORD nIndex, CTEV3Reg *pTarget, LPSTR lpszName, DWORD *pnSize, int nMode);
  // A REG_DWORD value of 4 bytes named by string nValueId.
  unsigned long GetDWORD(DWORD &nValue, int nValueId);
  // A REG_SZ or REG_MULTI_SZ value named by string nValueId (size in and out),
  // always terminated inside the buffer: a stored text without terminator
  // that fills it loses its last character.
  unsigned long GetString(LPSTR lpszBuffer, int nValueId, DWORD *pnSize);

  // Closes the open key; the object holds none afterwards either way.
  unsigned long Close();
  // Creates or opens parent\lpszPath; the disposition is stored when asked for.
  unsigned long CreateKey(HKEY hParent, LPCSTR lpszPath, LPSTR lpszClass, DWORD nOptions, REGSAM nAccess,
                          LPSECURITY_ATTRIBUTES pSecurity, DWORD *pnDisposition);
  // Opens parent\lpszPath; held only when the previous key closed.
  unsigned long OpenKey(HKEY hParent, LPCSTR lpszPath, REGSAM nAccess);
  // Mode 0 opens with read access, mode 1 creates with full access.
  unsigned long OpenOrCreate(HKEY hParent, LPCSTR lpszPath, int nMode);
  // The product key path, with "\" and string nKeyId appended unless -1.
  static unsigned long BuildKeyPath(CString &path, int nKeyId);

  // Writes a REG_DWORD value named by string nValueId.
  unsigned long SetDWORD(DWORD nValue, int nValueId);
  // Writes the text with its NUL as REG_SZ, or REG_MULTI_SZ when bMulti.
  unsigned long SetString(LPCSTR lpszText, int nValueId, BOOL bMulti);
  // The product key (or its subkey nKeyId) of root nRoot opened for reading,
  // then the plain read.
  unsigned long GetDWORDAt(int nRoot, int nKeyId, DWORD &nValue, int nValueId);
  unsigned long GetStringAt(int nRoot, int nKeyId, LPSTR lpszBuffer, int nValueId, DWORD *pnSize);
  // The product key (or its subkey nKeyId) of root nRoot created, then the
  // plain write.
  unsigned long SetDWORDAt(int nRoot, int nKeyId, DWORD nValue, int nValueId);
  unsigned long SetStringAt(int nRoot, int nKeyId, LPCSTR lpszText, int nValueId, BOOL bMulti);

  // Deletes the value named by string nValueId from the open key.
  unsigned long DeleteValue(int nValueId);
  // Deletes the open key's subkey and everything below it.
  unsigned long DeleteSubkey(LPCSTR lpszName);
  unsigned long DeleteSubkeyById(int nKeyId);
  // Deletes the open key's subkey at enumeration index nIndex.
  unsigned long DeleteSubkeyAt(DWORD nIndex);

 private:
  HKEY m_hRoots[2];  // HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER
  HKEY m_hKey;       // the open key, or null
};

#endif
