// The program's recent lists and the main frame's members that own and use
// them: their creation, storage, menus, commands and the loads they start.
#include "recent_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "command_availability.h"
#include "frame_host.h"
#include "helpers.h"
#include "host_settings.h"
#include "instance_settings.h"
#include "main_frame.h"
#include "processor.h"
#include "settings_actions.h"
#include "shell_host.h"
#include "site_man.h"
#include "status_words.h"
#include "target_objects.h"
#include "unit.h"
#include "vyx_resources.h"
#include "vyx_strings.h"

namespace {

const char kFileCount[] = "FileCount";
const char kEntryFormat[] = "File_%d";
// Serves both as the size of a new list and as the count assumed when none is stored.
const int kDefaultSize = 4;
const int kDisplayLength = 30;

// One list of the main frame: its section, command range, place in the File
// menu and the action that must be allowed for it.
struct RecentListInfo {
  const char *section;
  UINT first_id;
  UINT last_id;
  // FileMenuOf and UpdateRecentList address the popup by this zero-based position, so it has to
  // follow any change of the File menu's layout.
  int menu_position;
  int action;
};
// In the order of the frame's list indices (files, images, symbols, sessions).
const RecentListInfo kRecentListInfo[CMainFrame::kRecentLists] = {
    {"RecentFileList", ID_RECENT_FILE_FIRST, ID_RECENT_FILE_LAST, 13, GUI_OpenFile},
    {"RecentImageList", ID_RECENT_IMAGE_FIRST, ID_RECENT_IMAGE_LAST, 14, GUI_LoadImage},
    {"RecentSymbolsList", ID_RECENT_SYMBOLS_FIRST, ID_RECENT_SYMBOLS_LAST, 15, GUI_LoadSymbols},
    {"RecentSessionList", ID_RECENT_SESSION_FIRST, ID_RECENT_SESSION_LAST, 16, GUI_LoadSession},
};

// The start number 0 makes the menu numbering begin at 1. The caller owns the new list.
CAppRecentFileList *NewList(int nList) {
  return new CAppRecentFileList(0, kRecentListInfo[nList].section, kEntryFormat, kDefaultSize, kDisplayLength);
}

// The popup of the frame's menu bar that holds a list's popup at its
// position (the File menu), found by the list's first command.
CMenu *FileMenuOf(CFrameWnd *frame, int nList) {
  CMenu *bar = frame->GetMenu();
  if (!bar) return nullptr;
  const RecentListInfo &info = kRecentListInfo[nList];
  for (UINT i = 0; i < bar->GetMenuItemCount(); i++) {
    CMenu *popup = bar->GetSubMenu(int(i));
    CMenu *list = popup ? popup->GetSubMenu(info.menu_position) : nullptr;
    if (!list) continue;
    // The position alone could match a popup in another menu, so the first item's id must lie in
    // the list's range too. For images this looks at position 14 of each menu. UpdateMenu keeps
    // the test working by giving its first new item the id that starts the range.
    UINT id = list->GetMenuItemID(0);
    if (id >= info.first_id && id <= info.last_id) return popup;
  }
  return nullptr;
}

}  // namespace

// ------------------------------------------------------------------ the list

CAppRecentFileList::CAppRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize,
                                       int nMaxDispLen)
    : CRecentFileList(nStart, lpszSection, lpszEntryFormat, nSize, nMaxDispLen) {}

namespace {
// The settings of the in-session reads and writes: those given, else the
// program's application object's.
CInstanceSettings *SessionSettings(CInstanceSettings *given) {
  // The result is null when no settings were given and the application object is not a
  // CInstanceSettings; the callers check for that.
  return given ? given : dynamic_cast<CInstanceSettings *>(AfxGetApp());
}
}  // namespace

// The flag picks the store: the session's settings, or the application's profile. When the store
// is missing, the default is returned, so ReadList still works.
int CAppRecentFileList::GetInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, int bInSession) {
  if (bInSession) {
    CInstanceSettings *settings = SessionSettings(m_pSettings);
    return settings ? int(settings->GetSessionInt(lpszSection, lpszEntry, nDefault)) : nDefault;
  }
  CWinApp *app = AfxGetApp();
  return app ? int(app->GetProfileInt(lpszSection, lpszEntry, nDefault)) : nDefault;
}

CString CAppRecentFileList::GetString(LPCSTR lpszSection, LPCSTR lpszEntry, int bInSession) {
  if (bInSession) {
    CInstanceSettings *settings = SessionSettings(m_pSettings);
    return settings ? settings->GetSessionString(lpszSection, lpszEntry, "") : CString();
  }
  CWinApp *app = AfxGetApp();
  return app ? app->GetProfileString(lpszSection, lpszEntry, "") : CString();
}

namespace {
// Whether a name is a full path: from a drive's root or a share.
bool IsFullPath(const CString &name) {
  // "C:\a.img" and "\\server\share" pass. "C:a.img" and "\a.img" do not, because they still depend
  // on a current folder or drive.
  if (name.GetLength() >= 3 && name[1] == ':' && (name[2] == '\\' || name[2] == '/')) return true;
  return name.GetLength() >= 2 && (name[0] == '\\' || name[0] == '/') && (name[1] == '\\' || name[1] == '/');
}
}  // namespace

// Turns a stored name into a usable path. Empty names and full paths come back unchanged, without
// a look at the disk; only a relative name has to exist. An empty result for a non-empty name
// tells ReadList to drop the entry.
CString CAppRecentFileList::ResolvedEntry(const CString &name, int bInSession) {
  if (name.IsEmpty() || IsFullPath(name)) return name;
  // Where an earlier run made it: the folder it worked in, which a run
  // started there has too, else the folder of the session that kept it.
  std::vector<std::string> candidates = {vyx_shell_host::full_path(name)};
  CInstanceSettings *settings = bInSession ? SessionSettings(m_pSettings) : nullptr;
  CString session = settings ? settings->GetSessionPath() : CString();
  // Accepts either kind of slash and takes the later one. A session path without a folder part
  // gives -1 and adds no second candidate.
  int slash = std::max(session.ReverseFind('\\'), session.ReverseFind('/'));
  // A session kept as "D:\work\a.ses" and the name "prog.img" give "D:\work\prog.img".
  if (slash > 0) candidates.push_back(vyx_shell_host::full_path(session.Left(slash + 1) + name));
  // The candidates are tried in order, so the working folder wins when the file exists in both
  // places.
  for (const std::string &candidate : candidates)
    if (IsFullPath(candidate.c_str()) && vyx_host::path_exists(candidate.c_str())) return candidate.c_str();
  return CString();
}

// Replaces the list's contents from the chosen store; a null section means the one given at
// construction. With three stored names of which the second cannot be resolved, the first stays in
// slot 0, the third moves to slot 1, slot 2 is cleared and the second is noted in m_dropped, which
// holds the names of the latest read only.
void CAppRecentFileList::ReadList(LPCSTR lpszSection, int bInSession) {
  const CString section = lpszSection ? CString(lpszSection) : m_strSectionName;
  // Must come before the loop, which writes up to m_nSize slots. A stored count that SetSize
  // refuses leaves the present size in force.
  SetSize(GetInt(section, kFileCount, kDefaultSize, bInSession));
  m_dropped.RemoveAll();
  int kept = 0;
  for (int i = 0; i < m_nSize; i++) {
    CString entry;
    entry.Format(m_strEntryFormat, i + 1);
    CString name = GetString(section, entry, bInSession);
    CString resolved = ResolvedEntry(name, bInSession);
    // A missing or empty entry is not a dropped one: it passes this test and keeps its place as an
    // empty string.
    if (!name.IsEmpty() && resolved.IsEmpty()) {
      m_dropped.Add(name);  // the later entries move up
      continue;
    }
    m_arrNames[kept++] = resolved;
  }
  // Clears the slots behind the last kept entry, which would otherwise still show names from
  // before this read.
  for (int i = kept; i < m_nSize; i++) m_arrNames[i].Empty();
}

// Writes the names under numbers starting at 1, followed by the list's size. The settings pointer
// doubles as the choice of store below: it is null exactly when the application's profile is used.
void CAppRecentFileList::WriteList(LPCSTR lpszSection, int bInSession) {
  CInstanceSettings *settings = bInSession ? SessionSettings(m_pSettings) : nullptr;
  CWinApp *app = AfxGetApp();
  // Checked before anything is deleted, so a missing store ends the call without a change.
  if (bInSession ? settings == nullptr : app == nullptr) return;
  // The old section goes first, because empty slots are skipped below and their earlier entries
  // would survive. In the profile, a null entry name deletes the whole section.
  if (settings)
    settings->DeleteSessionSection(lpszSection);
  else
    app->WriteProfileString(lpszSection, nullptr, nullptr);
  for (int i = 0; i < m_nSize; i++) {
    if (m_arrNames[i].IsEmpty()) continue;
    CString entry;
    // The number comes from the slot, not from a count of names written, so a name returns to the
    // same slot when it is read again.
    entry.Format(m_strEntryFormat, i + 1);
    if (settings)
      settings->WriteSessionString(lpszSection, entry, m_arrNames[i]);
    else
      app->WriteProfileString(lpszSection, entry, m_arrNames[i]);
  }
  if (settings)
    settings->WriteSessionInt(lpszSection, kFileCount, m_nSize);
  else
    app->WriteProfileInt(lpszSection, kFileCount, m_nSize);
}

// Resizes the list, keeping the names from the front: going from 8 to 4 keeps slots 0 to 3. A size
// outside 1 to kMaxSize returns 0 and changes nothing.
int CAppRecentFileList::SetSize(int nSize) {
  if (nSize < 1 || nSize > kMaxSize) return 0;
  // The new array is filled before the old one is deleted, since the names are copied from it. It
  // has to come from new[], because the array is released with delete[].
  CString *names = new CString[size_t(nSize)];
  for (int i = 0; i < nSize && i < m_nSize; i++) names[i] = m_arrNames[i];
  delete[] m_arrNames;
  m_arrNames = names;
  m_nSize = nSize;
  return 1;
}

// Rebuilds the popup's items from the names. With an empty first slot it puts back the original
// text and disables the item.
void CAppRecentFileList::UpdateMenu(CCmdUpdate *pCmdUI) {
  CMenu *menu = pCmdUI->m_pMenu;
  if (pCmdUI->m_pSubMenu || menu == nullptr) return;  // the popup's own entry
  // The placeholder text is saved on the first pass, before the deletion below removes the item
  // that carries it.
  if (m_strOriginal.IsEmpty()) menu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
  if (m_nSize < 1 || m_arrNames[0].IsEmpty()) {
    if (!m_strOriginal.IsEmpty()) pCmdUI->SetText(m_strOriginal);
    pCmdUI->Enable(FALSE);
    return;
  }
  UINT items = menu->GetMenuItemCount();
  // The number of ids tried is the popup's item count, not the list's size, so items from a
  // formerly longer list go as well. With four items and a list cut to two names, four ids are
  // deleted.
  for (UINT i = 0; i < items; i++) menu->DeleteMenu(pCmdUI->m_nID + i, MF_BYCOMMAND);

  char directory[MAX_PATH + 2];
  // On success the length is at most MAX_PATH - 1, so the added backslash and terminator fit the
  // buffer. A larger value means that the path did not fit, and a length of 0 is used instead.
  int length = int(::GetCurrentDirectoryA(MAX_PATH, directory));
  if (length < 0 || length >= MAX_PATH) length = 0;
  if (length > 0 && directory[length - 1] != '\\') directory[length++] = '\\';
  directory[length] = '\0';
  for (int i = 0; i < m_nSize; i++) {
    CString name;
    if (!GetDisplayName(name, i, directory, length)) break;
    // A single ampersand in a menu text marks the shortcut key, so those in file names are
    // doubled.
    name.Replace("&", "&&");
    CString text;
    // The shortcut is the last digit of the entry's number: slot 0 shows 1, and slot 9 gives (0 +
    // 9 + 1) % 10 = 0.
    text.Format("&%d ", int((m_nStart + UINT(i) + 1) % 10));
    text += name;
    // Index and id advance together, so slot i gets the first id plus i. The command handlers
    // subtract the first id to get the slot back.
    menu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, text);
  }
  // The framework goes on after the items just made.
  pCmdUI->m_nIndex--;
  pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
  pCmdUI->m_bEnableChanged = TRUE;
}

// ------------------------------------------------------------------ the frame's lists

void CMainFrame::CreateRecentLists() {
  CInstanceSettings *settings = m_pApp ? &m_pApp->GetSettings() : nullptr;
  // Deleting the old list first lets this be called again. The session list is read at once from
  // the application's profile, and the frame's settings take over the size found there.
  delete m_pRecentLists[kRecentSessions];
  m_pRecentLists[kRecentSessions] = NewList(kRecentSessions);
  m_pRecentLists[kRecentSessions]->ReadList(kRecentListInfo[kRecentSessions].section, 0);
  m_settings.m_nRecentSizes[kRecentSessions] = m_pRecentLists[kRecentSessions]->GetSize();
  // These lists start empty and are only told where their in-session entries live. The loop relies
  // on sessions being the last list index.
  for (int list = kRecentFiles; list <= kRecentSymbols; list++) {
    delete m_pRecentLists[list];
    m_pRecentLists[list] = NewList(list);
    m_pRecentLists[list]->SetSessionSettings(settings);
  }
}

void CMainFrame::DeleteRecentLists() {
  for (CAppRecentFileList *&list : m_pRecentLists) {
    delete list;
    list = nullptr;
  }
}

// The frame takes ownership of the new list. It must not be the one already held, which is deleted
// first; null leaves the slot empty, which the other members allow for.
void CMainFrame::ReplaceRecentList(int nList, CAppRecentFileList *pList) {
  delete m_pRecentLists[nList];
  m_pRecentLists[nList] = pList;
}

void CMainFrame::SaveRecentSessionList() {
  if (CAppRecentFileList *sessions = m_pRecentLists[kRecentSessions])
    sessions->WriteList(kRecentListInfo[kRecentSessions].section, 0);
}

// Returns a copy, so the name stays usable even if the list changes during the load it starts. An
// index outside the list gives an empty string, and the command handlers then do nothing.
CString CMainFrame::GetRecentName(int nList, int nEntry) const {
  CAppRecentFileList *list = m_pRecentLists[nList];
  if (!list || nEntry < 0 || nEntry >= list->GetSize()) return CString();
  return (*list)[nEntry];
}

void CMainFrame::AddToRecent(int nList, LPCSTR lpszPath) {
  if (m_pRecentLists[nList] && lpszPath) m_pRecentLists[nList]->Add(lpszPath);
}
void CMainFrame::AddToRecentFiles(LPCSTR lpszPath) { AddToRecent(kRecentFiles, lpszPath); }
void CMainFrame::AddToRecentImages(LPCSTR lpszPath) { AddToRecent(kRecentImages, lpszPath); }
void CMainFrame::AddToRecentSymbols(LPCSTR lpszPath) { AddToRecent(kRecentSymbols, lpszPath); }
void CMainFrame::AddToRecentSessions(LPCSTR lpszPath) { AddToRecent(kRecentSessions, lpszPath); }

// Applies the sizes kept in the frame's settings; a list whose size is out of range stays as it
// is.
void CMainFrame::SetRecentListSizes() {
  for (int list = 0; list < kRecentLists; list++)
    if (m_pRecentLists[list]) m_pRecentLists[list]->SetSize(m_settings.m_nRecentSizes[list]);
}

// ------------------------------------------------------------------ commands

BOOL CMainFrame::OnRecentFile(UINT nID) {
  CString name = GetRecentName(kRecentFiles, int(nID - ID_RECENT_FILE_FIRST));
  if (!name.IsEmpty()) OpenFile(name, 0);
  return TRUE;
}

BOOL CMainFrame::OnRecentImage(UINT nID) {
  CString name = GetRecentName(kRecentImages, int(nID - ID_RECENT_IMAGE_FIRST));
  // Uses the current processor with no arguments, looks for main and does not wait.
  if (!name.IsEmpty()) LoadImageByName(name, nullptr, nullptr, 0, -1, TRUE, FALSE);
  return TRUE;
}

BOOL CMainFrame::OnRecentSymbols(UINT nID) {
  CString name = GetRecentName(kRecentSymbols, int(nID - ID_RECENT_SYMBOLS_FIRST));
  if (!name.IsEmpty()) LoadSymbolsByName(name);
  return TRUE;
}

BOOL CMainFrame::OnRecentSession(UINT nID) {
  CString name = GetRecentName(kRecentSessions, int(nID - ID_RECENT_SESSION_FIRST));
  if (!name.IsEmpty()) GetSettingsActions().LoadSession(this, name, 1);
  return TRUE;
}

// ------------------------------------------------------------------ updates

void CMainFrame::UpdateRecentList(int nList, CCmdUpdate *pCmdUI, BOOL bCondition) {
  CAppRecentFileList *list = m_pRecentLists[nList];
  CMenu *file = FileMenuOf(this, nList);
  if (bCondition && list) {
    // The handler runs for two things: the File menu entry that opens the popup, with m_pSubMenu
    // set, and the items inside it. Only the latter are enabled and rebuilt here; the popup's
    // entry is switched by its position in the File menu.
    if (!pCmdUI->m_pSubMenu) {
      pCmdUI->Enable(TRUE);
      list->UpdateMenu(pCmdUI);
    }
    if (file) file->EnableMenuItem(UINT(kRecentListInfo[nList].menu_position), MF_BYPOSITION | MF_ENABLED);
    return;
  }
  if (pCmdUI->m_pSubMenu) {
    if (file) file->EnableMenuItem(UINT(kRecentListInfo[nList].menu_position), MF_BYPOSITION | MF_GRAYED);
  } else {
    pCmdUI->Enable(FALSE);
  }
}

namespace {
// Looks at the first slot only, the same test by which UpdateMenu falls back to its placeholder.
bool ListEmpty(CAppRecentFileList *list) { return list == nullptr || list->GetSize() < 1 || (*list)[0].IsEmpty(); }
}  // namespace

void CMainFrame::OnUpdateRecentFile(CCmdUpdate *pCmdUI) {
  ICommandAvailability *state = m_pApp ? m_pApp->GetCommandState() : nullptr;
  CUnit *unit = nullptr;
  if (m_pSiteMan) m_pSiteMan->GetCurrentUnit(unit);
  // A source file can be opened without a current unit, so a null unit is passed on and the
  // command availability decides.
  BOOL allowed =
      !ListEmpty(m_pRecentLists[kRecentFiles]) && state && state->IsActionEnabled(GUI_OpenFile, unit, nullptr);
  UpdateRecentList(kRecentFiles, pCmdUI, allowed);
}

void CMainFrame::OnUpdateRecentImage(CCmdUpdate *pCmdUI) {
  ICommandAvailability *state = m_pApp ? m_pApp->GetCommandState() : nullptr;
  CUnit *unit = nullptr;
  if (m_pSiteMan) m_pSiteMan->GetCurrentUnit(unit);
  // Loading an image needs somewhere to go: a connected target and a current unit are required
  // before the action is asked. The symbols handler has the same conditions.
  BOOL allowed = m_pConnectedTarget && unit && state && state->IsActionEnabled(GUI_LoadImage, unit, nullptr) &&
                 !ListEmpty(m_pRecentLists[kRecentImages]);
  UpdateRecentList(kRecentImages, pCmdUI, allowed);
}

void CMainFrame::OnUpdateRecentSymbols(CCmdUpdate *pCmdUI) {
  ICommandAvailability *state = m_pApp ? m_pApp->GetCommandState() : nullptr;
  CUnit *unit = nullptr;
  if (m_pSiteMan) m_pSiteMan->GetCurrentUnit(unit);
  BOOL allowed = m_pConnectedTarget && unit && !ListEmpty(m_pRecentLists[kRecentSymbols]) && state &&
                 state->IsActionEnabled(GUI_LoadSymbols, unit, nullptr);
  UpdateRecentList(kRecentSymbols, pCmdUI, allowed);
}

void CMainFrame::OnUpdateRecentSession(CCmdUpdate *pCmdUI) {
  ICommandAvailability *state = m_pApp ? m_pApp->GetCommandState() : nullptr;
  CUnit *unit = nullptr;
  // The unit is looked up only while a target is connected. Otherwise it stays null and the action
  // is still asked, so recent sessions are not ruled out by a missing target.
  if (m_pConnectedTarget && m_pSiteMan) m_pSiteMan->GetCurrentUnit(unit);
  BOOL allowed =
      !ListEmpty(m_pRecentLists[kRecentSessions]) && state && state->IsActionEnabled(GUI_LoadSession, unit, nullptr);
  UpdateRecentList(kRecentSessions, pCmdUI, allowed);
}

// ------------------------------------------------------------------ loads by name

int CMainFrame::LoadImageByName(LPCSTR lpszPath, LPCSTR lpszProcessor, LPCSTR lpszArguments, int nProfileState,
                                int nProfileInterval, BOOL bLookForMain, BOOL bWait) {
  if (!m_pSiteMan) return 0;
  CProcessor *processor = nullptr;
  if (lpszProcessor && *lpszProcessor) processor = m_pSiteMan->FindProcessorByName(lpszProcessor);
  // Also reached when a name was given but not found: the image then goes to the current
  // processor.
  if (!processor) m_pSiteMan->GetCurrentProcessor(processor);
  if (!processor) return 0;
  // Set before the load starts, and set to an empty string when no arguments were given, so that
  // null is not passed on.
  processor->SetPendingArguments(lpszArguments ? lpszArguments : "");
  // The profile values are cast to unsigned, so the interval of -1 from OnRecentImage arrives as
  // the largest unsigned long.
  int status = m_pSiteMan->LoadImage(lpszPath, &processor, 1, static_cast<unsigned long>(nProfileState),
                                     static_cast<unsigned long>(nProfileInterval), bLookForMain, bWait);
  return status == SITEMAN_Ok ? 1 : 0;
}

int CMainFrame::LoadSymbolsByName(LPCSTR lpszPath) {
  CProcessor *processor = nullptr;
  if (m_pSiteMan) m_pSiteMan->GetCurrentProcessor(processor);
  // A missing site manager ends here too, because the processor then stays null; the call below
  // can therefore use m_pSiteMan without a test.
  if (!processor) {
    VYXMessageBox(IDS_SELECT_PROCESSOR, MB_OK, UINT(-1));
    return 0;
  }
  // The result of LoadSymbols is not examined: the 1 returned says that a processor was found and
  // the load was requested.
  m_pSiteMan->LoadSymbols(lpszPath, &processor, 1, 0, 0);
  return 1;
}
