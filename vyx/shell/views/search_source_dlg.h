// CSearchSourceDlg: the modeless Search Source dialog (template
// IDD_SEARCH_SOURCE) over the search of source_search.h.  The main frame
// owns it (made by the application, prepared through ISearchSourceSetup
// before each showing); Find Next searches the chosen file of the chosen
// processor, or its disassembly, from the caret of the view that shows it
// (opening one when none does) and selects the match there; Cancel hides
// the dialog.  It reads lines through a line window of its own.
#ifndef VYX_SHELL_VIEWS_SEARCH_SOURCE_DLG_H
#define VYX_SHELL_VIEWS_SEARCH_SOURCE_DLG_H

#include "framework.h"
#include "helpers.h"
#include "line_window.h"
#include "search_source_setup.h"

class CTEV3File;
class CTEV3View;

class CSearchSourceDlg : public CTEV3Dialog, public ISearchSourceSetup {
 public:
  // The longest search text.
  enum { kMaxText = 200 };
  // The width file names are compacted to in the file list.
  enum { kFileNameWidth = 25 };
  // The direction radios.
  enum { kUp = 0, kDown = 1 };

  CSearchSourceDlg();
  ~CSearchSourceDlg() override;

  // ---- ISearchSourceSetup
  void Setup(IEngineRequests *pRouter, CUnit *pUnit, CView *pView, LPCSTR lpszText, int nTabSize) override;
  bool ReadView(CView *pView, CUnit *&pUnit, CString &text) override;

  // ---- state a test reads
  CTEV3View *GetRememberedView() const { return m_pView; }
  bool IsFirstSearch() const { return m_bFirstSearch; }
  int GetTabSize() const { return m_nTabSize; }

  void OnCancel() override;
  // Enter in the dialog is Find Next.
  void OnOK() override { OnFindNext(); }
  // The frame owns the object.
  void PostNcDestroy() override {}

 protected:
  void DoDataExchange(CDataExchangeRecord *pDX) override;
  afx_msg void OnFindNext();
  afx_msg void OnCancelButton() { OnCancel(); }
  DECLARE_MESSAGE_MAP()

 private:
  // The view of the chosen file or disassembly (remembered), or null.
  CTEV3View *ViewForSearch(CUnit *pUnit, CTEV3File *pFile, bool bDisassembly);
  // Whether the remembered view is still a live view.
  bool RememberedViewIsLive() const;
  // The limit question before a disassembly chunk at n: true to go on.
  static bool AskContinue(unsigned long n);

  CComboBox m_text;
  CComboBox m_file;
  CComboBox m_processor;
  CString m_strText;
  int m_bMatchCase;
  int m_nDirection;
  int m_bWholeWord;
  int m_bWrap;
  IEngineRequests *m_pRouter;
  bool m_bFirstSearch;
  CTEV3LineWindow m_window;
  CTEV3View *m_pView;
  int m_nTabSize;
};

#endif
