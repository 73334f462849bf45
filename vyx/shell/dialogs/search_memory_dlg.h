// The Search Memory dialog: modeless, made with the main frame and kept
// until the frame goes (Cancel hides it).  Find and Find Next check the
// fields and search the chosen unit's memory in chunks read through the
// router, with the frame's progress shown, and show a hit in a memory view.
#ifndef VYX_SHELL_DIALOGS_SEARCH_MEMORY_DLG_H
#define VYX_SHELL_DIALOGS_SEARCH_MEMORY_DLG_H

#include <memory>

#include "frame_host.h"
#include "framework.h"
#include "helpers.h"
#include "search_memory_rules.h"

class CMainFrame;
class CRouter;
class CSiteMan;
class CUnit;

// The search's reads, progress and hits over the program: the frame's
// progress (61533), reads of the unit's memory through the router's
// CreateItem (the answer handed back with DeleteItem), the site manager's
// memory view for a hit and the end message through the message box.
class CMemorySearchTarget : public vyx_dialogs::IMemorySearchTarget {
 public:
  CMemorySearchTarget(CMainFrame *pFrame, CRouter *pRouter, CSiteMan *pSiteMan, CUnit *pUnit)
      : m_pFrame(pFrame), m_pRouter(pRouter), m_pSiteMan(pSiteMan), m_pUnit(pUnit) {}
  void BeginProgress() override;
  void EndProgress() override;
  bool ReadMemory(uint32_t address, uint32_t size, std::vector<unsigned char> &bytes) override;
  void ShowHit(uint32_t address, uint32_t length) override;
  void ShowEndReached() override;

 private:
  CMainFrame *m_pFrame;
  CRouter *m_pRouter;
  CSiteMan *m_pSiteMan;
  CUnit *m_pUnit;
};

class CSearchMemoryDlg : public CTEV3Dialog, public ISearchMemoryDlg {
 public:
  // The frame shows the progress; the host answers the router and the site
  // manager at the time of a search.
  CSearchMemoryDlg(CMainFrame *pFrame, IFrameHost *pHost);
  ~CSearchMemoryDlg() override;

  // The texts of the fields ("0x%lx" of start and end; no end: empty), the
  // units by name with the given one selected (none: the current unit);
  // the pattern focused.
  void Setup(CUnit *pUnit, unsigned long nStart, unsigned long nEnd, LPCSTR lpszText, BOOL bHasEnd) override;

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}
  void PostNcDestroy() override {}  // the frame owns the dialog

  afx_msg void OnFind();
  afx_msg void OnFindNext();

 protected:
  // The reads, progress and hits of a search for a unit.
  virtual std::unique_ptr<vyx_dialogs::IMemorySearchTarget> NewTarget(CUnit *pUnit);
  DECLARE_MESSAGE_MAP()

 private:
  // Reads and checks the fields; false (the message shown, the field
  // focused) when a check failed.
  bool ReadRequest(vyx_dialogs::SearchRange &range, CString &pattern);
  void Search(bool bFirst);
  CUnit *ChosenUnit() const;
  void FillHistory();

  CMainFrame *m_pFrame;
  IFrameHost *m_pHost;
  vyx_dialogs::CMemorySearch m_search;
  CString m_strPattern, m_strStart, m_strEnd;
};

#endif
