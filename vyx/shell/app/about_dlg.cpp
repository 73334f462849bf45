// The About box and the product's texts.
#include "about_dlg.h"

#include "vyx_resources.h"

// Holds the product's strings once; the constructor copies them into the dialog's CString members,
// and OnInitDialog writes those members into the controls. A member changed between the two
// therefore shows its new text in the box.
const char kProductTitle[] = "VYX Source-Level Debugger";
const char kProductSuite[] = "Kestova Development Suite v1.2";
const char kProductLegal[] = "Copyright (c) Qor Limited. All rights reserved.";
const char kProductLegalNotice[] = "Copyright (c) Qor Limited.\nAll rights reserved.";
const char kProductBuild[] = "Build number 848";
const char kAboutFurtherLines[] =
    "Debugs programs for Qor processors on boards and simulators.\r\n"
    "Views: source, disassembly, registers, memory, watches, variables,\r\n"
    "backtrace, console, breakpoints and watchpoints.\r\n";

CAboutDlg::CAboutDlg()
    : CDialog(IDD_ABOUTBOX),
      m_strTitle(kProductTitle),
      m_strSuite(kProductSuite),
      m_strLegal(kProductLegal),
      m_strBuild(kProductBuild),
      m_strMore(kAboutFurtherLines) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_ABOUT_TITLE, m_strTitle);
  SetDlgItemText(IDC_ABOUT_SUITE, m_strSuite);
  SetDlgItemText(IDC_ABOUT_LEGAL, m_strLegal);
  SetDlgItemText(IDC_ABOUT_BUILD, m_strBuild);
  SetDlgItemText(IDC_ABOUT_MORE, m_strMore);
  // TRUE leaves the initial focus to Windows, since no control was given it here.
  return TRUE;
}
