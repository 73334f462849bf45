// The dialogs of a text view: View Properties (the interleave, margin and
// label flags of one view) and Goto (a line or an address, with the view's
// history of entries).
#ifndef VYX_SHELL_VIEWS_VIEW_DIALOGS_H
#define VYX_SHELL_VIEWS_VIEW_DIALOGS_H

#include <vector>

#include "framework.h"
#include "helpers.h"

class CTEV3View;

class CViewPropertiesDlg : public CTEV3Dialog {
 public:
  CViewPropertiesDlg(CWnd *pParentWnd, CTEV3View *pView);
  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchangeRecord *pDX) override;

 private:
  CEdit m_title;
  CButton m_interleave, m_margin, m_labels;
  int m_nInterleave;
  int m_nLabels;
  int m_nMargin;
  CTEV3View *m_pView;
};

class CGotoDlg : public CTEV3Dialog {
 public:
  CGotoDlg(int nMode, std::vector<CString> &history, long nLineCount, CWnd *pParentWnd = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  int GetRadio() const { return m_nRadio; }
  unsigned long GetValue() const { return m_nValue; }

 protected:
  void DoDataExchange(CDataExchangeRecord *pDX) override;

 private:
  CButton m_line, m_address;
  CComboBox m_combo;
  CString m_strText;
  int m_nRadio;
  int m_nMode;
  std::vector<CString> &m_history;
  unsigned long m_nValue;
  long m_nLineCount;
};

#endif
