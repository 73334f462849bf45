// Set Source Path on windows: the frame's list of source directories edited
// in a list box whose entries are edited in place (CPathListBox, with its
// edit CPathEdit and a "..." button that browses for a folder).  OK writes
// the list back to the frame and hands it to the engine.
#ifndef VYX_SHELL_DIALOGS_SOURCE_PATH_DLG_H
#define VYX_SHELL_DIALOGS_SOURCE_PATH_DLG_H

#include <functional>
#include <string>
#include <vector>

#include "framework.h"
#include "helpers.h"
#include "source_path_rules.h"

class CPathListBox;
class IRouterSessions;

// The folder browser of the "..." button: the window that owns it and the
// folder it starts at; true with the chosen folder, false when cancelled.
using FolderBrowser = std::function<bool(CWnd *pOwner, const std::string &start, std::string &chosen)>;
// The shell's folder browser, titled "Choose Source Directory".
FolderBrowser ShellFolderBrowser();

// The in-place edit of an entry: Enter accepts, Escape and Tab cancel;
// losing the focus to the "..." button browses, to anything else cancels.
class CPathEdit : public CEdit {
 public:
  explicit CPathEdit(CPathListBox &list) : m_list(list) {}

 protected:
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd *pNewWnd);
  DECLARE_MESSAGE_MAP()

 private:
  CPathListBox &m_list;
};

class CPathListBox : public CListBox {
 public:
  enum { kEditId = 100, kBrowseId = 101 };
  // The width the "..." button takes at the right of an edited entry, and
  // how much the edit stands out above and below the entry.
  enum { kBrowseWidth = 30, kEditMargin = 2 };

  CPathListBox();

  // Makes the hidden edit and button over the list's window (after it is
  // subclassed), in the list's font.
  void Prepare();
  void SetFolderBrowser(FolderBrowser browser) { m_browser = std::move(browser); }

  // The entries ('/' made '\', empty ones dropped), and what OK writes.
  void Load(const std::vector<std::string> &paths);
  std::vector<std::string> Result() const { return m_paths.Result(); }
  // The buttons' states for the list's selection now.
  vyx_dialogs::SourcePathButtons Buttons();

  // Edits: a new entry at the selection (0 without one), or at an index,
  // edited in place; an entry edited; editing ended; the selected entry
  // deleted, every entry deleted, the selected one moved.  Each tells the
  // dialog through a selection change.
  void Insert();
  void InsertAt(int index);
  void EditEntry(int index);
  void EndEdit(bool bAccept);
  void DeleteSelected();
  void DeleteAll();
  void MoveUp();
  void MoveDown();
  // The "..." button: the chosen folder replaces the edit's text and is
  // accepted; cancelled, the edit gets the focus back.
  void Browse();
  // The widest entry plus the font's average character width.
  void UpdateExtent();

  int EditingIndex() const { return m_paths.Editing(); }
  CPathEdit &Edit() { return m_edit; }
  CButton &BrowseButton() { return m_browse; }

 protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg LRESULT OnGetDlgCodeMessage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg LRESULT OnBrowseLater(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CPathEdit;
  // The edit lost the focus to the button: browse once the focus change is
  // over.
  void BrowseLater();
  // The list's window shows the entries and the selection; the dialog is
  // told.
  void Show();
  void TakeSelection();
  void BeginEditWindows(int index);
  void EndEditWindows();

  vyx_dialogs::CSourcePathList m_paths;
  CPathEdit m_edit;
  CButton m_browse;
  FolderBrowser m_browser;
  bool m_bBrowsing;
  bool m_bRefusing;
};

class CSetSourcePathDlg : public CTEV3Dialog {
 public:
  // The session whose source directories are edited and applied (the main
  // frame's).
  explicit CSetSourcePathDlg(IRouterSessions *pSessions, CWnd *pParentWnd = nullptr);

  void SetFolderBrowser(FolderBrowser browser) { m_list.SetFolderBrowser(std::move(browser)); }
  CPathListBox &PathList() { return m_list; }

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  afx_msg void OnInsert();
  afx_msg void OnDelete();
  afx_msg void OnDeleteAll();
  afx_msg void OnUp();
  afx_msg void OnDown();
  afx_msg void OnSelectionChange();
  void UpdateButtons();
  DECLARE_MESSAGE_MAP()

 private:
  IRouterSessions *m_pSessions;
  CPathListBox m_list;
};

#endif
