// The file dialogs on the framework's common file dialog: Import Formats,
// Load Session and Save Session, whose callers take the path after OK, and
// the four that act on processors in their file-name confirmation (Load
// Image or Debug Symbols, Load Debug Symbols, Load and Save Memory), whose
// templates below the file list hold the processor list and their fields.
#ifndef VYX_SHELL_DIALOGS_FILE_DIALOGS_H
#define VYX_SHELL_DIALOGS_FILE_DIALOGS_H

#include <vector>

#include "field_check.h"
#include "file_dialog_rules.h"
#include "framework.h"
#include "quillet.h"

class CProcessor;
class CSiteMan;

// A common file dialog made from its entry of the file dialogs' table.
class CVyxFileDialog : public CFileDialog {
 public:
  CVyxFileDialog(const vyx_dialogs::FileDialogSettings &settings, CWnd *pParentWnd);

 protected:
  CString m_strTitle;
};

class CImportFormatsDlg : public CVyxFileDialog {
 public:
  explicit CImportFormatsDlg(CWnd *pParentWnd = nullptr)
      : CVyxFileDialog(vyx_dialogs::kImportFormatsSettings, pParentWnd) {}
};
class CLoadSessionDlg : public CVyxFileDialog {
 public:
  explicit CLoadSessionDlg(CWnd *pParentWnd = nullptr)
      : CVyxFileDialog(vyx_dialogs::kLoadSessionSettings, pParentWnd) {}
};
class CSaveSessionDlg : public CVyxFileDialog {
 public:
  explicit CSaveSessionDlg(CWnd *pParentWnd = nullptr)
      : CVyxFileDialog(vyx_dialogs::kSaveSessionSettings, pParentWnd) {}
};

// A file dialog with a processor list, for a site manager and a
// preselected engine processor (or none).  The confirmation's work goes to
// the site manager; a refused field shows its message and takes the focus.
class CProcessorFileDialog : public CVyxFileDialog, protected vyx_dialogs::IFileDialogActions {
 public:
  CProcessorFileDialog(const vyx_dialogs::FileDialogSettings &settings, CWnd *pParentWnd, CSiteMan *pSiteMan,
                       CDBE_Processor *pPreselected);

 protected:
  BOOL OnInitDialog() override;
  // Fills the list control of the template with the processor lines.
  void FillProcessors(int nListId, vyx_dialogs::ProcessorListKind kind);
  // The engine processors of the list's selected lines, in list order.
  std::vector<const void *> SelectedProcessors(int nListId) const;
  CString ControlText(int nId) const;
  // Shows a refusal's message and focuses its field; answers TRUE (stay
  // open) for a refusal or when stay_open is set.
  BOOL Answer(const vyx_dialogs::Confirmation &answer);

  unsigned long LoadImageFile(const std::string &path, const std::vector<const void *> &processors,
                              unsigned long flags, unsigned long interval) override;
  unsigned long LoadSymbols(const std::string &path, const std::vector<const void *> &processors,
                            unsigned long flags, unsigned long interval) override;
  unsigned long LoadMemory(const std::string &path, const void *processor, uint32_t address) override;
  unsigned long SaveMemory(const std::string &path, const void *processor, uint32_t start, uint32_t length) override;

  CSiteMan *m_pSiteMan;
  CDBE_Processor *m_pPreselected;

 private:
  std::vector<CProcessor *> ProcessorObjects(const std::vector<const void *> &processors) const;
};

// Load Image (bLoadImage 1, template 102) or Load Debug Symbols through the
// same class (0, template 211).
class CLoadImageDlg : public CProcessorFileDialog {
 public:
  CLoadImageDlg(CWnd *pParentWnd, CSiteMan *pSiteMan, CDBE_Processor *pPreselected, BOOL bLoadImage);
  BOOL OnFileNameOK() override;
  BOOL OnInitDialog() override;

  BOOL m_bLoadImage;

 protected:
  afx_msg void OnProfile();
  afx_msg void OnFlat();
  void EnableProfiling();
  DECLARE_MESSAGE_MAP()
};

class CLoadSymbolsDlg : public CProcessorFileDialog {
 public:
  CLoadSymbolsDlg(CWnd *pParentWnd, CSiteMan *pSiteMan, CDBE_Processor *pPreselected);
  BOOL OnFileNameOK() override;
  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnFlat();
  DECLARE_MESSAGE_MAP()
};

class CLoadMemoryDlg : public CProcessorFileDialog {
 public:
  CLoadMemoryDlg(CWnd *pParentWnd, CSiteMan *pSiteMan, CDBE_Processor *pPreselected);
  BOOL OnFileNameOK() override;
  BOOL OnInitDialog() override;
};

class CSaveMemoryDlg : public CProcessorFileDialog {
 public:
  CSaveMemoryDlg(CWnd *pParentWnd, CSiteMan *pSiteMan, CDBE_Processor *pPreselected);
  BOOL OnFileNameOK() override;
  BOOL OnInitDialog() override;
};

#endif
