// CTEV3Split: the splitter of a source or disassembly frame, one row of at
// most two panes, with two page buttons above and below the vertical
// scroll bar that only a disassembly view shows.  CChildFrame: the frame
// of a source or disassembly document, whose client is that splitter.
#ifndef VYX_SHELL_VIEWS_TEV3_SPLIT_H
#define VYX_SHELL_VIEWS_TEV3_SPLIT_H

#include "framework.h"

// The page buttons (their commands) and their pictures.
enum { IDC_PAGE_BACK = 101, IDC_PAGE_FORWARD = 102 };
enum { IDB_PAGE_FORWARD = 144, IDB_PAGE_BACK = 145 };

class CTEV3Split : public CSplitWnd {
  DECLARE_DYNCREATE(CTEV3Split)
 public:
  CTEV3Split();
  ~CTEV3Split() override;
  BOOL CreateScrollBarCtrl(DWORD dwStyle, UINT nID) override;
  void RecalcLayout() override;
  void ShowPageButtons(bool bShow);
  bool ArePageButtonsShown() const { return m_bButtonsShown; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnSysColorChange();

 private:
  void LoadPictures();

  HWND m_hVertical;
  HWND m_hBack;
  HWND m_hForward;
  CBitmap m_bmBack;
  CBitmap m_bmForward;
  bool m_bButtonsShown;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  CChildFrame();
  ~CChildFrame() override;
  BOOL PreCreateWindow(CREATESTRUCTA &cs) override;
  BOOL OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext *pContext) override;
  CTEV3Split &GetSplitter() { return m_split; }

  afx_msg BOOL OnToolTipNeedText(UINT id, NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg LRESULT OnWindowPosChanging(WPARAM wParam, LPARAM lParam);

 private:
  CTEV3Split m_split;

 protected:
  DECLARE_MESSAGE_MAP()
};

#endif
