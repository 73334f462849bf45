// CAboutDlg: the About box (template 100, "About VYX") with the product's
// texts and the build number; and the product texts the About box and the
// splash window show.
#ifndef VYX_SHELL_APP_ABOUT_DLG_H
#define VYX_SHELL_APP_ABOUT_DLG_H

#include "framework.h"

// The product's own texts.
extern const char kProductTitle[];
extern const char kProductSuite[];
extern const char kProductLegal[];
extern const char kProductLegalNotice[];  // two lines, for the splash window
extern const char kProductBuild[];
extern const char kAboutFurtherLines[];  // each line ended by "\r\n"

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  BOOL OnInitDialog() override;

  CString m_strTitle;
  CString m_strSuite;
  CString m_strLegal;
  CString m_strBuild;
  CString m_strMore;
};

#endif
