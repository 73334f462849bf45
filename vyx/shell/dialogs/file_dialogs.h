// The file dialogs the site manager opens for the view requests 46, 49, 50
// and 51: Load Image (or Load Debug Symbols), Load Debug Symbols, Load
// Memory From File and Save Memory To File.  Each is the framework's file
// dialog with a template of its own naming the processor to act on, made
// with a parent window and a preselected engine processor, and does its
// work itself when the user confirms a file name.
#ifndef VYX_SHELL_DIALOGS_FILE_DIALOGS_H
#define VYX_SHELL_DIALOGS_FILE_DIALOGS_H

#include "framework.h"
#include "quillet.h"

class CLoadImageDlg : public CFileDialog {
 public:
  // bLoadImage: 1 Load Image, 0 Load Debug Symbols.
  CLoadImageDlg(CWnd *pParent, CDBE_Processor *pProcessor, int bLoadImage);
  INT_PTR DoModal() override;

 protected:
  CDBE_Processor *m_pProcessor;
  int m_bLoadImage;
};

class CLoadSymbolsDlg : public CFileDialog {
 public:
  CLoadSymbolsDlg(CWnd *pParent, CDBE_Processor *pProcessor);
  INT_PTR DoModal() override;

 protected:
  CDBE_Processor *m_pProcessor;
};

class CLoadMemoryDlg : public CFileDialog {
 public:
  CLoadMemoryDlg(CWnd *pParent, CDBE_Processor *pProcessor);
  INT_PTR DoModal() override;

 protected:
  CDBE_Processor *m_pProcessor;
};

class CSaveMemoryDlg : public CFileDialog {
 public:
  CSaveMemoryDlg(CWnd *pParent, CDBE_Processor *pProcessor);
  INT_PTR DoModal() override;

 protected:
  CDBE_Processor *m_pProcessor;
};

#endif
