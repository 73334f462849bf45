// CAppRecentFileList: the program's recent list of the File menu (files,
// images, debug symbols or sessions).  It keeps its entries in a section of
// the instance subtree (the lists that belong to a session) or of the
// application profile (the session list), takes a new size from 1 to 16
// and fills its popup with numbered entries.  The main frame owns the four
// lists; its members that use them are in recent_list.cpp.  What those ask
// of later work (loading a session) goes through settings_actions.h.
#ifndef VYX_SHELL_APP_RECENT_LIST_H
#define VYX_SHELL_APP_RECENT_LIST_H

#include "framework.h"

class CInstanceSettings;

class CAppRecentFileList : public CRecentFileList {
 public:
  // The largest size a list takes (sixteen command ids are kept for each).
  enum { kMaxSize = 16 };

  CAppRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize, int nMaxDispLen);

  // The instance settings the in-session reads and writes go through (none:
  // those read and write nothing).
  void SetSessionSettings(CInstanceSettings *pSettings) { m_pSettings = pSettings; }

  // Reads the section given (the list's own when null): "FileCount"
  // (default 4) becomes the size when it is accepted, then "File_%d" for
  // each entry from 1.  From the instance subtree when bInSession is 1, else
  // from the application profile.
  // An entry stored without a full path (by an earlier run) is resolved
  // where it was made: in the current folder, else in the folder of the
  // session it came with; one found in neither is dropped (DroppedEntries
  // names it).
  void ReadList(LPCSTR lpszSection, int bInSession);
  // The entries the last read dropped, and forgets them.
  CStringArray &DroppedEntries() { return m_dropped; }
  // Deletes the section, writes every non-empty entry as "File_%d" with its
  // number from 1, then "FileCount".
  void WriteList(LPCSTR lpszSection, int bInSession);
  // 1 with the new size (the first entries kept in order, new slots empty);
  // 0, changing nothing, for a size outside 1 to 16.
  int SetSize(int nSize);
  // Fills the popup with the entries ("&1 name" ... "&0 name", every "&" of a
  // name doubled), or shows the placeholder disabled when the list is empty.
  void UpdateMenu(CCmdUpdate *pCmdUI) override;

 private:
  int GetInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, int bInSession);
  CString GetString(LPCSTR lpszSection, LPCSTR lpszEntry, int bInSession);

  // The full path of a stored entry, or empty when it is to be dropped.
  CString ResolvedEntry(const CString &name, int bInSession);

  CInstanceSettings *m_pSettings = nullptr;
  CStringArray m_dropped;
};

#endif
